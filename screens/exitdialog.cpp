#include "screens/exitdialog.h"

#include <string>
#include <utility>
#include <vector>

#include "control/keyboard.h"
#include "gfx/describe.h"
#include "gfx/graphics.h"
#include "platform/hotspots.h"
#include "gfx/panels.h"
#include "gfx/startup.h"
#include "messages/messages.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/farheap.h"

namespace screens {

namespace {

// The screen area under the box; everything the dialog draws lies inside it.
constexpr int savetop = 228;
constexpr int savebottom = 322;
constexpr int savehalfwidth = 127;

const char* const question = "Завеpшить pаботу?"_cp866;

struct Look {
  int fill, style;
};

Look look(bool selected) {
  return selected ? Look{14, 0} : Look{12, 1};
}

// A button of the box: where it lies, its label, and the key that selects it.
struct Button {
  int x, y, w, h;
  const char* label;  // code page 866
  int select;
};
constexpr int buttonwidth = 60, buttonheight = 24, buttontop = 275;

Button yesbutton() {
  return {gfx::maxx / 2 - 65, buttontop, buttonwidth, buttonheight, "Да"_cp866, control::keyleft};
}
Button nobutton() {
  return {gfx::maxx / 2 + 5, buttontop, buttonwidth, buttonheight, "Hет"_cp866, control::keyright};
}

void drawbutton(const Button& b, bool selected) {
  const Look l = look(selected);
  gfx::drawpanel(b.x, b.y, b.w, b.h, l.fill, l.style, 1);
  gfx::embosstext(b.x + b.w / 2, b.y + 9, b.label, 0, l.style, 0);
}

// A press on a button selects it and carries it out, as its arrow key and Enter do.
platform::Hotspot pressed(const Button& b) {
  return {b.x, b.y, b.x + b.w - 1, b.y + b.h - 1, {b.select, control::keyenter}};
}

void saydialog(int selected) {
  // The question and the button are the screen's words; what frames them is ours.
  gfx::describe(platform::cp866toutf8(question) + "\n" +
                messages::selected(platform::cp866toutf8((selected != 0 ? yesbutton() : nobutton()).label)));
}

}  // namespace

void drawyesno(int selected) {
  gfx::settextjustify(gfx::centertext, gfx::toptext);
  drawbutton(yesbutton(), selected != 0);
  drawbutton(nobutton(), selected == 0);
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
  gfx::embosstext(xc, 250, question, 11, 1, 1);
  gfx::settextjustify(gfx::lefttext, gfx::toptext);

  int selected = 1;
  drawyesno(selected);
  // What was in view before comes back with the screen under the box.
  std::vector<platform::Hotspot> under = platform::hotspots();
  const std::string undertext = gfx::description();
  platform::sethotspots({pressed(yesbutton()), pressed(nobutton())});
  saydialog(selected);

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
        saydialog(selected);
        break;
      case control::keyright:
        selected = 0;
        drawyesno(selected);
        saydialog(selected);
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
  platform::sethotspots(std::move(under));
  gfx::describe(undertext);
  gfx::setcolor(colour);
  if (finish) gfx::finishwork();
}

}  // namespace screens
