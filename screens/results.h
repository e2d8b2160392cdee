// The results screen: the schematic of the line with the seven averages and the key hints.
#pragma once

namespace screens {

// The one buffer each number of the results screen is formatted into before it is drawn.
extern char textbuf[100];

// The user fill pattern of the arrowheads: eight bytes 0xFF, every pixel set.
extern const char solidpattern[8];

void showresults();

// One machine: raised frame, sunken coloured inside, its work time above, "очередь" and
// the count inside.
void machinebox(int x, int y, int fill, const char* label, int labelcolour, const char* count,
                int countcolour);

}  // namespace screens
