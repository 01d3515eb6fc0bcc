// Figures of the Writer link on a generated ~300-page transcript, each beside
// its floor or peer measured in the same run:
//   - office start to linked (the connect sequence, seeded profile);
//   - one sync step: Shift+End, read start/end/text, highlight, Down, Home;
//   - re-highlighting 1,000 saved offset ranges, each its own undoable edit,
//     beside highlighting by offsets alone;
//   - a capture through the bar: "Sincronizza" pressed until the row is on
//     disk, the line highlighted and the caret on the next line, beside the
//     sync step;
//   - choosing a recording until its transcript is linked, with the office
//     started with the bar and with one started at the open, beside the
//     document's import alone;
//   - opening another recording (the demo meeting's, --demo DIR) with the
//     office kept running, beside the document's load alone.
// Usage: office_driver [--visible] [--steps N] [--rows N] [--demo DIR]
// Headless by default; --visible shows the office (give it a display).

#include "fakes/TestPlatform.h"
#include "platform/office/OfficeLink.h"
#include "platform/office/OfficeProcess.h"
#include "platform/office/OfficeWordApplication.h"
#include "platform/office/WarmOffice.h"

#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

using namespace verbalux;
using namespace verbalux::office;

namespace {

struct Counter : WordApplicationEvents {
    int selections = 0;
    void DocumentOpen() override {}
    bool DocumentBeforeClose() override { return true; }
    bool DocumentBeforeSave() override { return true; }
    void WindowActivate() override {}
    void WindowDeactivate() override {}
    void WindowSelectionChange() override { ++selections; }
};

double msSince(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Waits as the bar's own event loop does: asleep until an event comes. A
// loop that polls keeps a processor busy that the office, on a machine of two,
// would otherwise have, and slows the very steps it measures.
void waitFor(const std::function<bool()>& pred) {
    QElapsedTimer t;
    t.start();
    QTimer deadline; // wakes the loop now and then to give up after 10 s
    deadline.start(100);
    while (!pred() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// CPU time used so far (user + system, ms): this process with every thread
// (group 0), or every process of a process group.
double cpuMs(pid_t group) {
    const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    double total = 0;
    const QStringList pids =
        group == 0 ? QStringList{QStringLiteral("self")}
                   : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        QFile f(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        // Fields after the command's closing parenthesis, from the state on.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13 || (group != 0 && fields[2].toInt() != group))
            continue;
        total += (fields[11].toDouble() + fields[12].toDouble()) * tick;
    }
    return total;
}

void printPercentiles(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * ms.size()))]; };
    std::printf("%-44s n=%zu  p50 %.2f ms  p95 %.2f ms  max %.2f ms\n", what, ms.size(), at(0.5),
                at(0.95), ms.back());
}

// A meeting transcript: speakers' turns of one to eight lines, blank lines
// between some of them, accents throughout.
QStringList transcript(int paragraphs) {
    const QStringList speakers = {QStringLiteral("PRESIDENTE."), QStringLiteral("ROSSI."),
                                  QStringLiteral("BIANCHI (Lista Civica)."),
                                  QStringLiteral("ASSESSORE VERDI.")};
    const QString sentence = QStringLiteral(
        "Sulla delibera in esame la commissione ha già espresso un parere favorevole, "
        "però restano da chiarire le conseguenze per il bilancio della città. ");
    QRandomGenerator rng(7);
    QStringList out;
    for (int i = 0; i < paragraphs; ++i) {
        out << speakers[rng.bounded(speakers.size())] + QLatin1Char(' ') +
                   sentence.repeated(1 + rng.bounded(5)).trimmed();
        if (rng.bounded(4) == 0)
            out << QString();
    }
    return out;
}

QString makeDocument(const QString& dir, const QStringList& paragraphs) {
    const QString txt = dir + QStringLiteral("/seduta.txt");
    QFile f(txt);
    f.open(QIODevice::WriteOnly);
    f.write(paragraphs.join(QLatin1Char('\n')).toUtf8());
    f.close();
    const QString profile = dir + QStringLiteral("/convert-profile");
    OfficeProcess::seedProfile(profile);
    QProcess p;
    p.start(QStringLiteral("soffice"),
            {QStringLiteral("-env:UserInstallation=") +
                 QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
             QStringLiteral("--headless"), QStringLiteral("--norestore"),
             QStringLiteral("--infilter=Text (encoded):UTF8,LF,,"), QStringLiteral("--convert-to"),
             QStringLiteral("doc"), QStringLiteral("--outdir"), dir, txt});
    p.waitForFinished(300000);
    return dir + QStringLiteral("/seduta.doc");
}

