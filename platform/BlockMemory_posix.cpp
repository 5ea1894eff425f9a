// Block memory on POSIX systems: aligned_alloc, plus the huge-page advice
// where the system knows it. The advice may be refused; that only costs
// speed.
#include <sys/mman.h>

#include <cstdlib>
#include <new>

#include "platform/BlockMemory.h"

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

BlockMemory AllocateBlockMemory(std::size_t size) {
  void* p = nullptr;
  if (size >= kHugePage && size <= SIZE_MAX - kHugePage) {
    const std::size_t rounded = (size + kHugePage - 1) & ~(kHugePage - 1);
    p = std::aligned_alloc(kHugePage, rounded);
#ifdef MADV_HUGEPAGE
    if (p != nullptr) ::madvise(p, rounded, MADV_HUGEPAGE);
#endif
  } else {
    p = std::malloc(size == 0 ? 1 : size);
  }
  if (p == nullptr) throw std::bad_alloc();
  return BlockMemory(static_cast<char*>(p));
}

void BlockMemoryFree::operator()(char* p) const noexcept { std::free(p); }
