// The word-processor link against a real headless LibreOffice with a private
// profile. One office serves the suite; the tests that end an office start
// their own.

#include "OfficeTestSupport.h"
#include "platform/office/OfficeLink.h"

#include <com/sun/star/frame/XDispatchHelper.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/util/CloseVetoException.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>

#include <QCryptographicHash>
#include <QImage>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <thread>
#include <vector>

extern char** environ;

namespace verbalux {
namespace {

using namespace office;
using namespace officetest;

// Long enough to wrap over several lines; accents and emoji (two UTF-16
// units each) where offsets must still match; empty paragraphs between.
const QStringList kParagraphs = {
    QStringLiteral("Prima riga breve."),
    QString(),
    QStringLiteral("Il consigliere Rossi interviene sul punto all'ordine del giorno e chiede "
                   "chiarimenti sulla delibera. ")
        .repeated(5)
        .trimmed(),
    QString(),
    QString(),
    QStringLiteral("Città, perché, però: caffè ☕ e un sorriso 😀 alla fine 😀."),
    QStringLiteral("Ultima riga."),
};

// The document's text as the offsets count it: one "\n" per paragraph break.
QString wordText() {
    return kParagraphs.join(QLatin1Char('\n'));
}

QByteArray fileHash(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

pid_t spawnInOwnGroup(const std::vector<QByteArray>& args) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &files, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    return rc == 0 ? pid : 0;
}

class WordApplicationTest : public ::testing::Test {
protected:
    struct Shared {
        QTemporaryDir dir;
        QString doc;
        std::unique_ptr<OfficeWordApplication> word;
        EventRecorder events;
    };
    static inline Shared* shared = nullptr;

    static void SetUpTestSuite() {
        shared = new Shared;
        DocConversion conversion(shared->dir.path(), QStringLiteral("seduta"), kParagraphs);
        OfficeOptions options;
        options.headless = true;
        options.profileDir = shared->dir.path() + QStringLiteral("/profile");
        shared->word = std::make_unique<OfficeWordApplication>(options);
        shared->doc = conversion.wait();
        shared->word->subscribe(&shared->events);
        shared->word->openDocument(shared->doc, true);
    }

    static void TearDownTestSuite() {
        if (shared->word) {
            const pid_t group = shared->word->officeProcessGroup();
            shared->word->unsubscribe();
            shared->word->quit();
            EXPECT_FALSE(groupAlive(group)) << "quit leaves no office behind";
        }
        delete shared;
        shared = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(shared->word);
        pump();
        events().seen.clear();
        events().onSelection = nullptr;
        word().subscribe(&events());
    }

    static OfficeWordApplication& word() { return *shared->word; }
    static EventRecorder& events() { return shared->events; }
    static const OfficeLink& link() { return shared->word->link(); }

    // Sends a command and lets it and its report run.
    static void key(WordCommand command) {
        const int before = events().selections();
        word().perform(command);
        ASSERT_TRUE(pumpUntil([&] { return events().selections() > before; }));
    }

    static void selectSpan(int32_t start, int32_t end) {
        word().setSelectionStart(start);
        word().setSelectionEnd(end);
    }