// What the program does to link a document.
std::unique_ptr<OfficeWordApplication> link(const OfficeOptions& options, const QString& doc,
                                            Counter& events, double* startedMs = nullptr) {
    QElapsedTimer t;
    t.start();
    auto w = std::make_unique<OfficeWordApplication>(options);
    if (startedMs)
        *startedMs = msSince(t);
    w->subscribe(&events);
    w->setCaption(w->caption() + QStringLiteral(" - Connesso a Verbalux."));
    w->setVisible(true);
    const int saved = w->saveInterval();
    w->setSaveInterval(0);
    w->openDocument(doc, true);
    w->setSaveInterval(saved);
    return w;
}

void endLink(std::unique_ptr<OfficeWordApplication>& word) {
    word->unsubscribe();
    word->quit();
    word.reset();
}

// Sync steps from the start and from two thirds into the document, as the
// bar makes them; the lines walked are added to `lines`.
std::vector<double> syncSteps(OfficeWordApplication& word, Counter& events, int steps,
                              std::vector<WordRange>* lines) {
    const auto key = [&](WordCommand command) {
        const int before = events.selections;
        word.perform(command);
        waitFor([&] { return events.selections > before; });
    };
    std::vector<double> stepMs;
    QElapsedTimer t;
    for (int part = 0; part < 2; ++part) {
        const int32_t from = part == 0 ? 0 : word.rangeText({0, 1 << 30}).size() * 2 / 3;
        word.setSelectionStart(from);
        word.setSelectionEnd(from);
        key(WordCommand::GoToLineStart);
        for (int i = 0; i < steps / 2; ++i) {
            t.restart();
            key(WordCommand::SelectToLineEnd);
            const WordRange r{word.selectionStart(), word.selectionEnd()};
            const QString text = word.selectionText();
            if (r.end - r.start > 2 && !text.trimmed().isEmpty())
                word.setHighlightColorIndex(word.selectionRange(), 7);
            key(WordCommand::GoToNextLine);
            key(WordCommand::GoToLineStart);
            stepMs.push_back(msSince(t));
            if (lines && r.end - r.start > 2)
                lines->push_back(r);
        }
    }
    return stepMs;
}

// As the bar ends a re-highlight: Right and Home, the view unlocked and laid
// out again, the selection shown; both reports in.
void settle(OfficeWordApplication& word, Counter& events) {
    const int before = events.selections;
    word.perform(WordCommand::MoveRight);
    word.perform(WordCommand::GoToLineStart);
    waitFor([&] { return events.selections >= before + 2; });
}

// The saved rows highlighted again as the bar does it: each selected, then
// all highlighted, until the view shows them.
double rehighlight(OfficeWordApplication& word, Counter& events,
                   const std::vector<WordRange>& saved, int* undoSteps) {
    const auto undo =
        Reference<css::document::XUndoManagerSupplier>(word.link().model, UNO_QUERY_THROW)
            ->getUndoManager();
    undo->clear();
    QElapsedTimer t;
    t.start();
    std::vector<WordRange> spans;
    for (const WordRange& r : saved) {
        word.setSelectionStart(r.start);
        word.setSelectionEnd(r.end);
        spans.push_back(word.selectionRange());
    }
    word.setHighlightColorIndexes(spans, 7);
    settle(word, events);
    const double ms = msSince(t);
    *undoSteps = undo->getAllUndoActionTitles().getLength();
    return ms;
}

