// Block memory on Windows: the ordinary heap. Large pages need a privilege
// that users do not have, and page faults are cheap enough there.
#include <cstdlib>
#include <new>

#include "platform/BlockMemory.h"

BlockMemory AllocateBlockMemory(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return BlockMemory(static_cast<char*>(p));
}

void BlockMemoryFree::operator()(char* p) const noexcept { std::free(p); }
