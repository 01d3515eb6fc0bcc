// Every window a user meets, opened on a real X display (with_desktop.sh)
// with the program's real links (media engine, office, desktop bars, message
// boxes), driven by the pointer and the keyboard through xdotool and read
// back from screenshots by OCR. A window that shows its text in a colour the
// eye cannot tell from its background fails here. The screenshots stay in the
// build folder (screenshots/).
//
// The tests run in order on one running program, as one user's session: the
// bar at start, its hint, menu and About box, the open dialog, the audio
// interventions list, the "Aggancia Mouse" menu, a question, the review
// dialog, the media list, the video window and its menu.
//
// The program runs on this thread; the session is driven from a second thread
// that reads the windows' state through blocking calls onto this one, which
// keep working while a modal box runs its own loop.

#include "../gst/TestMedia.h"
#include "../office/OfficeTestSupport.h"
#include "ScreenText.h"
#include "app/FormMain.h"
#include "app/Windows.h"
#include "platform/gst/GstAudioPlayer.h"
#include "platform/gst/GstVideoGraph.h"
#include "platform/office/OfficeWordApplication.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtTexts.h"
#include "platform/x11/X11AppBar.h"
#include "platform/x11/X11PointerLock.h"
#include "support/Pixels.h"
#include "widgets/ColumnListBox.h"
#include "windows/UnitAbout.h"
#include "windows/UnitCtrlRowSync.h"
#include "windows/UnitFileAudio.h"
#include "windows/UnitInterventi.h"
#include "windows/UnitVideoInterventi.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace verbalux;
using namespace std::chrono_literals;
namespace text = verbalux::screentext;
using verbalux::testsupport::AverageColour;

namespace {

// --- the session's program and files

struct Session {
    QTemporaryDir dir;
    QtDialogs dialogs;
    ProgramWindows windows;
    QString audio, video;

