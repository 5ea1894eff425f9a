// The shared helpers: number forms, 0-based slicing, character classes, file
// tests and the Escape key.
//
// Nothing here fails: scanners report false (the Z forms turn that into 0),
// searches give -1, file functions give false. Numbers go through
// std::from_chars / std::to_chars, so no locale is involved. A value that does
// not fit a double (1E400) is not a number; one too small for it (1E-400)
// reads as a zero of its sign. FloatToStrS writes a non-finite value as "0",
// so that every number it writes reads back.
#include "common/MyFunc.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/FileSys.h"
#include "platform/KeyState.h"

namespace {

constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

constexpr int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

std::u16string Widen(const char* text, std::size_t size) { return std::u16string(text, text + size); }

int32_t ClampLength(std::size_t n) {
  constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(n > kMax ? kMax : n);
}

// The number of significant digits that FloatToStrS keeps.
constexpr int kSignificantDigits = 15;

// Decimal digits of a finite non-zero |x| rounded to 15 significant digits,
// without trailing zeros, and the exponent of the first digit.
struct DecimalDigits {
  char digits[kSignificantDigits + 2] = {};
  int count = 0;
  int exponent = 0;  // x = d1.d2d3... * 10^exponent
};

// Reads a scientific text "d[.ddd]e[+-]xx" produced by std::to_chars.
void TakeScientific(const char* first, const char* last, DecimalDigits& out) {
  out.count = 0;
  const char* p = first;
  for (; p != last && *p != 'e'; ++p) {
    if (*p != '.') out.digits[out.count++] = *p;
  }
  int exponent = 0;
  if (p != last) std::from_chars(p + 1 + (p[1] == '+'), last, exponent);
  out.exponent = exponent;
  while (out.count > 1 && out.digits[out.count - 1] == '0') --out.count;
}

// Powers of ten from 10^-8 to 10^23; from 10^0 on a double holds them exactly.
constexpr int kPow10Offset = 8;
constexpr double kPow10[] = {1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,
                             1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                             1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23};
constexpr double Pow10(int n) { return kPow10[n + kPow10Offset]; }

__extension__ typedef unsigned __int128 Uint128;

// 10^0 .. 10^22 as 128-bit integers.
constexpr std::array<Uint128, 23> MakePow10Int() {
  std::array<Uint128, 23> p{};
  Uint128 v = 1;
  for (Uint128& x : p) {
    x = v;
    v *= 10;
  }
  return p;
}
constexpr std::array<Uint128, 23> kPow10Int = MakePow10Int();

// Scales a normal |x| to the 15-digit integer D, 10^14 <= D < 10^15, with x
// rounded to 15 significant digits = D * 10^(decimalExponent - 14), and
// proves in exact integer arithmetic that |x * 10^k - D| < 1/2. False when
// that cannot be shown (a tie, a carry to 16 digits) or x lies outside
// 10^-8 .. 10^15; the caller then takes the general path.
bool ScaleToFifteenDigits(double magnitude, uint64_t& digits, int& decimalExponent) {
  uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int binaryExponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
  // floor(log10(2^binaryExponent)); the decimal exponent is it or one more.
  int e10 = (binaryExponent * 78913) >> 18;
  if (e10 < -kPow10Offset || e10 > 14) return false;
  e10 += magnitude >= Pow10(e10 + 1);
  const int k = kSignificantDigits - 1 - e10;
  if (k < 0 || k > 22) return false;
  const double scaled = magnitude * Pow10(k);
  if (!(scaled < 1e15)) return false;
  // 10^k is exact, so scaled is x * 10^k rounded to the nearest double; the
  // rounding keeps order and whole + 1/2 is a double, so unless scaled is
  // whole + 1/2 itself, it lies on the same side of it as the exact product,
  // which then rounds to the same integer: the common case needs no proof.
  const uint64_t whole = static_cast<uint64_t>(scaled);
  const double fraction = scaled - static_cast<double>(whole);
  if (fraction != 0.5) {
    const uint64_t nearest = whole + (fraction > 0.5);
    if (nearest >= 100000000000000 && nearest < 1000000000000000) {
      digits = nearest;
      decimalExponent = e10;
      return true;
    }
  }
  uint64_t d = static_cast<uint64_t>(scaled + 0.5);

  // x = m * 2^-shift exactly; compare m * 10^k with D * 2^shift. Both stay
  // below 2^127: m < 2^53, 10^k < 2^74, D < 2^50 and shift <= 77.
  const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  const int shift = 52 - binaryExponent;
  if (shift < 1 || shift > 77) return false;
  const Uint128 a = static_cast<Uint128>(m) * kPow10Int[static_cast<std::size_t>(k)];
  const Uint128 unit = static_cast<Uint128>(1) << shift;
  const Uint128 half = unit >> 1;
  Uint128 b = static_cast<Uint128>(d) << shift;
  // The scaled double may have rounded across a half; one step corrects it.
  if (a > b && a - b > half) {
    ++d;
    b += unit;
  } else if (b > a && b - a > half && d > 0) {
    --d;
    b -= unit;
  }
  const Uint128 distance = a > b ? a - b : b - a;
  if (distance >= half) return false;  // a tie, or still not the nearest
  if (d < 100000000000000 || d >= 1000000000000000) return false;
  digits = d;
  decimalExponent = e10;
  return true;
}

// The 15 digits of D (10^14 <= D < 10^15) as ASCII in bytes 0..14 of text
// (byte 15 is zero), and how many of them are significant.
struct FifteenDigits {
  Uint128 text;
  int count;
};

// DigitsOf(D) gives them: D splits at 10^8 into a high part of seven digits
// and a low part of eight, each into quarters below 10^4.
#if defined(__SSE2__)
// With SSE2 both parts at once: each quarter is spread over four 16-bit
// lanes that multiplications by reciprocals turn into n / 1000, n / 100,
// n / 10 and n, from which the digits follow.
FifteenDigits DigitsOf(uint64_t d) {
  const __m128i halves = _mm_set_epi64x(static_cast<int64_t>(d % 100000000), static_cast<int64_t>(d / 100000000));
  // Per 64-bit lane: n / 10^4 (by the reciprocal 0xD1B71759 / 2^45) and n % 10^4.
  const __m128i q = _mm_srli_epi64(_mm_mul_epu32(halves, _mm_set1_epi32(static_cast<int>(0xD1B71759u))), 45);
  const __m128i r = _mm_sub_epi32(halves, _mm_mul_epu32(q, _mm_set1_epi32(10000)));
  // 16-bit lanes, each times 4: high's quarters, then low's.
  const __m128i quotientsAndRests = _mm_or_si128(q, _mm_slli_epi64(r, 32));
  const __m128i quarters = _mm_slli_epi16(_mm_packs_epi32(quotientsAndRests, quotientsAndRests), 2);
  const __m128i pairs = _mm_unpacklo_epi16(quarters, quarters);
  const __m128i kReciprocals = _mm_set_epi16(static_cast<short>(0x8000), 0x3334, 0x147B, 0x20C5,
                                             static_cast<short>(0x8000), 0x3334, 0x147B, 0x20C5);
  const __m128i kScales = _mm_set_epi16(static_cast<short>(0x8000), 0x2000, 0x0800, 0x0080,
                                        static_cast<short>(0x8000), 0x2000, 0x0800, 0x0080);
  const auto eightDigits = [&](__m128i spread) {
    const __m128i divided = _mm_mulhi_epu16(_mm_mulhi_epu16(spread, kReciprocals), kScales);
    return _mm_sub_epi16(divided, _mm_slli_epi64(_mm_mullo_epi16(divided, _mm_set1_epi16(10)), 16));
  };
  const __m128i sixteen = _mm_packus_epi16(eightDigits(_mm_unpacklo_epi32(pairs, pairs)),
                                           eightDigits(_mm_unpackhi_epi32(pairs, pairs)));
  // high has seven digits: drop the leading zero; byte 15 becomes zero.
  const __m128i values = _mm_srli_si128(sixteen, 1);
  // Trailing zero digits: the set bits below bit 15 (the spare byte) of the zero mask.
  const auto zeros = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(values, _mm_setzero_si128())));
  const __m128i text = _mm_add_epi8(values, _mm_srli_si128(_mm_set1_epi8('0'), 1));
  Uint128 out;
  std::memcpy(&out, &text, sizeof out);
  return {out, kSignificantDigits - std::countl_one(zeros << 17)};
}
#else
// The eight decimal digits of n < 10^8, one per byte, first digit in the
// lowest byte (so in reading order in memory), as values 0..9: n splits into
// halves, quarters and single digits in parallel lanes of one word.
uint64_t EightDigits(uint32_t n) {
  uint64_t x = n / 10000 | static_cast<uint64_t>(n % 10000) << 32;
  const uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007F;  // lane / 100
  x = hundreds | (x - hundreds * 100) << 16;
  const uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000F;  // lane / 10
  return tens | (x - tens * 10) << 8;
}

