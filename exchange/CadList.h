// The store's growable lists.
//
// Every list of the drawing data store grows by one rule: the count goes up
// by one, and at the counts 1, 1001, 2001, ... the capacity becomes count +
// 999, so capacity moves in steps of 1000 and new elements are zero. The
// elements live in blocks of 1000 that never move, so growing never copies
// what is already stored and an element is found in constant time.
//
// The first blocks of a list come from the heap one by one. Once a list is
// large, its blocks are cut from slabs of block memory, which is offered for
// huge pages: filling a million-entity selection then takes a few hundred
// page faults instead of tens of thousands.
#pragma once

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
    return blocks_[static_cast<uint32_t>(i) / kStep][static_cast<uint32_t>(i) % kStep];
  }
  const T& operator[](int32_t i) const {
    return blocks_[static_cast<uint32_t>(i) / kStep][static_cast<uint32_t>(i) % kStep];
  }

  int32_t Capacity() const { return static_cast<int32_t>(blocks_.size()) * kStep; }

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
    for (T* block : blocks_) std::destroy_n(block, kStep);
    blocks_.clear();
    blocks_.shrink_to_fit();
    for (T* block : heapBlocks_) ::operator delete (block, std::align_val_t{alignof(T)});
    heapBlocks_.clear();
    heapBlocks_.shrink_to_fit();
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

  void AddBlock() {
    blocks_.reserve(blocks_.size() + 1);  // so that push_back below cannot throw
    T* raw = nullptr;
    if (heapBlocks_.size() < kHeapBlocks) {
      heapBlocks_.reserve(heapBlocks_.size() + 1);
      raw = static_cast<T*>(::operator new (kBlockBytes, std::align_val_t{alignof(T)}));
      heapBlocks_.push_back(raw);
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
    blocks_.push_back(raw);
  }

  void Swap(TCadList& other) noexcept {
    blocks_.swap(other.blocks_);
    heapBlocks_.swap(other.heapBlocks_);
    slabs_.swap(other.slabs_);
    std::swap(slabFree_, other.slabFree_);
  }

  std::vector<T*> blocks_;      // every block in order, constructed
  std::vector<T*> heapBlocks_;  // the first blocks, owned one by one
  std::vector<BlockMemory> slabs_;
  std::size_t slabFree_ = 0;  // blocks still free in the last slab
};
