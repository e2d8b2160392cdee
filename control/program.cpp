#include "control/program.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "control/keyboard.h"
#include "model/random.h"
#include "platform/console.h"
#include "platform/cp866.h"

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

bool parseseed(const char* text, std::uint16_t& seed) {
  if (text == nullptr || *text == '\0') return false;
  unsigned value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    value = value * 10 + static_cast<unsigned>(*c - '0');
    if (value > 65535) return false;  // also keeps the sum from overflowing
  }
  seed = static_cast<std::uint16_t>(value);
  return true;
}

std::string seederror(const char* text) {
  // The value as given, but kept to one line of printable ASCII, and not too long.
  constexpr std::size_t shown = 40;
  std::string value;
  std::size_t n = 0;
  for (const char* c = text; *c != '\0'; ++c, ++n) {
    if (n == shown) {
      value += "...";
      break;
    }
    const auto byte = static_cast<unsigned char>(*c);
    if (byte < 0x20 || byte > 0x7E || byte == '"' || byte == '\\') {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      value += escaped;
    } else {
      value += *c;
    }
  }
  return std::string("linesim: ") + seedvariable + "=\"" + value +
         "\" is not a seed: give a whole number from 0 to 65535\n";
}

int runprogram(int argc, const char* const* argv, const Operations& ops) {
  auto seed = static_cast<std::uint16_t>(std::time(nullptr));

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
  if (const char* text = std::getenv(seedvariable); text != nullptr) {
    if (!parseseed(text, seed)) {
      platform::writeerror(seederror(text));
      return seederrorstatus;
    }
  }
  model::srand(seed);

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
    if (lastkey == keyf1) ops.showcharts();
    lastkey = readkey();
    if (lastkey == keyesc) {
      ops.confirmexit();
      lastkey = 0;
    }
    if (lastkey == keyaltx) break;
  }
  ops.finishwork();
  return 0;
}

}  // namespace control
