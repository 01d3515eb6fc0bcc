/*
 * Draws the oscilloscope: each render clears the picture, then joins the deflections of 257
 * consecutive units one pixel apart, starting at x0.
 */
#include "vis/osc_vis.h"

#include "vis/Canvas.h"

namespace verbalux {

TOcilloScope::TOcilloScope(int width, int height) : TScope(width, height, 50) {
    step_ = 1;
}

void TOcilloScope::Render(QByteArrayView buffer, int cy, int x0) {
    auto v = [&](int unit) { return ScopeDeflection(SampleSum(buffer, unit), amplitude_); };
    Canvas c(picture_);
    c.fill(back_);
    c.setPen(line_);
    c.moveTo(x0, cy + v(0));
    for (int i = 1; i <= 256; ++i)
        c.lineTo(x0 + i, cy + v(i * step_));
}

} // namespace verbalux
