// Block memory on POSIX systems: a private mapping aligned to 2 MiB with the
// huge-page advice for large blocks, the heap for small ones. The advice may
// be refused; that only costs speed.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/BlockMemory.h"

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// A mapping of size bytes (a multiple of kHugePage) starting on a huge-page
// boundary: map one huge page more, then give back the ends.
char* MapAligned(std::size_t size) {
  const std::size_t span = size + kHugePage;
  void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
  if (aligned > start) ::munmap(raw, aligned - start);
  const std::uintptr_t end = start + span;
  if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
  char* p = reinterpret_cast<char*>(aligned);
#ifdef MADV_HUGEPAGE
  ::madvise(p, size, MADV_HUGEPAGE);
#endif
  return p;
}

}  // namespace

BlockMemory AllocateBlockMemory(std::size_t size) {
  if (size >= kHugePage && size <= SIZE_MAX / 2) {
    const std::size_t rounded = (size + kHugePage - 1) & ~(kHugePage - 1);
    char* p = MapAligned(rounded);
    if (p == nullptr) throw std::bad_alloc();
    return BlockMemory(p, BlockMemoryFree{rounded});
  }
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return BlockMemory(static_cast<char*>(p));
}

void BlockMemoryFree::operator()(char* p) const noexcept {
  if (mapped != 0) {
    ::munmap(p, mapped);
  } else {
    std::free(p);
  }
}
