/*
 * Draws the schematic of the production line with the figures of model::averages written into it,
 * then tells the same figures as UTF-8 text and sets which areas answer a press. showresults
 * paints from the background inwards and finishes with sayresults. Numbers go through the shared
 * textbuf one at a time, so each is drawn before the next is formatted. keyhints is the single
 * source for the hints' boxes, words and keys; showcharts passes sayresults a shorter list when
 * its panels hide one.
 */
#include "screens/results.h"

#include <cstdio>
#include <string>

#include "control/keyboard.h"
#include "gfx/describe.h"
#include "gfx/graphics.h"
#include "platform/hotspots.h"
#include "gfx/panels.h"
#include "gfx/startup.h"
#include "model/productionline.h"
#include "platform/cp866.h"
#include "report/counts.h"

namespace screens {

char textbuf[100];

// Every pixel of the 8 x 8 cell set: the arrowheads are filled solid.
const char solidpattern[8] = {'\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF'};

namespace {

// Overwrites textbuf on each call, so the caller must draw the text before formatting the next
// count. The literal is code page 866, as the drawing calls take it.
void formatcount(float value) {
  std::snprintf(textbuf, sizeof textbuf, "%s шт"_cp866, report::screen(value).c_str());
}

// The averages and the run length in words, as showresults draws them: one a line.
std::string averagestext() {
  const std::array<float, 7> values = report::valuesof(model::averages);
  const std::array<std::string, 7> words = report::countwords();
  std::string text;
  for (std::size_t k = 0; k < values.size(); ++k)
    text += words[k] + ": " + report::screen(values[k]) + " шт\n";
  // Whole hours: integer division turns 6000 minutes into 100 and drops a part hour, as the drawn
  // heading does. These literals stay UTF-8, unlike the drawn ones.
  return text + "время моделирования: " + std::to_string(model::simtime / 60) + " часов\n";
}

// A right-pointing triangle 10 x 10 from (px, py), outlined in the current colour and
// filled from (sx, sy) up to that outline.
void arrowhead(int px, int py, int sx, int sy) {
  gfx::moveto(px, py);
  gfx::linerel(10, 5);
  gfx::linerel(-10, 5);
  gfx::linerel(0, -10);
  // The fill stops at colour 12, so the caller must set that as the drawing colour first; the
  // three strokes close the triangle at (px, py), which keeps the fill inside.
  gfx::floodfill(sx, sy, 12);
}

void flowline(int x, int y, int dx, int dy) {
  gfx::moveto(x, y);
  gfx::linerel(dx, dy);
}

// Outer sunken ring, inner raised panel 2 pixels in, two lines of text centred on it.
void drawkeyhint(const KeyHint& k) {
  gfx::drawpanel(k.x, k.y, k.w, k.h, 7, 0, 1);
  gfx::drawpanel(k.x + 2, k.y + 2, k.w - 4, k.h - 4, 7, 1, 2);
  // Rows 12 and 24 split the 36-pixel box in thirds; textx is a centre, so centred justification
  // must already be set.
  gfx::embosstext(k.textx, k.y + 12, k.line1, k.colour, 0, 0);
  gfx::embosstext(k.textx, k.y + 24, k.line2, k.colour, 0, 0);
}

}  // namespace

std::array<KeyHint, 3> keyhints() {
  const int xc = gfx::maxx / 2;
  // "Any key" is answered as Enter: on the results it runs the next experiment like any.
  return {{
      {xc - 207, 298, 204, 36, xc - 105, "Нажмите любую клавишу"_cp866,
       "для повторения опыта"_cp866, 0, control::keyenter},
      {xc + 3, 298, 204, 36, xc + 105, "Нажмите <Esc> для"_cp866, "завершения работы"_cp866, 0,
       control::keyesc},
      {xc - 97, 368, 194, 36, xc, "Нажмите <F1> для"_cp866, "показа графиков"_cp866, 8,
       control::keyf1},
  }};
}

// The corners are inclusive: a box 204 wide at x 112 ends at 315.
platform::Hotspot KeyHint::hotspot() const { return {x, y, x + w - 1, y + h - 1, {key, 0}}; }

std::string KeyHint::text() const {
  return platform::cp866toutf8(line1) + " " + platform::cp866toutf8(line2);
}

void sayresults(const std::vector<KeyHint>& hints, const std::string& more) {
  std::string text = averagestext();
  std::vector<platform::Hotspot> table;
  for (const KeyHint& k : hints) {
    text += k.text() + '\n';
    table.push_back(k.hotspot());
  }
  text += more;
  // Drops the final line break, whether it came from the last hint or from more.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  gfx::describe(text);
  platform::sethotspots(std::move(table));
}

void machinebox(int x, int y, int fill, const char* label, int labelcolour, const char* count,
                int countcolour) {
  gfx::drawpanel(x, y, 110, 40, 7, 1, 2);
  gfx::drawpanel(x + 4, y + 4, 102, 32, fill, 0, 1);
  gfx::settextjustify(gfx::centertext, gfx::centertext);
  gfx::embosstext(x + 55, y - 8, label, labelcolour, 0, 1);
  gfx::embosstext(x + 55, y + 12, "очередь"_cp866, 15, 0, 0);
  gfx::embosstext(x + 55, y + 25, count, countcolour, 0, 1);
  // Back to left and top, which the text showresults draws next counts on.
  gfx::settextjustify(gfx::lefttext, gfx::toptext);
}

void showresults() {
  const model::Averages& avg = model::averages;

  // drawpanel takes a width and a height, hence the + 1 on the largest coordinates.
  gfx::drawpanel(0, 0, gfx::maxx + 1, gfx::maxy + 1, 7, 0, 0);
  gfx::drawpanel(85, 60, 470, 215, 8, 0, 1);
  gfx::settextjustify(gfx::lefttext, gfx::toptext);

  gfx::embosstext(140, 75, "Вход"_cp866, 2, 0, 0);
  gfx::embosstext(225, 75, "Обработка"_cp866, 2, 0, 0);
  gfx::embosstext(380, 75, "Сборка"_cp866, 2, 0, 0);
  gfx::embosstext(480, 75, "Выход"_cp866, 2, 0, 0);

  gfx::setlinestyle(gfx::dashedln, 0, gfx::normwidth);
  gfx::setcolor(2);
  for (int x : {120, 190, 330, 470, 530}) flowline(x, 65, 0, 200);
  gfx::setlinestyle(gfx::solidln, 0, gfx::normwidth);

  gfx::setfillpattern(solidpattern, 12);
  gfx::setcolor(12);
  arrowhead(190, 125, 195, 130);  // into machine 1
  arrowhead(190, 235, 195, 240);  // into machine 2
  arrowhead(340, 125, 345, 130);  // into machine 3
  arrowhead(340, 235, 345, 240);  // into machine 4
  arrowhead(160, 180, 165, 185);  // input
  arrowhead(515, 180, 522, 185);  // output

  // Thick lines come after the arrowheads, whose outlines were drawn in normal width; colour 12
  // still holds.
  gfx::setlinestyle(gfx::solidln, 0, gfx::thickwidth);
  flowline(170, 130, 310, 0);  // upper branch
  flowline(170, 130, 0, 110);  // split
  flowline(170, 240, 310, 0);  // lower branch
  flowline(480, 130, 0, 110);  // join
  flowline(130, 185, 40, 0);   // input
  flowline(480, 185, 40, 0);   // output
  gfx::setlinestyle(gfx::solidln, 0, gfx::normwidth);

  gfx::embosstext(175, 160, "1/3", 12, 0, 1);
  gfx::embosstext(175, 205, "2/3", 12, 0, 1);
  gfx::embosstext(90, 170, "20+-5 мин"_cp866, 12, 0, 0);

  std::snprintf(textbuf, sizeof textbuf, "ВРЕМЯ МОДЕЛИРОВАНИЯ %d ЧАСОВ"_cp866, model::simtime / 60);
  gfx::embosstext(215, 280, textbuf, 9, 0, 0);

  formatcount(avg.avgload1);
  machinebox(200, 110, 1, "60 мин"_cp866, 12, textbuf, 14);
  formatcount(avg.avgload2);
  machinebox(200, 220, 1, "30 мин"_cp866, 12, textbuf, 14);
  formatcount(avg.avgload3);
  machinebox(350, 110, 3, "60+-2 мин"_cp866, 12, textbuf, 14);
  formatcount(avg.avgload4);
  machinebox(350, 220, 3, "60+-8 мин"_cp866, 12, textbuf, 14);

  formatcount(avg.avgassembled);
  gfx::embosstext(490, 170, textbuf, 11, 0, 1);
  formatcount(avg.avgdone3);
  gfx::embosstext(470, 120, textbuf, 11, 0, 1);
  formatcount(avg.avgdone4);
  gfx::embosstext(470, 245, textbuf, 11, 0, 1);

  // machinebox left the justification at left and top; drawkeyhint needs it centred.
  gfx::settextjustify(gfx::centertext, gfx::centertext);
  const std::array<KeyHint, 3> hints = keyhints();
  for (const KeyHint& k : hints) drawkeyhint(k);
  gfx::settextjustify(gfx::lefttext, gfx::toptext);
  sayresults({hints.begin(), hints.end()});
}

}  // namespace screens
