// The far heap: the one place the program allocates while it runs (the exit dialog's save
// buffer). Its size can be limited, so that a failed allocation can really happen.
#pragma once

#include <cstddef>

namespace platform {

// A block of n bytes, or nullptr when it would not fit in what is left of the heap.
void* farmalloc(unsigned long n);
void farfree(void* block);

// The heap's size in bytes (the default is that of a DOS program's far heap, 400 KB).
void setfarheapsize(std::size_t bytes);
std::size_t farheapused();
// Frees every block and restores the default size: the heap as a fresh process has it. For
// harnesses that run the program many times in one process and may stop it mid-dialog.
void resetfarheap();

}  // namespace platform
