// The store's growable lists.
//
// Every list of the drawing data store grows by one rule: the count goes up
// by one, and at the counts 1, 1001, 2001, ... the capacity becomes count +
// 999, so capacity moves in steps of 1000 and new elements are zero. The
// elements live in blocks of 1000 that never move, so growing never copies
// what is already stored and an element is found in constant time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

template <class T>
class TCadList {
 public:
  static constexpr int32_t kStep = 1000;

  T& operator[](int32_t i) { return blocks_[static_cast<uint32_t>(i) / kStep][static_cast<uint32_t>(i) % kStep]; }
  const T& operator[](int32_t i) const {
    return blocks_[static_cast<uint32_t>(i) / kStep][static_cast<uint32_t>(i) % kStep];
  }

  int32_t Capacity() const { return static_cast<int32_t>(blocks_.size()) * kStep; }

  // Applies the growth rule to count (the list's count field) and returns the
  // new last element, which is value-initialised (zero).
  T& Grow(int32_t& count) {
    ++count;
    if (count % kStep == 1) {
      while (Capacity() < count + kStep - 1) blocks_.push_back(std::make_unique<T[]>(kStep));
    }
    return (*this)[count - 1];
  }

  // Releases every element; the caller sets its count to 0.
  void Clear() { blocks_.clear(); }

 private:
  std::vector<std::unique_ptr<T[]>> blocks_;
};
