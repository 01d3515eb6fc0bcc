#pragma once
// Global keys without a desktop: grabs are recorded, keys listed in `taken`
// belong to "another program", and press() plays a key.

#include "platform/HotKeys.h"

#include <map>
#include <set>

namespace verbalux::fakes {

class FakeHotKeys : public HotKeys {
public:
    std::map<int, QKeySequence> grabbed;
    std::set<QString> taken; // portable texts, "Ctrl+Alt+S"
    std::function<void(int)> onPressed;
    std::function<void()> onDestroyed;

    ~FakeHotKeys() override {
        if (onDestroyed)
            onDestroyed();
    }

    GrabResult grab(int id, const QKeySequence& key) override {
        if (taken.count(key.toString()))
            return GrabResult::Taken;
        grabbed[id] = key;
        return GrabResult::Grabbed;
    }
    void releaseAll() override { grabbed.clear(); }
    void setOnPressed(std::function<void(int)> handler) override { onPressed = std::move(handler); }

    // The user presses a key combination; true when a grab caught it.
    bool press(const QString& key) {
        for (const auto& [id, k] : grabbed) {
            if (k.toString() == key) {
                if (onPressed)
                    onPressed(id);
                return true;
            }
        }
        return false;
    }
};

} // namespace verbalux::fakes
