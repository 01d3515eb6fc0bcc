// Application bars and the pointer lock on a real X display with a window
// manager. Each test runs on its own display (with_desktop.sh, 1280x800);
// results are read back with the desktop's own tools (xprop, xwininfo,
// xdotool), not through the code under test.

#include "platform/x11/X11AppBar.h"
#include "platform/x11/X11PointerLock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

using namespace verbalux;

void PrintTo(const QPoint& p, std::ostream* os) {
    *os << "(" << p.x() << ", " << p.y() << ")";
}
void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y();
}

namespace {

QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void Xdo(const QStringList& args) {
    RunTool(QStringLiteral("xdotool"), args);
}

// "left, top, width, height" of the desktop's work area.
QString WorkArea() {
    const QString out = RunTool(QStringLiteral("xprop"), {"-root", "_NET_WORKAREA"});
    return out.section(QStringLiteral("= "), 1).section(QStringLiteral(", "), 0, 3);
}

QString Prop(WId id, const char* name) {
    return RunTool(QStringLiteral("xprop"),
                   {"-id", QString::number(id), QString::fromLatin1(name)});
}

QString WindowInfo(WId id) {
    return RunTool(QStringLiteral("xwininfo"), {"-id", QString::number(id)});
}

// Where the window really is on the screen. A new window may have its place
// before the window manager has mapped it (xwininfo then says IsUnMapped): a
// click there still goes to the desktop behind.
QRect OnScreen(WId id) {
    const QString out = WindowInfo(id);
    auto field = [&](const char* label) {
        const QString key = QString::fromLatin1(label);
        const qsizetype at = out.indexOf(key);
        return at < 0 ? -1 : out.mid(at + key.size()).section(QLatin1Char('\n'), 0, 0).toInt();
    };
    return QRect(field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"),
                 field("Height:"));
}

QPoint Pointer() {
    const QString out = RunTool(QStringLiteral("xdotool"), {"getmouselocation", "--shell"});
    QPoint p;
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("X=")))
            p.setX(line.mid(2).toInt());
        else if (line.startsWith(QLatin1String("Y=")))
            p.setY(line.mid(2).toInt());
    }
    return p;
}

