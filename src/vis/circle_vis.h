#pragma once
// The circle scope of the gauge: a closed figure around a centre whose radius
// follows the sample data.

#include "vis/Scope.h"

namespace verbalux {

class TCircleScope : public TScope {
public:
    TCircleScope(int width, int height);

    int offset() const { return offset_; }
    void setOffset(int offset) { offset_ = offset; }

protected:
    // Radius of unit j: deflection + offset. Joins the points at the angles
    // i / 256 * 6.28 around (cx, cy) for i = 0..254 (unit i * step) and closes
    // the figure on the first unit's radius.
    void Render(QByteArrayView buffer, int cy, int cx) override;

private:
    int offset_ = 30;
};

} // namespace verbalux
