#include "sync/Capture.h"

#include <QRegularExpression>

namespace verbalux {

namespace {

// Leading and trailing characters up to U+0020 removed.
QString TrimControls(const QString& text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from).unicode() <= 0x20)
        ++from;
    while (to > from && text.at(to - 1).unicode() <= 0x20)
        --to;
    return text.mid(from, to - from);
}

bool IsEmptyLine(const SelectionReport& report) {
    if (!TrimControls(report.text).isEmpty())
        return false;
    const bool caret = report.range.start == report.range.end;
    if (!caret || !(report.text == QStringLiteral(" ") || report.text == QStringLiteral("\t")) ||
        !report.textAhead)
        return true;
    // An insertion point reads the character after it: before a space or a
    // tab (or a picture ahead of one) the line is empty only when nothing
    // else follows in its paragraph.
    const QString rest = report.textAhead();
    static const QRegularExpression lineEnd(QStringLiteral("[\\n\\r\\v\\f\\x07]"));
    return TrimControls(rest.left(rest.indexOf(lineEnd))).isEmpty();
}

} // namespace

CaptureDecision DecideCapture(const CaptureState& state, const SelectionReport& report,
                              bool indicatorActive) {
    const WordRange range = report.range;
    CaptureDecision d;
    d.next = state;
    d.next.lastReport = range;
    const bool atRest = range.start == range.end && state.lastReport == range;
    const std::vector<WordCommand> nextLine{WordCommand::GoToNextLine, WordCommand::GoToLineStart};
    if (IsEmptyLine(report)) {
        // An empty line is skipped; at the end of the document the caret stays
        // where it is, and asking again would go on for ever.
        if (!atRest)
            d.moves = nextLine;
        return d;
    }
    // Only the main text is synced: a line in a header, a footer or a
    // footnote records nothing, and the caret goes on as after a capture.
    if (!report.inMainStory) {
        if (state.requested) {
            d.next.requested = false;
            d.moves = nextLine;
        }
        return d;
    }
    if (state.lastCaptured == range || range.end - range.start <= 2)
        d.next.requested = false;
    if (indicatorActive) {
        d.placeIndicator = true;
        if (!atRest)
            d.moves.push_back(WordCommand::GoToLineStart);
    }
    if (!d.next.requested)
        return d;
    d.next.requested = false;
    d.capture = range;
    d.moves.insert(d.moves.end(), nextLine.begin(), nextLine.end());
    d.next.lastCaptured = range;
    return d;
}

} // namespace verbalux