// Position of a window in the window manager's stacking order (bottom first).
qsizetype StackingIndex(WId id) {
    const QString out = RunTool(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
    const QStringList ids = out.section(QStringLiteral("# "), 1).split(QStringLiteral(", "));
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (ids[i].toULongLong(nullptr, 16) == id)
            return i;
    return -1;
}

// Waits for something the desktop will do. The bound is generous: on a busy
// machine the window manager and the X server may be starved for seconds, and
// a wait that holds returns at once.
bool WaitFor(const std::function<bool()>& done, int ms = 30000) {
    return QTest::qWaitFor(done, ms);
}

// The work area becomes "left, top, width, height" within a few seconds.
::testing::AssertionResult WorkAreaBecomes(const char* expected) {
    if (WaitFor([&] { return WorkArea() == QLatin1String(expected); }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "work area " << qPrintable(WorkArea()) << ", expected " << expected;
}

// The window reaches `expected` on the screen within a few seconds.
// The window is mapped and at `expected`, where a click reaches it.
::testing::AssertionResult PlacedAt(WId id, const QRect& expected) {
    auto viewable = [&] { return WindowInfo(id).contains(QLatin1String("IsViewable")); };
    if (WaitFor([&] { return OnScreen(id) == expected && viewable(); }))
        return ::testing::AssertionSuccess();
    const QRect r = OnScreen(id);
    return ::testing::AssertionFailure()
           << "window at " << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y()
           << (viewable() ? "" : ", not mapped");
}

// A frameless bar like the program's: a button and a display background.
struct Bar {
    std::unique_ptr<QWidget> window;
    QWidget* background = nullptr;
    QPushButton* button = nullptr;
    std::unique_ptr<X11AppBar> appBar;
    int clicks = 0;

    WId id() const { return window->windowHandle()->winId(); }
    // Where a user sees the button: the window's place on the screen plus the
    // button's place in it. Qt's own record (mapToGlobal) catches up only when
    // Qt handles the window manager's events: openbox reparents a new window
    // into a frame that still sits at 0,0 before moving it, and Qt may read
    // the position in between.
    QRect buttonOnScreen() const {
        return QRect(OnScreen(id()).topLeft() + button->mapTo(window.get(), QPoint(0, 0)),
                     button->size());
    }
    ~Bar() { appBar.reset(); }
};

std::unique_ptr<Bar> MainBar(AppBarEdge edge = AppBarEdge::Bottom) {
    auto bar = std::make_unique<Bar>();
    bar->window = std::make_unique<QWidget>(nullptr, Qt::Window);
    bar->window->setWindowTitle(QStringLiteral("main bar"));
    bar->background = new QWidget(bar->window.get());
    bar->background->setGeometry(800, 4, 377, 72);
    bar->button = new QPushButton(QStringLiteral("Sincronizza"), bar->window.get());
    bar->button->setGeometry(200, 10, 120, 50);
    QObject::connect(bar->button, &QPushButton::clicked, [b = bar.get()] { ++b->clicks; });
    bar->appBar = std::make_unique<X11AppBar>(bar->window.get());
    bar->appBar->setFlags(abf::AllowTop | abf::AllowBottom);
    bar->appBar->setHorzDockSize(80);
    bar->appBar->setEdge(edge);
    bar->appBar->enableDragFrom(bar->background);
    bar->window->show();
    return bar;
}

std::unique_ptr<Bar> SideBar(AppBarEdge edge, bool autoHide) {
    auto bar = std::make_unique<Bar>();
    bar->window = std::make_unique<QWidget>(nullptr, Qt::Window);
    bar->window->setWindowTitle(QStringLiteral("side bar"));
    bar->appBar = std::make_unique<X11AppBar>(bar->window.get());
    bar->appBar->setFlags(abf::AllowLeft | abf::AllowRight);
    bar->appBar->setVertDockSizes(50, 292, 500);
    bar->appBar->setAlwaysOnTop(true);
    bar->appBar->setAutoHide(autoHide);
    bar->appBar->setEdge(edge);
    bar->appBar->enableDragFrom(bar->window.get());
    bar->window->show();
    return bar;
}

// Presses the left button at `from`, moves to `to` in a few steps, releases.
void Drag(const QPoint& from, const QPoint& to) {
    Xdo({"mousemove", QString::number(from.x()), QString::number(from.y())});
    QTest::qWait(100);
    Xdo({"mousedown", "1"});
    QTest::qWait(100);
    for (int step = 1; step <= 3; ++step) {
        const QPoint p = from + (to - from) * step / 3;
        Xdo({"mousemove", QString::number(p.x()), QString::number(p.y())});
        QTest::qWait(100);
    }
    Xdo({"mouseup", "1"});
    // The drag ends when the program has seen the button come up.
    WaitFor([] { return QGuiApplication::mouseButtons() == Qt::NoButton; });
}

} // namespace

TEST(Desktop, MainBarDocksAtBottomAndMovesToTop) {
    ASSERT_TRUE(X11AppBar::available());
    auto bar = MainBar();
    EXPECT_TRUE(WorkAreaBecomes("0, 0, 1280, 720"));
    EXPECT_TRUE(PlacedAt(bar->id(), QRect(0, 720, 1280, 80)));
    EXPECT_TRUE(Prop(bar->id(), "_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_DOCK"));

    bar->appBar->setEdge(AppBarEdge::Top);
    EXPECT_TRUE(WorkAreaBecomes("0, 80, 1280, 720"));
    EXPECT_TRUE(PlacedAt(bar->id(), QRect(0, 0, 1280, 80)));

    // Dragging the display background snaps to the edge of the screen half
    // the pointer is released in.
    Drag(QPoint(988, 40), QPoint(988, 600));
    EXPECT_EQ(bar->appBar->edge(), AppBarEdge::Bottom);
    EXPECT_TRUE(WorkAreaBecomes("0, 0, 1280, 720"));
    EXPECT_TRUE(PlacedAt(bar->id(), QRect(0, 720, 1280, 80)));

    Drag(QPoint(988, 760), QPoint(988, 300));
    EXPECT_EQ(bar->appBar->edge(), AppBarEdge::Top);
    EXPECT_TRUE(WorkAreaBecomes("0, 80, 1280, 720"));

    // A press on a button is a click, never a drag.
    Drag(bar->buttonOnScreen().center(), QPoint(600, 700));
    EXPECT_EQ(bar->appBar->edge(), AppBarEdge::Top);
}

TEST(Desktop, AlwaysOnTopKeepsTheDock) {
    auto bar = MainBar();
    ASSERT_TRUE(WorkAreaBecomes("0, 0, 1280, 720"));
    const WId id = bar->id();
    const QString strut = Prop(id, "_NET_WM_STRUT_PARTIAL");
    EXPECT_TRUE(strut.contains("0, 0, 0, 80, 0, 0, 0, 0, 0, 0, 0, 1279")) << qPrintable(strut);

    QWidget other;
    other.setWindowTitle(QStringLiteral("other"));
    other.setGeometry(100, 500, 600, 200);
    other.show();
    ASSERT_TRUE(WaitFor([&] { return StackingIndex(other.windowHandle()->winId()) >= 0; }));

    for (const bool onTop : {true, false, true}) {
        // As the menu entry does it: the flag, then docking again at the edge.
        bar->appBar->setAlwaysOnTop(onTop);
        bar->appBar->setEdge(bar->appBar->edge());
        const char* wanted = onTop ? "_NET_WM_STATE_ABOVE" : "_NET_WM_STATE_BELOW";
        const char* gone = onTop ? "_NET_WM_STATE_BELOW" : "_NET_WM_STATE_ABOVE";
        EXPECT_TRUE(WaitFor([&] {
            const QString state = Prop(id, "_NET_WM_STATE");
            return state.contains(wanted) && !state.contains(gone);
        })) << onTop;
        other.raise();
        // Above the ordinary window however it is raised, or covered by it.
        EXPECT_TRUE(WaitFor([&] {
            return (StackingIndex(id) > StackingIndex(other.windowHandle()->winId())) == onTop;
        })) << onTop;
        EXPECT_EQ(bar->id(), id);
        EXPECT_TRUE(Prop(id, "_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_DOCK"));
        EXPECT_EQ(Prop(id, "_NET_WM_STRUT_PARTIAL"), strut);
        EXPECT_EQ(WorkArea(), QLatin1String("0, 0, 1280, 720"));
    }
}

TEST(Desktop, SideBarFitsBesideTheMainBar) {
    auto main = MainBar();
    auto side = SideBar(AppBarEdge::Right, false);
    EXPECT_TRUE(WorkAreaBecomes("0, 0, 988, 720"));
    EXPECT_TRUE(PlacedAt(side->id(), QRect(988, 0, 292, 720)));

    // The side bar follows the main bar to the top.
    main->appBar->setEdge(AppBarEdge::Top);
    EXPECT_TRUE(WorkAreaBecomes("0, 80, 988, 720"));
    EXPECT_TRUE(PlacedAt(side->id(), QRect(988, 80, 292, 720)));

    Drag(QPoint(1100, 400), QPoint(200, 400));
    EXPECT_EQ(side->appBar->edge(), AppBarEdge::Left);
    EXPECT_TRUE(WorkAreaBecomes("292, 80, 988, 720"));
    EXPECT_TRUE(PlacedAt(side->id(), QRect(0, 80, 292, 720)));

    // The width stays within its limits.
    side->appBar->setVertDockSizes(50, 800, 500);
    side->appBar->reapply();
    EXPECT_TRUE(WorkAreaBecomes("500, 80, 780, 720"));

    // Closed and shown again, as the list windows are: the window manager
    // forgets a withdrawn window's state, the bar brings it back.
    side->window->hide();
    EXPECT_TRUE(WorkAreaBecomes("0, 80, 1280, 720"));
    side->window->show();
    EXPECT_TRUE(WorkAreaBecomes("500, 80, 780, 720"));
    EXPECT_TRUE(WaitFor([&] {
        return Prop(side->id(), "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE");
    })) << qPrintable(Prop(side->id(), "_NET_WM_STATE"));
    EXPECT_TRUE(Prop(side->id(), "_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_DOCK"));
}

TEST(Desktop, AutoHiddenSideBarSlidesInAtTheEdge) {
    Xdo({"mousemove", "600", "400"});
    auto side = SideBar(AppBarEdge::Right, true);
    const QRect hidden(1278, 0, 292, 800);
    const QRect shown(988, 0, 292, 800);
    EXPECT_TRUE(PlacedAt(side->id(), hidden));
    EXPECT_EQ(WorkArea(), QLatin1String("0, 0, 1280, 800"));
    EXPECT_TRUE(Prop(side->id(), "_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_DOCK"));

    // Near the edge is not at the edge.
    Xdo({"mousemove", "1270", "400"});
    QTest::qWait(300);
    EXPECT_FALSE(side->appBar->revealed());

    Xdo({"mousemove", "1279", "400"});
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(PlacedAt(side->id(), shown));
    std::printf("slid in after %lld ms\n", static_cast<long long>(clock.elapsed()));
    EXPECT_EQ(WorkArea(), QLatin1String("0, 0, 1280, 800")); // over the windows, no strut

    // Moving about on the bar keeps it in.
    Xdo({"mousemove", "1000", "300"});
    QTest::qWait(700);
    EXPECT_TRUE(side->appBar->revealed());

    // Leaving it, while the program is busy for a moment (a slow answer from
    // the office): the bar stays half a second from when the program notices.
    Xdo({"mousemove", "600", "400"});
    QThread::msleep(700);
    clock.restart();
    QTest::qWait(200);
    EXPECT_TRUE(side->appBar->revealed());
    EXPECT_TRUE(PlacedAt(side->id(), hidden));
    std::printf("slid out after %lld ms\n", static_cast<long long>(clock.elapsed()));
}

TEST(Desktop, PointerConfinedToTheButtonAndFreed) {
    auto bar = MainBar();
    ASSERT_TRUE(PlacedAt(bar->id(), QRect(0, 720, 1280, 80)));
    const QRect target = bar->buttonOnScreen();
    ASSERT_EQ(target, QRect(200, 730, 120, 50));
    X11PointerLock lock;

    // Outside the rectangle the pointer first goes to its top-left corner.
    Xdo({"mousemove", "10", "10"});
    ASSERT_TRUE(lock.confine(target));
    EXPECT_EQ(Pointer(), target.topLeft());
    Xdo({"mousemove", "10", "10"});
    EXPECT_EQ(Pointer(), target.topLeft());
    Xdo({"mousemove", "1279", "799"});
    EXPECT_EQ(Pointer(), target.bottomRight());

    ASSERT_TRUE(lock.centre(target));
    EXPECT_EQ(Pointer(), QPoint(260, 755));
    // Inside, confining again leaves the pointer where it is.
    ASSERT_TRUE(lock.confine(target));
    EXPECT_EQ(Pointer(), QPoint(260, 755));

    // The button under the fence still gets its clicks.
    Xdo({"click", "1"});
    EXPECT_TRUE(WaitFor([&] { return bar->clicks == 1; }));
    Xdo({"mousemove", "640", "10"});
    EXPECT_EQ(Pointer(), QPoint(319, 730));

    lock.release();
    Xdo({"mousemove", "10", "10"});
    EXPECT_EQ(Pointer(), QPoint(10, 10));

    // Released when the lock goes away.
    {
        X11PointerLock scoped;
        ASSERT_TRUE(scoped.confine(target));
    }
    Xdo({"mousemove", "10", "10"});
    EXPECT_EQ(Pointer(), QPoint(10, 10));
}

TEST(Desktop, PointerHookedFromTheButtonsMenu) {
    // The menu holds the pointer while it is open; hooking from its entry must
    // still leave the pointer confined once the menu has closed.
    auto bar = MainBar();
    ASSERT_TRUE(PlacedAt(bar->id(), QRect(0, 720, 1280, 80)));
    const QRect target = bar->buttonOnScreen();
    X11PointerLock lock;
    QMenu menu;
    QAction* hook = menu.addAction(QStringLiteral("Aggancia Mouse"));
    bool hooked = false;
    QObject::connect(hook, &QAction::triggered,
                     [&] { hooked = lock.confine(target) && lock.centre(target); });
    bar->button->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(bar->button, &QWidget::customContextMenuRequested,
                     [&](const QPoint& at) { menu.popup(bar->button->mapToGlobal(at)); });

    Xdo({"mousemove", "230", "740"});
    Xdo({"click", "3"});
    ASSERT_TRUE(WaitFor([&] { return menu.isVisible(); }));
    const QPoint entry = menu.mapToGlobal(menu.actionGeometry(hook).center());
    Xdo({"mousemove", QString::number(entry.x()), QString::number(entry.y())});
    QTest::qWait(100);
    Xdo({"click", "1"});
    ASSERT_TRUE(WaitFor([&] { return hooked && !menu.isVisible(); }));
    QTest::qWait(200);
    Xdo({"mousemove", "10", "10"});
    EXPECT_EQ(Pointer(), target.topLeft());
}

TEST(Desktop, ClicksOnTheBarLeaveTheKeyboardFocusAlone) {
    QLineEdit editor;
    editor.setWindowTitle(QStringLiteral("editor"));
    editor.setGeometry(100, 100, 400, 40);
    editor.show();
    auto bar = MainBar();
    ASSERT_TRUE(PlacedAt(bar->id(), QRect(0, 720, 1280, 80)));
    editor.activateWindow();
    const QString editorId = QString::number(editor.windowHandle()->winId(), 16);
    auto active = [] { return RunTool(QStringLiteral("xprop"), {"-root", "_NET_ACTIVE_WINDOW"}); };
    auto activeIsEditor = [&] { return active().endsWith(editorId); };
    ASSERT_TRUE(WaitFor(activeIsEditor));

    const QPoint button = bar->buttonOnScreen().center();
    Xdo({"mousemove", QString::number(button.x()), QString::number(button.y())});
    Xdo({"click", "1"});
    EXPECT_TRUE(WaitFor([&] { return bar->clicks == 1; }));
    Drag(QPoint(988, 760), QPoint(988, 700));
    QTest::qWait(200);
    EXPECT_TRUE(activeIsEditor()) << qPrintable(active()) << ", editor 0x" << qPrintable(editorId);
    EXPECT_TRUE(editor.hasFocus());
}
