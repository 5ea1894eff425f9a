// Field splitting, keyword lookup and real fields for the temp-file reader.
//
// All are total: any line splits into 1 to kMaxFields fields, any first field
// names a record kind or None, and any field reads as a real (0 when it is
// not a number).
#include "exchange/RecordTable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "common/MyFunc.h"

namespace {

// Blank, TAB, double quote and "=": the characters that end a run of field
// text. All lie below 64, so one mask tells them.
constexpr uint64_t kSpecialMask =
    uint64_t{1} << u'\t' | uint64_t{1} << u' ' | uint64_t{1} << u'"' | uint64_t{1} << u'=';
constexpr bool IsOrdinary(char16_t c) { return c >= 64 || ((kSpecialMask >> c) & 1) == 0; }
constexpr bool IsSeparator(char16_t c) { return c == u' ' || c == u'\t'; }
constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Four characters as the 16-bit lanes of one word (the first in the lowest),
// on little-endian machines: whether all are decimal digits, and their value.
// A lane below '0' borrows and one above '9' carries into its top bit.
bool AllDigits4(uint64_t x) {
  return (((x - 0x0030003000300030) | (x + 0x7FC67FC67FC67FC6)) & 0x8000800080008000) == 0;
}
uint64_t DigitsValue4(uint64_t x) {
  x -= 0x0030003000300030;
  x = (x * 10 + (x >> 16)) & 0x0000FFFF0000FFFF;  // two-digit pairs
  return (x * 100 + (x >> 32)) & 0xFFFFFFFF;
}

// The index of the first character at or after i that ends a run of field
// text, or n. With GCC and Clang on little-endian machines eight characters are
// tested at a time while eight remain; the rest one by one.
std::size_t RunEnd(const char16_t* s, std::size_t i, std::size_t n) {
#if defined(__GNUC__)
  if constexpr (std::endian::native == std::endian::little) {
    typedef uint16_t Chars8 __attribute__((vector_size(16)));
    for (; n - i >= 8; i += 8) {
      Chars8 v;
      std::memcpy(&v, s + i, sizeof v);
      const Chars8 hit =
          (v == uint16_t{' '}) | (v == uint16_t{'\t'}) | (v == uint16_t{'"'}) | (v == uint16_t{'='});
      uint64_t lanes[2];
      std::memcpy(lanes, &hit, sizeof lanes);
      if (lanes[0] != 0) return i + static_cast<std::size_t>(std::countr_zero(lanes[0]) / 16);
      if (lanes[1] != 0) return i + 4 + static_cast<std::size_t>(std::countr_zero(lanes[1]) / 16);
    }
  }
#endif
  while (i < n && IsOrdinary(s[i])) ++i;
  return i;
}

// The table rows of each first character, as bit sets in table order, so that
// a line record (which starts with a digit or a sign) skips the tables and a
// keyword is compared with the few rows that share its first character.
struct RowsOfFirstChar {
  uint64_t exact = 0;
  uint64_t prefix = 0;
};
static_assert(std::size(kExactKeywords) <= 64 && std::size(kPrefixKeywords) <= 64);
constexpr std::array<RowsOfFirstChar, 128> MakeRowsOfFirstChar() {
  std::array<RowsOfFirstChar, 128> rows{};
  for (std::size_t i = 0; i < std::size(kExactKeywords); ++i) {
    rows[kExactKeywords[i].text[0]].exact |= uint64_t{1} << i;
  }
  for (std::size_t i = 0; i < std::size(kPrefixKeywords); ++i) {
    rows[kPrefixKeywords[i].text[0]].prefix |= uint64_t{1} << i;
  }
  return rows;
}
constexpr std::array<RowsOfFirstChar, 128> kRowsOfFirstChar = MakeRowsOfFirstChar();

}  // namespace

void RecordFields::Split(std::u16string_view line) {
  line_ = line;
  joinedIndex_ = -1;
  const std::size_t n = line.size();
  std::size_t i = 0;
  int32_t slot = 0;
  for (;;) {
    while (i < n && IsSeparator(line[i])) ++i;
    const std::size_t begin = i;
    i = RunEnd(line.data(), i, n);
    if (i == n) {
      // The line ends in this slot, which is empty after trailing separators.
      spans_[slot] = {begin, i - begin};
      break;
    }
    if (line[i] == u'"') {
      // The quote is dropped; what follows joins the current field.
      if (i == begin) {
        spans_[slot] = {i + 1, n - i - 1};
      } else {
        spans_[slot] = {begin, i - begin};  // not blank; the text is in joined_
        joined_.assign(line.substr(begin, i - begin));
        joined_.append(line.substr(i + 1));
        joinedIndex_ = slot;
      }
      break;
    }
    if (line[i] == u'=') {
      // The "=" stays; the rest of the line is the same field.
      spans_[slot] = {begin, n - begin};
      break;
    }
    // A separator after field text: the next slot.
    spans_[slot] = {begin, i - begin};
    if (slot == kMaxFields - 1) break;
    ++slot;
  }
  count_ = slot + 1;
}

