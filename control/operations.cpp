/*
 * Binds each operation that runprogram calls to its real function; the experiment entry is
 * runrecordedexperiment, so that a display keeping a table gets a record after every pass of the
 * loop.
 */
#include "control/operations.h"

#include "control/experimentrecord.h"
#include "gfx/startup.h"
#include "screens/charts.h"
#include "screens/exitdialog.h"
#include "screens/results.h"
#include "screens/title.h"

namespace control {

const Operations programoperations = {
    .initsvga256 = gfx::initsvga256,
    .initvga16 = gfx::initvga16,
    .registerfont = gfx::registertripfont,
    .showtitle = screens::showtitle,
    .runexperiment = runrecordedexperiment,
    .showresults = screens::showresults,
    .showcharts = screens::showcharts,
    .confirmexit = screens::confirmexit,
    .finishwork = gfx::finishwork,
};

}  // namespace control
