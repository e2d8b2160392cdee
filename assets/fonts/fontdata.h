// The font data compiled into the program; generated at build time from the files beside this
// header (see CMakeLists.txt here). No font is read from a file at run time.
#pragma once

#include <cstddef>

namespace gfx {

// The 8 x 8 bitmap font: 256 glyphs of eight rows, top row first, bit 7 the leftmost pixel.
extern const unsigned char bitmapfont[256][8];

// The stroked font TRIP as one byte image, for registerfarbgifont:
//   0   "TRIP"                     name and signature
//   4   format version             1
//   5   first code, 6 last code    the codes the table covers
//   7   capital height, in font units
//   8   pixel steps a capital spans at 1:1
//   9   0
//   10  image size in bytes, 32 bits little-endian
//   14  one entry per code: 16-bit little-endian offset of its strokes from the start of the
//       stroke data, then its advance width in font units (a byte)
//   ..  stroke data: per glyph a list of (op, x, y) byte triples ending with op 0; op 1 moves
//       the pen, op 2 draws to the point. x counts from the glyph's left edge, y from the
//       baseline downwards (signed bytes).
extern const unsigned char tripfontimage[];
extern const std::size_t tripfontimagesize;

}  // namespace gfx
