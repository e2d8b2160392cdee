// Opening the 640 x 480 graphics mode, the stroked font, and the end of the program.
#pragma once

namespace gfx {

struct DriverImage;

// The largest x and y of the screen once graphics are open (639, 479); 0 before.
extern int maxx;
extern int maxy;

// Open graphics with the 256-colour or the 16-colour driver. They return only when
// graphics are open; on failure they report on standard output, wait for a key and exit.
void initsvga256();
void initvga16();
int detectsvga();
int detectvga();

// What the two start-up operations differ in.
struct GraphicsStart {
  const char* drivername;  // as given to installuserdriver
  int (*detect)();
  const DriverImage* image;
  const char* errorformat;  // code page 866, one %s for the message
};
extern const GraphicsStart svga256start;
extern const GraphicsStart vga16start;

// The start-up sequence itself: install and register the driver, initgraph in mode 2; on
// failure the message line, one key, and exit with the error code.
void startgraphics(const GraphicsStart& start);

// Registers the stroked font as font 1.
void registertripfont();

// "Конец pаботы!", back to text mode, exit status 0.
[[noreturn]] void finishwork();

}  // namespace gfx
