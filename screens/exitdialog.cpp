#include "screens/exitdialog.h"

#include "control/keyboard.h"
#include "gfx/graphics.h"
#include "gfx/panels.h"
#include "gfx/startup.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/farheap.h"

namespace screens {

namespace {

// The screen area under the box; everything the dialog draws lies inside it.
constexpr int savetop = 228;
constexpr int savebottom = 322;
constexpr int savehalfwidth = 127;

struct Button {
  int fill, style;
};

Button button(bool selected) {
  return selected ? Button{14, 0} : Button{12, 1};
}

}  // namespace

void drawyesno(int selected) {
  const int xc = gfx::maxx / 2;
  gfx::settextjustify(gfx::centertext, gfx::toptext);

  Button yes = button(selected != 0);
  gfx::drawpanel(xc - 65, 275, 60, 24, yes.fill, yes.style, 1);
  gfx::embosstext(xc - 35, 284, "Да"_cp866, 0, yes.style, 0);

  Button no = button(selected == 0);
  gfx::drawpanel(xc + 5, 275, 60, 24, no.fill, no.style, 1);
  gfx::embosstext(xc + 35, 284, "Hет"_cp866, 0, no.style, 0);

  gfx::settextjustify(gfx::lefttext, gfx::toptext);
}

void confirmexit() {
  const int xc = gfx::maxx / 2;
  const int left = xc - savehalfwidth;
  const int right = xc + savehalfwidth;
  const int colour = gfx::getcolor();

  // Without room for the saved area there is no dialog at all: the caller goes on as if
  // the exit had been declined.
  void* saved = platform::farmalloc(gfx::imagesize(left, savetop, right, savebottom));
  if (saved == nullptr) return;
  gfx::getimage(left, savetop, right, savebottom, saved);

  gfx::drawpanel(xc - 125, 230, 250, 90, 12, 1, 2);
  gfx::drawpanel(xc - 122, 233, 244, 84, 12, 0, 1);
  gfx::settextjustify(gfx::centertext, gfx::toptext);
  gfx::embosstext(xc, 250, "Завеpшить pаботу?"_cp866, 11, 1, 1);
  gfx::settextjustify(gfx::lefttext, gfx::toptext);

  int selected = 1;
  drawyesno(selected);

  bool finish = false;
  for (bool open = true; open;) {
    while (!platform::kbhit()) {
    }
    switch (control::readkey()) {
      case control::keyenter:
        finish = selected != 0;
        open = false;
        break;
      case control::keyesc:
        open = false;
        break;
      case control::keyaltx:
        finish = true;
        open = false;
        break;
      case control::keyleft:
        selected = 1;
        drawyesno(selected);
        break;
      case control::keyright:
        selected = 0;
        drawyesno(selected);
        break;
      default:
        drawyesno(selected);
        break;
    }
  }

  // The screen comes back before anything else, so the closing message of finishwork is
  // drawn over the results, not over the box.
  gfx::putimage(left, savetop, saved, gfx::copyput);
  platform::farfree(saved);
  gfx::setcolor(colour);
  if (finish) gfx::finishwork();
}

}  // namespace screens
