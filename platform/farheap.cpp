/*
 * Hands out malloc blocks against a size limit, keeping each block's size in a map so that freeing
 * it gives back exactly what it took.
 */
#include "platform/farheap.h"

#include <cstdlib>
#include <unordered_map>

namespace platform {
namespace {

constexpr std::size_t defaultsize = 400 * 1024;
std::size_t heapsize = defaultsize;
std::size_t heapused = 0;
std::unordered_map<void*, std::size_t>& blocks() {
  static std::unordered_map<void*, std::size_t> map;
  return map;
}

}  // namespace

void* farmalloc(unsigned long n) {
  // heapused never exceeds heapsize, so this cannot wrap, as heapused + n could for a huge n.
  if (n > heapsize - heapused) return nullptr;
  void* block = std::malloc(n == 0 ? 1 : n);
  if (block == nullptr) return nullptr;
  blocks()[block] = n;
  heapused += n;
  return block;
}

void farfree(void* block) {
  auto it = blocks().find(block);
  if (it == blocks().end()) return;  // not ours, or freed already
  heapused -= it->second;
  blocks().erase(it);
  std::free(block);
}

// The limit never drops below what is in use, which farmalloc's subtraction relies on.
void setfarheapsize(std::size_t bytes) { heapsize = bytes < heapused ? heapused : bytes; }
std::size_t farheapused() { return heapused; }

void resetfarheap() {
  for (auto& entry : blocks()) std::free(entry.first);
  blocks().clear();
  heapused = 0;
  heapsize = defaultsize;
}

}  // namespace platform