    // The office's own view of the selection, bypassing the backend.
    static QString officeSelectedText() {
        return toQString(
            Reference<css::text::XTextViewCursorSupplier>(link().controller, UNO_QUERY_THROW)
                ->getViewCursor()
                ->getString());
    }
};

TEST_F(WordApplicationTest, OpensReadOnlyAndTheCaptionKeepsTheDocumentNameAndTheSuffix) {
    EXPECT_TRUE(Reference<css::frame::XStorable>(link().model, UNO_QUERY_THROW)->isReadonly());
    const QString linked = word().caption() + QStringLiteral(" - Connesso a Verbalux.");
    word().setCaption(linked);
    EXPECT_EQ(word().caption(), linked);
    const QString title =
        toQString(Reference<css::frame::XTitle>(link().frame, UNO_QUERY_THROW)->getTitle());
    EXPECT_TRUE(title.startsWith(QStringLiteral("seduta.doc"))) << qPrintable(title);
    EXPECT_TRUE(title.endsWith(QStringLiteral(" - ") + linked)) << qPrintable(title);
}

TEST_F(WordApplicationTest, SaveIntervalIsOffAtZeroAndRestoresTheValueRead) {
    const int saved = word().saveInterval();
    word().setSaveInterval(0);
    EXPECT_EQ(word().saveInterval(), 0);
    word().setSaveInterval(7);
    EXPECT_EQ(word().saveInterval(), 7);
    word().setSaveInterval(saved);
    EXPECT_EQ(word().saveInterval(), saved);
}

// Select to the line's end, read, next line, line start, as the sync capture
// walks a transcript: every
// visual line once, empty paragraphs included, until the start stops moving.
TEST_F(WordApplicationTest, WalksEveryLineWithShiftEndDownHomeSkippingNone) {
    const QString text = wordText();
    selectSpan(0, 0);
    pump();
    std::vector<WordRange> lines;
    for (int i = 0; i < 100; ++i) {
        key(WordCommand::SelectToLineEnd);
        const WordRange r = word().selectionRange();
        EXPECT_EQ(word().selectionStart(), r.start);
        EXPECT_EQ(word().selectionEnd(), r.end);
        if (!lines.empty() && r.start == lines.back().start)
            break;
        if (r.end > r.start) {
            EXPECT_EQ(word().selectionText(), text.mid(r.start, r.end - r.start));
        }
        lines.push_back(r);
        key(WordCommand::GoToNextLine);
        key(WordCommand::GoToLineStart);
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().start, 0);
    EXPECT_EQ(lines.back().end, text.size());
    int emptyLines = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const int32_t gap = lines[i].start - lines[i - 1].end;
        // A wrapped line goes on where the last one ended; after a paragraph
        // break it starts one further.
        EXPECT_TRUE(gap == 0 || (gap == 1 && text[lines[i - 1].end] == QLatin1Char('\n')))
            << "line " << i << " starts at " << lines[i].start << ", the last ended at "
            << lines[i - 1].end;
    }
    for (const auto& l : lines)
        emptyLines += l.start == l.end;
    EXPECT_EQ(emptyLines, 3);
    EXPECT_GE(lines.size(), kParagraphs.size() + 3) << "the long paragraph wraps";
}

// Offsets set through the backend select exactly that text in the office, and
// the office's own move from there reads back as the offset it reached.
TEST_F(WordApplicationTest, OffsetsRoundTripThroughAccentsEmojiAndParagraphBreaks) {
    const QString text = wordText();
    const int32_t city = text.indexOf(QStringLiteral("Città"));
    const int32_t smile = text.indexOf(QStringLiteral("😀"));
    const int32_t lastSmile = text.lastIndexOf(QStringLiteral("😀"));
    const struct {
        int32_t start, end;
    } spans[] = {
        {0, 5},
        {city, city + 5},
        {city - 3, city + 2}, // across the empty paragraphs' breaks
        {smile, smile + 2},
        {smile + 2, lastSmile},
        {lastSmile - 1, lastSmile + 2},
        {0, static_cast<int32_t>(text.size())},
    };
    for (const auto& s : spans) {
        selectSpan(s.start, s.end);
        pump(); // the office shows it once the handler has returned
        EXPECT_EQ(officeSelectedText(), text.mid(s.start, s.end - s.start)) << s.start;
        EXPECT_EQ(word().rangeText({s.start, s.end}), text.mid(s.start, s.end - s.start));
        if (s.end >= text.size())
            continue;
        // Shift+Right moves one character (both halves of an emoji).
        const int before = events().selections();
        word().sendKeyStroke(vk::Right, keymod::Shift, true);
        ASSERT_TRUE(pumpUntil([&] { return events().selections() > before; }));
        const int32_t step = text[s.end].isHighSurrogate() ? 2 : 1;
        EXPECT_EQ(word().selectionRange(), (WordRange{s.start, s.end + step})) << s.start;
    }
    // As Word, an insertion point reads the character after it.
    selectSpan(smile, smile);
    EXPECT_EQ(word().selectionText(), QStringLiteral("😀"));
    selectSpan(kParagraphs[0].size(), kParagraphs[0].size());
    EXPECT_EQ(word().selectionText(), QStringLiteral("\n"));
    selectSpan(text.size(), text.size());
    EXPECT_EQ(word().selectionText(), QString());
    // Word's rule: a start beyond the end drags the end along, an end before
    // the start drags the start.
    selectSpan(10, 20);
    word().setSelectionStart(30);
    EXPECT_EQ(word().selectionRange(), (WordRange{30, 30}));
    word().setSelectionEnd(5);
    EXPECT_EQ(word().selectionRange(), (WordRange{5, 5}));
}

TEST_F(WordApplicationTest, HighlightIsOneUndoableEditEachAndNeverReported) {
    const QString text = wordText();
    const WordRange first{0, 5};
    const int32_t city = text.indexOf(QStringLiteral("Città"));
    const WordRange second{city, city + 12};
    EXPECT_EQ(word().highlightColorIndex(first), 0);
    word().setHighlightColorIndex(first, 7);
    word().setHighlightColorIndex(second, 7);
    pump();
    EXPECT_EQ(events().selections(), 0) << "the office's echo of a highlight is not a report";
    EXPECT_EQ(word().highlightColorIndex(first), 7);
    EXPECT_EQ(word().highlightColorIndex(second), 7);
    EXPECT_EQ(word().highlightColorIndex({city + 12, city + 20}), 0);
    EXPECT_FALSE(Reference<css::util::XModifiable>(link().model, UNO_QUERY_THROW)->isModified());

    key(WordCommand::UndoLastEdit);
    EXPECT_EQ(word().highlightColorIndex(second), 0);
    EXPECT_EQ(word().highlightColorIndex(first), 7);
    key(WordCommand::UndoLastEdit);
    EXPECT_EQ(word().highlightColorIndex(first), 0);
    EXPECT_THROW(word().setHighlightColorIndex(first, 17), WordError);
}

// Reports: one per key command even when nothing moved, one after the
// setters, none for the office's echo; keys sent inside a report act after it.
TEST_F(WordApplicationTest, EachKeyAndTheSettersAreFollowedByOneReport) {
    selectSpan(0, 0);
    pump();
    events().seen.clear();
    selectSpan(3, 9);
    pump();
    EXPECT_EQ(events().selections(), 1);

    selectSpan(0, 0);
    pump();
    events().seen.clear();
    word().goToLineStart(); // already at the line start
    word().goToNextLine();
    word().goToLineStart();
    pump();
    EXPECT_EQ(events().selections(), 3);

    // The handler reads the selection and selects to the line end; the command
    // waits for it.
    selectSpan(0, 0);
    pump();
    events().seen.clear();
    std::vector<WordRange> seenInHandler;
    bool onGuiThread = true;
    events().onSelection = [&] {
        onGuiThread &= QThread::currentThread() == QCoreApplication::instance()->thread();
        seenInHandler.push_back(word().selectionRange());
        if (seenInHandler.size() == 1) {
            word().selectToLineEnd();
            seenInHandler.push_back(word().selectionRange());
        }
    };
    word().moveRight();
    ASSERT_TRUE(pumpUntil([&] { return seenInHandler.size() >= 3; }));
    EXPECT_TRUE(onGuiThread);
    EXPECT_EQ(seenInHandler[0], (WordRange{1, 1}));
    EXPECT_EQ(seenInHandler[1], (WordRange{1, 1})) << "the key acts after the handler returned";
    EXPECT_EQ(seenInHandler[2], (WordRange{1, static_cast<int32_t>(kParagraphs[0].size())}));
    events().onSelection = nullptr;

    // Nothing more arrives later, and nothing once unsubscribed.
    word().setHighlightColorIndex({0, 3}, 7);
    key(WordCommand::UndoLastEdit);
    events().seen.clear();
    word().unsubscribe();
    word().goToNextLine();
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(events().selections(), 0);
}

// A change the office makes outside our own calls (as the user's keys and
// clicks are) is reported once, on the GUI thread; the office's repeated
// notices of an unchanged selection are not.
TEST_F(WordApplicationTest, SelectionChangesFromOutsideAreReportedOnTheGuiThread) {
    selectSpan(0, 0);
    pump();
    events().seen.clear();
    std::vector<WordRange> reported;
    bool onGuiThread = true;
    events().onSelection = [&] {
        onGuiThread &= QThread::currentThread() == QCoreApplication::instance()->thread();
        reported.push_back(word().selectionRange());
    };
    const auto cursor =
        Reference<css::text::XTextViewCursorSupplier>(link().controller, UNO_QUERY_THROW)
            ->getViewCursor();
    std::thread user([&] { cursor->goRight(4, true); });
    user.join();
    ASSERT_TRUE(pumpUntil([&] { return !reported.empty(); }));
    pumpUntil([] { return false; }, 200);
    EXPECT_TRUE(onGuiThread);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], (WordRange{0, 4}));
}

