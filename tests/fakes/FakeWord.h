#pragma once
// A word processor in memory: a document of lines, a selection, highlights,
// an undo stack and the key commands the program sends. Keys take effect when
// the test calls flushKeys(), as the real one acts after the handler returns,
// and each is followed by one selection report.

#include "platform/WordApplication.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <vector>

namespace verbalux::fakes {

struct WordState {
    QString caption = QStringLiteral("Documento1 - Writer");
    int saveInterval = 10;
    bool visible = false;
    bool quit = false;
    QString openedPath;
    bool readOnly = false;
    // Paragraphs joined by "\n"; offsets count UTF-16 units.
    QString text;
    int32_t selStart = 0;
    int32_t selEnd = 0;
    std::vector<WordRange> highlights;
    int undone = 0;
    QStringList calls;
    WordApplicationEvents* events = nullptr;
    std::deque<std::tuple<uint16_t, uint8_t, bool>> pendingKeys;
    // Throw WordError from every call once set (the office went away).
    bool broken = false;
    WordWindowHandle window = 0x4242;
    // The selection is in a header, a footer or a footnote.
    bool outsideMainStory = false;
};

class FakeWord : public WordApplication {
public:
    explicit FakeWord(WordState& state) : s_(state) {}

    void subscribe(WordApplicationEvents* e) override {
        check("subscribe");
        s_.events = e;
    }
    void unsubscribe() override {
        check("unsubscribe");
        s_.events = nullptr;
    }
    QString caption() override {
        check("caption");
        return s_.caption;
    }
    void setCaption(const QString& c) override {
        check("setCaption");
        s_.caption = c;
    }
    void setVisible(bool v) override {
        check("setVisible");
        s_.visible = v;
    }
    int saveInterval() override {
        check("saveInterval");
        return s_.saveInterval;
    }
    void setSaveInterval(int m) override {
        check(QStringLiteral("setSaveInterval %1").arg(m));
        s_.saveInterval = m;
    }
    void openDocument(const QString& path, bool readOnly) override {
        check("open");
        // As the office: a missing file, or one that is not a text document
        // (a picture), cannot be opened.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.peek(4) == QByteArray("\x89PNG", 4))
            throw DocumentError("cannot open " + path.toStdString());
        s_.openedPath = path;
        s_.readOnly = readOnly;
        if (s_.events)
            s_.events->DocumentOpen();
    }
    void quit() override {
        check("quit");
        s_.quit = true;
    }
    int32_t selectionStart() override {
        check("selectionStart");
        return s_.selStart;
    }
    int32_t selectionEnd() override {
        check("selectionEnd");
        return s_.selEnd;
    }
    void setSelectionStart(int32_t o) override {
        check("setSelectionStart");
        s_.selStart = clampOffset(o);
        s_.selEnd = std::max(s_.selEnd, s_.selStart);
    }
    void setSelectionEnd(int32_t o) override {
        check("setSelectionEnd");
        s_.selEnd = std::max(clampOffset(o), s_.selStart);
    }
    QString selectionText() override {
        check("selectionText");
        const int32_t length = s_.selEnd > s_.selStart ? s_.selEnd - s_.selStart : 1;
        return s_.text.mid(s_.selStart, length);
    }
    WordRange selectionRange() override {
        check("selectionRange");
        return {s_.selStart, s_.selEnd};
    }
    bool selectionInMainStory() override {
        check("selectionInMainStory");
        return !s_.outsideMainStory;
    }
    void setHighlightColorIndex(const WordRange& r, int) override {
        check("highlight");
        s_.highlights.push_back(r);
    }
    QString rangeText(const WordRange& r) override {
        check("rangeText");
        return s_.text.mid(r.start, r.end - r.start);
    }
    WordRect rangeScreenRect(const WordRange& r) override {
        check("rangeScreenRect");
        return {100, 200 + 20 * lineOf(r.start), 300, 18};
    }
    WordWindowHandle mainWindow() override {
        check("mainWindow");
        return s_.window;
    }
    void bringToFront(WordWindowHandle) override { check("bringToFront"); }
    void sendKeyStroke(uint16_t key, uint8_t mods, bool extended) override {
        check(QStringLiteral("key %1 %2").arg(key).arg(mods));
        s_.pendingKeys.emplace_back(key, mods, extended);
    }

    // Runs the keys sent so far, each followed by one selection report.
    static void flushKeys(WordState& s) {
        for (int guard = 0; !s.pendingKeys.empty(); ++guard) {
            if (guard > 10000)
                throw std::logic_error("the program keeps sending keys");
            auto [key, mods, ext] = s.pendingKeys.front();
            s.pendingKeys.pop_front();
            apply(s, key, mods);
            if (s.events)
                s.events->WindowSelectionChange();
        }
    }

private:
    void check(const QString& call) {
        s_.calls << call;
        if (s_.broken)
            throw WordError("the word processor is not answering");
    }
    int32_t clampOffset(int32_t o) const {
        return std::clamp<int32_t>(o, 0, static_cast<int32_t>(s_.text.size()));
    }
    int lineOf(int32_t offset) const {
        return static_cast<int>(s_.text.left(offset).count(QLatin1Char('\n')));
    }
    static int32_t lineStart(const QString& t, int32_t at) {
        const auto nl = t.lastIndexOf(QLatin1Char('\n'), at - 1);
        return nl < 0 ? 0 : static_cast<int32_t>(nl + 1);
    }
    static int32_t lineEnd(const QString& t, int32_t at) {
        const auto nl = t.indexOf(QLatin1Char('\n'), at);
        return nl < 0 ? static_cast<int32_t>(t.size()) : static_cast<int32_t>(nl);
    }
    static void apply(WordState& s, uint16_t key, uint8_t mods) {
        const QString& t = s.text;
        if (key == vk::End && (mods & keymod::Shift)) {
            s.selEnd = lineEnd(t, s.selStart);
        } else if (key == vk::Home) {
            s.selStart = s.selEnd = lineStart(t, s.selStart);
        } else if (key == vk::Down) {
            const int32_t end = lineEnd(t, s.selStart);
            const int32_t next = end < t.size() ? end + 1 : lineStart(t, s.selStart);
            s.selStart = s.selEnd = next;
        } else if (key == vk::Right) {
            const int32_t at = std::min<int32_t>(s.selEnd + (s.selEnd == s.selStart ? 1 : 0),
                                                 static_cast<int32_t>(t.size()));
            s.selStart = s.selEnd = at;
        } else if (key == vk::Z && (mods & keymod::Ctrl)) {
            if (!s.highlights.empty()) {
                s.highlights.pop_back();
                ++s.undone;
            }
        }
    }

    WordState& s_;
};

} // namespace verbalux::fakes
