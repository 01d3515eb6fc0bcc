#pragma once
// The transcript's word processor, with Word's vocabulary: offsets are
// character positions from the document start (UTF-16 units, a paragraph
// break counts 1); End lies after the last selected character. Any failure of
// the word processor (missing, crashed, link gone) throws WordError, which ends
// the running handler; one boundary reports it to the user.

#include <QString>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace verbalux {

class WordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The word processor has ended (crashed, killed, or given up on for not
// answering) or its document was closed behind the link's back: no call on
// this instance will succeed again. The Quit event tells the same.
class WordEnded : public WordError {
public:
    using WordError::WordError;
};

// The document cannot be shown as a text (it is missing, unreadable, or not a
// text document at all); the word processor itself is running and answering.
class DocumentError : public WordError {
public:
    using WordError::WordError;
};

struct WordRange {
    int32_t start = 0;
    int32_t end = 0;
    bool operator==(const WordRange&) const = default;
};

struct WordRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Opaque handle of the word processor's main window; 0 for none.
using WordWindowHandle = uint64_t;

// What the program asks of the word processor, named by what the user's key
// would mean (Word's key in brackets).
enum class WordCommand {
    SelectToLineEnd, // (Shift+End) the caret's line selected from the caret on
    GoToNextLine,    // (Down) the line below; on the last line the caret stays
    GoToLineStart,   // (Home)
    MoveRight,       // (Right) a selection collapses to its end, a caret moves
                     // one character on
    UndoLastEdit,    // (Ctrl+Z) the last edit (a highlight) undone and selected
};

// The handlers the program subscribes. Called on the GUI thread.
class WordApplicationEvents {
public:
    virtual ~WordApplicationEvents() = default;
    virtual void DocumentOpen() = 0;
    // Return true to refuse the close or the save.
    virtual bool DocumentBeforeClose() = 0;
    virtual bool DocumentBeforeSave() = 0;
    virtual void WindowActivate() = 0;
    virtual void WindowDeactivate() = 0;
    virtual void WindowSelectionChange() = 0;
    // The word processor ended by itself or lost the document (see WordEnded);
    // raised once, never for quit().
    virtual void Quit() {}
};

// One linked instance of the word processor (created per link, quit at the end).
class WordApplication {
public:
    virtual ~WordApplication() = default;

    virtual void subscribe(WordApplicationEvents* events) = 0;
    virtual void unsubscribe() = 0;

    virtual QString caption() = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual void setVisible(bool visible) = 0;
    // Automatic-recovery save interval (minutes; 0 = off).
    virtual int saveInterval() = 0;
    virtual void setSaveInterval(int minutes) = 0;
    virtual void openDocument(const QString& path, bool readOnly) = 0;
    // Ends the word processor without saving.
    virtual void quit() = 0;

    virtual int32_t selectionStart() = 0;
    virtual int32_t selectionEnd() = 0;
    virtual void setSelectionStart(int32_t offset) = 0;
    virtual void setSelectionEnd(int32_t offset) = 0;
    // Selects `range` of the main text (clamped to it) and scrolls it into
    // view, as the two setters together would, with one call and without
    // taking the keyboard focus or changing the document. Reports like them.
    virtual void selectRange(const WordRange& range) = 0;
    // The selected text; for an insertion point (start == end), as in Word, the
    // one character after it ("\n" at a paragraph's end, empty at the very end).
    virtual QString selectionText() = 0;
    virtual WordRange selectionRange() = 0;
    // Whether the selection lies in the document's main text (its body and
    // tables), whose offsets the sync rows record; not in a header, a footer,
    // a footnote or a text frame, whose offsets count from their own start.
    virtual bool selectionInMainStory() = 0;

    // HighlightColorIndex := index (7 yellow), one undoable edit.
    virtual void setHighlightColorIndex(const WordRange& range, int index) = 0;
    // The same for many ranges, each its own undoable edit, in order.
    virtual void setHighlightColorIndexes(const std::vector<WordRange>& ranges, int index) {
        for (const WordRange& range : ranges)
            setHighlightColorIndex(range, index);
    }
    virtual QString rangeText(const WordRange& range) = 0;
    // The language tag most of the main text is marked with ("it-IT"), as the
    // word processor keeps one per run of characters; often only the default
    // of the office the text was typed in. Empty when no text is marked.
    virtual QString textLanguage() = 0;
    // Screen rectangle of the range in the active window, in pixels.
    virtual WordRect rangeScreenRect(const WordRange& range) = 0;

    // The main window, once a document is open.
    virtual WordWindowHandle mainWindow() = 0;
    virtual void bringToFront(WordWindowHandle window) = 0;

    // The commands of WordCommand. Each takes effect after the running
    // handler has returned, as the user's key would, and is followed by one
    // selection report (even when nothing moved). They never fail: a command
    // to a word processor that has gone does nothing.
    virtual void selectToLineEnd() = 0;
    virtual void goToNextLine() = 0;
    virtual void goToLineStart() = 0;
    virtual void moveRight() = 0;
    virtual void undoLastEdit() = 0;

    void perform(WordCommand command) {
        switch (command) {
        case WordCommand::SelectToLineEnd:
            selectToLineEnd();
            break;
        case WordCommand::GoToNextLine:
            goToNextLine();
            break;
        case WordCommand::GoToLineStart:
            goToLineStart();
            break;
        case WordCommand::MoveRight:
            moveRight();
            break;
        case WordCommand::UndoLastEdit:
            undoLastEdit();
            break;
        }
    }
};

} // namespace verbalux
