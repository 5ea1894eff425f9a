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
// The lists of a store cut their blocks from the store's slabs (TCadSlabs)
// of block memory, offered for huge pages: filling a million-entity
// selection then takes a few hundred page faults instead of tens of
// thousands, and as the lists take their blocks one after the other from the
// same slab, only that slab's last huge page is ever partly used (lists with
// slabs of their own would each keep one).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/BlockMemory.h"

// Slabs of block memory that the lists of one store share. The memory stays
// until Release, which the store calls once every list is cleared; a list
// cleared alone leaves its blocks here.
class TCadSlabs {
 public:
  TCadSlabs() = default;
  TCadSlabs(const TCadSlabs&) = delete;
  TCadSlabs& operator=(const TCadSlabs&) = delete;

  // Uninitialised memory for bytes bytes (a multiple of 8), aligned for any
  // element of the store.
  char* Take(std::size_t bytes) {
    if (bytes > kSlabBytes) {  // larger than a slab: memory of its own
      large_.reserve(large_.size() + 1);
      large_.push_back(AllocateBlockMemory(bytes));
      return large_.back().get();
    }
    if (slabs_.empty() || kSlabBytes - used_ < bytes) {
      slabs_.reserve(slabs_.size() + 1);
      slabs_.push_back(AllocateBlockMemory(kSlabBytes));
      used_ = 0;
    }
    char* p = slabs_.back().get() + used_;
    used_ += bytes;
    return p;
  }

  void Release() noexcept {
    slabs_.clear();
    slabs_.shrink_to_fit();
    large_.clear();
    large_.shrink_to_fit();
    used_ = 0;
  }

 private:
  // A slab is 4 MiB, two huge pages.
  static constexpr std::size_t kSlabBytes = std::size_t{4} << 20;
  std::vector<BlockMemory> slabs_;
  std::vector<BlockMemory> large_;
  std::size_t used_ = 0;  // bytes taken from the last slab
};

template <class T>
class TCadList {
  template <bool Const>
  class Iter;

 public:
  static constexpr int32_t kStep = 1000;
  using value_type = T;
  using iterator = Iter<false>;
  using const_iterator = Iter<true>;

  // A list of a store, whose blocks come from the store's slabs, paired with
  // its count field.
  TCadList(TCadSlabs& slabs, const int32_t& count) : slabs_(slabs), count_(count) {}
  // A list's blocks are its store's: it stays where it is.
  TCadList(const TCadList&) = delete;
  TCadList& operator=(const TCadList&) = delete;
  ~TCadList() { Clear(); }

  T& operator[](int32_t i) {
    return Block(static_cast<uint32_t>(i) / kStep)[static_cast<uint32_t>(i) % kStep];
  }
  const T& operator[](int32_t i) const {
    return Block(static_cast<uint32_t>(i) / kStep)[static_cast<uint32_t>(i) % kStep];
  }

  int32_t Capacity() const { return static_cast<int32_t>(int64_t{blockCount_} * kStep); }

  // The elements its count field counts; a count set by hand beyond the
  // capacity (or below 0) is taken as far as elements exist.
  int32_t size() const { return std::clamp(count_, int32_t{0}, Capacity()); }
  bool empty() const { return size() == 0; }
  iterator begin() { return {this, 0}; }
  iterator end() { return {this, size()}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  // Applies the growth rule to count (the list's count field) and returns the
  // new last element, which is value-initialised (zero).
  T& Grow(int32_t& count) {
    ++count;
    if (count % kStep == 1) {
      while (Capacity() < count + kStep - 1) AddBlock();
    }
    return (*this)[count - 1];
  }

  // Releases every element (their blocks stay with the store's slabs); the
  // caller sets its count to 0.
  void Clear() noexcept {
    for (uint32_t b = 0; b < blockCount_; ++b) std::destroy_n(Block(b), kStep);
    blockCount_ = 0;
    for (std::unique_ptr<T*[]>& segment : segments_) segment.reset();
  }

 private:
  static constexpr std::size_t kBlockBytes = sizeof(T) * kStep;
  static_assert(alignof(T) <= 8 && kBlockBytes % 8 == 0, "the slabs align blocks to 8 bytes");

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
    T* raw = reinterpret_cast<T*>(slabs_.Take(kBlockBytes));
    std::uninitialized_value_construct_n(raw, kStep);
    segment[b + 1 - (uint32_t{1} << SegmentOf(b))] = raw;
    ++blockCount_;
  }

  // A random-access iterator: a list and a position in it.
  template <bool Const>
  class Iter {
    using List = std::conditional_t<Const, const TCadList, TCadList>;

   public:
    using iterator_concept = std::random_access_iterator_tag;
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<Const, const T*, T*>;
    using reference = std::conditional_t<Const, const T&, T&>;

    Iter() = default;
    Iter(List* list, int32_t pos) : list_(list), pos_(pos) {}
    operator Iter<true>() const requires(!Const) { return {list_, pos_}; }

    reference operator*() const { return (*list_)[pos_]; }
    pointer operator->() const { return &(*list_)[pos_]; }
    reference operator[](difference_type n) const { return (*list_)[static_cast<int32_t>(pos_ + n)]; }

    Iter& operator++() {
      ++pos_;
      return *this;
    }
    Iter operator++(int) {
      Iter was = *this;
      ++pos_;
      return was;
    }
    Iter& operator--() {
      --pos_;
      return *this;
    }
    Iter operator--(int) {
      Iter was = *this;
      --pos_;
      return was;
    }
    Iter& operator+=(difference_type n) {
      pos_ = static_cast<int32_t>(pos_ + n);
      return *this;
    }
    Iter& operator-=(difference_type n) {
      pos_ = static_cast<int32_t>(pos_ - n);
      return *this;
    }
    friend Iter operator+(Iter it, difference_type n) { return it += n; }
    friend Iter operator+(difference_type n, Iter it) { return it += n; }
    friend Iter operator-(Iter it, difference_type n) { return it -= n; }
    friend difference_type operator-(const Iter& a, const Iter& b) {
      return difference_type{a.pos_} - difference_type{b.pos_};
    }
    friend bool operator==(const Iter& a, const Iter& b) { return a.pos_ == b.pos_; }
    friend std::strong_ordering operator<=>(const Iter& a, const Iter& b) { return a.pos_ <=> b.pos_; }

   private:
    List* list_ = nullptr;
    int32_t pos_ = 0;
  };

  TCadSlabs& slabs_;
  const int32_t& count_;
  // Every block in order, constructed.
  std::array<std::unique_ptr<T*[]>, kSegments> segments_;
  uint32_t blockCount_ = 0;
};