// The document loaded alone (a copy of it, read-only, hidden) in the office
// of a link: the load call, and the load until the office answers the next
// call (it lays the pages out meanwhile); then closed.
struct Load {
    double import = 0;
    double laidOut = 0;
};
Load loadAlone(const OfficeWordApplication& word, const QString& doc) {
    const QString copy = doc + QStringLiteral(".copy.doc");
    QFile::remove(copy);
    QFile::copy(doc, copy);
    const Reference<css::frame::XComponentLoader> loader(word.link().desktop, UNO_QUERY_THROW);
    const auto url = QUrl::fromLocalFile(QFileInfo(copy).absoluteFilePath()).toString();
    css::uno::Sequence<css::beans::PropertyValue> args(2);
    args[0].Name = ascii("ReadOnly");
    args[0].Value <<= true;
    args[1].Name = ascii("Hidden");
    args[1].Value <<= true;
    QElapsedTimer t;
    t.start();
    const auto component = loader->loadComponentFromURL(toOUString(url), ascii("_blank"), 0, args);
    Load load;
    load.import = msSince(t);
    (void)Reference<css::frame::XModel>(component, UNO_QUERY_THROW)->getCurrentController();
    load.laidOut = msSince(t);
    Reference<css::util::XCloseable>(component, UNO_QUERY_THROW)->close(true);
    QFile::remove(copy);
    return load;
}

// An in-memory player with the recordings, and the bar around a real office.
struct Bar {
    fakes::TestPlatform fake;
    ProgramWindows windows;
    TfrmMain& bar() { return *windows.frmMain; }
    Bar(const OfficeOptions& options, const QStringList& recordings) {
        for (const QString& mp3 : recordings)
            fake.audioMedia[mp3] = {7200000, 44100, 128, true};
        Platform platform = fake.make();
        platform.createWordApplication = [options]() -> std::unique_ptr<WordApplication> {
            return std::make_unique<OfficeWordApplication>(options);
        };
        windows = CreateWindows(std::move(platform));
    }
    // Choosing the recording until its transcript is linked (the caret's
    // first moves run after).
    double open(const QString& mp3) {
        QElapsedTimer t;
        t.start();
        bar().ChiudeTutto();
        bar().ImpostaFileAttuale(mp3);
        const double ms = msSince(t);
        if (!bar().WordApp)
            std::printf("  (the transcript of %s was not linked)\n", qPrintable(mp3));
        settle(300);
        return ms;
    }
    static void settle(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

// Captures through the bar: "Sincronizza" until the row is on disk, the line
// highlighted and the caret on the next line.
void startCapturing(Bar& b, const QString& mp3) {
    b.open(mp3);
    b.bar().btnPlayClick();
    Bar::settle(500); // the caret settles on its line
}

std::vector<double> captures(Bar& b, int count) {
    TfrmMain& bar = b.bar();
    std::vector<double> captureMs;
    QElapsedTimer t;
    for (int i = 0; i < count; ++i) {
        b.fake.audio->advance(1500);
        const qsizetype rows = bar.syncRows().size();
        t.restart();
        bar.BtnSincClick();
        // Durable (written before the handler returns), highlighted, then the
        // caret on the next line once the keys after the capture have run.
        waitFor([&] {
            return bar.syncRows().size() > rows &&
                   bar.WordApp->selectionStart() > bar.WS.Capture.lastCaptured.start;
        });
        // A press on an empty line records nothing: it only moves the caret on.
        if (bar.syncRows().size() > rows)
            captureMs.push_back(msSince(t));
    }
    return captureMs;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double p95(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(0.95 * v.size()))];
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    OfficeOptions options;
    options.headless = true;
    int steps = 400;
    int rows = 1000;
    QString demo;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--visible")
            options.headless = false;
        else if (a == "--steps" && i + 1 < argc)
            steps = std::atoi(argv[++i]);
        else if (a == "--rows" && i + 1 < argc)
            rows = std::atoi(argv[++i]);
        else if (a == "--demo" && i + 1 < argc)
            demo = QString::fromLocal8Bit(argv[++i]);
    }
    QTemporaryDir dir;
    options.profileDir = dir.path() + QStringLiteral("/profile");

    QElapsedTimer t;
    t.start();
    const QString doc = makeDocument(dir.path(), transcript(2950));
    std::printf("document generated and converted in %.0f ms\n", msSince(t));

