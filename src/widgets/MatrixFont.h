#pragma once
// The dot-matrix glyphs of LedMatrix: 7 x 13 dots, generated from the X11
// misc-fixed 7x13 font by scripts/gen_matrix_font.py.

#include <cstdint>

namespace verbalux {

struct MatrixGlyph {
    uint16_t codePoint;
    // 13 rows from the top; bit 6 is the leftmost dot, bit 0 the rightmost.
    uint8_t rows[13];
};

// Sorted by code point: printable Latin-1 and the extra characters of Windows-1252.
extern const MatrixGlyph kMatrixFont[];
extern const int kMatrixFontSize;

// The glyph of a character; '?' for one the table lacks.
const MatrixGlyph& FindMatrixGlyph(char16_t ch);

} // namespace verbalux
