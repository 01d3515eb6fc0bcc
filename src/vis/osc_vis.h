#pragma once
// The oscilloscope of the gauge: 257 points of the sample data joined by lines.

#include "vis/Scope.h"

namespace verbalux {

class TOcilloScope : public TScope {
public:
    TOcilloScope(int width, int height);

protected:
    // Joins unit i * step at (x0 + i, cy + deflection) for i = 0..256. The
    // picture's edges clip the trace.
    void Render(QByteArrayView buffer, int cy, int x0) override;
};

} // namespace verbalux
