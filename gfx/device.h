// Inside the graphics device: what its parts (drawing, text, start-up) share.
#pragma once

namespace gfx {

// One pixel in the given colour; nothing outside the screen.
void plot(int x, int y, int colour);
// A solid one-pixel line in the given colour, both end points drawn, clipped to the screen.
void plotline(int x1, int y1, int x2, int y2, int colour);

// The settings initgraph starts from: colour 15, solid one-pixel lines, solid fill in
// colour 15, current position (0, 0).
void resetdrawing();
// Font 0 at its normal size, user char size 1:1, justification left and top.
void resettext();

// The stroked font TRIP as an image in memory, for registerfarbgifont.
extern const unsigned char tripfontimage[];

}  // namespace gfx
