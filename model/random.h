// The one pseudo-random sequence of the program and the three variates drawn from it.
#pragma once

#include <cstdint>
#include <optional>

#include "model/extended.h"

namespace model {

// The next integer of the sequence, 0 to 32767.
int rand();
// Restarts the sequence from a 16-bit seed.
void srand(std::uint16_t seed);
// Where the sequence stands, and a return to such a place: so that runs of other figures can
// start from the very numbers a run started from (common random numbers).
std::uint32_t randomposition();
void setrandomposition(std::uint32_t position);

// Uniform on [a, b]: one number of the sequence.
float uniform(float a, float b);
// The mean of four uniforms on [a, b], bell-shaped around the middle: four numbers.
float meanof4(float a, float b);
// Exponential with the given mean: one number.
float exponential(float mean);

// The same variates from a given number r of the sequence, 0 to 32767, taking none.
float uniformof(int r, float a, float b);
float exponentialof(int r, float mean);

// The two ways those are computed. The fast one, in double, gives the float only when its
// error bound leaves no doubt which float the 64-bit arithmetic gives; the exact one is that
// arithmetic in software, taken otherwise.
std::optional<float> uniformfast(int r, float a, float b);
float uniformexact(int r, float a, float b);
std::optional<float> exponentialfast(int r, float mean);
float exponentialexact(int r, float mean);

// r / 32767.0 with a 64-bit significand, the quotient every uniform starts from.
Extended quotientof(int r);

}  // namespace model
