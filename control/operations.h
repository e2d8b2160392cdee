// The program's operations: the real screens, graphics start-up and the recorded experiment,
// as main runs them. Tests that run the whole program take the same table.
#pragma once

#include "control/program.h"

namespace control {

extern const Operations programoperations;

}  // namespace control
