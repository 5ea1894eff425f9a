// The store's growable lists.
//
// Every list of the drawing data store grows by one rule: the count goes up
// by one, and at the counts 1, 1001, 2001, ... the capacity becomes count +
// 999, so capacity moves in steps of 1000 and new elements are zero. The
// elements live in blocks of 1000 that never move, so growing never copies
// what is already stored and an element is found in constant time. Nor does
// the directory of the blocks move: it is a short table of segments, segment
// s holding the addresses of 2^s blocks, each allocated once, when needed. So
// a thread that reads elements another one has stored (and published to it)
// may do so while that one appends: appending only writes where no element
// already stored is found.
//
// The first blocks of a list come from the heap one by one. Once a list is
// large, its blocks are cut from slabs of block memory, which is offered for
// huge pages: filling a million-entity selection then takes a few hundred
// page faults instead of tens of thousands.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/BlockMemory.h"

template <class T>
class TCadList {
 public:
  static constexpr int32_t kStep = 1000;

  TCadList() = default;
  TCadList(const TCadList&) = delete;
  TCadList& operator=(const TCadList&) = delete;
  TCadList(TCadList&& other) noexcept { Swap(other); }
  TCadList& operator=(TCadList&& other) noexcept {
    if (this != &other) {
      Clear();
      Swap(other);
    }
    return *this;
  }
  ~TCadList() { Clear(); }

  T& operator[](int32_t i) {
    return Block(static_cast<uint32_t>(i) / kStep)[static_cast<uint32_t>(i) % kStep];
  }
  const T& operator[](int32_t i) const {
    return Block(static_cast<uint32_t>(i) / kStep)[static_cast<uint32_t>(i) % kStep];
  }

  int32_t Capacity() const { return static_cast<int32_t>(int64_t{blockCount_} * kStep); }

  // Applies the growth rule to count (the list's count field) and returns the
  // new last element, which is value-initialised (zero).
  T& Grow(int32_t& count) {
    ++count;
    if (count % kStep == 1) {
      while (Capacity() < count + kStep - 1) AddBlock();
    }
    return (*this)[count - 1];
  }

  // Releases every element; the caller sets its count to 0.
  void Clear() noexcept {
    for (uint32_t b = 0; b < blockCount_; ++b) std::destroy_n(Block(b), kStep);
    for (uint32_t b = 0; b < blockCount_ && b < kHeapBlocks; ++b) {
      ::operator delete (Block(b), std::align_val_t{alignof(T)});
    }
    blockCount_ = 0;
    for (std::unique_ptr<T*[]>& segment : segments_) segment.reset();
    slabs_.clear();
    slabs_.shrink_to_fit();
    slabFree_ = 0;
  }

 private:
  static constexpr std::size_t kBlockBytes = sizeof(T) * kStep;
  // Blocks taken from the heap before the list moves to slabs.
  static constexpr std::size_t kHeapBlocks = 8;
  // A slab is 4 MiB, two huge pages, filled with as many whole blocks as fit.
  static constexpr std::size_t kSlabBytes = std::size_t{4} << 20;
  static constexpr std::size_t kSlabBlocks = kBlockBytes < kSlabBytes ? kSlabBytes / kBlockBytes : 1;

  // The directory: block b is entry b + 1 - 2^s of segment s = bit_width(b +
  // 1) - 1. A count of 32 bits fills fewer than 2^22 blocks; the mask says so
  // to the compiler, and 23 segments hold every block below it.
  static constexpr uint32_t kBlockMask = (uint32_t{1} << 22) - 1;
  static constexpr int kSegments = 23;

  static int SegmentOf(uint32_t b) { return std::bit_width((b & kBlockMask) + 1) - 1; }
  T* Block(uint32_t b) const {
    const int s = SegmentOf(b);
    return segments_[static_cast<std::size_t>(s)][b + 1 - (uint32_t{1} << s)];
  }

  void AddBlock() {
    const uint32_t b = blockCount_;
    std::unique_ptr<T*[]>& segment = segments_[static_cast<std::size_t>(SegmentOf(b))];
    if (!segment) segment = std::make_unique<T*[]>(std::size_t{1} << SegmentOf(b));
    T* raw = nullptr;
    if (b < kHeapBlocks) {
      raw = static_cast<T*>(::operator new (kBlockBytes, std::align_val_t{alignof(T)}));
    } else {
      if (slabFree_ == 0) {
        slabs_.reserve(slabs_.size() + 1);
        slabs_.push_back(AllocateBlockMemory(kSlabBlocks * kBlockBytes));
        slabFree_ = kSlabBlocks;
      }
      // Block memory is aligned for any scalar; a block's size keeps the
      // next one aligned for T.
      raw = reinterpret_cast<T*>(slabs_.back().get() + (kSlabBlocks - slabFree_) * kBlockBytes);
      --slabFree_;
    }
    std::uninitialized_value_construct_n(raw, kStep);
    segment[b + 1 - (uint32_t{1} << SegmentOf(b))] = raw;
    ++blockCount_;
  }

  void Swap(TCadList& other) noexcept {
    segments_.swap(other.segments_);
    std::swap(blockCount_, other.blockCount_);
    slabs_.swap(other.slabs_);
    std::swap(slabFree_, other.slabFree_);
  }

  // Every block in order, constructed; the first kHeapBlocks owned one by one.
  std::array<std::unique_ptr<T*[]>, kSegments> segments_;
  uint32_t blockCount_ = 0;
  std::vector<BlockMemory> slabs_;
  std::size_t slabFree_ = 0;  // blocks still free in the last slab
};
