#pragma once
// A Platform made of fakes, keeping a handle on each fake it hands out.

#include "app/FormMain.h"
#include "app/Windows.h"
#include "fakes/FakeAppBar.h"
#include "fakes/FakeAudioPlayer.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakeHotKeys.h"
#include "fakes/FakePointerLock.h"
#include "fakes/FakeUpdater.h"
#include "fakes/FakeVideoGraph.h"
#include "fakes/FakeWord.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace verbalux::fakes {

class TestPlatform {
public:
    FakeDialogs dialogs;
    // Handed to the program when it asks; the pointers stay valid while it owns them.
    FakeAudioPlayer* audio = nullptr; // null again once the program destroyed it
    QStringList audioCallsAtEnd;
    FakeVideoGraph* video = nullptr;
    FakeUpdater* updater = nullptr;
    FakeHotKeys* hotKeys = nullptr; // null again once the program released it
    std::set<QString> takenKeys;    // held by "another program"
    QString settingsPath;
    std::map<QWidget*, FakeAppBar*> appBars;
    // Every word-processor instance the program started, in order.
    std::vector<std::unique_ptr<WordState>> words;
    bool wordMissing = false;
    QString engineVersion = QStringLiteral("1.22.0");
    QString fileVersion = QStringLiteral("2.7.2.0");
    // Set up the player's files before the program creates it.
    std::map<QString, FakeMedia> audioMedia;
    std::map<QString, int64_t> videoFiles;
    QString documentText;

    Platform make() {
        Platform p;
        p.dialogs = &dialogs;
        p.fileVersion = fileVersion;
        p.createAudioPlayer = [this] {
            auto a = std::make_unique<FakeAudioPlayer>();
            a->version = engineVersion;
            a->sharedMedia = &audioMedia;
            audio = a.get();
            a->onDestroyed = [this](const QStringList& calls) {
                audioCallsAtEnd = calls;
                audio = nullptr;
            };
            return a;
        };
        p.createVideoGraph = [this] {
            auto v = std::make_unique<FakeVideoGraph>();
            v->sharedFiles = &videoFiles;
            video = v.get();
            return v;
        };
        p.createWordApplication = [this]() -> std::unique_ptr<WordApplication> {
            if (wordMissing)
                throw WordError("not installed");
            words.push_back(std::make_unique<WordState>());
            words.back()->text = documentText;
            return std::make_unique<FakeWord>(*words.back());
        };
        p.createAppBar = [this](QWidget* w) {
            auto b = std::make_unique<FakeAppBar>();
            appBars[w] = b.get();
            return b;
        };
        p.createPointerLock = [] { return std::make_unique<FakePointerLock>(); };
        p.settingsPath = settingsPath;
        p.createHotKeys = [this] {
            auto h = std::make_unique<FakeHotKeys>();
            h->taken = takenKeys;
            hotKeys = h.get();
            h->onDestroyed = [this] { hotKeys = nullptr; };
            return h;
        };
        p.createUpdater = [this] {
            auto u = std::make_unique<FakeUpdater>();
            updater = u.get();
            return u;
        };
        return p;
    }

    WordState* word() { return words.empty() ? nullptr : words.back().get(); }
};

} // namespace verbalux::fakes
