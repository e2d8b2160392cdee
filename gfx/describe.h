// What the screen shows, in words: for screen readers where the display has one.
#pragma once

#include <string>

namespace gfx {

// The text of the screen just drawn (UTF-8), in place of the last one's.
void describe(const std::string& utf8);
// The text as a screen reader should read it: Latin look-alikes inside Russian words become
// the Cyrillic letters they stand for.
std::string spoken(const std::string& utf8);
// The text last given, for a screen drawn over another to give back when it goes.
const std::string& description();

}  // namespace gfx