constexpr uint64_t kAsciiZeros = 0x3030303030303030;

FifteenDigits DigitsOf(uint64_t d) {
  const uint64_t high = EightDigits(static_cast<uint32_t>(d / 100000000));  // byte 0 is a spare 0
  const uint64_t low = EightDigits(static_cast<uint32_t>(d % 100000000));
  // Trailing zero digits are the zero bytes at the top of the words.
  const int zeros = low != 0 ? std::countl_zero(low) / 8 : 8 + std::countl_zero(high) / 8;
  const Uint128 values = (static_cast<Uint128>(low) << 64 | high) >> 8;
  const Uint128 zerosText = static_cast<Uint128>(kAsciiZeros >> 8) << 64 | kAsciiZeros;
  return {values + zerosText, kSignificantDigits - zeros};
}
#endif

void Store16(char* out, Uint128 text) { std::memcpy(out, &text, 16); }

// x rounded to 15 significant digits by formatting it: the general path,
// for what ScaleToFifteenDigits cannot prove.
void RoundToDigitsSlow(double magnitude, DecimalDigits& out) {
  char text[64];
  const auto rounded = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific,
                                     kSignificantDigits - 1);
  TakeScientific(text, rounded.ptr, out);
}

// FormatFloat's text for 10^-4 <= |x| < 10^15 from its proven 15 digits and
// decimal exponent (-4 .. 14). The text is put together in registers and
// stored in whole 16-byte pieces, trimmed by the returned length.
std::size_t FormatPlain(bool negative, const FifteenDigits& digits, int e10, char* out) {
  std::size_t n = negative ? 1 : 0;
  out[0] = '-';
  const int e = e10 + 1;  // digits before the point, -3 .. 15
  if (e <= 0) {
    std::memcpy(out + n, "0.000", 5);
    n += 2 + static_cast<std::size_t>(-e);
    Store16(out + n, digits.text);
    return n + static_cast<std::size_t>(digits.count);
  }
  if (digits.count <= e) {  // an integer: the first e digits, zeros included
    Store16(out + n, digits.text);
    return n + static_cast<std::size_t>(e);
  }
  // e <= 14: the point goes after the e-th digit; all 16 bytes are used.
  const unsigned at = 8 * static_cast<unsigned>(e);
  const Uint128 integerPart = digits.text & ((static_cast<Uint128>(1) << at) - 1);
  const Uint128 fraction = digits.text ^ integerPart;
  Store16(out + n, integerPart | static_cast<Uint128>('.') << at | fraction << 8);
  return n + 1 + static_cast<std::size_t>(digits.count);
}

