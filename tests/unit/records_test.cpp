// Number fields and the plain records of the sync and interventions files.

#include "codec/Ansi.h"
#include "codec/Records.h"

#include <gtest/gtest.h>

using namespace verbalux;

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
    const SyncRecord r{83456, 1200, 1262};
    EXPECT_EQ(FormatSyncRecord(r), QByteArray("83456,=1200,=1262"));
    EXPECT_EQ(ParseSyncRecord("83456,=1200,=1262"), r);
    EXPECT_EQ(ParseSyncRecord("036000000000,=0,=003"), (SyncRecord{36000000000LL, 0, 3}));
    for (const char* bad :
         {"1,=2", "1,=2,=3,=4", ",=2,=3", "1,=,=3", "1,=2,=", "-1,=2,=3", "1 ,=2,=3", "1,2,3", ""})
        EXPECT_FALSE(ParseSyncRecord(bad).has_value()) << bad;
}

TEST(Records, InterventionSplitsAtFirstCommaSpaceAndKeeps100Bytes) {
    EXPECT_EQ(ParseInterventionRecord("120, Relatore 00:00:03"),
              (InterventionRecord{120, "Relatore 00:00:03"}));
    EXPECT_EQ(ParseInterventionRecord("5, a, b, c"), (InterventionRecord{5, "a, b, c"}));
    EXPECT_EQ(ParseInterventionRecord("7, " + QByteArray(150, 'x'))->label, QByteArray(100, 'x'));
    for (const char* bad : {"120 , x", ", x", "-5, x", "12", "1,x"})
        EXPECT_FALSE(ParseInterventionRecord(bad).has_value()) << bad;
}

TEST(Ansi, Windows1252RoundTrip) {
    const QString text = QStringLiteral("Verrà chiuso \u20AC \u201Cok\u201D");
    EXPECT_EQ(AnsiToQString(QStringToAnsi(text)), text);
    EXPECT_EQ(QStringToAnsi(QStringLiteral("\u20AC")), QByteArray("\x80"));
    EXPECT_EQ(QStringToAnsi(QStringLiteral("\U0001F600")), QByteArray("??"));
}
