/*
 * Parses exported CSV and EAF bytes back into rows and annotations, checking them with GoogleTest
 * as it goes, so a malformed export fails the calling test while the parse still returns what it
 * read. ReadCsv walks the characters with a single quoted flag. ReadEaf streams the XML and keeps
 * time slots, the current tier and the pending slot references as state across elements, so each
 * annotation value resolves against slots declared before it.
 */
#pragma once
// Exported files read back as other programs read them: CSV as a spreadsheet
// does (RFC 4180 with ';'), EAF as an annotation tool does.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <vector>

namespace verbalux::testsupport {

// RFC 4180 with ';' between fields, as a spreadsheet reads it.
inline std::vector<QStringList> ReadCsv(const QByteArray& bytes) {
    // A leading byte-order mark is dropped so that it does not become part of the first field.
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote adds one literal quote; a single quote closes the
            // quoting, and any characters after it still join the same field.
            if (ch == QLatin1Char('"') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('"')) {
                field += ch;
                ++i;
            } else if (ch == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == QLatin1Char(';')) {
            row << field;
            field.clear();
        } else if (ch == QLatin1Char('\r') && i + 1 < text.size() &&
                   text.at(i + 1) == QLatin1Char('\n')) {
            row << field;
            field.clear();
            rows.push_back(row);
            row.clear();
            ++i;
        } else {
            field += ch;
        }
    }
    // Text that does not end in CR LF leaves a field or row behind; it is dropped from the result
    // and the failure is recorded. Empty input gives no rows and passes.
    EXPECT_TRUE(field.isEmpty() && row.isEmpty()) << "the last record has no line end";
    return rows;
}

struct EafAnnotation {
    QString tier;
    int64_t start;
    int64_t end;
    QString text;
    bool operator==(const EafAnnotation&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const EafAnnotation& a) {
    return os << "{" << a.tier.toStdString() << ", " << a.start << "-" << a.end << ", "
              << a.text.toStdString() << "}";
}

struct EafFile {
    QString relativeMedia;
    QString mediaUrl;
    QStringList tiers;
    std::vector<EafAnnotation> annotations;
};

// A TIER sets the tier for the annotations that follow it. ALIGNABLE_ANNOTATION keeps its two slot
// ids until its ANNOTATION_VALUE arrives. An undeclared id fails the check, and operator[] then
// inserts it with time 0.
inline EafFile ReadEaf(const QByteArray& bytes) {
    EafFile out;
    std::map<QString, int64_t> timeSlots;
    QXmlStreamReader xml(bytes);
    QString tier;
    QString ref1, ref2;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("MEDIA_DESCRIPTOR")) {
            out.relativeMedia = a.value(QLatin1String("RELATIVE_MEDIA_URL")).toString();
            out.mediaUrl = a.value(QLatin1String("MEDIA_URL")).toString();
        } else if (xml.name() == QLatin1String("TIME_SLOT")) {
            timeSlots[a.value(QLatin1String("TIME_SLOT_ID")).toString()] =
                a.value(QLatin1String("TIME_VALUE")).toLongLong();
        } else if (xml.name() == QLatin1String("TIER")) {
            tier = a.value(QLatin1String("TIER_ID")).toString();
            out.tiers << tier;
        } else if (xml.name() == QLatin1String("ALIGNABLE_ANNOTATION")) {
            ref1 = a.value(QLatin1String("TIME_SLOT_REF1")).toString();
            ref2 = a.value(QLatin1String("TIME_SLOT_REF2")).toString();
        } else if (xml.name() == QLatin1String("ANNOTATION_VALUE")) {
            EXPECT_TRUE(timeSlots.count(ref1) && timeSlots.count(ref2)) << "undeclared time slot";
            out.annotations.push_back(
                {tier, timeSlots[ref1], timeSlots[ref2], xml.readElementText()});
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

} // namespace verbalux::testsupport