Keyword ClassifyKeyword(const RecordFields& fields) {
  const std::u16string_view f0 = fields[0];
  // An "=" ends the splitting, so only a line of one field can hold "file=".
  if (fields.Count() == 1 && f0.find(u"file=") != std::u16string_view::npos) {
    return {RecordKind::File, 0};
  }
  if (f0.empty() || f0[0] >= 128) return {};
  const RowsOfFirstChar& rows = kRowsOfFirstChar[f0[0]];
  for (uint64_t m = rows.exact; m != 0; m &= m - 1) {
    const KeywordRow& row = kExactKeywords[std::countr_zero(m)];
    if (row.text == f0) return {row.kind, row.arg};
  }
  for (uint64_t m = rows.prefix; m != 0; m &= m - 1) {
    const KeywordRow& row = kPrefixKeywords[std::countr_zero(m)];
    if (f0.starts_with(row.text)) return {row.kind, row.arg};
  }
  return {};
}

Keyword ClassifyWrittenKeyword(std::string_view keyword) {
  if (keyword.empty() || static_cast<unsigned char>(keyword[0]) >= 128) return {};
  const RowsOfFirstChar& rows = kRowsOfFirstChar[static_cast<unsigned char>(keyword[0])];
  for (uint64_t m = rows.exact; m != 0; m &= m - 1) {
    const KeywordRow& row = kExactKeywords[std::countr_zero(m)];
    if (std::equal(row.text.begin(), row.text.end(), keyword.begin(), keyword.end(),
                   [](char16_t a, char b) { return a == static_cast<unsigned char>(b); })) {
      return {row.kind, row.arg};
    }
  }
  return {};
}

// The forms nearly every field has: a sign, digits with at most one full stop,
// no exponent, at most 19 characters, a value up to 2^53 as an integer. The
// digits then form an exact integer and one division by an exact power of ten
// rounds correctly, giving what StrToFloatZ gives; every other field goes to
// StrToFloatZ.
namespace {

// Reads such a field at p, which ends at stop or at the first character that
// is neither a digit nor the full stop; p is left there. False when the text
// up to there has another form.
bool TakePlainReal(const char16_t*& p, const char16_t* const stop, double& value) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                      1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
  bool negative = false;
  if (p != stop && (*p == u'-' || *p == u'+')) negative = *p++ == u'-';
  const char16_t* const first = p;
  uint64_t mantissa = 0;  // wraps only past 19 digits, which are refused
  // Appends a run of digits to mantissa, four at a time where four remain.
  const auto takeDigits = [stop, &mantissa](const char16_t*& q) {
    if constexpr (std::endian::native == std::endian::little) {
      while (stop - q >= 4) {
        uint64_t x;
        std::memcpy(&x, q, sizeof x);
        if (!AllDigits4(x)) break;
        mantissa = mantissa * 10000 + DigitsValue4(x);
        q += 4;
      }
    }
    while (q != stop && IsDigit(*q)) mantissa = mantissa * 10 + static_cast<uint64_t>(*q++ - u'0');
  };
  takeDigits(p);
  std::ptrdiff_t digits = p - first;
  std::ptrdiff_t fraction = 0;
  if (p != stop && *p == u'.') {
    const char16_t* const dot = ++p;
    takeDigits(p);
    fraction = p - dot;
    digits += fraction;
  }
  // Nineteen characters hold at most nineteen digits, below 2^64.
  if (p - first > 19 || digits == 0 || mantissa > (uint64_t{1} << 53)) return false;
  value = static_cast<double>(mantissa);
  if (fraction > 0) value /= kPow10[fraction];
  if (negative) value = -value;
  return true;
}

// A line record is any line of four fields whose first names no record; one
// whose first field is a number surely names none.
constexpr bool NoKeywordStartsLikeANumber() {
  const auto likeANumber = [](const KeywordRow& row) {
    const char16_t c = row.text[0];
    return IsDigit(c) || c == u'-' || c == u'+' || c == u'.';
  };
  return std::none_of(std::begin(kExactKeywords), std::end(kExactKeywords), likeANumber) &&
         std::none_of(std::begin(kPrefixKeywords), std::end(kPrefixKeywords), likeANumber);
}
static_assert(NoKeywordStartsLikeANumber());

// The reader asks the column by record kind, so the rows of one kind
// ("ch" and "cs", "z1" and "z5") must say the same.
constexpr bool EveryRowAgreesWithItsKind() {
  const auto agrees = [](const KeywordRow& row) { return row.endsCurve == EndsCurve(row.kind); };
  return std::all_of(std::begin(kExactKeywords), std::end(kExactKeywords), agrees) &&
         std::all_of(std::begin(kPrefixKeywords), std::end(kPrefixKeywords), agrees);
}
static_assert(EveryRowAgreesWithItsKind());

}  // namespace

double FieldReal(std::u16string_view s) {
  const char16_t* p = s.data();
  const char16_t* const end = p + s.size();
  double value = 0;
  if (!TakePlainReal(p, end, value) || p != end) return StrToFloatZ(s);
  return value;
}

bool ReadPlainLineRecord(std::u16string_view line, double (&values)[4]) {
  const char16_t* p = line.data();
  const char16_t* const end = p + line.size();
  for (double& value : values) {
    const char16_t* const before = p;
    while (p != end && IsSeparator(*p)) ++p;
    if (p == end || (p == before && &value != &values[0])) return false;
    if (!TakePlainReal(p, end, value)) return false;
    // The field must end here: at the line's end or at a blank or TAB.
    if (p != end && !IsSeparator(*p)) return false;
  }
  // Anything after the fourth field, separators too, makes another record.
  return p == end;
}
