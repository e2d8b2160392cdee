// The two fonts of the graphics device.
//
// Font 0 is the 8 x 8 bitmap font, always at its normal size. Font 1 is the stroked font
// TRIP, usable once registerfarbgifont has accepted its image; it is always drawn at the user
// char size of setusercharsize (1:1 draws a capital 25 pixels high). Text is always
// horizontal.
//
// Until font 1 is registered, settextstyle(1, ...) reports grfontnotfound (-8, "TRIP.CHR")
// through graphresult and selects font 0, so the text still shows in the bitmap font.
#pragma once

namespace gfx {

// The font settextstyle selected last (0 or 1).
int currentfont();
// Forgets the registered stroked font, as in a fresh process.
void resetfonts();

}  // namespace gfx
