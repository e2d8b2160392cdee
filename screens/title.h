// The title screen, shown once at start: up to 5 seconds, or until a key.
#pragma once

namespace screens {

void showtitle();

}  // namespace screens
