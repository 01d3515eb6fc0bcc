/*
 * Registers global keys through a second xcb connection. grab() turns a Qt key into a key symbol
 * and then into a keycode of the current keyboard map, and grabs it on the root window once for
 * each CapsLock/NumLock combination, keeping all of these grabs or none. A socket notifier on the
 * connection's descriptor calls readEvents(), which drops auto-repeats and reports each press that
 * matches a stored grab to the handler by its id. grabs_ is the record that grab(), readEvents()
 * and releaseAll() share; without a display c_ stays null and each of them returns early.
 */
#include "platform/x11/X11HotKeys.h"

#include <QSocketNotifier>

#include <cstdlib>
#include <memory>

namespace verbalux {

namespace {

constexpr uint32_t kNumLockSym = 0xff7f;
// The modifiers a grab names; the lock keys and the others are ignored.
constexpr uint16_t kUsedModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// xcb replies are malloc'd and go to free(); Own wraps one so every return path frees it, a null
// reply included.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T> Reply<T> Own(T* reply) {
    return Reply<T>(reply, &std::free);
}

// Alt goes to Mod1 and Meta to Mod4, the same four bits kUsedModifiers keeps, so Ctrl+Alt gives
// CONTROL | MOD_1.
uint16_t ModifiersOf(Qt::KeyboardModifiers m) {
    uint16_t x = 0;
    if (m & Qt::ShiftModifier)
        x |= XCB_MOD_MASK_SHIFT;
    if (m & Qt::ControlModifier)
        x |= XCB_MOD_MASK_CONTROL;
    if (m & Qt::AltModifier)
        x |= XCB_MOD_MASK_1;
    if (m & Qt::MetaModifier)
        x |= XCB_MOD_MASK_4;
    return x;
}

} // namespace

uint32_t X11HotKeys::KeySymOf(int key) {
    // Letters map to the small letter: Key_C gives 'a' + 2 = 'c'. Function keys count up from F1:
    // Key_F3 gives 0xffbe + 2 = 0xffc0.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'a' + uint32_t(key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return 0xffbe + uint32_t(key - Qt::Key_F1);
    static const std::map<int, uint32_t> named{
        {Qt::Key_Space, 0x20},
        {Qt::Key_Left, 0xff51},
        {Qt::Key_Up, 0xff52},
        {Qt::Key_Right, 0xff53},
        {Qt::Key_Down, 0xff54},
        {Qt::Key_PageUp, 0xff55},
        {Qt::Key_PageDown, 0xff56},
        {Qt::Key_Home, 0xff50},
        {Qt::Key_End, 0xff57},
        {Qt::Key_Insert, 0xff63},
        {Qt::Key_Delete, 0xffff},
        {Qt::Key_Return, 0xff0d},
        {Qt::Key_Enter, 0xff8d},
        {Qt::Key_Escape, 0xff1b},
        {Qt::Key_Tab, 0xff09},
        {Qt::Key_Backspace, 0xff08},
        {Qt::Key_Pause, 0xff13},
        {Qt::Key_Print, 0xff61},
        {Qt::Key_MediaPlay, 0x1008ff14},
        {Qt::Key_MediaTogglePlayPause, 0x1008ff14},
        {Qt::Key_MediaStop, 0x1008ff15},
        {Qt::Key_MediaPrevious, 0x1008ff16},
        {Qt::Key_MediaNext, 0x1008ff17},
        {Qt::Key_MediaPause, 0x1008ff31},
    };
    if (auto it = named.find(key); it != named.end())
        return it->second;
    // Printable Latin-1: the key symbol is the character itself.
    if (key > 0x20 && key <= 0xff)
        return uint32_t(key);
    // grab() reports a key with no symbol as Unavailable.
    return 0;
}

X11HotKeys::X11HotKeys() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // The failed connection object is still disconnected to free it, and c_ stays null, so every
    // later call returns early.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    c_ = c;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    // The modifier NumLock sets: grabs are made with and without it.
    const xcb_keycode_t numLock = keyCodeOf(kNumLockSym);
    // The modifier map has 8 rows of keycodes_per_modifier keycodes each. The row holding the
    // NumLock keycode gives its bit, so row 4 gives 1 << 4, which is XCB_MOD_MASK_2. With no
    // NumLock key, or no reply, numLock_ keeps its default.
    if (auto map = Own(xcb_get_modifier_mapping_reply(c_, xcb_get_modifier_mapping(c_), nullptr));
        map && numLock) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
        const int perModifier = map->keycodes_per_modifier;
        for (int m = 0; m < 8; ++m) {
            for (int k = 0; k < perModifier; ++k) {
                if (codes[m * perModifier + k] == numLock)
                    numLock_ = uint16_t(1u << m);
            }
        }
    }
    // The notifier is a child of this object; the destructor deletes it before closing the
    // descriptor it watches.
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readEvents(); });
}

