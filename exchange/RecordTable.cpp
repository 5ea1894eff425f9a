// Field splitting and keyword lookup for the temp-file reader.
//
// Both are total: any line splits into 1 to kMaxFields fields, and any first
// field names a record kind or None.
#include "exchange/RecordTable.h"

#include <array>

namespace {

constexpr bool IsSeparator(char16_t c) { return c == u' ' || c == u'\t'; }

// First characters of every keyword, so that the many line records (which
// start with a digit or a sign) skip the table walk.
constexpr std::array<bool, 128> MakeKeywordStarts() {
  std::array<bool, 128> starts{};
  for (const KeywordRow& row : kExactKeywords) starts[row.text[0]] = true;
  for (const KeywordRow& row : kPrefixKeywords) starts[row.text[0]] = true;
  return starts;
}
constexpr std::array<bool, 128> kKeywordStarts = MakeKeywordStarts();

}  // namespace

void RecordFields::Split(std::u16string_view line) {
  line_ = line;
  joinedIndex_ = -1;
  int32_t slot = 0;
  std::size_t begin = 0;  // the current field is line[begin, begin + size)
  std::size_t size = 0;
  const std::size_t n = line.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = line[i];
    if (IsSeparator(c)) {
      if (size == 0) continue;
      spans_[slot] = {begin, size};
      if (slot == kMaxFields - 1) {
        count_ = kMaxFields;
        return;
      }
      ++slot;
      size = 0;
      continue;
    }
    if (c == u'"') {
      // The quote is dropped; what follows joins the current field.
      if (size == 0) {
        begin = i + 1;
        size = n - begin;
      } else {
        joined_.assign(line.substr(begin, size));
        joined_.append(line.substr(i + 1));
        joinedIndex_ = slot;
      }
      break;
    }
    if (size == 0) begin = i;
    if (c == u'=') {
      // The "=" stays; the rest of the line is the same field.
      size = n - begin;
      break;
    }
    ++size;
  }
  spans_[slot] = {begin, size};
  count_ = slot + 1;
}

Keyword ClassifyKeyword(std::u16string_view f0) {
  if (f0.size() >= 5 && f0.find(u"file=") != std::u16string_view::npos) {
    return {RecordKind::File, 0};
  }
  if (f0.empty() || f0[0] >= 128 || !kKeywordStarts[f0[0]]) return {};
  for (const KeywordRow& row : kExactKeywords) {
    if (f0 == row.text) return {row.kind, row.arg};
  }
  for (const KeywordRow& row : kPrefixKeywords) {
    if (f0.starts_with(row.text)) return {row.kind, row.arg};
  }
  return {};
}
