#pragma once
// Keys grabbed for the whole desktop: pressed while any program has the
// keyboard focus, they reach this program instead. Presses are delivered on
// the GUI thread.

#include <QKeySequence>

#include <functional>

namespace verbalux {

enum class GrabResult {
    Grabbed,
    // Another program holds the same key.
    Taken,
    // The key cannot be grabbed here (no such key on the keyboard, or no
    // desktop that offers grabs).
    Unavailable,
};

class HotKeys {
public:
    virtual ~HotKeys() = default;
    // Grabs one key combination for `id` (the lock keys' states do not matter).
    virtual GrabResult grab(int id, const QKeySequence& key) = 0;
    // Gives every grabbed key back.
    virtual void releaseAll() = 0;
    // Told the id of a grabbed key each time it is pressed (not its repeats).
    virtual void setOnPressed(std::function<void(int id)> handler) = 0;
};

} // namespace verbalux
