// Number fields and the plain records of the sync and interventions files.

#include "codec/Ansi.h"
#include "codec/Crypt32.h"
#include "codec/Records.h"
#include "codec/ScrambledLineFile.h"
#include "codec/Tracking.h"

#include <gtest/gtest.h>

using namespace verbalux;

// Leading zeros are accepted and dropped, so "00042" gives 42. "2147483648" shows that values past
// 32 bits are kept. "9223372036854775808" is INT64_MAX plus one and is refused, as are a sign, a
// space, a letter or an empty field.
TEST(Records, DecimalFieldsMustBeDigitsThatFitSigned64Bits) {
    struct Case {
        QByteArray text;
        std::optional<int64_t> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"00042", 42},
        {"2147483648", 2147483648LL},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1a", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDecimalInt64(c.text), c.value) << c.text.constData();
}

TEST(Records, SyncRecordRoundTripAndMalformedLines) {
    // A sync record is three decimal fields joined by ",=". Parsing takes leading zeros and a
    // position past 32 bits: "036000000000" reads as 36000000000.
    const SyncRecord r{83456, 1200, 1262};
    EXPECT_EQ(FormatSyncRecord(r), QByteArray("83456,=1200,=1262"));
    EXPECT_EQ(ParseSyncRecord("83456,=1200,=1262"), r);
    EXPECT_EQ(ParseSyncRecord("036000000000,=0,=003"), (SyncRecord{36000000000LL, 0, 3}));
    // Refused: two or four fields, an empty field, a sign, a space, plain commas and an empty
    // line.
    for (const char* bad :
         {"1,=2", "1,=2,=3,=4", ",=2,=3", "1,=,=3", "1,=2,=", "-1,=2,=3", "1 ,=2,=3", "1,2,3", ""})
        EXPECT_FALSE(ParseSyncRecord(bad).has_value()) << bad;
}

// Only the first ", " splits number from label, so "5, a, b, c" keeps "a, b, c". A 150-byte label
// is cut to its first 100 bytes.
TEST(Records, InterventionSplitsAtFirstCommaSpaceAndKeeps100Bytes) {
    EXPECT_EQ(ParseInterventionRecord("120, Relatore 00:00:03"),
              (InterventionRecord{120, "Relatore 00:00:03"}));
    EXPECT_EQ(ParseInterventionRecord("5, a, b, c"), (InterventionRecord{5, "a, b, c"}));
    EXPECT_EQ(ParseInterventionRecord("7, " + QByteArray(150, 'x'))->label, QByteArray(100, 'x'));
    for (const char* bad : {"120 , x", ", x", "-5, x", "12", "1,x"})
        EXPECT_FALSE(ParseInterventionRecord(bad).has_value()) << bad;
}

// Found by fuzzing the sync file: a row at the largest position the format
// holds, taken to an audio recording's tracking units, overflowed.
TEST(Records, TrackingPositionsBeyond64BitsStayBeyondEveryIntervention) {
    // Audio positions are multiplied by the rate and saturate instead of wrapping. INT64_MAX /
    // 44100 + 1 times 44100 exceeds INT64_MAX and gives INT64_MAX, and INT64_MIN / 2 times 3 gives
    // INT64_MIN. INT64_MAX / 44100 times 44100 fits and is exact.
    EXPECT_EQ(TrackingPosition(INT64_MAX, false, 48000), INT64_MAX);
    EXPECT_EQ(TrackingPosition(INT64_MAX / 44100 + 1, false, 44100), INT64_MAX);
    EXPECT_EQ(TrackingPosition(INT64_MIN / 2, false, 3), INT64_MIN);
    EXPECT_EQ(TrackingPosition(INT64_MAX / 44100, false, 44100), INT64_MAX / 44100 * 44100);
    EXPECT_EQ(TrackingPosition(INT64_MAX, true, 48000), INT64_MAX);
    const QList<int64_t> times{0, 132300000, INT64_MAX - 1};
    // The saturated position INT64_MAX lies past the last time, INT64_MAX - 1, so the last
    // intervention, index 2, is current.
    EXPECT_EQ(CurrentIntervention(times, TrackingPosition(INT64_MAX, false, 44100)), 2);
}

TEST(Ansi, Windows1252RoundTrip) {
    const QString text = QStringLiteral("Verrà chiuso \u20AC \u201Cok\u201D");
    EXPECT_EQ(AnsiToQString(QStringToAnsi(text)), text);
    EXPECT_EQ(QStringToAnsi(QStringLiteral("\u20AC")), QByteArray("\x80"));
    EXPECT_EQ(QStringToAnsi(QStringLiteral("\U0001F600")), QByteArray("??"));
}

TEST(Records, SyncRowsAreAlwaysStoredSoTheyReadBack) {
    // About one row in four thousand scrambles into a form with CR LF in it,
    // which would split the row in two and make the whole file unreadable.
    int found = 0;
    // Looks for rows whose plain scramble is unstorable. The 200000 bound ends the loop even if
    // fewer than three turn up, and the count check then fails.
    for (int64_t i = 0; i < 200000 && found < 3; ++i) {
        const SyncRecord r{i * 37, i, i + 40};
        if (UnstorableReason(ScrambleLine(FormatSyncRecord(r), kSyncFileKey)).isEmpty())
            continue;
        ++found;
        const QByteArray stored = ScrambleSyncRecord(r);
        EXPECT_TRUE(UnstorableReason(stored).isEmpty());
        // The stored form plus CR LF must split back into exactly one line.
        const QList<QByteArray> read = SplitScrambledLines(stored + "\r\n");
        ASSERT_EQ(read.size(), 1);
        EXPECT_EQ(ParseSyncRecord(UnscrambleLine(read[0], kSyncFileKey)), r);
    }
    EXPECT_EQ(found, 3);
    // A storable row is written exactly as formatted.
    const SyncRecord plain{83456, 1200, 1262};
    EXPECT_EQ(UnscrambleLine(ScrambleSyncRecord(plain), kSyncFileKey),
              QByteArray("83456,=1200,=1262"));
}