    Counter events;
    // The first start seeds a new profile; later starts are what users see.
    t.restart();
    auto word = link(options, doc, events);
    std::printf("first start to linked (new seeded profile)    %.0f ms\n", msSince(t));
    endLink(word);
    std::vector<double> starts, officeUp;
    for (int i = 0; i < 5; ++i) {
        t.restart();
        double up = 0;
        word = link(options, doc, events, &up);
        starts.push_back(msSince(t));
        officeUp.push_back(up);
        if (i < 4)
            endLink(word);
    }
    printPercentiles("office started and connected (seeded profile)", officeUp);
    printPercentiles("start to linked, document open (seeded profile)", starts);

    const Reference<css::text::XPageCursor> pageCursor(
        Reference<css::text::XTextViewCursorSupplier>(word->link().controller, UNO_QUERY_THROW)
            ->getViewCursor(),
        UNO_QUERY_THROW);
    pageCursor->jumpToLastPage();
    const int pages = pageCursor->getPage();
    word->setSelectionStart(0);
    word->setSelectionEnd(0);
    waitFor([&] { return events.selections > 0; });
    const QString all = word->rangeText({0, 1 << 30});
    std::printf("document: %d pages, %d characters\n", int(pages), int(all.size()));

    // Saved rows spread over the whole document: every line of a walk is not
    // needed, so take paragraph-sized spans at random places.
    QRandomGenerator rng(11);
    std::vector<WordRange> saved;
    while (static_cast<int>(saved.size()) < rows) {
        const int32_t s = rng.bounded(all.size() - 200);
        saved.push_back({s, s + 40 + static_cast<int32_t>(rng.bounded(80))});
    }
    std::sort(saved.begin(), saved.end(),
              [](const WordRange& a, const WordRange& b) { return a.start < b.start; });

    std::vector<double> openMs, rehighlightMs;
    int undoSteps = 0;
    for (int round = 0; round < 3; ++round) {
        t.restart();
        word->openDocument(doc, true);
        openMs.push_back(msSince(t));
    }
    const std::vector<double> stepMs = syncSteps(*word, events, steps, nullptr);
    for (int round = 0; round < 2; ++round)
        rehighlightMs.push_back(rehighlight(*word, events, saved, &undoSteps));
    t.restart();
    for (const WordRange& r : saved)
        word->setHighlightColorIndex(r, 0);
    settle(*word, events);
    const double byOffsetsMs = msSince(t);
    std::printf("open the transcript in a running office       median %.0f ms\n", median(openMs));
    printPercentiles("sync step (Shift+End, read, highlight, Down, Home)", stepMs);
    std::printf("highlight %d ranges one call each (no batch)   %.0f ms\n", rows, byOffsetsMs);
    std::printf("re-highlight %d saved rows, until shown         %.0f ms  (%.2f ms per row; %d undo "
                "steps kept)  %.2f x one call each\n",
                rows, median(rehighlightMs), median(rehighlightMs) / rows, undoSteps,
                median(rehighlightMs) / byOffsetsMs);
    word->unsubscribe();
    t.restart();
    word->quit();
    std::printf("quit                                               %.0f ms\n", msSince(t));
    word.reset();

    // Captures through the bar, with the recording played by an in-memory
    // player.
    const QString mp3 = dir.path() + QStringLiteral("/seduta.mp3");
    QFile(mp3).open(QIODevice::WriteOnly);
    std::vector<double> captureMs;
    {
        Bar bar(options, {mp3});
        startCapturing(bar, mp3);
        captureMs = captures(bar, std::max(10, steps / 2));
        bar.bar().ChiudeTutto();
    }
    printPercentiles("capture through the bar", captureMs);
    std::printf("  capture p95 / sync step p95 (the office's part): %.2f\n",
                p95(captureMs) / p95(stepMs));

