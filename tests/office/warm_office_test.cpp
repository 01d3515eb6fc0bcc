// An office kept running between links, with the real office: the next link
// takes the office the last one left, with only its own document open; an
// office that died or stopped answering while it waited is replaced; the
// office ends with its keeper; the bar opening one recording after another
// keeps one office.

#include "OfficeTestSupport.h"
#include "platform/office/WarmOffice.h"

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace verbalux {
namespace {

using namespace office;
using namespace officetest;

// The documents open in the office.
int openDocuments(const OfficeWordApplication& word) {
    const auto components = word.link().desktop->getComponents()->createEnumeration();
    int n = 0;
    while (components->hasMoreElements()) {
        components->nextElement();
        ++n;
    }
    return n;
}

class WarmOfficeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        DocConversion first(dir.path(), QStringLiteral("prima"),
                            {QStringLiteral("Prima seduta: apertura."), QStringLiteral("Fine.")});
        DocConversion second(dir.path(), QStringLiteral("seconda"),
                             {QStringLiteral("Seconda seduta: il bilancio.")});
        firstDoc = first.wait();
        secondDoc = second.wait();
        OfficeOptions options;
        options.headless = true;
        options.profileDir = dir.filePath(QStringLiteral("profile"));
        warm = std::make_shared<WarmOffice>(options);
    }

    std::unique_ptr<OfficeWordApplication> link(const QString& doc) {
        OfficeOptions options = warm->options();
        options.warm = warm;
        auto word = std::make_unique<OfficeWordApplication>(options);
        word->subscribe(&events);
        word->openDocument(doc, true);
        return word;
    }

    QTemporaryDir dir;
    QString firstDoc, secondDoc;
    std::shared_ptr<WarmOffice> warm;
    EventRecorder events;
};

TEST_F(WarmOfficeTest, NextLinkTakesTheOfficeTheLastOneLeftAndItEndsWithItsKeeper) {
    warm->start();
    auto word = link(firstDoc);
    const pid_t office = word->officeProcessGroup();
    ASSERT_GT(office, 0);
    EXPECT_EQ(word->rangeText({0, 100}), QStringLiteral("Prima seduta: apertura.\nFine."));
    word->unsubscribe();
    word->quit();
    word.reset();
    EXPECT_TRUE(groupAlive(office)) << "the office waits for the next link";

    word = link(secondDoc);
    EXPECT_EQ(word->officeProcessGroup(), office);
    EXPECT_EQ(word->rangeText({0, 100}), QStringLiteral("Seconda seduta: il bilancio."));
    EXPECT_EQ(openDocuments(*word), 1) << "the last transcript was closed";
    EXPECT_FALSE(events.seen.contains(QStringLiteral("quit")));
    word->unsubscribe();
    word->quit();
    word.reset();
    warm.reset();
    EXPECT_FALSE(groupAlive(office)) << "the office ends with its keeper";
}

// An office that died or stopped while no link held it is replaced, and the
// link neither fails nor hears of it.
TEST_F(WarmOfficeTest, AnOfficeThatDiedOrStoppedWhileWaitingIsReplaced) {
    for (const int signal : {SIGKILL, SIGSTOP}) {
        SCOPED_TRACE(signal == SIGKILL ? "killed" : "stopped");
        auto word = link(firstDoc);
        const pid_t office = word->officeProcessGroup();
        word->unsubscribe();
        word->quit();
        word.reset();
        ASSERT_EQ(::kill(-office, signal), 0);

        events.seen.clear();
        word = link(secondDoc);
        EXPECT_NE(word->officeProcessGroup(), office);
        EXPECT_EQ(word->rangeText({0, 100}), QStringLiteral("Seconda seduta: il bilancio."));
        pump();
        EXPECT_FALSE(events.seen.contains(QStringLiteral("quit")))
            << events.seen.join(QLatin1Char(' ')).toStdString();
        ::kill(-office, SIGKILL);
        EXPECT_TRUE(pumpUntil([&] { return !groupAlive(office); }));
        word->unsubscribe();
        word->quit();
    }
}

// The bar opening one recording after another: one office, the new
// transcript linked in it and the old one closed.
TEST_F(WarmOfficeTest, BarOpensAnotherRecordingInTheSameOffice) {
    fakes::TestPlatform fake;
    Platform platform = fake.make();
    auto keeper = warm;
    platform.createWordApplication = [keeper]() -> std::unique_ptr<WordApplication> {
        OfficeOptions options = keeper->options();
        options.warm = keeper;
        return std::make_unique<OfficeWordApplication>(options);
    };
    ProgramWindows w = CreateWindows(std::move(platform));
    TfrmMain& bar = *w.frmMain;
    warm->start();
    bar.ImpostaFileAttuale(RecordingFor(fake, firstDoc));
    ASSERT_NE(bar.WordApp, nullptr) << fake.dialogs.texts().join("|").toStdString();
    auto* word = dynamic_cast<OfficeWordApplication*>(bar.WordApp.get());
    const pid_t office = word->officeProcessGroup();
    EXPECT_TRUE(bar.WordApp->caption().endsWith(QStringLiteral(" - Connesso a Verbalux.")));

    bar.ChiudeTutto();
    bar.ImpostaFileAttuale(RecordingFor(fake, secondDoc));
    ASSERT_NE(bar.WordApp, nullptr) << fake.dialogs.texts().join("|").toStdString();
    word = dynamic_cast<OfficeWordApplication*>(bar.WordApp.get());
    EXPECT_EQ(word->officeProcessGroup(), office);
    EXPECT_EQ(openDocuments(*word), 1);
    EXPECT_EQ(word->rangeText({0, 100}), QStringLiteral("Seconda seduta: il bilancio."));
    EXPECT_TRUE(fake.dialogs.messages.empty()) << fake.dialogs.texts().join("|").toStdString();
    bar.ChiudeTutto();
}

} // namespace
} // namespace verbalux
