// Program entry: builds the real platform links, creates the windows in their
// fixed order and runs the event loop until the bar closes.

#include "app/CommandLine.h"
#include "app/FormMain.h"
#include "app/Memory.h"
#include "app/Windows.h"
#include "platform/gst/GstAudioPlayer.h"
#include "platform/gst/GstVideoGraph.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtTexts.h"
#include "platform/qt/QtUpdater.h"
#include "platform/qt/QuitSignals.h"
#include "platform/qt/SingleInstance.h"
#include "platform/x11/X11AppBar.h"
#include "platform/x11/X11HotKeys.h"
#include "platform/x11/X11PointerLock.h"
#ifdef VERBALUX_HAVE_OFFICE
#include "platform/office/OfficeWordApplication.h"
#include "platform/office/WarmOffice.h"
#endif
#include "version.h"

#include <QApplication>
#include <QSettings>
#include <QTimer>

#include <cstdio>
#include <vector>

using namespace verbalux;

int main(int argc, char** argv) {
    // verbalux [FILE...]: the files open as if chosen in the open dialog; when
    // the bar already runs, it receives them and this start ends.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const BarCommandLine commandLine =
        ParseBarCommandLine(arguments, qEnvironmentVariable("QT_QPA_PLATFORM"));
    switch (commandLine.action) {
    case BarCommandLine::Action::Run:
        break;
    case BarCommandLine::Action::Help:
    case BarCommandLine::Action::Version:
        std::fputs(qPrintable(commandLine.text), stdout);
        return commandLine.exitCode;
    case BarCommandLine::Action::Error:
        std::fprintf(stderr, "verbalux: %s", qPrintable(commandLine.text));
        return commandLine.exitCode;
    }
    const QStringList& files = commandLine.files;

    LimitHeapArenas();
    // The application keeps its argc and argv for its whole life.
    std::vector<QByteArray> qtArguments;
    for (const QString& a : commandLine.qtArguments)
        qtArguments.push_back(a.toLocal8Bit());
    std::vector<char*> qtArgv;
    for (QByteArray& a : qtArguments)
        qtArgv.push_back(a.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArguments.size());
    QApplication app(qtArgc, qtArgv.data());
    LimitPixmapCache();
    QApplication::setApplicationName(QStringLiteral("Verbalux"));
    QApplication::setQuitOnLastWindowClosed(false);
    if (!InstallItalianQtTexts(&app))
        std::fprintf(stderr, "verbalux: Qt's Italian texts are not installed "
                             "(qt6-translations-l10n); its own buttons stay in English\n");

    SingleInstance instance;
    if (instance.handOver(files))
        return 0;

    QtDialogs dialogs;
    Platform platform;
    platform.dialogs = &dialogs;
    platform.fileVersion = QStringLiteral(VERBALUX_FILE_VERSION);
    platform.updateInfoAddress = QStringLiteral(VERBALUX_UPDATE_URL);
    // The program plays through the sound device; without one, autoaudiosink
    // falls back to a silent real-time sink.
    const QString audioSink = QStringLiteral("autoaudiosink");
    platform.createAudioPlayer = [audioSink]() -> std::unique_ptr<AudioPlayer> {
        auto player = std::make_unique<GstAudioPlayer>(audioSink);
        if (player->engineVersion().isEmpty()) {
            std::fprintf(stderr, "verbalux: the media engine is incomplete; missing:\n%s\n",
                         qPrintable(player->missingComponents()));
            return player;
        }
        const EngineCheck& check = CheckGstEngine();
        if (!check.optionalMissing.isEmpty())
            std::fprintf(stderr, "verbalux: some formats will not open; missing:\n%s\n",
                         qPrintable(check.optionalMissing.join(QLatin1Char('\n'))));
        if (ProbeAudioOutput(audioSink) == QLatin1String("fakesink"))
            std::fprintf(stderr, "verbalux: no sound device answered; playback is silent\n");
        return player;
    };
    platform.createVideoGraph = [audioSink]() -> std::unique_ptr<VideoGraph> {
        return std::make_unique<GstVideoGraph>(audioSink);
    };
    platform.createAppBar = [](QWidget* window) -> std::unique_ptr<AppBar> {
        return std::make_unique<X11AppBar>(window);
    };
#ifdef VERBALUX_HAVE_OFFICE
    // The office starts while the bar comes up and stays between
    // transcripts; it ends with the bar.
    auto warmOffice = std::make_shared<WarmOffice>(OfficeOptions{});
    platform.createWordApplication = [warmOffice]() -> std::unique_ptr<WordApplication> {
        OfficeOptions options;
        options.warm = warmOffice;
        return std::make_unique<OfficeWordApplication>(options);
    };
#endif
    platform.createPointerLock = []() -> std::unique_ptr<PointerLock> {
        return std::make_unique<X11PointerLock>();
    };
    platform.createUpdater = []() -> std::unique_ptr<Updater> {
        return std::make_unique<QtUpdater>();
    };
    platform.createHotKeys = []() -> std::unique_ptr<HotKeys> {
        return std::make_unique<X11HotKeys>();
    };
    // ~/.config/Verbalux/verbalux.ini (or under XDG_CONFIG_HOME).
    platform.settingsPath = QSettings(QSettings::IniFormat, QSettings::UserScope,
                                      QStringLiteral("Verbalux"), QStringLiteral("verbalux"))
                                .fileName();

    ProgramWindows windows = CreateWindows(std::move(platform));
    if (windows.frmMain->terminated())
        return 1;
    windows.frmMain->show();
#ifdef VERBALUX_HAVE_OFFICE
    QTimer::singleShot(0, [warmOffice] { warmOffice->start(); });
#endif
    TfrmMain* bar = windows.frmMain.get();
    // Ended from outside (kill, Ctrl+C, a closed terminal) as with "Esce": the
    // office goes with the bar, the pointer and the keys are let go.
    QuitSignals quitSignals([bar](int) { bar->EndFromOutside(); });
    if (!quitSignals.installed())
        std::fprintf(stderr, "verbalux: cannot watch for termination signals; ending the "
                             "program from outside leaves the office running\n");
    if (!instance.listen([bar](const QStringList& handed) { bar->OpenFromOutside(handed); }))
        std::fprintf(stderr, "verbalux: cannot listen on %s; a later start opens another bar\n",
                     qPrintable(instance.name()));
    if (!files.isEmpty())
        bar->OpenFromOutside(files);
    return app.exec();
}
