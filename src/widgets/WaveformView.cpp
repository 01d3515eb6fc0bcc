/*
 * Paints a stretch of recording, fromMs_ for spanMs_ milliseconds mapped onto the widget's width
 * through check::View: second ticks, waveform columns from the peaks (or the message when there
 * are none), the playing line, the marks' lines and the texts placed by check::PlaceMarkLabels.
 * showRow chooses the stretch around a row and its neighbours; setMark keeps it while the mark
 * stays inside the middle eight tenths and otherwise recentres. Left-button presses and drags only
 * emit markDragged with the time under the pointer; the mark moves when the owner calls setMark.
 */
#include "widgets/WaveformView.h"

#include "check/MarkLabels.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace verbalux {

namespace {

// The palette; the mark, neighbour and playing colours are also given out by the static getters so
// other widgets can match them.
const QColor kGround(24, 28, 34);
const QColor kWave(120, 200, 160);
const QColor kAxis(70, 80, 90);
const QColor kText(235, 235, 235);
const QColor kMark(255, 80, 70);
const QColor kNeighbour(240, 200, 60);
const QColor kPlaying(120, 170, 255);

// Minutes and zero-padded seconds, negatives shown as 0: 125,400 ms gives 125 s, shown as "2:05".
QString Seconds(int64_t ms) {
    const int64_t s = std::max<int64_t>(ms, 0) / 1000;
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// A row beyond the picture's edge, told by its time.
QString EdgeText(const WaveformView::Mark& m, bool before) {
    return before ? QStringLiteral("◀ ") + Seconds(m.ms) : Seconds(m.ms) + QStringLiteral(" ▶");
}

} // namespace

WaveformView::WaveformView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("WaveformView"));
    setMinimumSize(480, 160);
    setCursor(Qt::SizeHorCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor WaveformView::markColour() {
    return kMark;
}

QColor WaveformView::neighbourColour() {
    return kNeighbour;
}

QColor WaveformView::playingColour() {
    return kPlaying;
}

void WaveformView::setPlaying(int64_t ms) {
    // The same time again causes no repaint.
    if (ms == playingMs_)
        return;
    playingMs_ = ms;
    update();
}

void WaveformView::setPeaks(std::shared_ptr<const check::Peaks> peaks) {
    peaks_ = std::move(peaks);
    // The message is cleared only when peaks arrive; null peaks keep whatever message was set.
    if (peaks_)
        message_.clear();
    update();
}

void WaveformView::setMessage(const QString& message) {
    message_ = message;
    update();
}

void WaveformView::showRow(const Mark& mark, const std::vector<Mark>& neighbours) {
    mark_ = mark;
    neighbours_ = neighbours;
    // Example: mark at 20,000 with neighbours at 14,000 and 29,000. The first is 6,000 away
    // (within kReachMs) and pulls left to 13,500; the second is 9,000 away and is ignored, so
    // right stays 23,000 and the span is 9,500.
    int64_t left = mark.ms - kSpanMs / 2, right = mark.ms + kSpanMs / 2;
    constexpr int64_t kMargin = 500;
    for (const Mark& m : neighbours) {
        if (m.ms < mark.ms && mark.ms - m.ms <= kReachMs)
            left = std::min(left, m.ms - kMargin);
        if (m.ms > mark.ms && m.ms - mark.ms <= kReachMs)
            right = std::max(right, m.ms + kMargin);
    }
    fromMs_ = left;
    // The span only ever widens from kSpanMs, so it stays at least 6,000 and never zero.
    spanMs_ = right - left;
    update();
}

void WaveformView::setMark(int64_t ms) {
    mark_.ms = ms;
    const check::View v = view();
    const int x = check::MsToPixel(v, ms);
    // With a width of 800 the mark may move between pixels 80 and 720 without the view moving.
    if (x < width() / 10 || x > width() * 9 / 10)
        centreOn(ms);
    else
        update();
}

void WaveformView::centreOn(int64_t ms) {
    // Keeps the span; fromMs_ may go below zero, where no ticks are drawn.
    fromMs_ = ms - spanMs_ / 2;
    update();
}

check::View WaveformView::view() const {
    // The width is at least 1 even before the widget is laid out.
    return {fromMs_, spanMs_, std::max(1, width())};
}

// Each neighbour is measured with its own text and with the edge text, whose arrow points left
// when it lies left of the picture; the results keep neighbours_' order.
check::MarkLabels WaveformView::labels() const {
    const QFontMetrics fm(font());
    const check::View v = view();
    std::vector<check::NeighbourLabel> wanted;
    for (const Mark& m : neighbours_) {
        const int x = check::MsToPixel(v, m.ms);
        wanted.push_back(
            {x, fm.horizontalAdvance(m.text), fm.horizontalAdvance(EdgeText(m, x < 0))});
    }
    return check::PlaceMarkLabels(width(), check::MsToPixel(v, mark_.ms),
                                  fm.horizontalAdvance(mark_.text), wanted);
}

int WaveformView::textBand() const {
    // Room for two text lines plus 6 pixels of spacing.
    return 2 * fontMetrics().height() + 6;
}

void WaveformView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kGround);
    const check::View v = view();
    // The bottom 16 pixels hold the tick times.
    const int top = textBand(), bottom = height() - 16;
    const int mid = (top + bottom) / 2, half = (bottom - top) / 2;
    p.setPen(kAxis);
    p.drawLine(0, mid, width(), mid);
    // A tick and its time every second.
    p.setPen(kAxis);
    // First whole second at or after the later of fromMs and 0: from 13,500 the ticks start at
    // 14,000.
    for (int64_t s = (std::max<int64_t>(v.fromMs, 0) + 999) / 1000 * 1000; s < v.fromMs + v.spanMs;
         s += 1000) {
        const int x = check::MsToPixel(v, s);
        p.drawLine(x, bottom, x, bottom + 4);
        p.drawText(x + 2, height() - 3, Seconds(s));
    }
    if (peaks_) {
        p.setPen(kWave);
        const std::vector<check::Column> columns = check::PeakColumns(*peaks_, v);
        // One column per pixel, so the index is the x coordinate.
        for (int x = 0; x < int(columns.size()); ++x) {
            const check::Column& c = columns[size_t(x)];
            // Columns without sound are left as ground.
            if (!c.sound)
                continue;
            // Clamped to -1..1 so peaks never leave the band; higher values go up the screen.
            const int y1 = mid - int(std::clamp(c.high, -1.f, 1.f) * half);
            const int y2 = mid - int(std::clamp(c.low, -1.f, 1.f) * half);
            // If low comes out above high, the line shrinks to a point at the high end.
            p.drawLine(x, y1, x, std::max(y1, y2));
        }
    } else {
        p.setPen(kText);
        p.drawText(rect().adjusted(8, top, -8, -16), Qt::AlignCenter | Qt::TextWordWrap, message_);
    }
    // A negative time means nothing is playing, so no line is drawn.
    if (playingMs_ >= 0) {
        const int x = check::MsToPixel(v, playingMs_);
        p.setPen(kPlaying);
        p.drawLine(x, top, x, bottom);
    }
    // The marks' lines below the texts, the row's own on top.
    const auto drawMark = [&](const Mark& m, const QColor& colour, Qt::PenStyle style) {
        const int x = check::MsToPixel(v, m.ms);
        // Two pixels of slack keep a line that sits right on an edge visible.
        if (x < -2 || x > width() + 2)
            return;
        // The row's own mark is 2 pixels solid; neighbours are 1 pixel dashed.
        p.setPen(QPen(colour, style == Qt::SolidLine ? 2 : 1, style));
        p.drawLine(x, top, x, bottom);
    };
    for (const Mark& m : neighbours_)
        drawMark(m, kNeighbour, Qt::DashLine);
    drawMark(mark_, kMark, Qt::SolidLine);

    // The texts: the row's on the first line, its neighbours' on the second,
    // with the nearest row beyond each edge told by its time.
    const QFontMetrics fm(font());
    const check::MarkLabels placed = labels();
    const int firstLine = 2 + fm.ascent(), secondLine = firstLine + fm.height() + 2;
    // A text given all its width is drawn whole (eliding to the very width it
    // measures would cut it).
    const auto draw = [&](const check::LabelPlace& place, const QString& text, int baseline) {
        // A place with no width gets no text.
        if (place.width <= 0)
            return;
        p.drawText(place.left, baseline,
                   fm.horizontalAdvance(text) <= place.width
                       ? text
                       : fm.elidedText(text, Qt::ElideRight, place.width));
    };
    p.setPen(kText);
    draw(placed.row, mark_.text, firstLine);
    p.setPen(kNeighbour);
    // placed.neighbours is indexed like neighbours_, since labels() built it in that order.
    for (size_t i = 0; i < neighbours_.size(); ++i)
        draw(placed.neighbours[i], neighbours_[i].text, secondLine);
    // before and after are neighbour indices, negative when there is no such row.
    if (placed.before >= 0)
        draw(placed.beforePlace, EdgeText(neighbours_[size_t(placed.before)], true), secondLine);
    if (placed.after >= 0)
        draw(placed.afterPlace, EdgeText(neighbours_[size_t(placed.after)], false), secondLine);
}

void WaveformView::mousePressEvent(QMouseEvent* event) {
    // Only reports the time; the mark itself is not moved here.
    if (event->button() == Qt::LeftButton)
        emit markDragged(check::PixelToMs(view(), int(event->position().x())));
}

void WaveformView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        emit markDragged(check::PixelToMs(view(), int(event->position().x())));
}

} // namespace verbalux
