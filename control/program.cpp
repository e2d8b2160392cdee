/*
 * Runs the program from command line to exit: it picks the graphics mode, settles the seed, starts
 * graphics and then repeats experiment, results and key. Everything on screen goes through the
 * Operations table, and lastkey carries a key from one pass of the loop to the next.
 */
#include "control/program.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "control/experimentrecord.h"
#include "control/keyboard.h"
#include "messages/messages.h"
#include "model/random.h"
#include "model/seedtext.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/environment.h"

namespace control {

std::int16_t lastkey = 0;
std::int16_t svgamode = 1;

const char* const usagetext[2] = {
    "\nПpи запуске пpогpаммы допустим следующий паpаметp:\n"_cp866,
    "   16 или /16 или -16  - для pаботы в pежиме VGA 16 цветов;\n"_cp866,
};

namespace {

bool isvga16argument(const char* arg) {
  return std::strcmp(arg, "16") == 0 || std::strcmp(arg, "/16") == 0 ||
         std::strcmp(arg, "-16") == 0;
}

}  // namespace

std::string seederror(const char* text) {
  // The environment is read as UTF-8 (platform/environment.h): the value shows as typed.
  return messages::seedrefused("linesim", seedvariable, model::quotedvalue(text, model::SeedText::utf8)) + "\n";
}

int runprogram(int argc, const char* const* argv, const Operations& ops) {
  // The clock's low 16 bits, which stand unless the environment gives a seed.
  auto seed = static_cast<std::uint16_t>(std::time(nullptr));

  // Only the first argument is looked at; later ones are ignored.
  if (argc < 2) {
    svgamode = 1;
  } else if (isvga16argument(argv[1])) {
    svgamode = 0;
  } else {
    platform::writeconsole(usagetext[0]);
    platform::writeconsole(usagetext[1]);
    return 0;
  }

  // After the argument, so that the usage text comes whatever the environment holds;
  // before graphics, so that a mistyped seed opens no window.
  if (const auto text = platform::environmentvariable(seedvariable)) {
    if (!parseseed(text->c_str(), seed)) {
      platform::writeerror(seederror(text->c_str()));
      return seederrorstatus;
    }
  }
  // Generator and records start from the same seed, before any operation runs that could draw a
  // number.
  model::srand(seed);
  startrecords(seed);

  if (svgamode != 0) {
    ops.initsvga256();
  } else {
    ops.initvga16();
  }
  ops.registerfont();
  ops.showtitle();

  lastkey = 0;
  for (;;) {
    ops.runexperiment();
    ops.showresults();
    // F1 read at the end of one pass takes effect here in the next, after a new experiment and its
    // results.
    if (lastkey == keyf1) ops.showcharts();
    lastkey = readkey();
    if (lastkey == keyesc) {
      ops.confirmexit();
      lastkey = 0;
    }
    if (lastkey == keyaltx) break;
  }
  // The return below is reached only with a table whose finishwork comes back.
  ops.finishwork();
  return 0;
}

}  // namespace control
