// Opening the 640 x 480 graphics mode, the stroked font, and the end of the program.
#pragma once

namespace gfx {

// The largest x and y of the screen once graphics are open (639, 479); 0 before.
extern int maxx;
extern int maxy;

// Open graphics with the 256-colour or the 16-colour driver. They return only when
// graphics are open; on failure they report on standard output, wait for a key and exit.
void initsvga256();
void initvga16();
int detectsvga();
int detectvga();

// Registers the stroked font as font 1.
void registertripfont();

// "Конец pаботы!", back to text mode, exit status 0.
[[noreturn]] void finishwork();

}  // namespace gfx
