// Numbers as decimal text with '.' as the decimal point, whatever the locale: the shortest
// digits that read back to the same bits (as std::to_chars writes them), a fixed number of
// decimals (as printf's %.Nf does) and a number of significant digits (as %.Ng does).
#pragma once

#include <string>

namespace report {

std::string shortestdecimal(float value);
std::string shortestdecimal(double value);

// The same text from {fmt}'s shortest digits, for C++ libraries whose std::to_chars has no
// floating-point forms (the page's); shortestdecimal uses it there.
std::string shortestdecimalbyfmt(float value);
std::string shortestdecimalbyfmt(double value);

std::string fixeddecimal(double value, int decimals);
// At most `digits` significant digits, trailing zeros dropped, as printf's %.Ng writes them.
std::string significantdecimal(double value, int digits);

}  // namespace report
