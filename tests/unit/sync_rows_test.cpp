// The sync file's reader and writer, and the rows held of it.

#include "codec/Crypt32.h"
#include "codec/ScrambledLineFile.h"
#include "sync/SyncRowModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace verbalux;

namespace {

// Each test gets its own temporary directory, so files written by one test never reach another.
// path() defaults to "seduta.saw" inside it.
class SyncRows : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name = QStringLiteral("seduta.saw")) const {
        return dir.filePath(name);
    }
    // Each plain line scrambled as the sync file stores it; "" is a blank line.
    static QByteArray scrambled(const QList<QByteArray>& plain) {
        QByteArray bytes;
        // A blank line is written as a bare CR LF, not scrambled, so readers meet an empty line
        // between rows.
        for (const QByteArray& line : plain)
            bytes += (line.isEmpty() ? QByteArray() : ScrambleLine(line, kSyncFileKey)) + "\r\n";
        return bytes;
    }
    void write(const QByteArray& bytes, const QString& name = QStringLiteral("seduta.saw")) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray contents(const QString& name = QStringLiteral("seduta.saw")) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Reads the file from disk, apart from any model, to see what a model actually wrote.
    QList<SyncRecord> fileRecords() const { return ReadSyncFile(path()).records; }
};

// Three rows with rising positions and spans that do not overlap. Their plain lines are
// "1000,=7,=26", "2000,=28,=40" and "3000,=44,=58".
const SyncRecord a{1000, 7, 26};
const SyncRecord b{2000, 28, 40};
const SyncRecord c{3000, 44, 58};

} // namespace

// A missing file is CannotOpen. A blank line is skipped. The first line that does not parse stops
// the reading, keeping the rows before it, its zero-based index and its unscrambled text. Rows
// after a bad line are not returned, so in the middle case b is lost.
TEST_F(SyncRows, ReadingChecksEveryLine) {
    using S = SyncFileRead::Status;
    struct Case {
        const char* name;
        std::optional<QList<QByteArray>> plain; // nothing: no file
        S status;
        QList<SyncRecord> records;
        qsizetype badLine;
        QByteArray badText;
    };
    const Case cases[] = {
        {"missing", std::nullopt, S::CannotOpen, {}, -1, {}},
        {"empty", QList<QByteArray>{}, S::Ok, {}, -1, {}},
        {"rows and a blank line",
         QList<QByteArray>{"1000,=7,=26", "", "2000,=28,=40"},
         S::Ok,
         {a, b},
         -1,
         {}},
        {"leading zeros", QList<QByteArray>{"0001000,=007,=26"}, S::Ok, {a}, -1, {}},
        {"bad middle line",
         QList<QByteArray>{"1000,=7,=26", "rovinato", "2000,=28,=40"},
         S::BadLine,
         {a},
         1,
         "rovinato"},
        {"bad first line",
         QList<QByteArray>{"1,=2,=x", "1000,=7,=26"},
         S::BadLine,
         {},
         0,
         "1,=2,=x"},
    };
    for (const Case& t : cases) {
        // Each case writes a file of its own name, so an earlier case's file never answers for it;
        // the missing case writes nothing.
        const QString file = path(QString::fromLatin1(t.name) + ".saw");
        if (t.plain)
            write(scrambled(*t.plain), QFileInfo(file).fileName());
        const SyncFileRead read = ReadSyncFile(file);
        EXPECT_EQ(read.status, t.status) << t.name;
        EXPECT_EQ(read.malformed(), t.status == S::BadLine) << t.name;
        EXPECT_EQ(read.records, t.records) << t.name;
        EXPECT_EQ(read.badLine, t.badLine) << t.name;
        EXPECT_EQ(read.badText, t.badText) << t.name;
        // Only a file that cannot be opened carries an error text; a bad line is reported through
        // badLine and badText instead.
        EXPECT_EQ(read.error.isEmpty(), t.status != S::CannotOpen) << t.name;
    }
}

// The model keeps each row's stored bytes. The padded "0001000" row reads as a, yet save writes
// the file identical to the original instead of reformatting it.
TEST_F(SyncRows, RowsReadAreSavedBackAsStored) {
    // A row stored with leading zeros is written back byte for byte.
    const QByteArray original = scrambled({"0001000,=7,=26", "2000,=28,=40"});
    write(original);
    SyncRowModel model;
    model.hold(model.read(path()));
    ASSERT_EQ(model.records(), (QList<SyncRecord>{a, b}));
    model.save(path());
    EXPECT_EQ(contents(), original);
}

