// Memory for large buffers that are written once from front to back, such as
// the blocks of the output buffer.
//
// On Linux a block of 2 MiB or more is aligned to 2 MiB and offered to the
// kernel for transparent huge pages, so that filling it takes one page fault
// per 2 MiB instead of one per 4 KiB (on virtual machines a page fault can
// cost more than writing the page). Such a block is mapped on its own, so
// that no allocator bookkeeping shares its huge pages. Elsewhere, and for
// smaller blocks, it is ordinary heap memory. The memory is not initialised.
// Allocation failure throws std::bad_alloc.
#pragma once

#include <cstddef>
#include <memory>

struct BlockMemoryFree {
  std::size_t mapped = 0;  // bytes mapped for the block; 0 for heap memory
  void operator()(char* p) const noexcept;
};
using BlockMemory = std::unique_ptr<char[], BlockMemoryFree>;

// An uninitialised block of at least size bytes.
BlockMemory AllocateBlockMemory(std::size_t size);
