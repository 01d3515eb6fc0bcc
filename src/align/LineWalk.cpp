/*
 * Walks the transcript in the word processor line by line, using the same commands and capture
 * decision as the sync capture, and collects each line that capture would record. A Walker
 * subscribes to the processor's events and counts selection changes as reports. After each
 * command, a nested event loop waits for the next report or times out, so the caret is read only
 * after the processor has acted.
 */
#include "align/LineWalk.h"

#include "sync/Capture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace verbalux::align {

namespace {

// How long one command may take to be reported before the word processor is
// taken for stuck.
constexpr int kReportTimeoutMs = 30000;

class Walker final : public WordApplicationEvents {
public:
    explicit Walker(WordApplication& word) : word_(word) {}

    int reports() const { return reports_; }

    // Runs the event loop until a report after the first `before` came.
    void awaitReport(int before) {
        // A report can arrive during the command itself; the count has then already moved and no
        // wait is needed.
        if (reports_ == before) {
            QTimer timeout;
            timeout.setSingleShot(true);
            QObject::connect(&timeout, &QTimer::timeout, &loop_, [this] { loop_.exit(1); });
            timeout.start(kReportTimeoutMs);
            waiting_ = true;
            const int result = loop_.exec();
            waiting_ = false;
            // Exit code 1 comes only from the timer, and a report that races it still counts as an
            // answer.
            if (result != 0 && reports_ == before)
                throw AlignError("Il programma di videoscrittura non risponde.");
        }
    }

    void perform(WordCommand command) {
        const int before = reports_;
        word_.perform(command);
        awaitReport(before);
    }

    void DocumentOpen() override {}
    bool DocumentBeforeClose() override { return true; }
    bool DocumentBeforeSave() override { return true; }
    void WindowActivate() override {}
    void WindowDeactivate() override {}
    void WindowSelectionChange() override {
        ++reports_;
        // Only a running wait is ended; reports that arrive between waits are just counted.
        if (waiting_)
            loop_.exit(0);
    }

private:
    WordApplication& word_;
    QEventLoop loop_;
    int reports_ = 0;
    bool waiting_ = false;
};

} // namespace

std::vector<DisplayLine> WalkDisplayLines(WordApplication& word,
                                          const std::function<bool(size_t)>& progress) {
    Walker walker(word);
    word.subscribe(&walker);
    struct Unsubscribe {
        WordApplication& w;
        // Errors are swallowed so that unsubscribing while an exception unwinds cannot throw a
        // second one.
        ~Unsubscribe() {
            try {
                w.unsubscribe();
            } catch (...) {
            }
        }
    } unsubscribe{word};

    std::vector<DisplayLine> lines;
    const int before = walker.reports();
    word.setSelectionStart(0);
    word.setSelectionEnd(0);
    // One report is awaited for both selection calls, counted from before the first.
    walker.awaitReport(before);
    int32_t lineStart = word.selectionStart();
    // Each line is taken as "Sincronizza" takes it; the caret goes on to the
    // next line whether it was a row or not.
    CaptureState capture;
    for (;;) {
        walker.perform(WordCommand::SelectToLineEnd);
        const WordRange range = word.selectionRange();
        const QString text = word.selectionText();
        // Each line is decided as a freshly requested capture, with the state carried over from
        // the previous line's decision.
        capture.requested = true;
        const CaptureDecision line =
            DecideCapture(capture,
                          {range, text, word.selectionInMainStory(),
                           [&word, range] {
                               // This is the look-ahead DecideCapture may ask for: up to 4096
                               // characters from the line's start.
                               return word.rangeText({range.start, range.start + 4096});
                           }},
                          false);
        capture = line.next;
        if (line.capture)
            lines.push_back({range.start, range.end, text});
        if (progress && !progress(lines.size()))
            throw Cancelled();
        walker.perform(WordCommand::GoToNextLine);
        walker.perform(WordCommand::GoToLineStart);
        const int32_t next = word.selectionStart();
        if (next <= lineStart)
            break; // the last line: Down did not move
        lineStart = next;
    }
    return lines;
}

} // namespace verbalux::align