// An append whose write fails throws SyncFileError naming the path, and leaves both the model and
// the file with a alone. rowsAppended fires once per successful append: (0, 1) for a, (1, 1) for
// b, and nothing for the failure.
TEST_F(SyncRows, AFailedWriteAddsNoRowAndTheNextAppendAddsItOnce) {
    SyncRowModel model;
    QList<std::pair<qsizetype, qsizetype>> appended;
    QObject::connect(&model, &SyncRowModel::rowsAppended, [&](qsizetype first, qsizetype n) {
        appended.append({first, n});
    });
    model.append(path(), a);
    const QString unwritable = path(QStringLiteral("missing/seduta.saw"));
    try {
        model.append(unwritable, b);
        FAIL() << "the write should fail";
    } catch (const SyncFileError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            QStringLiteral("Impossibile scrivere il file di sincronizzazione ") + unwritable +
            QStringLiteral(": ")));
    }
    EXPECT_EQ(model.records(), QList<SyncRecord>{a});
    EXPECT_EQ(fileRecords(), QList<SyncRecord>{a});

    model.append(path(), b);
    EXPECT_EQ(model.records(), (QList<SyncRecord>{a, b}));
    EXPECT_EQ(fileRecords(), (QList<SyncRecord>{a, b}));
    EXPECT_EQ(appended, (QList<std::pair<qsizetype, qsizetype>>{{0, 1}, {1, 1}}));
}

TEST_F(SyncRows, AnUnreadableFileIsKeptAsideOnceBeforeItIsReplaced) {
    const QByteArray damaged = scrambled({"1000,=7,=26", "rovinato"});
    write(damaged);
    write("an older copy", QStringLiteral("seduta.saw.errato"));
    SyncRowModel model;
    // The model first holds c from another file, to show that hold() below keeps what the model
    // already has.
    model.append(path(QStringLiteral("other.saw")), c);
    const SyncFileRead read = model.read(path());
    EXPECT_TRUE(read.malformed());
    EXPECT_TRUE(model.unreadable());
    model.hold(read); // a malformed read changes nothing
    EXPECT_EQ(model.records(), QList<SyncRecord>{c});
    // seduta.saw.errato exists already, so the next free keep-aside name is errato2.
    EXPECT_EQ(KeepAsideName(path()), path(QStringLiteral("seduta.saw.errato2")));

    // The replace keeps the damaged file aside before overwriting it. The append after it keeps
    // nothing aside again, so no errato3 appears and the older copy is untouched.
    model.replace(path(), {a});
    model.append(path(), b);
    EXPECT_FALSE(model.unreadable());
    EXPECT_EQ(contents(QStringLiteral("seduta.saw.errato2")), damaged);
    EXPECT_EQ(contents(QStringLiteral("seduta.saw.errato")), QByteArray("an older copy"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("seduta.saw.errato3"))));
    EXPECT_EQ(fileRecords(), (QList<SyncRecord>{a, b}));
}

// takeInOutsideRows returns true only when the file starts with the rows the model wrote and has
// valid rows after them. A changed first row, a bad extra row or a shorter file leaves the model's
// rows as they were.
TEST_F(SyncRows, RowsAppendedFromOutsideAreTakenIn) {
    struct Case {
        const char* name;
        QList<QByteArray> onDisk;
        QList<SyncRecord> held;
    };
    // The model held and wrote "1000,=7,=26" alone.
    const Case cases[] = {
        {"a row more", {"1000,=7,=26", "2000,=28,=40"}, {a, b}},
        {"nothing new", {"1000,=7,=26"}, {a}},
        {"a different start", {"1001,=7,=26", "2000,=28,=40"}, {a}},
        {"a bad row more", {"1000,=7,=26", "rovinato"}, {a}},
        {"fewer rows", {}, {a}},
    };
    for (const Case& t : cases) {
        SyncRowModel model;
        // append writes the file with a alone; write then replaces it with the case's lines.
        model.append(path(), a);
        write(scrambled(t.onDisk));
        EXPECT_EQ(model.takeInOutsideRows(path()), t.held.size() > 1) << t.name;
        EXPECT_EQ(model.records(), t.held) << t.name;
    }

    // Rows dropped in the review stay dropped; the file's new rows join.
    SyncRowModel model;
    // After the review drops a in memory, the model holds b while the file still begins with a and
    // b. c is still taken in and a stays dropped, so rows from outside are found against what the
    // model last wrote, not what it now holds.
    model.replace(path(), {a, b});
    model.setConfirmed(0, false);
    model.dropUnconfirmed();
    write(scrambled({"1000,=7,=26", "2000,=28,=40", "3000,=44,=58"}));
    EXPECT_TRUE(model.takeInOutsideRows(path()));
    EXPECT_EQ(model.records(), (QList<SyncRecord>{b, c}));
}

