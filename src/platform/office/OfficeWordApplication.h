#pragma once
// The transcript's word processor on Linux: a private LibreOffice Writer,
// started for this link with its own profile and driven over UNO, presented
// with Word's vocabulary (see WordApplication).

#include "platform/WordApplication.h"
#include "platform/office/OfficeKeyCodes.h"

#include <QString>

#include <memory>
#include <sys/types.h>

namespace verbalux {

class WarmOffice;

struct OfficeOptions {
    // The private profile folder; empty: "verbalux/office-profile" in the
    // user's cache folder. Never the user's own office profile.
    QString profileDir;
    // No windows at all (tests, benchmarks).
    bool headless = false;
    // The office launcher; empty: the installed soffice.
    QString program;
    // How long the office may take to answer on its pipe.
    int startTimeoutMs = 30000;
    // Where the office comes from and goes back to between links (an office
    // kept running); none: each link starts its own and ends it.
    std::shared_ptr<WarmOffice> warm;
    // Lets the office run the link's batches and selection reads in its own
    // process, when its code for them is found; else (or false) the link
    // makes every call itself.
    bool insideOffice = true;
};

namespace office {
struct OfficeLink;
}

class OfficeWordApplication final : public WordApplication {
public:
    // Starts the office and connects to it; throws WordError.
    explicit OfficeWordApplication(const OfficeOptions& options = {});
    // Ends the office if quit() did not (bounded, then killed).
    ~OfficeWordApplication() override;

    OfficeWordApplication(const OfficeWordApplication&) = delete;
    OfficeWordApplication& operator=(const OfficeWordApplication&) = delete;

    void subscribe(WordApplicationEvents* events) override;
    void unsubscribe() override;

    QString caption() override;
    void setCaption(const QString& caption) override;
    void setVisible(bool visible) override;
    int saveInterval() override;
    void setSaveInterval(int minutes) override;
    void openDocument(const QString& path, bool readOnly) override;
    void quit() override;

    int32_t selectionStart() override;
    int32_t selectionEnd() override;
    void setSelectionStart(int32_t offset) override;
    void setSelectionEnd(int32_t offset) override;
    void selectRange(const WordRange& range) override;
    QString selectionText() override;
    WordRange selectionRange() override;
    bool selectionInMainStory() override;

    void setHighlightColorIndex(const WordRange& range, int index) override;
    void setHighlightColorIndexes(const std::vector<WordRange>& ranges, int index) override;
    QString rangeText(const WordRange& range) override;
    QString textLanguage() override;
    WordRect rangeScreenRect(const WordRange& range) override;

    WordWindowHandle mainWindow() override;
    void bringToFront(WordWindowHandle window) override;
    void selectToLineEnd() override;
    void goToNextLine() override;
    void goToLineStart() override;
    void moveRight() override;
    void undoLastEdit() override;

    // Range.HighlightColorIndex as Word reads it: 0 none, 7 yellow, 9999999
    // when the range is not highlighted in a single colour.
    int highlightColorIndex(const WordRange& range);

    // The office process group (also its process id); 0 once it has ended.
    pid_t officeProcessGroup() const;
    // The profile folder in use (a numbered sibling of the configured one when
    // another running instance of the program holds that).
    QString profileDir() const;
    // The office objects behind the link, for code that must reach the office
    // itself (tests, benchmarks).
    const office::OfficeLink& link() const;

    // The key emulation behind the commands: a key press (OfficeKeys.h),
    // with the commands' asynchronous contract; also keys the program never
    // sends, for tests of the office itself.
    void sendKeyStroke(uint16_t key, uint8_t modifiers, bool extended);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace verbalux