std::size_t AppendExponent(int exponent, char* out) {
  std::size_t n = 0;
  out[n++] = 'E';
  auto r = std::to_chars(out + n, out + n + 8, exponent);
  return static_cast<std::size_t>(r.ptr - out);
}

// ASCII copy of a validated number for std::from_chars; long inputs (only
// pathological ones) go to the heap.
class AsciiCopy {
 public:
  explicit AsciiCopy(std::u16string_view s) {
    char* dest = local_;
    if (s.size() > sizeof local_) {
      heap_ = std::make_unique<char[]>(s.size());
      dest = heap_.get();
    }
    for (std::size_t i = 0; i < s.size(); ++i) dest[i] = static_cast<char>(s[i]);
    data_ = dest;
    size_ = s.size();
  }
  const char* begin() const { return data_; }
  const char* end() const { return data_ + size_; }

 private:
  char local_[128];
  std::unique_ptr<char[]> heap_;
  const char* data_ = nullptr;
  std::size_t size_ = 0;
};

// Whether a number that does not fit a double is too small rather than too
// large: the decimal order of its first non-zero digit plus its exponent.
bool IsTiny(const char* p, const char* end) {
  int64_t order = 0;
  bool seenNonZero = false;
  for (; p != end && *p != '.' && *p != 'e' && *p != 'E'; ++p) {
    if (*p != '0') seenNonZero = true;
    if (seenNonZero) ++order;
  }
  if (p != end && *p == '.') {
    for (++p; p != end && *p != 'e' && *p != 'E'; ++p) {
      if (seenNonZero) continue;
      if (*p != '0')
        seenNonZero = true;
      else
        --order;
    }
  }
  if (p != end) {
    ++p;
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) ++p;
    int64_t exponent = 0;
    for (; p != end; ++p) {
      if (exponent < 1000000000) exponent = exponent * 10 + (*p - '0');
    }
    order += negative ? -exponent : exponent;
  }
  return order <= 0;
}

