/*
 * Runs install, register and initgraph for one of two driver descriptions, then either publishes
 * the screen limits in maxx and maxy or ends the program with the error code.
 */
#include "gfx/startup.h"

#include <cstdio>
#include <vector>

#include "gfx/describe.h"
#include "gfx/device.h"
#include "gfx/graphics.h"
#include "platform/hotspots.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/process.h"

namespace gfx {

int maxx = 0;
int maxy = 0;

int detectsvga() {
  return 2;
}
int detectvga() {
  return 2;
}

const GraphicsStart svga256start = {"Svga256", detectsvga, &svga256image,
                                    ">>Ошибка BGI: %s\n"_cp866};
const GraphicsStart vga16start = {"egavga", detectvga, &egavgaimage, "Ошибка BGI: %s\n"_cp866};

void startgraphics(const GraphicsStart& start) {
  int mode = 2;
  // The name must be installed first, because an image is accepted only for an installed name.
  int driver = installuserdriver(start.drivername, start.detect);
  registerfarbgidriver(start.image);
  initgraph(&driver, &mode, "");
  // Reading graphresult resets it, so one read serves both the test and the exit status.
  const int code = graphresult();
  if (code != grok) {
    const char* message = grapherrormsg(code);
    const int length = std::snprintf(nullptr, 0, start.errorformat, message);
    // The extra char holds snprintf's terminator, which the console is not given.
    std::vector<char> line(static_cast<std::size_t>(length) + 1);
    std::snprintf(line.data(), line.size(), start.errorformat, message);
    platform::writeconsole({line.data(), static_cast<std::size_t>(length)});
    platform::getch();
    platform::exitprogram(code);
  }
  maxx = getmaxx();
  maxy = getmaxy();
}

void initsvga256() {
  startgraphics(svga256start);
}
void initvga16() {
  startgraphics(vga16start);
}

void registertripfont() {
  registerfarbgifont(tripfontimage);
}

void finishwork() {
  const char* const farewell = "Конец pаботы!"_cp866;
  setcolor(12);
  outtextxy(10, 110, farewell);
  platform::sethotspots({});
  describe(platform::cp866toutf8(farewell));
  // A zero maxx means graphics never opened, leaving nothing to close.
  if (maxx != 0) closegraph();
  platform::exitprogram(0);
}

}  // namespace gfx
