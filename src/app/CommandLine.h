#pragma once
// The bar's command line, read before the QApplication exists: what to do
// (run, print the help or the version, refuse a wrong option), the recordings
// to open, and the arguments the QApplication is built with.

#include <QString>
#include <QStringList>

namespace verbalux {

struct BarCommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    // Exit status when the program does not run: 0 for the help and the
    // version, 2 for a usage error.
    int exitCode = 0;
    // The help or the version for standard output, or the error (with the
    // usage) for standard error.
    QString text;
    // The recordings named on the command line, in their order.
    QStringList files;
    // For the QApplication: the program's name, then Qt's own options as
    // "-name" and value, and "-platform xcb" unless a platform was chosen.
    QStringList qtArguments;
};

// arguments: the whole command line, the program's name first.
// qpaPlatform: the value of QT_QPA_PLATFORM (empty when unset). The bar docks,
// grabs keys and confines the pointer through X11, so unless the user chose a
// platform (that variable or -platform) it runs on xcb, on a Wayland session
// through Xwayland.
BarCommandLine ParseBarCommandLine(const QStringList& arguments, const QString& qpaPlatform);

// A command-line parser's error (QCommandLineParser writes English) in Italian;
// one it does not know is given back as it is.
QString ItalianParseError(const QString& error);

} // namespace verbalux
