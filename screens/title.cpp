#include "screens/title.h"

#include <string>

#include "control/keyboard.h"
#include "gfx/describe.h"
#include "gfx/graphics.h"
#include "platform/hotspots.h"
#include "gfx/panels.h"
#include "gfx/startup.h"
#include "platform/cp866.h"

namespace screens {

namespace {

// The title's lines, top to bottom, as drawn and as told.
const char* const lines[] = {
    "Курсовая pабота по"_cp866,    "ИМИТАЦИОННОМУ"_cp866, "МОДЕЛИРОВАНИЮ СИСТЕМ"_cp866,
    "ВАРИАНТ N 20"_cp866, "Модель производственной линии"_cp866,
};

// A heading in the current stroked size: the dark grey copy 4 pixels right and down first.
void heading(int x, int y, const char* text, int colour) {
  gfx::setcolor(8);
  gfx::outtextxy(x + 4, y + 4, text);
  gfx::setcolor(colour);
  gfx::outtextxy(x, y, text);
}

}  // namespace

void showtitle() {
  const int xc = gfx::maxx / 2;
  const int yc = gfx::maxy / 2;

  gfx::settextstyle(gfx::defaultfont, 0, 0);
  gfx::drawpanel(0, 0, gfx::maxx + 1, gfx::maxy + 1, 8, 0, 0);
  gfx::drawpanel(50, 100, gfx::maxx - 100, gfx::maxy - 200, 7, 1, 2);

  gfx::setusercharsize(7, 10, 6, 10);
  gfx::settextstyle(gfx::triplexfont, 0, 0);
  gfx::settextjustify(gfx::centertext, gfx::centertext);
  heading(xc, yc - 80, lines[0], 15);
  gfx::setusercharsize(8, 10, 8, 10);
  heading(xc, yc - 40, lines[1], 14);
  heading(xc, yc - 7, lines[2], 14);

  gfx::settextstyle(gfx::defaultfont, 0, 0);
  gfx::embosstext(xc, yc + 40, lines[3], 14, 0, 1);

  // An engraved rule: dark grey over white.
  gfx::setcolor(8);
  gfx::moveto(170, yc + 75);
  gfx::linerel(300, 0);
  gfx::setcolor(15);
  gfx::moveto(170, yc + 76);
  gfx::linerel(300, 0);

  gfx::embosstext(xc, yc + 110, lines[4], 11, 0, 1);
  gfx::settextjustify(gfx::lefttext, gfx::toptext);

  std::string text;
  for (const char* line : lines) text += platform::cp866toutf8(line) + '\n';
  text.pop_back();
  gfx::describe(text);
  // A press anywhere cuts the title short, as a key does; what key it is does not matter.
  platform::sethotspots({{0, 0, gfx::maxx, gfx::maxy, {' ', 0}}});

  // The key that cuts the title short means nothing else.
  control::waitkey(5000);
  platform::sethotspots({});

  gfx::drawpanel(0, 0, gfx::maxx + 1, gfx::maxy + 1, 7, 0, 0);
}

}  // namespace screens
