// The program's frame: the command line, the start-up order and the experiment loop.
#pragma once

#include <cstdint>
#include <string>

#include "model/seedtext.h"

namespace control {

// The key read at the end of the previous pass of the loop; 0 at start and after a declined
// exit dialog.
extern std::int16_t lastkey;
// 1: the 256-colour start-up (the default); 0: the 16-colour one.
extern std::int16_t svgamode;

// What the frame drives. The program passes the real screens and graphics start-up; tests
// pass recorders.
struct Operations {
  void (*initsvga256)();
  void (*initvga16)();
  void (*registerfont)();
  void (*showtitle)();
  void (*runexperiment)();
  void (*showresults)();
  void (*showcharts)();
  void (*confirmexit)();
  void (*finishwork)();  // ends the program
};

// The whole program: returns only the usage exit's status (0) or a bad seed's (2); every
// other end is inside ops.finishwork or a failed graphics start-up.
int runprogram(int argc, const char* const* argv, const Operations& ops);

// LINESIM_SEED in the environment seeds the sequence in place of the clock, so that a
// session can be repeated screen for screen.
inline constexpr const char* seedvariable = "LINESIM_SEED";
inline constexpr int seederrorstatus = 2;
// Read by model::parseseed's rules.
using model::parseseed;
// The one line on standard error for a value that parseseed refuses.
std::string seederror(const char* text);

// The usage text, code page 866.
extern const char* const usagetext[2];

}  // namespace control
