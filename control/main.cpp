// linesim: an interactive simulation of a small production line.
#include "control/experimentrecord.h"
#include "control/program.h"
#include "gfx/startup.h"
#include "model/productionline.h"
#include "platform/display.h"
#include "screens/charts.h"
#include "screens/exitdialog.h"
#include "screens/results.h"
#include "screens/title.h"

int main(int argc, char** argv) {
  platform::setdisplay(&platform::programdisplay());
  const control::Operations program = {
      .initsvga256 = gfx::initsvga256,
      .initvga16 = gfx::initvga16,
      .registerfont = gfx::registertripfont,
      .showtitle = screens::showtitle,
      .runexperiment = control::runrecordedexperiment,
      .showresults = screens::showresults,
      .showcharts = screens::showcharts,
      .confirmexit = screens::confirmexit,
      .finishwork = gfx::finishwork,
  };
  return control::runprogram(argc, argv, program);
}
