#pragma once
// The platform links the program is built from: the real backends in the
// program, fakes in the tests.

#include "platform/AppBar.h"
#include "platform/AudioPlayer.h"
#include "platform/Dialogs.h"
#include "platform/HotKeys.h"
#include "platform/PointerLock.h"
#include "platform/Updater.h"
#include "platform/VideoGraph.h"
#include "platform/WordApplication.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace verbalux {

struct Platform {
    // Lives as long as the windows.
    Dialogs* dialogs = nullptr;
    // The player is created at start-up and destroyed when the bar closes.
    std::function<std::unique_ptr<AudioPlayer>()> createAudioPlayer;
    // The video graph of the video window.
    std::function<std::unique_ptr<VideoGraph>()> createVideoGraph;
    // A new word-processor instance for each link; throws WordError when none
    // can be started.
    std::function<std::unique_ptr<WordApplication>()> createWordApplication;
    // Docks a top-level window as a desktop application bar.
    std::function<std::unique_ptr<AppBar>(QWidget* window)> createAppBar;
    std::function<std::unique_ptr<PointerLock>()> createPointerLock;
    std::function<std::unique_ptr<Updater>()> createUpdater;
    // Keys grabbed for the whole desktop; none when not set.
    std::function<std::unique_ptr<HotKeys>()> createHotKeys;
    // The settings file; empty: defaults, nothing kept.
    QString settingsPath;
    // The program's four-part file version and the update information address.
    QString fileVersion;
    QString updateInfoAddress;
};

} // namespace verbalux
