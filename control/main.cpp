// linesim: an interactive simulation of a small production line.
#include "control/operations.h"
#include "control/program.h"
#include "platform/display.h"
#include "platform/language.h"

int main(int argc, char** argv) {
  messages::setlanguage(platform::userlanguage());
  platform::setdisplay(&platform::programdisplay());
  return control::runprogram(argc, argv, control::programoperations);
}
