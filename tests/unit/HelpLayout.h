#pragma once
// How a help text is laid out: no line wider than 80 columns, and in each
// block of entries ("  --doc DOCUMENTO  la trascrizione...") every
// description, and every line that goes on with one, starts in one column.

#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

namespace verbalux::helptest {

inline void ExpectAlignedHelp(const QString& help) {
    static const QRegularExpression entry(QStringLiteral(R"(^  (\S+(?: \S+)*)  +(\S))"));
    static const QRegularExpression text(QStringLiteral(R"(\S)"));
    qsizetype column = -1;
    for (const QString& line : help.split(QLatin1Char('\n'))) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_LE(line.size(), 80);
        const qsizetype start = line.indexOf(text);
        if (start < 2) {
            column = -1; // an empty line or a heading ends the block
            continue;
        }
        const QRegularExpressionMatch m = entry.match(line);
        if (start == 2 && m.hasMatch()) {
            if (column < 0)
                column = m.capturedStart(2);
            EXPECT_EQ(m.capturedStart(2), column) << "the descriptions of a block start together";
        } else if (start > 2 && column >= 0) {
            EXPECT_EQ(start, column) << "a description goes on in its column";
        }
    }
}

} // namespace verbalux::helptest
