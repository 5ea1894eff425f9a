// RecordText: one ASCII record of the temp file built on the stack.
//
// The writers and emitters put a keyword and a few numbers together here and
// hand the result to the output buffer, so a record costs no heap allocation.
// Numbers take the temp file's own forms (FormatFloat / FormatInt). The
// capacity holds the longest record any writer builds (a keyword and twelve
// numbers); text beyond it is dropped rather than written out of bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/MyFunc.h"

class RecordText {
 public:
  static constexpr std::size_t kCapacity = 16 + 12 * (kNumberTextMax + 1);

  explicit RecordText(std::string_view keyword) { Add(keyword); }

  RecordText& Add(std::string_view s) {
    if (!s.empty() && s.size() <= kCapacity - size_) {
      std::memcpy(buf_ + size_, s.data(), s.size());
      size_ += s.size();
    }
    return *this;
  }
  RecordText& Int(int32_t v) {
    if (kNumberTextMax <= kCapacity - size_) size_ += FormatInt(v, buf_ + size_);
    return *this;
  }
  RecordText& Float(double v) {
    if (kNumberTextMax <= kCapacity - size_) size_ += FormatFloat(v, buf_ + size_);
    return *this;
  }
  // One blank, then the number: the field separator of every record.
  RecordText& SpInt(int32_t v) { return Add(" ").Int(v); }
  RecordText& SpFloat(double v) { return Add(" ").Float(v); }

  std::string_view View() const { return {buf_, size_}; }

 private:
  char buf_[kCapacity];
  std::size_t size_ = 0;
};
