// Inside the graphics device: what its parts (drawing, text, start-up) share.
#pragma once

#include <array>
#include <string_view>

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

// Records a failure for graphresult. file names the driver or font file that the messages of
// codes -3, -4, -8 and -13 mention (e.g. "TRIP.CHR").
void seterror(int code, std::string_view file = {});

// A device driver as the library holds it: no code, only what it can show. Drivers are
// registered from such images; a driver is never read from a file.
struct DriverMode {
  int width;
  int height;
  int colours;
};

struct DriverImage {
  char signature[8];  // driversignature: tells a driver image from any other memory
  char name[9];       // the name installuserdriver knows it by, upper case
  int major;          // image format version: the library reads 2.x
  int minor;
  int modecount;  // modes[0 .. modecount - 1]
  std::array<DriverMode, 8> modes;
};

inline constexpr char driversignature[8] = "lsBGIdv";

// Mode 2 of each is 640 x 480.
extern const DriverImage svga256image;  // SVGA256 2.25: 256 colours
extern const DriverImage egavgaimage;   // EGAVGA 2.00: 16 colours

// Forgets installed drivers and registered images: the library as a fresh process has it.
void resetdrivers();

// Everything the device holds as a fresh process has it: graphics closed without touching
// the display, no drivers or font registered, the default settings, no error recorded,
// maxx and maxy 0. For harnesses that run the program many times in one process.
void resetdevice();

}  // namespace gfx
