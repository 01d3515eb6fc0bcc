#include "align/LineWalk.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace verbalux::align {

namespace {

// How long one key may take to be reported before the word processor is
// taken for stuck.
constexpr int kReportTimeoutMs = 30000;

class Walker final : public WordApplicationEvents {
public:
    explicit Walker(WordApplication& word) : word_(word) {}

    int reports() const { return reports_; }

    // Runs the event loop until a report after the first `before` came.
    void awaitReport(int before) {
        if (reports_ == before) {
            QTimer timeout;
            timeout.setSingleShot(true);
            QObject::connect(&timeout, &QTimer::timeout, &loop_, [this] { loop_.exit(1); });
            timeout.start(kReportTimeoutMs);
            waiting_ = true;
            const int result = loop_.exec();
            waiting_ = false;
            if (result != 0 && reports_ == before)
                throw AlignError("Il programma di videoscrittura non risponde.");
        }
    }

    void key(uint16_t code, uint8_t modifiers) {
        const int before = reports_;
        word_.sendKeyStroke(code, modifiers, true);
        awaitReport(before);
    }

    void DocumentOpen() override {}
    bool DocumentBeforeClose() override { return true; }
    bool DocumentBeforeSave() override { return true; }
    void WindowActivate() override {}
    void WindowDeactivate() override {}
    void WindowSelectionChange() override {
        ++reports_;
        if (waiting_)
            loop_.exit(0);
    }

private:
    WordApplication& word_;
    QEventLoop loop_;
    int reports_ = 0;
    bool waiting_ = false;
};

QString TrimControls(const QString& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from).unicode() <= 0x20)
        ++from;
    while (to > from && text.at(to - 1).unicode() <= 0x20)
        --to;
    return text.mid(from, to - from);
}

} // namespace

std::vector<DisplayLine> WalkDisplayLines(WordApplication& word,
                                          const std::function<bool(size_t)>& progress) {
    Walker walker(word);
    word.subscribe(&walker);
    struct Unsubscribe {
        WordApplication& w;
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
    walker.awaitReport(before);
    int32_t lineStart = word.selectionStart();
    for (;;) {
        walker.key(vk::End, keymod::Shift);
        const WordRange range = word.selectionRange();
        const QString text = word.selectionText();
        // As the capture: no text, or two characters at most, is no row.
        if (!TrimControls(text).isEmpty() && range.end - range.start > 2 &&
            (lines.empty() || lines.back().start != range.start))
            lines.push_back({range.start, range.end, text});
        if (progress && !progress(lines.size()))
            throw Cancelled();
        walker.key(vk::Down, 0);
        walker.key(vk::Home, 0);
        const int32_t next = word.selectionStart();
        if (next <= lineStart)
            break; // the last line: Down did not move
        lineStart = next;
    }
    return lines;
}

} // namespace verbalux::align
