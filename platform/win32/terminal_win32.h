// The Windows console reader's parts that tests reach.
#pragma once

#include <windows.h>

namespace platform {

// True when a key press waits in the console input IN. The records in front of the first
// one (focus, mouse, key releases) are taken out, as they would stand before every later
// key; the key presses themselves stay for the reader.
bool consolekeywaiting(HANDLE in);

}  // namespace platform
