// Another program on the desktop: tries to grab a key combination for the
// whole desktop. Exit status 0 when it got it, 2 when someone else holds it,
// 1 when it cannot grab at all. Usage: hotkey_probe "Ctrl+Alt+V"

#include "platform/x11/X11HotKeys.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 1;
    verbalux::X11HotKeys keys;
    switch (keys.grab(1, QKeySequence(QString::fromLocal8Bit(argv[1])))) {
    case verbalux::GrabResult::Grabbed:
        std::printf("grabbed %s\n", argv[1]);
        return 0;
    case verbalux::GrabResult::Taken:
        std::printf("taken %s\n", argv[1]);
        return 2;
    case verbalux::GrabResult::Unavailable:
        break;
    }
    std::printf("unavailable %s\n", argv[1]);
    return 1;
}
