#include "vis/circle_vis.h"

#include "vis/Canvas.h"

#include <cmath>

namespace verbalux {

TCircleScope::TCircleScope(int width, int height) : TScope(width, height, 30) {
    step_ = 2;
}

void TCircleScope::Render(QByteArrayView buffer, int cy, int cx) {
    auto radius = [&](int unit) {
        return ScopeDeflection(SampleSum(buffer, unit), amplitude_) + offset_;
    };
    Canvas c(picture_);
    c.fill(back_);
    c.setPen(line_);
    const int r0 = radius(0);
    c.moveTo(cx, cy + r0);
    for (int i = 1; i <= 254; ++i) {
        // 6.28 rather than 2 pi, and the angle held in single precision: the
        // figure stops a little short of a full turn before it is closed.
        const float t = static_cast<float>(i) / 256.0f * 6.28f;
        const int r = radius(i * step_);
        c.lineTo(cx + static_cast<int>(std::trunc(std::sin(double(t)) * r)),
                 cy + static_cast<int>(std::trunc(std::cos(double(t)) * r)));
    }
    c.lineTo(cx, cy + r0);
}

} // namespace verbalux
