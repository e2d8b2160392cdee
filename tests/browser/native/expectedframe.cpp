// Prints the frame the page must show for a seed after a title-ending key and a run of
// keys, from the real loop, model and screens on the memory display: the browser tests
// compare the canvas with it where no golden picture covers the case.
//
//   expectedframe SEED OUT.png [KEY...]   KEY: a code as readkey gives it (97, 27, 315)
//
// The first key ends the title; the program then takes the others one per pass and the
// frame is the screen at the wait after the last; OUT.png.txt gets the screen's text in
// words as the screens last gave it, our words in it in the locale's language, as the
// program takes it (LC_ALL=ru_RU.UTF-8 for Russian). Exit status 0 when the frame was written
// at a wait for a key, 1 if the program ended first, 2 on a usage or write error.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display_memory.h"
#include "platform/language.h"
#include "tests/support/programrun.h"
#include "tests/support/screenpicture.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: expectedframe SEED OUT.png KEY [KEY...]\n");
    return 2;
  }
  testsupport::ProgramStart start;
  start.seed = static_cast<std::uint16_t>(std::strtoul(argv[1], nullptr, 10));
  start.language = platform::userlanguage();
  const std::string out = argv[2];
  for (int i = 3; i < argc; ++i) start.keys.push_back(std::atoi(argv[i]));

  const testsupport::ProgramRun run = testsupport::runprogram(start);
  if (run.end != testsupport::ProgramRun::End::waiting) {
    std::fprintf(stderr, "the program ended before its last key\n");
    return 1;
  }
  if (!testsupport::writeframe(out, run.last)) {
    std::fprintf(stderr, "cannot write %s\n", out.c_str());
    return 2;
  }
  // Beside the frame, the screen's text as the screens gave it last (OUT.png.txt).
  const auto& texts = platform::memorydisplay().descriptions();
  const std::string textfile = out + ".txt";
  if (std::FILE* f = std::fopen(textfile.c_str(), "wb")) {
    const std::string& last = texts.empty() ? std::string() : texts.back();
    const bool written = std::fwrite(last.data(), 1, last.size(), f) == last.size();
    if (std::fclose(f) != 0 || !written) {
      std::fprintf(stderr, "cannot write %s\n", textfile.c_str());
      return 2;
    }
  } else {
    std::fprintf(stderr, "cannot write %s\n", textfile.c_str());
    return 2;
  }
  return 0;
}