X11HotKeys::~X11HotKeys() {
    if (!c_)
        return;
    releaseAll();
    delete notifier_;
    xcb_disconnect(c_);
}

// Searches every keycode from min_keycode to max_keycode, in all its columns, and returns the
// first one that carries the symbol. Returns 0 when the map cannot be read or no key has the
// symbol.
xcb_keycode_t X11HotKeys::keyCodeOf(uint32_t keysym) const {
    const xcb_setup_t* setup = xcb_get_setup(c_);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    auto map = Own(xcb_get_keyboard_mapping_reply(
        c_, xcb_get_keyboard_mapping(c_, xcb_keycode_t(first), uint8_t(count)), nullptr));
    if (!map)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    const int perCode = map->keysyms_per_keycode;
    // A letter's first symbol is its small form.
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < perCode; ++j) {
            if (syms[i * perCode + j] == keysym)
                return xcb_keycode_t(first + i);
        }
    }
    return 0;
}

GrabResult X11HotKeys::grab(int id, const QKeySequence& key) {
    if (!c_ || key.isEmpty())
        return GrabResult::Unavailable;
    // Only the first combination of the sequence is grabbed.
    const QKeyCombination combination = key[0];
    const uint32_t sym = KeySymOf(combination.key());
    const xcb_keycode_t code = sym ? keyCodeOf(sym) : 0;
    if (!code)
        return GrabResult::Unavailable;
    const uint16_t modifiers = ModifiersOf(combination.keyboardModifiers());
    // The same key with CapsLock and NumLock on or off.
    const uint16_t locks[] = {0, XCB_MOD_MASK_LOCK, numLock_,
                              uint16_t(XCB_MOD_MASK_LOCK | numLock_)};
    std::vector<Grab> made;
    bool taken = false;
    for (uint16_t lock : locks) {
        const Grab g{id, code, uint16_t(modifiers | lock)};
        auto error = Own(
            xcb_request_check(c_, xcb_grab_key_checked(c_, 1, root_, g.modifiers, code,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
        // Any error on one of the four grabs counts as Taken. The grabs already made are undone
        // and flushed, so the key is held either in all lock states or in none.
        if (error) {
            taken = true;
            break;
        }
        made.push_back(g);
    }
    if (taken) {
        for (const Grab& g : made)
            ungrab(g);
        xcb_flush(c_);
        return GrabResult::Taken;
    }
    grabs_.insert(grabs_.end(), made.begin(), made.end());
    // Events read while waiting for the answers wait in the connection's queue.
    QMetaObject::invokeMethod(
        this, [this] { readEvents(); }, Qt::QueuedConnection);
    return GrabResult::Grabbed;
}

void X11HotKeys::ungrab(const Grab& g) {
    xcb_ungrab_key(c_, g.code, root_, g.modifiers);
}

void X11HotKeys::releaseAll() {
    if (!c_)
        return;
    for (const Grab& g : grabs_)
        ungrab(g);
    grabs_.clear();
    // Wait until the server has done it, so another program may grab at once.
    Own(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

void X11HotKeys::readEvents() {
    if (!c_)
        return;
    while (auto event = Own(xcb_poll_for_event(c_))) {
        // The high bit marks events that another client sent; masking it treats them like the
        // server's own.
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_RELEASE) {
            const auto* e = reinterpret_cast<const xcb_key_release_event_t*>(event.get());
            released_[e->detail] = e->time;
        } else if (type == XCB_KEY_PRESS) {
            const auto* e = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
            // A press with the same timestamp as the key's last release is skipped, so a held key
            // is reported once.
            if (auto it = released_.find(e->detail); it != released_.end() && it->second == e->time)
                continue;
            // Lock bits are dropped on both sides, so a press matches whichever of the four lock
            // grabs fired, and the first matching grab's id is reported.
            const uint16_t modifiers = e->state & kUsedModifiers;
            for (const Grab& g : grabs_) {
                if (g.code == e->detail && (g.modifiers & kUsedModifiers) == modifiers) {
                    if (onPressed_)
                        onPressed_(g.id);
                    break;
                }
            }
        }
    }
}

} // namespace verbalux