TEST_F(WordApplicationTest, CloseSaveQuitAndEditAreRefusedWhileLinked) {
    const QByteArray before = fileHash(shared->doc);
    EXPECT_THROW(Reference<css::util::XCloseable>(link().model, UNO_QUERY_THROW)->close(false),
                 css::util::CloseVetoException);
    EXPECT_THROW(Reference<css::util::XCloseable>(link().frame, UNO_QUERY_THROW)->close(false),
                 css::util::CloseVetoException);
    EXPECT_FALSE(link().desktop->terminate());

    const Reference<css::frame::XDispatchHelper> helper(
        link().context->getServiceManager()->createInstanceWithContext(
            ascii("com.sun.star.frame.DispatchHelper"), link().context),
        UNO_QUERY_THROW);
    const Reference<css::frame::XDispatchProvider> frame(link().frame, UNO_QUERY_THROW);
    // Each refused command tells the program once.
    const struct {
        const char* command;
        const char* report;
    } commands[] = {
        {".uno:Save", "save"},      {".uno:SaveAs", "save"},    {".uno:SaveACopy", "save"},
        {".uno:CloseDoc", "close"}, {".uno:CloseWin", "close"}, {".uno:Reload", "close"},
        {".uno:Quit", "close"},     {".uno:EditDoc", nullptr},
    };
    for (const auto& c : commands) {
        pump();
        events().seen.clear();
        helper->executeDispatch(frame, ascii(c.command), ascii(""), 0, {});
        pump();
        EXPECT_EQ(events().seen, c.report ? QStringList{QLatin1String(c.report)} : QStringList{})
            << c.command;
    }

    pump();
    EXPECT_TRUE(Reference<css::frame::XStorable>(link().model, UNO_QUERY_THROW)->isReadonly());
    EXPECT_EQ(toQString(link().model->getURL()),
              QUrl::fromLocalFile(shared->doc).toString(QUrl::FullyEncoded));
    EXPECT_NO_THROW(word().selectionRange());
    EXPECT_EQ(fileHash(shared->doc), before);
}

