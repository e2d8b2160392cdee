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

// How a refused value's characters beyond ASCII are shown: as their bytes (\xNN), or, where
// the text is UTF-8 (the program's environment), as they are, so that the line shows the
// value as it was typed.
enum class SeedText { ascii, utf8 };

// A value given by the user, in double quotes as a message shows it: kept to one line and to
// its first 40 bytes (40 characters for UTF-8 text), "..." after them when there are more;
// control characters, quotes, backslashes and what is not shown as it is go as \xNN.
std::string quotedvalue(std::string_view text, SeedText characters = SeedText::ascii);

}  // namespace model
