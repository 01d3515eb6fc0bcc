#pragma once
// What the two scopes of the gauge share: their picture and colours, and how
// they read sample data.
//
// Sample data is a run of 32-bit units, each holding two signed 16-bit values
// (little-endian), a in the low half and b in the high half: the left and the
// right sample of one stereo frame. A scope uses the sum a + b of a unit.

#include <QByteArrayView>
#include <QImage>

namespace verbalux {

class PaintBox;

// a + b of unit `index`; units beyond the end of the data count as silence.
int SampleSum(QByteArrayView data, int index);

// trunc(sum / 131070 * amplitude), toward zero. In double precision this
// truncates exactly as 80-bit extended arithmetic does, for every sum of two
// 16-bit values and every amplitude up to 100 (the tests check them all).
int ScopeDeflection(int sum, int amplitude);

class TScope {
public:
    TScope(int width, int height, int amplitude);
    virtual ~TScope() = default;

    int amplitude() const { return amplitude_; }
    void setAmplitude(int amplitude) { amplitude_ = amplitude; }
    int step() const { return step_; }
    QRgb backColor() const { return back_; }
    QRgb lineColor() const { return line_; }
    const QImage& picture() const { return picture_; }

    // Composes the picture from the sample data on a cleared picture, then
    // copies it to (0, 0) of the target with its own size. x is the trace's
    // left end or the figure's centre.
    void Draw(PaintBox& dc, QByteArrayView buffer, int cy, int x);
    void Draw(QImage& dc, QByteArrayView buffer, int cy, int x);

protected:
    virtual void Render(QByteArrayView buffer, int cy, int x) = 0;

    QImage picture_;
    int amplitude_;
    int step_ = 1;
    QRgb back_ = qRgb(0, 0, 0);
    QRgb line_ = qRgb(255, 255, 255);
};

} // namespace verbalux