// A file that is not a text document, or none at all, is the document's
// fault, not the office's: DocumentError, and the office opens the next one.
TEST_F(WordApplicationTest, AFileThatIsNotATextDocumentRaisesDocumentError) {
    const QString picture = shared->dir.filePath(QStringLiteral("foto.doc"));
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture, "PNG"));
    for (const QString& path : {picture, shared->dir.filePath(QStringLiteral("manca.doc"))}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_THROW(word().openDocument(path, true), DocumentError);
    }
    word().openDocument(shared->doc, true);
    EXPECT_EQ(word().rangeText({0, 11}), QStringLiteral("Prima riga "));
}

TEST_F(WordApplicationTest, ScreenRectangleIsBestEffortWithoutFailing) {
    EXPECT_NO_THROW(word().rangeScreenRect({0, 5}));
    EXPECT_NO_THROW(word().bringToFront(word().mainWindow()));
}

// An office that dies mid-session turns the next call into WordError (keys
// are dropped quietly); a new instance then starts on the same profile, after
// ending what a crashed run left there, and never a stranger's process.
TEST_F(WordApplicationTest, DeadOfficeRaisesWordErrorAndAFreshOneStarts) {
    OfficeOptions options;
    options.headless = true;
    options.profileDir = shared->dir.path() + QStringLiteral("/profile");
    const QString secondSlot = options.profileDir + QStringLiteral("-2");

    // A process that is not ours, named by a pid file in the profile.
    const pid_t stranger = spawnInOwnGroup({"sleep", "30"});
    ASSERT_GT(stranger, 0);
    QDir().mkpath(secondSlot);
    QFile pidFile(secondSlot + QStringLiteral("/verbalux-office.pid"));
    ASSERT_TRUE(pidFile.open(QIODevice::WriteOnly));
    pidFile.write(QByteArray::number(stranger));
    pidFile.close();

    auto other = std::make_unique<OfficeWordApplication>(options);
    EXPECT_EQ(other->profileDir(), secondSlot) << "the first profile is held by the suite's office";
    EXPECT_TRUE(groupAlive(stranger));
    ::kill(-stranger, SIGKILL);
    ::waitpid(stranger, nullptr, 0);

    other->openDocument(shared->doc, true);
    const pid_t group = other->officeProcessGroup();
    ASSERT_GT(officeBinaryIn(group), 0);
    ::kill(officeBinaryIn(group), SIGKILL);
    EXPECT_THROW(other->selectionRange(), WordError);
    EXPECT_NO_THROW(other->goToNextLine());
    pump();
    EXPECT_THROW(other->quit(), WordError);
    other.reset();
    EXPECT_FALSE(groupAlive(group));

    // What a crashed run leaves: an office on the profile, and its pid file.
    const QByteArray profileArg =
        "-env:UserInstallation=" +
        QUrl::fromLocalFile(secondSlot).toString(QUrl::FullyEncoded).toUtf8();
    const pid_t stale = spawnInOwnGroup(
        {"soffice", profileArg, "--headless", "--norestore", "--nolockcheck", "--nodefault"});
    ASSERT_GT(stale, 0);
    ASSERT_TRUE(pumpUntil([&] { return officeBinaryIn(stale) > 0; }));
    ASSERT_TRUE(pidFile.open(QIODevice::WriteOnly));
    pidFile.write(QByteArray::number(stale));
    pidFile.close();

    auto fresh = std::make_unique<OfficeWordApplication>(options);
    ::waitpid(stale, nullptr, 0);
    EXPECT_FALSE(groupAlive(stale));
    fresh->openDocument(shared->doc, true);
    fresh->setSelectionStart(6);
    fresh->setSelectionEnd(10);
    EXPECT_EQ(fresh->selectionText(), QStringLiteral("riga"));
    const pid_t freshGroup = fresh->officeProcessGroup();
    fresh->quit();
    EXPECT_FALSE(groupAlive(freshGroup));
    EXPECT_THROW(fresh->selectionStart(), WordError);
}

} // namespace
} // namespace verbalux