// Where a number starts in s: after leading blanks and one sign, which sets
// negative when it is '-'.
std::size_t SkipBlanksAndSign(std::u16string_view s, bool& negative) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
    negative = s[i] == u'-';
    ++i;
  }
  return i;
}

}  // namespace

bool ScanInt(std::u16string_view s, int32_t& value) {
  const std::size_t n = s.size();
  bool negative = false;
  std::size_t i = SkipBlanksAndSign(s, negative);
  bool hex = false;
  if (i < n && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  if (i == n) return false;
  // Accumulate in 64 bits and stop growing past the limit, so that leading
  // zeros are free and long digit runs cannot overflow.
  uint64_t magnitude = 0;
  if (hex) {
    for (; i < n; ++i) {
      const int d = HexValue(s[i]);
      if (d < 0) return false;
      magnitude = magnitude * 16 + static_cast<uint64_t>(d);
      if (magnitude > 0xFFFFFFFFu) return false;
    }
    uint32_t pattern = static_cast<uint32_t>(magnitude);
    if (negative) pattern = 0u - pattern;
    value = static_cast<int32_t>(pattern);
    return true;
  }
  constexpr uint64_t kLimit = 2147483648u;  // |INT32_MIN|
  for (; i < n; ++i) {
    if (!IsDigit(s[i])) return false;
    magnitude = magnitude * 10 + static_cast<uint64_t>(s[i] - u'0');
    if (magnitude > kLimit) return false;
  }
  if (magnitude == kLimit && !negative) return false;
  const int64_t signedValue = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  value = static_cast<int32_t>(signedValue);
  return true;
}

bool ScanFloat(std::u16string_view s, double& value) {
  const std::size_t n = s.size();
  bool negative = false;
  std::size_t i = SkipBlanksAndSign(s, negative);
  const std::size_t start = i;
  std::size_t mantissaDigits = 0;
  while (i < n && IsDigit(s[i])) ++i, ++mantissaDigits;
  if (i < n && s[i] == u'.') {
    ++i;
    while (i < n && IsDigit(s[i])) ++i, ++mantissaDigits;
  }
  if (i < n && (s[i] == u'e' || s[i] == u'E')) {
    ++i;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < n && IsDigit(s[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  if (i != n) return false;
  if (mantissaDigits == 0) return false;  // "", "-", ".": no digit at all
  const AsciiCopy ascii(s.substr(start));
  double parsed = 0;
  const auto r = std::from_chars(ascii.begin(), ascii.end(), parsed, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    if (!IsTiny(ascii.begin(), ascii.end())) return false;
    parsed = 0;
  } else if (r.ec != std::errc() || r.ptr != ascii.end()) {
    return false;
  }
  value = negative ? -parsed : parsed;
  return true;
}

int32_t StrToIntZ(std::u16string_view s) {
  int32_t value = 0;
  return ScanInt(s, value) ? value : 0;
}

double StrToFloatZ(std::u16string_view s) {
  double value = 0;
  return ScanFloat(s, value) ? value : 0.0;
}

std::size_t FormatInt(int32_t i, char* out) {
  const auto r = std::to_chars(out, out + kNumberTextMax, i);
  return static_cast<std::size_t>(r.ptr - out);
}

std::u16string IntToStrS(int32_t i) {
  char text[kNumberTextMax];
  return Widen(text, FormatInt(i, text));
}

std::size_t FormatFloat(double x, char* out) {
  if (x == 0 || !std::isfinite(x)) {
    out[0] = '0';
    return 1;
  }
  const double magnitude = std::fabs(x);
  DecimalDigits d;
  uint64_t scaled;
  int e10;
  if (magnitude >= std::numeric_limits<double>::min() && ScaleToFifteenDigits(magnitude, scaled, e10)) {
    const FifteenDigits digits = DigitsOf(scaled);
    if (e10 >= -4) return FormatPlain(x < 0, digits, e10, out);
    Store16(d.digits, digits.text);
    d.count = digits.count;
    d.exponent = e10;
  } else {
    RoundToDigitsSlow(magnitude, d);
  }
  std::size_t n = 0;
  if (x < 0) out[n++] = '-';
  const int e = d.exponent + 1;  // digits before the point
  if (e < -3 || e > kSignificantDigits) {
    out[n++] = d.digits[0];
    if (d.count > 1) {
      out[n++] = '.';
      std::memcpy(out + n, d.digits + 1, static_cast<std::size_t>(d.count - 1));
      n += static_cast<std::size_t>(d.count - 1);
    }
    return n + AppendExponent(d.exponent, out + n);
  }
  if (e <= 0) {
    out[n++] = '0';
    out[n++] = '.';
    for (int k = 0; k < -e; ++k) out[n++] = '0';
    std::memcpy(out + n, d.digits, static_cast<std::size_t>(d.count));
    return n + static_cast<std::size_t>(d.count);
  }
  for (int k = 0; k < e; ++k) out[n++] = k < d.count ? d.digits[k] : '0';
  if (d.count > e) {
    out[n++] = '.';
    std::memcpy(out + n, d.digits + e, static_cast<std::size_t>(d.count - e));
    n += static_cast<std::size_t>(d.count - e);
  }
  return n;
}

std::u16string FloatToStrS(double x) {
  char text[kNumberTextMax];
  return Widen(text, FormatFloat(x, text));
}

std::string NumText(int32_t i) {
  char text[kNumberTextMax];
  return std::string(text, FormatInt(i, text));
}

std::string NumText(double x) {
  char text[kNumberTextMax];
  return std::string(text, FormatFloat(x, text));
}

double Dist2P(double x1, double y1, double x2, double y2) {
  const long double dx = static_cast<long double>(x2) - x1;
  const long double dy = static_cast<long double>(y2) - y1;
  return static_cast<double>(std::sqrt(dx * dx + dy * dy));
}

int32_t SLen(std::u16string_view s) { return ClampLength(s.size()); }

std::u16string SChar(std::u16string_view s, int32_t i) {
  if (i < 0 || static_cast<std::size_t>(i) >= s.size()) return std::u16string();
  return std::u16string(1, s[static_cast<std::size_t>(i)]);
}

int32_t SPos(std::u16string_view sub, std::u16string_view s) {
  if (sub.empty() || s.empty()) return -1;
  const std::size_t at = s.find(sub);
  return at == std::u16string_view::npos ? -1 : ClampLength(at);
}

std::u16string SMid(std::u16string_view s, int32_t i) {
  const std::size_t from = i < 0 ? 0 : static_cast<std::size_t>(i);
  if (from >= s.size()) return std::u16string();
  return std::u16string(s.substr(from));
}

std::u16string SMidN(std::u16string_view s, int32_t i, int32_t n) {
  if (n < 0) return std::u16string();
  const std::size_t from = i < 0 ? 0 : static_cast<std::size_t>(i);
  if (from >= s.size()) return std::u16string();
  return std::u16string(s.substr(from, static_cast<std::size_t>(n)));
}

namespace {

bool IsSpc(char16_t c) { return c <= u' ' || c == u'\u3000'; }

}  // namespace

std::u16string DelSpc(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (const char16_t c : s) {
    if (!IsSpc(c)) out.push_back(c);
  }
  return out;
}

bool HasNonSpc(std::u16string_view s) {
  for (const char16_t c : s) {
    if (!IsSpc(c)) return true;
  }
  return false;
}

bool IsHankaku(std::u16string_view s) {
  // Ordinal comparison of the whole string, as the range test is defined.
  const bool ascii = s.compare(u" ") >= 0 && s.compare(u"~") <= 0;
  const bool katakana = s.compare(u"\uFF61") >= 0 && s.compare(u"\uFF9F") <= 0;
  return ascii || katakana;
}

int32_t SurrogateKind(std::u16string_view s) {
  if (s.empty()) return 0;
  const char16_t c = s[0];
  if (c >= 0xD800 && c <= 0xDBFF) return 1;
  if (c >= 0xDC00 && c <= 0xDFFF) return 2;
  return 0;
}

bool FileExist(std::u16string_view name) { return !name.empty() && PathIsFile(name); }

bool FileDel(std::u16string_view name) { return !name.empty() && DeleteFilePath(name); }

bool EscPressed() { return IsEscapeDown(); }

int32_t MakeRGB(int32_t r, int32_t g, int32_t b) {
  // Unsigned arithmetic: wraps like the 32-bit sum instead of overflowing.
  const uint32_t sum =
      static_cast<uint32_t>(r) + static_cast<uint32_t>(g) * 256u + static_cast<uint32_t>(b) * 65536u;
  return static_cast<int32_t>(sum);
}