    // "Segui il Testo" over the whole document: a row every 3 s at the saved
    // spans, twenty minutes played in band-event updates, once without following
    // and once with it. CPU is the bar's own (all its threads) and the
    // office's (its process group), per minute of recording.
    {
        Bar b(options, {mp3});
        TfrmMain& bar = b.bar();
        b.open(mp3);
        QList<SyncRecord> spread;
        for (size_t i = 0; i < saved.size(); ++i)
            spread.append({int64_t(i) * 3000, saved[i].start, saved[i].end});
        bar.btnStopClick();
        bar.syncRows().replace(bar.WS.SyncFilePath, spread);
        const pid_t office = static_cast<OfficeWordApplication&>(*bar.WordApp).officeProcessGroup();
        constexpr int kMinutes = 20;
        for (const bool follow : {false, true}) {
            if (follow != bar.view().mnuSeguiIlTesto->isChecked())
                bar.view().mnuSeguiIlTesto->trigger();
            bar.btnStopClick();
            bar.btnPlayClick();
            const double barBefore = cpuMs(0);
            const double officeBefore = cpuMs(office);
            t.restart();
            for (int update = 0; update < kMinutes * 60 * 40; ++update) {
                b.fake.audio->advance(25);
                QCoreApplication::processEvents();
            }
            const double wall = msSince(t);
            std::printf("%-44s bar %.0f ms CPU, office %.0f ms CPU per minute of recording "
                        "(%.0f ms wall for %d min)\n",
                        follow ? "playing, following the text" : "playing, not following",
                        (cpuMs(0) - barBefore) / kMinutes,
                        (cpuMs(office) - officeBefore) / kMinutes, wall, kMinutes);
        }
        bar.ChiudeTutto();
    }

    // Opening: choose a recording until its transcript is linked, the office
    // started at the open (each open quits the last office and starts one)
    // or started with the bar and kept; beside the document's import alone.
    const QString demoMp3 = demo + QStringLiteral("/seduta.mp3");
    const bool haveDemo = !demo.isEmpty() && QFile::exists(demo + QStringLiteral("/seduta.doc"));
    if (!haveDemo)
        std::printf("(no demo meeting given: --demo DIR with seduta.mp3 and seduta.doc)\n");
    QStringList recordings{mp3};
    if (haveDemo)
        recordings << demoMp3;
    constexpr int kOpens = 3;
    std::vector<double> openCold, openWarm, anotherCold, anotherWarm;
    std::vector<double> importBig, laidOutBig, importDemo, laidOutDemo;
    {
        Bar cold(options, recordings);
        for (int i = 0; i < kOpens; ++i) {
            openCold.push_back(cold.open(mp3));
            if (haveDemo)
                anotherCold.push_back(cold.open(demoMp3));
        }
        cold.bar().ChiudeTutto();
    }
    {
        OfficeOptions kept = options;
        kept.warm = std::make_shared<WarmOffice>(options);
        Bar warm(kept, recordings);
        kept.warm->start(); // as the bar does when it starts
        kept.warm->waitUntilReady();
        for (int i = 0; i < kOpens; ++i) {
            openWarm.push_back(warm.open(mp3));
            const auto& w = static_cast<OfficeWordApplication&>(*warm.bar().WordApp);
            const Load big = loadAlone(w, doc);
            importBig.push_back(big.import);
            laidOutBig.push_back(big.laidOut);
            if (haveDemo) {
                const Load small = loadAlone(w, demo + QStringLiteral("/seduta.doc"));
                importDemo.push_back(small.import);
                laidOutDemo.push_back(small.laidOut);
                anotherWarm.push_back(warm.open(demoMp3));
            }
        }
        warm.bar().ChiudeTutto();
    }
    const auto line = [](const char* what, const std::vector<double>& ms,
                         const std::vector<double>& peer, const char* peerName) {
        std::printf("%-62s median %5.0f ms  %.2f x %s\n", what, median(ms),
                    median(ms) / median(peer), peerName);
    };
    line("choose -> linked, the long .doc, office started at the open", openCold, laidOutBig,
         "load");
    line("choose -> linked, the long .doc, office kept from the bar's start", openWarm, laidOutBig,
         "load");
    std::printf("  its load alone: import %.0f ms, until laid out %.0f ms\n", median(importBig),
                median(laidOutBig));
    if (haveDemo) {
        line("open another recording (demo), office quit and started again", anotherCold,
             laidOutDemo, "load");
        line("open another recording (demo), office kept running", anotherWarm, laidOutDemo,
             "load");
        std::printf("  its load alone: import %.0f ms, until laid out %.0f ms\n",
                    median(importDemo), median(laidOutDemo));
    }
    return 0;
}
