// The results screen: the schematic of the line with the seven averages and the key hints.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/hotspots.h"

namespace screens {

// The one buffer each number of the results screen is formatted into before it is drawn.
extern char textbuf[100];

// The user fill pattern of the arrowheads: eight bytes 0xFF, every pixel set.
extern const char solidpattern[8];

void showresults();

// A key hint under the schematic: its box, its two lines, and the key a press on it gives.
struct KeyHint {
  int x, y, w, h, textx;
  const char* line1;  // code page 866
  const char* line2;
  int colour;
  int key;
  platform::Hotspot hotspot() const;
  std::string text() const;  // both lines as one, UTF-8
};
// Left to right, top to bottom: the next experiment, the exit, the charts.
std::array<KeyHint, 3> keyhints();

// Tells what the results screen shows: its averages and the run length, the hints still in
// view and more text after them; only those hints answer a press.
void sayresults(const std::vector<KeyHint>& hints, const std::string& more = "");

// One machine: raised frame, sunken coloured inside, its work time above, "очередь" and
// the count inside.
void machinebox(int x, int y, int fill, const char* label, int labelcolour, const char* count,
                int countcolour);

}  // namespace screens