    TfrmMain* main() const { return windows.frmMain.get(); }
};
Session* session = nullptr;

QString WriteText(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    f.write(bytes);
    return path;
}

void Scramble(const char* kind, const QString& plain, const QString& out) {
    QProcess p;
    p.start(QStringLiteral(VERBALUX_FILES_TOOL),
            {QStringLiteral("scramble"), QStringLiteral("--kind"), QString::fromLatin1(kind), plain,
             out});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        throw std::runtime_error("cannot scramble " + out.toStdString());
}

const QStringList kParagraphs = {QStringLiteral("Apertura della seduta consiliare"),
                                 QStringLiteral("Relazione del sindaco sul bilancio"),
                                 QStringLiteral("Votazione finale")};

// --- the driver's tools; all of them run on the driver thread

template <class F> auto Gui(F f) -> decltype(f()) {
    using R = decltype(f());
    if constexpr (std::is_void_v<R>) {
        QMetaObject::invokeMethod(qApp, f, Qt::BlockingQueuedConnection);
    } else {
        R result{};
        QMetaObject::invokeMethod(
            qApp, [&] { result = f(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

QString Tool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void Xdo(const QStringList& args) {
    Tool(QStringLiteral("xdotool"), args);
}

// Where a window's top-left corner really is: Qt's own record of a docked
// window's position may lag behind the window manager. Read once the window
// manager has mapped the window: before, it may already have its place while
// a click there still goes to the desktop behind.
QPoint Origin(QWidget* window) {
    const WId id = Gui([window] { return window->windowHandle()->winId(); });
    QString out;
    for (int i = 0; i < 300; ++i) {
        out = Tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
        if (out.contains(QLatin1String("IsViewable")))
            break;
        std::this_thread::sleep_for(100ms);
    }
    auto field = [&](const char* label) {
        const QString key = QString::fromLatin1(label);
        const qsizetype at = out.indexOf(key);
        return at < 0 ? 0 : out.mid(at + key.size()).section(QLatin1Char('\n'), 0, 0).toInt();
    };
    return {field("Absolute upper-left X:"), field("Absolute upper-left Y:")};
}

// A widget's rectangle on the screen.
QRect OnScreen(QWidget* w) {
    QWidget* window = Gui([w] { return w->window(); });
    const QRect local =
        Gui([w, window] { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); });
    return local.translated(Origin(window));
}

void Press(const QPoint& at, int button = 1) {
    Xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    std::this_thread::sleep_for(100ms);
    Xdo({QStringLiteral("click"), QString::number(button)});
}

void Press(QWidget* w, int button = 1) {
    Press(OnScreen(w).center(), button);
}

QString ShotsDir() {
    const QString dir = QStringLiteral(DESKTOP_SHOTS_DIR);
    QDir().mkpath(dir);
    return dir;
}

// The screen cut to `area`, kept as screenshots/<name>.png, and its text.
QString ReadArea(const QRect& area, const QString& name) {
    const QImage shot = text::Screenshot().copy(area);
    shot.save(ShotsDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
    return text::Read(shot);
}

::testing::AssertionResult Reads(const QString& seen, const QStringList& wanted) {
    const QStringList missing = text::Missing(seen, wanted);
    if (missing.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "not read: \"" << qPrintable(missing.join("\", \"")) << "\"\nOCR read:\n"
           << qPrintable(seen);
}

template <class T> T* ModalOf() {
    return Gui([] { return qobject_cast<T*>(QApplication::activeModalWidget()); });
}

template <class T> T* WaitForModal(std::chrono::milliseconds limit = 20s) {
    T* found = nullptr;
    Eventually(
        [&] { return (found = ModalOf<T>()) && Gui([found] { return found->isVisible(); }); },
        limit);
    return found;
}

bool Visible(QWidget* w) {
    return Gui([w] { return w->isVisible(); });
}

// A point of `panel` where no control lies: its own background.
QPoint Background(QWidget* panel) {
    const QPoint local = Gui([panel] {
        for (int y = panel->height() - 3; y > 2; --y)
            for (int x = panel->width() - 3; x > 2; --x)
                if (!panel->childAt(x, y))
                    return QPoint(x, y);
        return QPoint(-1, -1);
    });
    return OnScreen(panel).topLeft() + local;
}

// Closes whatever modal box a failed step left open, so the next step starts clean.
void CloseModals() {
    for (int i = 0; i < 5; ++i) {
        if (!Gui([] {
                QWidget* modal = QApplication::activeModalWidget();
                if (modal)
                    modal->close();
                QWidget* popup = QApplication::activePopupWidget();
                if (popup)
                    popup->close();
                return modal || popup;
            }))
            return;
        std::this_thread::sleep_for(200ms);
    }
}

// Runs one step of the session on the driver thread while this thread keeps
// the program's event loop turning.
void Drive(const std::function<void()>& step) {
    QEventLoop loop;
    std::thread driver([&] {
        step();
        // What the screen showed when a step failed.
        if (::testing::Test::HasFailure()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            text::Screenshot().save(ShotsDir() + QStringLiteral("/failed-") +
                                    QString::fromUtf8(info->name()) + QStringLiteral(".png"));
        }
        CloseModals();
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    driver.join();
}

class Readable : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // As the program does at its start.
        ASSERT_TRUE(InstallItalianQtTexts(qApp));
        session = new Session;
        const QString dir = session->dir.path();
        // The program's office gets a profile of its own.
        qputenv("XDG_CACHE_HOME", (dir + QStringLiteral("/cache")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir + QStringLiteral("/config")).toUtf8());
        officetest::DocConversion doc(dir, QStringLiteral("assemblea"), kParagraphs);

        // A recording with its interventions and two saved sync rows; a video
        // with its own interventions.
        session->audio = dir + QStringLiteral("/assemblea.wav");
        QFile::copy(testmedia::path(QStringLiteral("tone.wav")), session->audio);
        session->video = dir + QStringLiteral("/filmato.avi");
        QFile::copy(testmedia::path(QStringLiteral("clip.avi")), session->video);
        WriteText(dir + QStringLiteral("/iar.txt"),
                  "44100000, Presidente 00:00:01\n88200000, Relatore 00:00:02\n");
        Scramble("interventions", dir + QStringLiteral("/iar.txt"),
                 dir + QStringLiteral("/assemblea.iar"));
        WriteText(dir + QStringLiteral("/ivr.txt"), "10000000, Assessora 00:00:01\n");
        Scramble("interventions", dir + QStringLiteral("/ivr.txt"),
                 dir + QStringLiteral("/filmato.ivr"));
        const int first = int(kParagraphs[0].size());
        const int second = first + 1 + int(kParagraphs[1].size());
        WriteText(dir + QStringLiteral("/saw.txt"), QStringLiteral("500,=0,=%1\n1500,=%2,=%3\n")
                                                        .arg(first)
                                                        .arg(first + 1)
                                                        .arg(second)
                                                        .toUtf8());
        Scramble("sync", dir + QStringLiteral("/saw.txt"), dir + QStringLiteral("/assemblea.saw"));
        WriteText(dir + QStringLiteral("/assemblea.fii"), "Consiglio comunale\r\n");
        doc.wait();

        Platform platform;
        platform.dialogs = &session->dialogs;
        platform.fileVersion = QStringLiteral("2.7.2.0");
        platform.createAudioPlayer = [] { return std::make_unique<GstAudioPlayer>(); };
        platform.createVideoGraph = [] { return std::make_unique<GstVideoGraph>(); };
        platform.createAppBar = [](QWidget* window) -> std::unique_ptr<AppBar> {
            return std::make_unique<X11AppBar>(window);
        };
        platform.createWordApplication = [] { return std::make_unique<OfficeWordApplication>(); };
        platform.createPointerLock = [] { return std::make_unique<X11PointerLock>(); };
        session->windows = CreateWindows(std::move(platform));
        session->main()->show();
    }

    static void TearDownTestSuite() {
        if (session && session->main())
            session->main()->mnuEsceClick();
        session->windows.reset();
        delete session;
        session = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(session->main(), nullptr);
        ASSERT_FALSE(session->main()->terminated());
    }

    TfrmMain& m() { return *session->main(); }
};

TEST_F(Readable, TheBarAsDesigned) {
    Drive([&] {
        TfrmMain* bar = &m();
        ASSERT_TRUE(Eventually([&] { return OnScreen(bar) == QRect(0, 720, 1280, 80); }))
            << "the bar never docked";
        std::this_thread::sleep_for(300ms);
        const QImage shot = text::Screenshot();
        shot.save(ShotsDir() + QStringLiteral("/bar.png"));
        const QImage strip = shot.copy(0, 720, 1280, 80);
        EXPECT_TRUE(Reads(text::Read(strip), {"Time:", "Verbalux", "Sincronizza"}));

        // White at the top of the display panel, grey at its bottom.
        QWidget* display = Gui([bar] { return bar->findChild<QWidget*>("PanelDisplay"); });
        const QPoint free = Background(display);
        const QRect panel = OnScreen(display);
        const QColor top = QColor(shot.pixel(free.x(), panel.top() + 1));
        const QColor bottom = QColor(shot.pixel(free.x(), panel.bottom() - 1));
        EXPECT_GT(top.lightness(), 230) << qPrintable(top.name());
        EXPECT_LT(bottom.lightness(), top.lightness() - 40) << qPrintable(bottom.name());
        // The gauge's frame.
        QWidget* frame = Gui([bar] { return bar->findChild<QWidget*>("GaugeFrame"); });
        EXPECT_EQ(OnScreen(frame).size(), QSize(101, 34));
        // "Sincronizza" while it cannot be pressed: dark and flat, far from its sky blue.
        const QColor disabled =
            AverageColour(shot.copy(OnScreen(bar->view().BtnSinc).adjusted(3, 3, -3, -3)));
        EXPECT_LT(disabled.lightness(), 110) << qPrintable(disabled.name());
    });
}

TEST_F(Readable, AHintOnTheBar) {
    Drive([&] {
        // The pointer comes to rest on the open button.
        const QPoint at = OnScreen(m().view().btnFile).center();
        Xdo({QStringLiteral("mousemove"), QString::number(at.x() - 5), QString::number(at.y())});
        Xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        QWidget* tip = nullptr;
        ASSERT_TRUE(Eventually([&] {
            tip = Gui([] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
                        return w;
                return static_cast<QWidget*>(nullptr);
            });
            return tip != nullptr;
        })) << "no hint shown";
        EXPECT_EQ(Gui([] { return QToolTip::text(); }), QStringLiteral("Apre File"));
        const QRect area = Gui([tip] { return tip->geometry(); });
        EXPECT_TRUE(
            Reads(ReadArea(area.adjusted(-2, -2, 2, 2), QStringLiteral("hint")), {"Apre File"}));
        Xdo({QStringLiteral("mousemove"), QStringLiteral("640"), QStringLiteral("300")});
    });
}

TEST_F(Readable, TheBarsMenu) {
    Drive([&] {
        QWidget* display = Gui([this] { return m().findChild<QWidget*>("PanelDisplay"); });
        Press(Background(display), 3);
        QMenu* menu = m().view().PopupMenu;
        ASSERT_TRUE(Eventually([&] { return Visible(menu); }));
        std::this_thread::sleep_for(300ms);
        const QRect area = Gui([menu] { return menu->geometry(); });
        EXPECT_TRUE(
            Reads(ReadArea(area, QStringLiteral("menu")),
                  {"Visualizza Scaletta Interventi/Display Video", "Visualizza Scaletta File Media",
                   "Sempre in Primo Piano", "Informazioni su Verbalux", "Esce"}));
        Xdo({QStringLiteral("key"), QStringLiteral("Escape")});
        EXPECT_TRUE(Eventually([&] { return !Visible(menu); }));
    });
}

TEST_F(Readable, TheAboutBox) {
    Drive([&] {
        Press(m().view().LabelNamePrg);
        TAbout* about = WaitForModal<TAbout>();
        ASSERT_NE(about, nullptr);
        std::this_thread::sleep_for(300ms);
        const QRect area = OnScreen(about);
        // Centred on the screen, not on the bar.
        EXPECT_LE((area.center() - QPoint(640, 400)).manhattanLength(), 2)
            << area.x() << "," << area.y();
        EXPECT_TRUE(Reads(ReadArea(area, QStringLiteral("about")),
                          {"Verbalux", "Versione:", "2.7", "Build: 2.7.2.0", "Esce"}));
        Press(about->btnEsce);
        EXPECT_TRUE(Eventually([&] { return !Visible(about); }));
    });
}

TEST_F(Readable, TheOpenDialog) {
    Drive([&] {
        Press(m().view().btnFile);
        QFileDialog* dialog = WaitForModal<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        std::this_thread::sleep_for(500ms);
        EXPECT_TRUE(Reads(ReadArea(OnScreen(dialog), QStringLiteral("open-dialog")),
                          {"Files Audio", "Nome del file", "Annulla"}));
        // The user types the folder.
        QLineEdit* name = Gui([dialog] { return dialog->findChild<QLineEdit*>("fileNameEdit"); });
        ASSERT_NE(name, nullptr);
        Press(name);
        ASSERT_TRUE(Eventually([&] { return Gui([name] { return name->hasFocus(); }); }));
        Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
             session->dir.path() + QLatin1Char('/')});
        Xdo({QStringLiteral("key"), QStringLiteral("Return")});
        ASSERT_TRUE(Eventually([&] {
            return Gui([dialog] { return dialog->directory().absolutePath(); }) ==
                   QDir(session->dir.path()).absolutePath();
        }));
        // Then the recording's name (set rather than typed: the dialog's
        // completion may swallow keys on a busy machine).
        Gui([name] { name->setText(QStringLiteral("assemblea.wav")); });
        Xdo({QStringLiteral("key"), QStringLiteral("Return")});
        // The recording opens, the office shows its transcript.
        EXPECT_TRUE(Eventually(
            [&] { return Gui([this] { return m().view().BtnSinc->isEnabled(); }); }, 120s))
            << "the transcript never opened";
    });
}

TEST_F(Readable, TheAudioInterventionsListAndTheEnabledBar) {
    Drive([&] {
        QWidget* list = session->windows.frmInterventi.get();
        ASSERT_TRUE(Eventually([&] { return Visible(list); }));
        ASSERT_TRUE(Eventually([&] { return OnScreen(list).x() == 1280 - 292; }));
        std::this_thread::sleep_for(500ms);
        EXPECT_TRUE(Reads(ReadArea(OnScreen(list), QStringLiteral("interventions-audio")),
                          {"Intervento", "Momento", "Presidente", "Relatore", "00:00:02"}));
        const QImage shot = text::Screenshot();
        shot.copy(0, 720, 1280, 80).save(ShotsDir() + QStringLiteral("/bar-open.png"));
        // "Sincronizza" can be pressed now: sky blue.
        const QColor enabled =
            AverageColour(shot.copy(OnScreen(m().view().BtnSinc).adjusted(4, 4, -4, -4)));
        EXPECT_GT(enabled.lightness(), 150) << qPrintable(enabled.name());
        EXPECT_GT(enabled.blue(), enabled.red()) << qPrintable(enabled.name());
    });
}

TEST_F(Readable, TheSyncButtonsMenu) {
    Drive([&] {
        Press(m().view().BtnSinc, 3);
        QMenu* menu = m().view().PopupMenuBtnSync;
        ASSERT_TRUE(Eventually([&] { return Visible(menu); }));
        std::this_thread::sleep_for(300ms);
        const QRect area = Gui([menu] { return menu->geometry(); });
        EXPECT_TRUE(Reads(ReadArea(area, QStringLiteral("menu-sync")), {"Aggancia Mouse"}));
        Xdo({QStringLiteral("key"), QStringLiteral("Escape")});
        EXPECT_TRUE(Eventually([&] { return !Visible(menu); }));
    });
}

TEST_F(Readable, TheReloadQuestionAndTheReviewDialog) {
    Drive([&] {
        Press(m().view().btnCaricaRighe);
        QMessageBox* question = WaitForModal<QMessageBox>();
        ASSERT_NE(question, nullptr);
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(
            Reads(ReadArea(OnScreen(question), QStringLiteral("question")),
                  {"Attenzione! Si sta procedendo al caricamento di una",
                   "sincronizzazione salvata precedentemente.", "Procedo ?", "OK", "Annulla"}));
        Press(Gui([question] { return static_cast<QWidget*>(question->button(QMessageBox::Ok)); }));
        TFormCtrlRowSync* review = session->windows.FormCtrlRowSync.get();
        ASSERT_TRUE(Eventually(
            [&] {
                return Gui([review] { return review->JvFixedCheckListBoxRowSync->count(); }) == 2;
            },
            60s));

        Press(m().view().btnCtrlRighe);
        ASSERT_EQ(WaitForModal<TFormCtrlRowSync>(), review);
        std::this_thread::sleep_for(500ms);
        const QRect area = OnScreen(review);
        // Centred on the desktop (the title bar may shift it by its height).
        EXPECT_LE(std::abs(area.center().x() - 640), 2) << area.x();
        EXPECT_LE(std::abs(area.center().y() - 400), 30) << area.y();
        EXPECT_TRUE(Reads(ReadArea(area, QStringLiteral("review")),
                          {kParagraphs[0], kParagraphs[1], "Elimina", "Salva", "Esce"}));
        Press(review->btnEsce);
        EXPECT_TRUE(Eventually([&] { return !Visible(review); }));
    });
}

TEST_F(Readable, TheMediaListAndTheVideoWindow) {
    Drive([&] {
        QWidget* display = Gui([this] { return m().findChild<QWidget*>("PanelDisplay"); });
        Press(Background(display), 3);
        QMenu* menu = m().view().PopupMenu;
        ASSERT_TRUE(Eventually([&] { return Visible(menu); }));
        // With the transcript open, the indicator's entry can be chosen too.
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(Reads(ReadArea(Gui([menu] { return menu->geometry(); }),
                                   QStringLiteral("menu-with-document")),
                          {"Visualizza Indicatore Cursore Testo"}));
        const QRect entry = Gui([menu, this] {
            return menu->actionGeometry(m().view().mnuVisFileAudio).translated(menu->pos());
        });
        Press(entry.center());
        TfrmFileAudio* media = session->windows.frmFileAudio.get();
        ASSERT_TRUE(Eventually([&] { return Visible(media); }));
        // Its place: 2 px from the left, the top 80 + 285 + 10 px down with the
        // bar at the bottom.
        const QRect frame = Gui([media] { return media->frameGeometry(); });
        EXPECT_EQ(frame.topLeft(), QPoint(2, 375));

        // The date column holds the whole date and time, without a time zone.
        const QString when = Gui([media] { return media->ListBoxFile->cell(0, 1); });
        EXPECT_TRUE(when.contains(QRegularExpression(QStringLiteral("\\d\\d:\\d\\d:\\d\\d$"))))
            << qPrintable(when);
        QTableWidget* table =
            Gui([media] { return media->ListBoxFile->findChild<QTableWidget*>(); });
        const int needed = Gui([table, when] {
            QFont bold = table->font();
            bold.setBold(true);
            return QFontMetrics(bold).horizontalAdvance(when) + 6;
        });
        EXPECT_LE(needed, Gui([table] { return table->columnWidth(1); })) << qPrintable(when);

        // The chosen line is red.
        Gui([media] { media->ListBoxFile->setItemIndex(0); });
        const QRect row = Gui([table] {
            const QRect r = table->visualRect(table->model()->index(0, 1));
            return QRect(table->viewport()->mapTo(table->window(), r.topLeft()), r.size());
        });
        std::this_thread::sleep_for(300ms);
        const QImage shot = text::Screenshot();
        const QColor selected =
            AverageColour(shot.copy(row.translated(Origin(media)).adjusted(4, 3, -4, -3)));
        EXPECT_GT(selected.red(), 140) << qPrintable(selected.name());
        EXPECT_LT(selected.green(), 100) << qPrintable(selected.name());
        EXPECT_TRUE(Reads(ReadArea(OnScreen(media), QStringLiteral("media-list")),
                          {"File Media", "Data e Ora", "Durata"}));
        // The chosen line read on its own (one line of text).
        const QRect line = Gui([table] {
            const QRect r = table->visualRect(table->model()->index(0, 0))
                                .united(table->visualRect(table->model()->index(0, 2)));
            return QRect(table->viewport()->mapTo(table->window(), r.topLeft()), r.size());
        });
        EXPECT_TRUE(
            Reads(ReadArea(line.translated(Origin(media)), QStringLiteral("media-list-line")),
                  {"assemblea.wav", "00:00:03"}));

        // The video, opened as a line of the list opens it.
        Gui([this] { m().Guard([this] { m().ImpostaFileAttuale(session->video); }); });
        TfrmVideoInterventi* video = session->windows.frmVideoInterventi.get();
        ASSERT_TRUE(Eventually([&] { return Visible(video); }, 60s));
        std::this_thread::sleep_for(500ms);
        // The video window: the list 358 px high, the picture below it.
        ASSERT_TRUE(Eventually([&] { return OnScreen(video).x() == 1280 - 292; }));
        EXPECT_EQ(OnScreen(video->ListBoxInterventi).height(), 358);
        const QRect picture = OnScreen(video->PanelVideo);
        EXPECT_GE(picture.top(), OnScreen(video->ListBoxInterventi).bottom() + 1);
        EXPECT_EQ(picture.bottom(), OnScreen(video).bottom());
        EXPECT_TRUE(Reads(
            ReadArea(OnScreen(video->ListBoxInterventi), QStringLiteral("interventions-video")),
            {"Intervento", "Momento", "Assessora", "00:00:01"}));
        text::Screenshot().save(ShotsDir() + QStringLiteral("/video-window-screen.png"));

        Press(picture.center(), 3);
        QMenu* videoMenu = video->PopupMenuVideo;
        ASSERT_TRUE(Eventually([&] { return Visible(videoMenu); }));
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(Reads(ReadArea(Gui([videoMenu] { return videoMenu->geometry(); }),
                                   QStringLiteral("menu-video")),
                          {"STRETCHED", "LETTER BOX", "CROP", "Tutto Schermo", "Chiude"}));
        Xdo({QStringLiteral("key"), QStringLiteral("Escape")});
        EXPECT_TRUE(Eventually([&] { return !Visible(videoMenu); }));
    });
}

} // namespace
