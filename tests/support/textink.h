// The pixels a text covers, for expected pictures of screens with text on them.
#pragma once

#include <vector>

namespace testsupport {

// The pixels a text covers when drawn at (x, y) with the font, size and justification in
// effect: drawn alone on a cleared screen, and the screen and colour then put back.
std::vector<bool> textink(int x, int y, const char* text);

}  // namespace testsupport
