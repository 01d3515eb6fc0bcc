// The bar's command line, read before the application exists: help, version,
// usage errors, the recordings, and what Qt is started with.

#include "HelpLayout.h"
#include "app/CommandLine.h"
#include "version.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace verbalux;

namespace {

using Action = BarCommandLine::Action;

// One parse case. qpaPlatform is passed as the QT_QPA_PLATFORM value. files and qtArgs are checked
// only when the action is Run.
struct Case {
    QStringList args; // after the program's name
    QString qpaPlatform;
    Action action;
    QStringList files;
    QStringList qtArgs; // after the program's name
};

// Turns an Action into its name, so a mismatch prints a readable word; "?" covers a value outside
// the four cases.
std::string Name(Action a) {
    switch (a) {
    case Action::Run:
        return "Run";
    case Action::Help:
        return "Help";
    case Action::Version:
        return "Version";
    case Action::Error:
        return "Error";
    }
    return "?";
}

} // namespace

// The cases show the parser's rules. Help or version wins even beside a file. An unknown option is
// an error even after a file. "--" makes everything after it a file. Qt options are rewritten to
// Qt's single-dash form, so --style=fusion becomes -style fusion. "-platform xcb" is added only
// when neither the arguments nor QT_QPA_PLATFORM name a platform.
TEST(BarCommandLine, ReadsOptionsFilesAndQtsOwnOptions) {
    const QStringList xcb = {"-platform", "xcb"};
    const Case cases[] = {
        {{}, {}, Action::Run, {}, xcb},
        {{"seduta.mp3", "altra.wav"}, {}, Action::Run, {"seduta.mp3", "altra.wav"}, xcb},
        {{"--", "-strano.mp3"}, {}, Action::Run, {"-strano.mp3"}, xcb},
        {{"--help"}, {}, Action::Help, {}, {}},
        {{"-h", "seduta.mp3"}, {}, Action::Help, {}, {}},
        {{"--version"}, {}, Action::Version, {}, {}},
        {{"-v"}, {}, Action::Version, {}, {}},
        // Never a file name, never a start.
        {{"--aiuto"}, {}, Action::Error, {}, {}},
        {{"seduta.mp3", "-x"}, {}, Action::Error, {}, {}},
        {{"-platform"}, {}, Action::Error, {}, {}},
        // Qt's own options go to Qt in its spelling, in their order.
        {{"-display", ":3", "seduta.mp3", "--style=fusion", "-reverse"},
         {},
         Action::Run,
         {"seduta.mp3"},
         {"-display", ":3", "-style", "fusion", "-reverse", "-platform", "xcb"}},
        {{"-geometry", "100x50+0+0", "-name", "barra"},
         {},
         Action::Run,
         {},
         {"-geometry", "100x50+0+0", "-name", "barra", "-platform", "xcb"}},
        // A platform the user chose stays; otherwise X11, also on Wayland.
        {{"-platform", "wayland", "seduta.mp3"},
         {},
         Action::Run,
         {"seduta.mp3"},
         {"-platform", "wayland"}},
        {{"--platform=offscreen"}, {}, Action::Run, {}, {"-platform", "offscreen"}},
        {{"seduta.mp3"}, "wayland", Action::Run, {"seduta.mp3"}, {}},
        {{}, "xcb", Action::Run, {}, {}},
        {{"-platform", "xcb"}, "wayland", Action::Run, {}, {"-platform", "xcb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            ("args: " + c.args.join(' ') + "  QT_QPA_PLATFORM=" + c.qpaPlatform).toStdString());
        // The program path is prepended as the first argument, and the Qt argument list must begin
        // with that same path.
        const BarCommandLine r =
            ParseBarCommandLine(QStringList{"/usr/bin/verbalux"} + c.args, c.qpaPlatform);
        EXPECT_EQ(Name(r.action), Name(c.action)) << r.text.toStdString();
        // A usage error exits with status 2; Run, Help and Version all expect 0.
        EXPECT_EQ(r.exitCode, c.action == Action::Error ? 2 : 0);
        // Help, Version and Error cases stop after the action and the exit code, since their files
        // and Qt arguments are not checked.
        if (c.action != Action::Run)
            continue;
        EXPECT_EQ(r.files, c.files);
        EXPECT_EQ(r.qtArguments, QStringList{"/usr/bin/verbalux"} + c.qtArgs);
    }
}

TEST(BarCommandLine, HelpNamesEveryOptionInItalianAndErrorsNameTheCulprit) {
    const BarCommandLine help = ParseBarCommandLine({"verbalux", "--help"}, {});
    ASSERT_EQ(help.action, Action::Help);
    EXPECT_TRUE(help.text.startsWith("Uso: verbalux [opzioni] [FILE...]\n"))
        << help.text.toStdString();
    for (const char* part : {"-h, --help", "-v, --version", "FILE", "-platform", "verbalux.ini",
                             "Opzioni:", "Stato di uscita"})
        EXPECT_TRUE(help.text.contains(QLatin1String(part))) << part;
    // After the opening usage line and the listed option spellings, the whole help text also goes
    // through helptest::ExpectAlignedHelp.
    helptest::ExpectAlignedHelp(help.text);

    const BarCommandLine version = ParseBarCommandLine({"verbalux", "--version"}, {});
    // The version text is the program name, a space, VERBALUX_FILE_VERSION joined by literal
    // concatenation, and a newline.
    EXPECT_EQ(version.text, "verbalux " VERBALUX_FILE_VERSION "\n");

    // Each message must begin with its own problem: an unknown option named without its dashes, a
    // missing value after -platform, or a value given to --help. The usage line must follow it.
    const struct {
        QStringList args;
        const char* error;
    } errors[] = {
        {{"verbalux", "--aiuto"}, "opzione sconosciuta 'aiuto'."},
        {{"verbalux", "-platform"}, "manca il valore dopo '-platform'."},
        {{"verbalux", "--help=si"}, "valore inatteso dopo '--help'."},
    };
    for (const auto& e : errors) {
        const BarCommandLine error = ParseBarCommandLine(e.args, {});
        EXPECT_EQ(error.action, Action::Error);
        EXPECT_TRUE(error.text.startsWith(QString::fromUtf8(e.error))) << error.text.toStdString();
        EXPECT_TRUE(error.text.contains("Uso: verbalux"));
    }
}

// The program itself: the help, the version and a wrong option answer at once.
// It runs offscreen, so a bar that did start would keep running.
TEST(BarCommandLine, TheProgramAnswersWithoutStarting) {
    struct Run {
        QStringList args;
        int status;
        const char* out;
        const char* err;
    };
    const Run runs[] = {
        {{"--help"}, 0, "Uso: verbalux", ""},
        {{"--version"}, 0, "verbalux " VERBALUX_FILE_VERSION, ""},
        {{"--aiuto", "seduta.mp3"}, 2, "", "opzione sconosciuta 'aiuto'"},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.args.join(' ').toStdString());
        // The child loses DISPLAY, WAYLAND_DISPLAY and any QT_QPA_PLATFORM, and is sent offscreen.
        // A bar that wrongly started would open no window and would not exit, so the ten-second
        // wait below catches it.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VERBALUX_PROGRAM), run.args);
        const bool ended = p.waitForFinished(10000);
        // On timeout the child is killed and waited for, so no process outlives the test, before
        // ASSERT_TRUE reports the failure.
        if (!ended) {
            p.kill();
            p.waitForFinished();
        }
        ASSERT_TRUE(ended) << "the bar started";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), run.status);
        // contains("") is true, so the empty expected texts leave that stream unchecked.
        EXPECT_TRUE(p.readAllStandardOutput().contains(run.out));
        EXPECT_TRUE(p.readAllStandardError().contains(run.err));
    }
}
