#pragma once
// A few seconds of a recording's sound around a row's mark: the waveform from
// its peaks, the row's mark, its neighbours' marks and the texts of their
// lines. The mark follows the mouse while a button is held on the picture.
// The widget paints its own dark ground and nothing else.

#include "check/MarkLabels.h"
#include "check/Waveform.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace verbalux {

class WaveformView : public QWidget {
    Q_OBJECT
public:
    // The stretch of recording shown around a mark at least; it widens to
    // show the neighbours' marks up to kReachMs away.
    static constexpr int64_t kSpanMs = 6000;
    static constexpr int64_t kReachMs = 8000;

    struct Mark {
        int64_t ms = 0;
        QString text;
    };

    explicit WaveformView(QWidget* parent = nullptr);

    // The recording's peaks; none: `message` is shown in their place.
    void setPeaks(std::shared_ptr<const check::Peaks> peaks);
    void setMessage(const QString& message);
    // A row to show around its mark, with its neighbours' marks.
    void showRow(const Mark& mark, const std::vector<Mark>& neighbours);
    // The row's mark moved; the view follows only when it leaves the picture.
    void setMark(int64_t ms);
    // Where the recording plays, drawn as a thin line; -1: nowhere.
    void setPlaying(int64_t ms);
    int64_t playing() const { return playingMs_; }

    check::View view() const;
    // The pixels at the top that hold the texts, above the marks' lines, and
    // where the texts go (the neighbours' in the order showRow had them).
    int textBand() const;
    check::MarkLabels labels() const;
    int64_t mark() const { return mark_.ms; }
    QString message() const { return message_; }
    bool hasPeaks() const { return peaks_ != nullptr; }

    static QColor markColour();
    static QColor neighbourColour();
    static QColor playingColour();

signals:
    // The user moved the mark to `ms` with the mouse.
    void markDragged(int64_t ms);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void centreOn(int64_t ms);

    std::shared_ptr<const check::Peaks> peaks_;
    QString message_;
    Mark mark_;
    std::vector<Mark> neighbours_;
    int64_t fromMs_ = 0;
    int64_t spanMs_ = kSpanMs;
    int64_t playingMs_ = -1;
};

} // namespace verbalux