// setConfirmed signals only a real change on an existing row, so the repeated call on row 0 and
// the call on row 7 send nothing. dropUnconfirmed removes from the highest index down, 1 then 0,
// so each signalled index still names the row listeners last saw. It leaves the file alone until
// save, and a second call finds nothing to drop.
TEST_F(SyncRows, TheReviewDropsUnconfirmedRowsOnlyInMemory) {
    SyncRowModel model;
    model.replace(path(), {a, b, c});
    QList<qsizetype> removed;
    QList<std::pair<qsizetype, bool>> ticks;
    QObject::connect(&model, &SyncRowModel::rowRemoved, [&](qsizetype i) { removed.append(i); });
    QObject::connect(&model, &SyncRowModel::confirmedChanged, [&](qsizetype i, bool on) {
        ticks.append({i, on});
    });
    model.setConfirmed(0, false);
    model.setConfirmed(0, false); // no change, no signal
    model.setConfirmed(2, false);
    model.setConfirmed(2, true);
    model.setConfirmed(1, false);
    model.setConfirmed(7, false); // no such row
    EXPECT_EQ(ticks,
              (QList<std::pair<qsizetype, bool>>{{0, false}, {2, false}, {2, true}, {1, false}}));
    model.dropUnconfirmed();
    EXPECT_EQ(removed, (QList<qsizetype>{1, 0}));
    EXPECT_EQ(model.records(), QList<SyncRecord>{c});
    EXPECT_EQ(fileRecords(), (QList<SyncRecord>{a, b, c}));
    model.dropUnconfirmed();
    EXPECT_EQ(removed.size(), 2);
    model.save(path());
    EXPECT_EQ(fileRecords(), QList<SyncRecord>{c});
}

// Checks live in a side file, RowChecksName(path), keyed by the record itself. Only rows whose
// check is not None are listed, so ReadRowChecks returns b alone here.
TEST_F(SyncRows, ChecksByEarLiveBesideTheFileAndFollowTheRows) {
    SyncRowModel model;
    model.replace(path(), {a, b, c}, {RowCheck::None, RowCheck::Doubtful, RowCheck::None});
    const QByteArray before = contents();
    EXPECT_EQ(ReadRowChecks(path()), (QList<CheckedRecord>{{b, RowCheck::Doubtful}}));

    // A restart reads them back with the rows.
    SyncRowModel again;
    // Reading the sync file back also reads its side file, so checks survive a restart.
    again.hold(again.read(path()));
    ASSERT_EQ(again.size(), 3);
    EXPECT_EQ(again.at(1).check, RowCheck::Doubtful);
    EXPECT_EQ(again.at(0).check, RowCheck::None);

    // A person moves the doubtful row: that one line of the file changes,
    // byte for byte the others stay.
    QList<qsizetype> changed;
    QObject::connect(&again, &SyncRowModel::rowChanged, [&](qsizetype row) { changed << row; });
    // Row 1 is unticked first to show that confirmByEar ticks it again. Moving it to 2300 rewrites
    // that one scrambled line, sends rowChanged(1) and stores its check as Heard under the moved
    // record.
    again.setConfirmed(1, false);
    again.confirmByEar(path(), 1, 2300);
    const SyncRecord moved{2300, 28, 40};
    EXPECT_EQ(fileRecords(), (QList<SyncRecord>{a, moved, c}));
    const QList<QByteArray> oldLines = SplitScrambledLines(before);
    const QList<QByteArray> newLines = SplitScrambledLines(contents());
    ASSERT_EQ(newLines.size(), 3);
    EXPECT_EQ(newLines[0], oldLines[0]);
    EXPECT_NE(newLines[1], oldLines[1]);
    EXPECT_EQ(newLines[2], oldLines[2]);
    EXPECT_EQ(changed, QList<qsizetype>{1});
    EXPECT_TRUE(again.at(1).confirmed);
    EXPECT_EQ(ReadRowChecks(path()), (QList<CheckedRecord>{{moved, RowCheck::Heard}}));

    // Confirmed where it is, a row is not written again; the checks are.
    const QByteArray after = contents();
    // Confirming at the unchanged position leaves the sync file's bytes alone but still records a
    // as Heard.
    again.confirmByEar(path(), 0, a.position);
    EXPECT_EQ(contents(), after);
    EXPECT_EQ(ReadRowChecks(path()),
              (QList<CheckedRecord>{{a, RowCheck::Heard}, {moved, RowCheck::Heard}}));

    // A capture keeps them; a replace with no checks removes the file.
    again.append(path(), {4000, 60, 70});
    // An appended row starts with no check. A replace given no checks deletes the side file.
    EXPECT_EQ(again.at(3).check, RowCheck::None);
    again.replace(path(), {a});
    EXPECT_FALSE(QFile::exists(RowChecksName(path())));
}

