// The two primitives every screen is built from: bevelled panels and embossed text.
#pragma once

namespace gfx {

// A filled rectangle w x h at (x, y) with depth rings of bevel; style 0 sunken, 1 raised.
void drawpanel(int x, int y, int w, int h, int fill, int style, int depth);

// A text with one diagonal copy behind it, white or black, offset pixels away.
void embosstext(int x, int y, const char* text, int colour, int raised, int offset);

}  // namespace gfx
