/*
 * Decodes stereo units into sums and scales them to pixel deflections. Each Draw runs the
 * subclass's Render on the scope's own picture, then copies that picture to a paint box or an
 * image.
 */
#include "vis/Scope.h"

#include "vis/Canvas.h"
#include "widgets/PaintBox.h"

#include <cmath>
#include <cstdint>

namespace verbalux {

int SampleSum(QByteArrayView data, int index) {
    const qsizetype at = qsizetype(index) * 4;
    // A negative index, or a unit cut short by the end of the data, reads as silence.
    if (index < 0 || at + 4 > data.size())
        return 0;
    const auto* p = reinterpret_cast<const uint8_t*>(data.data()) + at;
    const auto a = static_cast<int16_t>(uint16_t(p[0] | (p[1] << 8)));
    const auto b = static_cast<int16_t>(uint16_t(p[2] | (p[3] << 8)));
    return a + b;
}

int ScopeDeflection(int sum, int amplitude) {
    // With amplitude 50, a sum of 65534 gives 24.999, which truncates to 24.
    return static_cast<int>(std::trunc(sum / 131070.0 * amplitude));
}

TScope::TScope(int width, int height, int amplitude)
    : picture_(width, height, QImage::Format_RGB32), amplitude_(amplitude) {
    picture_.fill(back_);
}

void TScope::Draw(PaintBox& dc, QByteArrayView buffer, int cy, int x) {
    Render(buffer, cy, x);
    dc.drawImage(0, 0, picture_);
}

void TScope::Draw(QImage& dc, QByteArrayView buffer, int cy, int x) {
    Render(buffer, cy, x);
    CopyPixels(dc, 0, 0, picture_);
}

} // namespace verbalux