// After an automatic sync, a row in doubt that a person ticks in the review
// is confirmed where it is: saved as heard, a later sync keeps it. Rows the
// sync placed with confidence are stored as such, and a tick on a row
// already ticked changes nothing.
TEST_F(SyncRows, ATickInTheReviewConfirmsARowInDoubt) {
    // Row 0 was placed with confidence and is still ticked, so confirmInReview(0) sends no
    // rowChanged. Row 1, in doubt and unticked, becomes ticked and Heard. Row 2 stays unticked and
    // is dropped, so the saved side file lists a as Placed and b as Heard.
    SyncRowModel model;
    model.replace(path(), {a, b, c}, {RowCheck::Placed, RowCheck::Doubtful, RowCheck::Doubtful});
    EXPECT_EQ(ReadRowChecks(path()),
              (QList<CheckedRecord>{
                  {a, RowCheck::Placed}, {b, RowCheck::Doubtful}, {c, RowCheck::Doubtful}}));
    model.setConfirmed(1, false);
    model.setConfirmed(2, false);
    QList<qsizetype> changed;
    QObject::connect(&model, &SyncRowModel::rowChanged, [&](qsizetype row) { changed << row; });
    model.confirmInReview(1);
    model.confirmInReview(0);
    EXPECT_EQ(changed, QList<qsizetype>{1});
    EXPECT_TRUE(model.at(1).confirmed);
    model.dropUnconfirmed();
    model.save(path());
    EXPECT_EQ(ReadRowChecks(path()),
              (QList<CheckedRecord>{{a, RowCheck::Placed}, {b, RowCheck::Heard}}));
    SyncRowModel again;
    again.hold(again.read(path()));
    EXPECT_EQ(again.at(0).check, RowCheck::Placed);
    EXPECT_EQ(again.at(1).check, RowCheck::Heard);
}

// Nothing can be written in a missing directory. confirmByEar throws, and the record, its Doubtful
// check and the file on disk stay as they were.
TEST_F(SyncRows, AFailedConfirmChangesNothing) {
    SyncRowModel model;
    model.replace(path(), {a, b}, {RowCheck::Doubtful, RowCheck::None});
    const QString unwritable = path(QStringLiteral("missing/seduta.saw"));
    EXPECT_THROW(model.confirmByEar(unwritable, 0, 1500), SyncFileError);
    EXPECT_EQ(model.at(0).record, a);
    EXPECT_EQ(model.at(0).check, RowCheck::Doubtful);
    EXPECT_EQ(fileRecords(), (QList<SyncRecord>{a, b}));
}

// While a sync file is replaced its side file holds the checks of the rows
// of both files, so that either file reads with its own; then the new ones
// alone. The aligner's command writes the pair so.
TEST_F(SyncRows, WhileASyncFileIsReplacedItsSideFileReadsRightWithEither) {
    // ChecksOfBoth merges old checks with the new rows' checks. a keeps Doubtful from before,
    // moved takes Heard from after, b is Placed in both, and c, listed in neither, reads as None.
    const SyncRecord moved{1500, 7, 26};
    const QList<CheckedRecord> before{{a, RowCheck::Doubtful}, {b, RowCheck::Placed}};
    const QList<CheckedRecord> after{{moved, RowCheck::Heard}, {b, RowCheck::Placed}};
    const QList<CheckedRecord> both = ChecksOfBoth(before, {moved, b, c}, after);
    EXPECT_EQ(CheckOf(both, a), RowCheck::Doubtful);
    EXPECT_EQ(CheckOf(both, b), RowCheck::Placed);
    EXPECT_EQ(CheckOf(both, moved), RowCheck::Heard);
    EXPECT_EQ(CheckOf(both, c), RowCheck::None);

    // WriteSyncFileWithChecks writes the rows and their side file together. It returns false, with
    // a message in error, when it cannot write.
    ASSERT_TRUE(WriteSyncFileWithChecks(path(), {a, b}, before));
    EXPECT_EQ(fileRecords(), (QList<SyncRecord>{a, b}));
    EXPECT_EQ(ReadRowChecks(path()), before);
    ASSERT_TRUE(WriteSyncFileWithChecks(path(), {moved, b, c}, after));
    EXPECT_EQ(fileRecords(), (QList<SyncRecord>{moved, b, c}));
    EXPECT_EQ(ReadRowChecks(path()), after);
    QString error;
    EXPECT_FALSE(WriteSyncFileWithChecks(path(QStringLiteral("missing/x.saw")), {a}, {}, &error));
    EXPECT_FALSE(error.isEmpty());
}
