// The Yes/No box that Esc opens over the results screen.
#pragma once

namespace screens {

// Returns when the exit is declined (or the box cannot be saved); a confirmed exit ends the
// program.
void confirmexit();

// The two buttons, "Да" marked when selected is nonzero, "Hет" otherwise.
void drawyesno(int selected);

}  // namespace screens
