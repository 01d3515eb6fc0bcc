#pragma once
// The oscilloscope of the gauge: 257 points of the sample data joined by lines.

#include "vis/Scope.h"

namespace verbalux {

class TOcilloScope : public TScope {
public:
    TOcilloScope(int width, int height);

    // Draws unit i * step at x0 + i for i = 0..256, cy + deflection high, on a
    // cleared picture, and copies the picture to the target at (0, 0). The
    // picture's edges clip the trace.
    void Draw(PaintBox& dc, QByteArrayView buffer, int cy, int x0);
    void Draw(QImage& dc, QByteArrayView buffer, int cy, int x0);

private:
    void Render(QByteArrayView buffer, int cy, int x0);
};

} // namespace verbalux
