// Field splitting, keyword lookup and real fields for the temp-file reader.
//
// All are total: any line splits into 1 to kMaxFields fields, any first field
// names a record kind or None, and any field reads as a real (0 when it is
// not a number).
#include "exchange/RecordTable.h"

#include <array>

#include "common/MyFunc.h"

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

// The forms nearly every field has: a sign, at most 18 digits with at most 22
// after the full stop, no exponent, a value up to 2^53 as an integer. The
// digits then form an exact integer and one division by an exact power of ten
// rounds correctly, giving what StrToFloatZ gives; every other field goes to
// StrToFloatZ.
double FieldReal(std::u16string_view s) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::size_t i = 0;
  const std::size_t n = s.size();
  const bool negative = n > 0 && s[0] == u'-';
  if (n > 0 && (s[0] == u'-' || s[0] == u'+')) ++i;
  uint64_t mantissa = 0;
  int32_t digits = 0;
  int32_t fraction = -1;  // digits after the full stop; -1 before it
  for (; i < n; ++i) {
    const char16_t c = s[i];
    if (c >= u'0' && c <= u'9') {
      if (++digits > 18) return StrToFloatZ(s);
      mantissa = mantissa * 10 + (c - u'0');
      if (fraction >= 0) ++fraction;
    } else if (c == u'.' && fraction < 0) {
      fraction = 0;
    } else {
      return StrToFloatZ(s);
    }
  }
  if (digits == 0 || fraction > 22 || mantissa > (uint64_t{1} << 53)) return StrToFloatZ(s);
  double value = static_cast<double>(mantissa);
  if (fraction > 0) value /= kPow10[fraction];
  return negative ? -value : value;
}
