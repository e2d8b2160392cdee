// A seed of the random sequence given as text (an environment variable, an option), read
// and refused by the same rules wherever it comes from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace model {

// One or more ASCII digits and nothing else (no sign, no spaces), of value 0 to 65535;
// leading zeros are allowed. False for anything else.
bool parseseed(const char* text, std::uint16_t& seed);

// A value given by the user, in double quotes as a message shows it: kept to one line of
// printable ASCII (any other byte, a quote and a backslash as \xNN) and to its first 40
// bytes, "..." after them when there are more.
std::string quotedvalue(std::string_view text);

// The one line for a value that parseseed refuses: `where` names what held it, as in
// "linesim: LINESIM_SEED=", and the value follows in quotes, kept to one printable line.
std::string seederror(std::string_view where, const char* text);

}  // namespace model
