// Tests of the shared helpers: the number forms (both the never-fail
// functions and the strict, allocation-free scanners and formatters), the
// 0-based slicing rules, the character classes, the file tests and the
// Escape key. Each table row is one named case.

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <locale>
#include <random>
#include <string>

#include "TempFolder.h"
#include "common/MyFunc.h"
#include "platform/FileSys.h"
#include "platform/KeyState.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Turns each char into one UTF-16 unit, which is right for ASCII only; a byte above 0x7F would not
// be decoded. The tables keep such expected texts narrow so one field can be compared with both
// the narrow and the UTF-16 formatters.
std::u16string Ascii(std::string_view s) { return std::u16string(s.begin(), s.end()); }

// One input for both integer readers. When valid is false, value must be 0, because the test also
// compares it with the result of StrToIntZ, which has no other way to report bad text.
struct IntRow {
  const char* name;
  std::u16string_view text;
  bool valid;
  int32_t value;
};

// Decimal text must fit a signed 32-bit range, while hex text is read as a 32-bit pattern:
// 2147483648 is refused but $80000000 gives the smallest int32. Only leading blanks are skipped,
// and the whole text must be used up. The last row passes its length, since a view made from the
// bare literal would end before the NUL.
const IntRow kIntRows[] = {
    {"plain", u"42", true, 42},
    {"leading blanks and minus", u"  -7", true, -7},
    {"plus sign", u"+5", true, 5},
    {"blank before plus", u" +5", true, 5},
    {"leading zeros", u"007", true, 7},
    {"many leading zeros", u"000000000000000000000042", true, 42},
    {"zero", u"0", true, 0},
    {"minus zero", u"-0", true, 0},
    {"dollar hex", u"$1F", true, 31},
    {"0x hex lower", u"0x1f", true, 31},
    {"0X hex", u"0X1F", true, 31},
    {"x hex", u"x1f", true, 31},
    {"X hex", u"X1F", true, 31},
    {"hex mixed case", u"$aBcD", true, 0xABCD},
    {"hex all bits is -1", u"$FFFFFFFF", true, -1},
    {"hex top bit", u"$80000000", true, std::numeric_limits<int32_t>::min()},
    {"hex largest positive", u"$7FFFFFFF", true, std::numeric_limits<int32_t>::max()},
    {"hex leading zeros", u"$000000000001", true, 1},
    {"minus hex", u"-$1", true, -1},
    {"blanks before hex", u"   $FFFFFFFF", true, -1},
    {"int32 max", u"2147483647", true, std::numeric_limits<int32_t>::max()},
    {"int32 min", u"-2147483648", true, std::numeric_limits<int32_t>::min()},
    {"one above int32 max", u"2147483648", false, 0},
    {"one below int32 min", u"-2147483649", false, 0},
    {"far too long", u"99999999999999999999", false, 0},
    {"hex above 32 bits", u"$100000000", false, 0},
    {"trailing blank", u"7 ", false, 0},
    {"inner blank", u"12 34", false, 0},
    {"decimal point", u"1.5", false, 0},
    {"exponent", u"1e3", false, 0},
    {"letters", u"abc", false, 0},
    {"lone minus", u"-", false, 0},
    {"lone plus", u"+", false, 0},
    {"two signs", u"+-5", false, 0},
    {"empty", u"", false, 0},
    {"blanks only", u"   ", false, 0},
    {"tab is no blank", u"\t5", false, 0},
    {"dollar without digits", u"$", false, 0},
    {"0x without digits", u"0x", false, 0},
    {"sign after hex prefix", u"$-1", false, 0},
    {"hex digit after decimal", u"12A", false, 0},
    {"non-hex letter in hex", u"$1G", false, 0},
    {"full-width digits", u"\uFF11\uFF12", false, 0},
    {"NUL after digits", std::u16string_view(u"5\0", 2), false, 0},
};

TEST(MyFunc_StrToIntZ, Table) {
  for (const IntRow& row : kIntRows) {
    SCOPED_TRACE(row.name);
    // No row expects 12345, so a scan that reports success without storing a result fails the
    // comparison below.
    int32_t value = 12345;
    EXPECT_EQ(ScanInt(row.text, value), row.valid);
    // The number is compared only after success; what ScanInt leaves in it after refusing a text
    // is not tested here.
    if (row.valid) {
      EXPECT_EQ(value, row.value);
    }
    EXPECT_EQ(StrToIntZ(row.text), row.value);
  }
}

struct IntToStrRow {
  const char* name;
  int32_t value;
  const char* text;
};

// Sends each value through the UTF-16 form, the buffer form and the narrow string, then reads the
// text back. The int32 minimum matters most, since its magnitude, 2147483648, does not fit an
// int32 and a plain negation would overflow.
TEST(MyFunc_IntToStrS, Table) {
  const IntToStrRow rows[] = {
      {"zero", 0, "0"},
      {"positive", 1200, "1200"},
      {"negative", -7, "-7"},
      {"int32 max", std::numeric_limits<int32_t>::max(), "2147483647"},
      {"int32 min", std::numeric_limits<int32_t>::min(), "-2147483648"},
  };
  for (const IntToStrRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(IntToStrS(row.value), Ascii(row.text));
    char text[kNumberTextMax];
    // FormatInt runs before the string constructor starts copying, because arguments are evaluated
    // first. The buffer is thus filled by then, and the returned length is used instead of a
    // terminating NUL.
    EXPECT_EQ(std::string(text, FormatInt(row.value, text)), row.text);
    EXPECT_EQ(NumText(row.value), row.text);
    EXPECT_EQ(StrToIntZ(IntToStrS(row.value)), row.value);
  }
}

// As with the integers, an invalid row carries 0, the value StrToFloatZ must give for it.
struct FloatRow {
  const char* name;
  std::u16string_view text;
  bool valid;
  double value;
};

// The two ends of the range differ: 1e-400 is a valid number that reads as zero, but 1e400 is
// refused instead of becoming infinity. A point needs a digit on at least one side, so "1." and
// ".5" pass and "." does not. The words inf and nan and hex floats, which some library parsers
// take, are refused.
const FloatRow kFloatRows[] = {
    {"decimal", u"1.5", true, 1.5},
    {"negative exponent form", u"-2e3", true, -2000},
    {"blank and bare fraction", u" .5", true, 0.5},
    {"plus and exponent sign", u"  +1.5E+2", true, 150},
    {"capital E negative exponent", u"25E-1", true, 2.5},
    {"trailing point", u"1.", true, 1},
    {"trailing point and exponent", u"1.e1", true, 10},
    {"integer", u"42", true, 42},
    {"host exponent form", u"-3.2783543701953e-005", true, -3.2783543701953e-005},
    {"one tenth is the nearest double", u"0.1", true, 0.1},
    {"largest double", u"1.7976931348623157e308", true, std::numeric_limits<double>::max()},
    {"smallest normal", u"2.2250738585072014e-308", true, std::numeric_limits<double>::min()},
    {"smallest subnormal", u"4.9406564584124654e-324", true, std::numeric_limits<double>::denorm_min()},
    {"more digits than a double holds", u"123456789012345678901234567890", true, 1.2345678901234568e29},
    {"subnormal written with many zeros", u"0.0000000000000000000001e-300", true, 1e-322},
    {"too small reads as zero", u"1e-400", true, 0.0},
    {"huge exponent of zero", u"0e99999", true, 0.0},
    {"too large is no number", u"1e400", false, 0},
    {"many digits too large", u"1000000000000000000000000000000000000000e300", false, 0},
    {"comma", u"1,5", false, 0},
    {"exponent without digits", u"1E", false, 0},
    {"exponent sign without digits", u"1e+", false, 0},
    {"letters after digits", u"12abc", false, 0},
    {"empty", u"", false, 0},
    {"trailing blank", u"1.5 ", false, 0},
    {"two points", u"1.2.3", false, 0},
    {"lone minus", u"-", false, 0},
    {"point alone", u".", false, 0},
    {"exponent without mantissa", u"e5", false, 0},
    {"infinity word", u"inf", false, 0},
    {"nan word", u"nan", false, 0},
    {"hex float", u"0x1p3", false, 0},
    {"tab is no blank", u"\t1", false, 0},
    {"full-width digit", u"\uFF11", false, 0},
};

TEST(MyFunc_StrToFloatZ, Table) {
  for (const FloatRow& row : kFloatRows) {
    SCOPED_TRACE(row.name);
    double value = 12345;
    EXPECT_EQ(ScanFloat(row.text, value), row.valid);
    if (row.valid) {
      // Compared exactly, not within a tolerance: the reader must return the very double the
      // compiler makes from the same decimal, down to the smallest subnormal.
      EXPECT_EQ(value, row.value);
    }
    EXPECT_EQ(StrToFloatZ(row.text), row.value);
  }
}

// Negative and positive zero compare equal, so the table cannot tell them apart and the sign bit
// is tested here. A negative number too small for a double, such as -1e-400, must also keep its
// sign.
TEST(MyFunc_StrToFloatZ, SignOfZeroIsKept) {
  EXPECT_TRUE(std::signbit(StrToFloatZ(u"-0")));
  EXPECT_TRUE(std::signbit(StrToFloatZ(u"-1e-400")));
  EXPECT_FALSE(std::signbit(StrToFloatZ(u"1e-400")));
}

TEST(MyFunc_StrToFloatZ, LongInputIsRead) {
  // Longer than the scanner's stack copy.
  std::u16string text = u"0." + std::u16string(300, u'0') + u"15e301";
  // The 300 zeros make the mantissa 15e-302, and the exponent 301 brings it back to 1.5. A reader
  // that cut the text short would lose the digits or the exponent and miss this value by far.
  EXPECT_DOUBLE_EQ(StrToFloatZ(text), 1.5);
  // The stray letter is the last character, so the refusal shows that a long text is also checked
  // to its end.
  EXPECT_EQ(StrToFloatZ(text + u"x"), 0.0);
}

struct FormatRow {
  const char* name;
  double value;
  const char* text;
};

// Numbers are rounded to 15 significant digits, and only then is the form chosen: fixed from
// 0.0001 up to below 1E15, scientific outside. So 0.00009999999999999999, with 16 nines, becomes
// 0.0001 and 999999999999999.9 becomes 1E15. Trailing zeros are dropped, the exponent has neither
// plus sign nor padding, and negative zero, infinity and NaN all come out as 0.
const FormatRow kFormatRows[] = {
    {"integer", 3, "3"},
    {"one tenth", 0.1, "0.1"},
    {"one third", 1.0 / 3, "0.333333333333333"},
    {"two thirds rounds up", 2.0 / 3, "0.666666666666667"},
    {"smallest fixed", 0.0001, "0.0001"},
    {"largest scientific below one", 0.00001, "1E-5"},
    {"small with digits", 0.00012345, "0.00012345"},
    {"just below fixed range", 0.000099999, "9.9999E-5"},
    {"rounding lifts into fixed range", 0.00009999999999999999, "0.0001"},
    {"15 digits fixed", 123456789012345.0, "123456789012345"},
    {"largest 15 nines", 999999999999999.0, "999999999999999"},
    {"rounding carries to 1E15", 999999999999999.9, "1E15"},
    {"1E15", 1e15, "1E15"},
    {"16 digits rounded", 1234567890123456.0, "1.23456789012346E15"},
    {"1E14 fixed", 1e14, "100000000000000"},
    {"1E20", 1e20, "1E20"},
    {"negative", -2.5, "-2.5"},
    {"negative scientific", -1e-5, "-1E-5"},
    {"small with fraction digits", 1.5e-7, "1.5E-7"},
    {"padded integer", 1200, "1200"},
    {"five hundredths", 0.05, "0.05"},
    {"fraction", 123456.789, "123456.789"},
    {"sum shows no binary noise", 0.1 + 0.2, "0.3"},
    {"zero", 0.0, "0"},
    {"negative zero", -0.0, "0"},
    {"largest double", std::numeric_limits<double>::max(), "1.79769313486232E308"},
    {"smallest normal", std::numeric_limits<double>::min(), "2.2250738585072E-308"},
    {"smallest subnormal", std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
    {"three digit negative exponent", 1.5e-300, "1.5E-300"},
    {"infinity is written as 0", std::numeric_limits<double>::infinity(), "0"},
    {"NaN is written as 0", std::numeric_limits<double>::quiet_NaN(), "0"},
};

TEST(MyFunc_FloatToStrS, Table) {
  for (const FormatRow& row : kFormatRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FloatToStrS(row.value), Ascii(row.text));
    char text[kNumberTextMax];
    const std::size_t n = FormatFloat(row.value, text);
    // Fatal on purpose of the next line, which reads n characters out of an array of
    // kNumberTextMax.
    ASSERT_LE(n, kNumberTextMax);
    EXPECT_EQ(std::string(text, n), row.text);
    EXPECT_EQ(NumText(row.value), row.text);
  }
}

// Significant digits (without trailing zeros) and decimal exponent of a
// formatted number, whichever form it has.
struct Decimal {
  std::string digits;
  // The power of ten of the first significant digit: both 1200 and 1.2E3 have the digits 12 and
  // the exponent 3.
  int exponent = 0;
  // Compares digits and exponent together, so two texts are equal when they stand for the same
  // magnitude, however they are written.
  bool operator==(const Decimal&) const = default;
};

// Walks the mantissa counting digit positions, then works out the exponent from where the point
// and the first nonzero digit lie. The text must not be empty, since its first character is read
// at once. A minus is skipped and not recorded, so callers have to compare signs themselves.
Decimal Parse(std::string_view text) {
  Decimal d;
  int pointAt = -1, exponent = 0, leadingZeros = 0;
  std::size_t i = text[0] == '-' ? 1 : 0;
  int position = 0;
  for (; i < text.size() && text[i] != 'E' && text[i] != 'e'; ++i) {
    if (text[i] == '.') {
      pointAt = position;
      continue;
    }
    // Zeros count as leading only until the first other digit; later ones, as in 1002, belong to
    // the number.
    if (d.digits.empty() && text[i] == '0') {
      ++leadingZeros;
    } else {
      d.digits += text[i];
    }
    // Counts digits only: the point skips this step through the continue above.
    ++position;
  }
  if (i < text.size()) {
    // Steps over a plus sign because std::from_chars does not accept one, while std::to_chars
    // writes exponents as e+20. A minus is left for from_chars to read.
    const std::size_t from = i + 1 + (text[i + 1] == '+');
    std::from_chars(text.data() + from, text.data() + text.size(), exponent);
  }
  // Without a written point, it stands after the last mantissa digit.
  if (pointAt < 0) pointAt = position;
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  // For 0.00012345 the point is at 1 and there are 4 leading zeros, giving 1 - 4 - 1 = -4, that is
  // 1.2345E-4. For 123 it is 3 - 0 - 1 = 2.
  d.exponent = pointAt - leadingZeros - 1 + exponent;
  return d;
}

// FormatFloat against a plain rounding to 15 significant digits, on values of
// every kind: random bit patterns (mostly 17 digits), values of exactly 15
// and fewer digits (the common case of coordinates read from a file), short
// decimals, binary fractions whose 16th digit is an exact 5 (ties), and
// values whose digits after the 15th lie a little off one half.
TEST(MyFunc_FloatToStrS, AgreesWithPlainRounding) {
  // The fixed seed repeats the same engine output on each run. The distributions may turn it into
  // different values under another standard library, so a failing index need not mean the same
  // number everywhere.
  std::mt19937_64 random(20240601);
  std::uniform_int_distribution<int64_t> fifteen(100000000000000, 999999999999999);
  std::uniform_int_distribution<int> scale(-30, 30);
  std::uniform_int_distribution<int64_t> shortValue(-99999999, 99999999);
  std::uniform_int_distribution<int> decimals(0, 8);
  // Doubled and increased by one below, this gives odd numbers up to 2097151, few enough bits that
  // the scaled fractions are exact doubles.
  std::uniform_int_distribution<int64_t> odd(0, (int64_t{1} << 20) - 1);
  std::uniform_int_distribution<int> power(13, 30);
  // Digits placed after the 15th: 49 must round down and 51 up. An exact 50 is absent, as real
  // ties come from the binary fractions.
  static constexpr const char* kOffHalf[] = {"40", "43", "44", "45", "49", "51", "55", "56", "57", "60"};
  for (int i = 0; i < 500000; ++i) {
    double x = 0;
    std::string source;
    // The remainder shares the 500000 rounds equally, 100000 for each kind of value. Kinds 0 and 3
    // set x directly; the others build a decimal text that is read after the switch.
    switch (i % 5) {
      case 4:
        // Dividing i by 5 moves through the ten endings in turn, so each is used equally often.
        // The exponent is lowered by 2 to make up for the two added digits.
        source = std::to_string(fifteen(random)) + kOffHalf[i / 5 % std::size(kOffHalf)] + "e" +
                 std::to_string(scale(random) - 2);
        break;
      case 3: {
        // m / 2^p with odd m: exactly p decimals ending in 5.
        const int p = power(random);
        // Seven values in eight are multiplied by 4096, which is 2^12 and leaves p - 12 decimals.
        // For example 1048577 / 2^25 * 4096 is 128.0001220703125: 16 digits with a final 5, an
        // exact tie when rounding to 15.
        x = std::ldexp(static_cast<double>(2 * odd(random) + 1), -p) * (i % 8 == 3 ? 1 : 4096);
        break;
      }
      case 0: {
        const uint64_t bits = random();
        // Copies the bits unchanged, so every exponent can turn up, including those of subnormals,
        // infinities and NaNs.
        std::memcpy(&x, &bits, sizeof x);
        break;
      }
      case 1: source = std::to_string(fifteen(random)) + "e" + std::to_string(scale(random)); break;
      default: source = std::to_string(shortValue(random)) + "e-" + std::to_string(decimals(random)); break;
    }
    // An empty source means x was already set by its case and must not be touched.
    if (!source.empty()) std::from_chars(source.data(), source.data() + source.size(), x);
    // Zero has no significant digits to compare, and FormatFloat writes infinity and NaN as 0,
    // unlike std::to_chars. The table above covers these values.
    if (!std::isfinite(x) || x == 0) continue;
    char plain[64];
    // A precision of 14 counts the digits after the point; with the one before it that makes 15
    // significant digits.
    const auto r = std::to_chars(plain, plain + sizeof plain, x, std::chars_format::scientific, 14);
    char text[kNumberTextMax];
    const std::string ours(text, FormatFloat(x, text));
    // Compares parsed forms because the spelling differs, such as 1E20 against
    // 1.00000000000000e+20. Being fatal, it stops at the first mismatch instead of reporting
    // thousands.
    ASSERT_EQ(Parse(ours), Parse(std::string_view(plain, static_cast<std::size_t>(r.ptr - plain))))
        << ours << " for " << std::string(plain, r.ptr);
    // Parse drops the sign, so it is checked separately.
    ASSERT_EQ(ours[0] == '-', x < 0) << ours;
  }
}

// A C++ locale whose decimal separator is the comma.
struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(MyFunc_FloatToStrS, IndependentOfLocale) {
  // The locale object owns the new facet and deletes it. A locale built with such a facet has no
  // name, so making it global leaves the C locale alone, which is why setlocale is called as well.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  const char* cLocales[] = {"de_DE.UTF-8", "de_DE", "fr_FR.UTF-8", "ja_JP.UTF-8"};
  // Kept as a copy, because later setlocale calls may overwrite the string that the returned
  // pointer refers to.
  std::string previousC = std::setlocale(LC_ALL, nullptr);
  for (const char* name : cLocales) {
    // Takes the first locale the system has. With none installed, the C locale stays as it was and
    // only the C++ one uses the comma.
    if (std::setlocale(LC_ALL, name) != nullptr) break;
  }
  const std::u16string formatted = FloatToStrS(-2.5);
  const double parsed = StrToFloatZ(u"-2.5");
  const double comma = StrToFloatZ(u"-2,5");
  // Both locales are restored before the checks, so neither the reports nor later tests run under
  // the changed settings.
  std::setlocale(LC_ALL, previousC.c_str());
  std::locale::global(previous);
  EXPECT_EQ(formatted, u"-2.5");
  EXPECT_EQ(parsed, -2.5);
  // The comma must not become a decimal point even under a comma locale: the text is refused as a
  // whole and gives 0, not -2.
  EXPECT_EQ(comma, 0.0);
}

struct DistRow {
  const char* name;
  double x1, y1, x2, y2;
  double expected;
};

// The extreme rows rule out a plain root of summed squares: 1e200 squared overflows to infinity
// and 3e-200 squared vanishes to zero, though both distances fit a double. Infinity is right only
// where the distance itself, 2e308, is too large.
TEST(MyFunc_Dist2P, Table) {
  const DistRow rows[] = {
      {"3-4-5", 0, 0, 3, 4, 5},
      {"negative coordinates", -1, -1, 2, 3, 5},
      {"same point", 7.5, -2, 7.5, -2, 0},
      {"squares beyond double range", 0, 0, 1e200, 1e200, 1.4142135623730951e200},
      {"squares below double range", 0, 0, 3e-200, 4e-200, 5e-200},
      {"distance beyond double range", -1e308, 0, 1e308, 0, std::numeric_limits<double>::infinity()},
  };
  for (const DistRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_DOUBLE_EQ(Dist2P(row.x1, row.y1, row.x2, row.y2), row.expected);
  }
}

TEST(MyFunc_Slicing, SLenAndSChar) {
  EXPECT_EQ(SLen(u""), 0);
  EXPECT_EQ(SLen(u"abc"), 3);
  EXPECT_EQ(SLen(u"\U0001F600"), 2);  // code units, not characters
  struct Row {
    const char* name;
    std::u16string_view s;
    int32_t i;
    std::u16string_view expected;
  };
  const Row rows[] = {
      {"first", u"abc", 0, u"a"},
      {"last", u"abc", 2, u"c"},
      {"high half of a pair", u"\U0001F600", 0, u"\xD83D"},
      {"low half of a pair", u"\U0001F600", 1, u"\xDE00"},
      {"beyond the end gives empty", u"abc", 3, u""},
      {"negative gives empty", u"abc", -1, u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SChar(row.s, row.i), row.expected);
  }
}

TEST(MyFunc_Slicing, SPos) {
  struct Row {
    const char* name;
    std::u16string_view sub, s;
    int32_t expected;
  };
  // An empty sub is never found, even in an empty text, unlike the find of the standard strings,
  // which would return 0.
  const Row rows[] = {
      {"at start", u"lc", u"lc5", 0},
      {"absent", u"x", u"abc", -1},
      {"empty sub", u"", u"abc", -1},
      {"empty s", u"a", u"", -1},
      {"both empty", u"", u"", -1},
      {"at end", u"c", u"abc", 2},
      {"first of several", u"bc", u"abcbc", 1},
      {"sub longer than s", u"abcd", u"abc", -1},
      {"whole string", u"abc", u"abc", 0},
      {"Japanese", u"\u65E5\u672C", u"\u3042\u65E5\u672C", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SPos(row.sub, row.s), row.expected);
  }
}

TEST(MyFunc_Slicing, SMid) {
  struct Row {
    const char* name;
    std::u16string_view s;
    int32_t i;
    std::u16string_view expected;
  };
  // A start below zero is treated as zero, down to the int32 minimum, and one past the end gives
  // an empty text.
  const Row rows[] = {
      {"from inside", u"abcdef", 2, u"cdef"},
      {"from zero", u"abc", 0, u"abc"},
      {"from last", u"abc", 2, u"c"},
      {"at end", u"abc", 3, u""},
      {"beyond end", u"abc", 5, u""},
      {"negative counts as zero", u"abc", -1, u"abc"},
      {"most negative", u"abc", std::numeric_limits<int32_t>::min(), u"abc"},
      {"empty string", u"", 0, u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SMid(row.s, row.i), row.expected);
  }
}

TEST(MyFunc_Slicing, SMidN) {
  struct Row {
    const char* name;
    std::u16string_view s;
    int32_t i, n;
    std::u16string_view expected;
  };
  // A negative start moves to zero without using up n, so start -5 with n 2 still gives two units.
  // The largest n guards the end calculation: 1 + 2147483647 would overflow an int32.
  const Row rows[] = {
      {"inside", u"abcdef", 1, 3, u"bcd"},
      {"stops at end", u"abc", 2, 10, u"c"},
      {"negative start keeps n", u"abc", -1, 2, u"ab"},
      {"far negative start keeps n", u"abc", -5, 2, u"ab"},
      {"negative n", u"abc", 0, -1, u""},
      {"zero n", u"abc", 0, 0, u""},
      {"start at end", u"abc", 3, 1, u""},
      {"start beyond end", u"abc", 9, 1, u""},
      {"largest n", u"abc", 1, std::numeric_limits<int32_t>::max(), u"bc"},
      {"whole", u"abc", 0, 3, u"abc"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SMidN(row.s, row.i, row.n), row.expected);
  }
}

TEST(MyFunc_CharacterClasses, DelSpc) {
  struct Row {
    const char* name;
    std::u16string_view s;
    std::u16string_view expected;
  };
  // Removed are the blank, the ideographic space and control characters up to 0x1F; DEL and the
  // no-break space stay. The row with a NUL gives its length so that the units after the NUL are
  // part of the input.
  const Row rows[] = {
      {"blank, ideographic space and tab", u"a b\u3000c\td", u"abcd"},
      {"empty", u"", u""},
      {"only removable", u" \u3000\r\n\x01", u""},
      {"NUL and unit separator", std::u16string_view(u"a\0b\x1F", 4), u"ab"},
      {"DEL stays", u"a\x7F", u"a\x7F"},
      {"no-break space stays", u"a\u00A0b", u"a\u00A0b"},
      {"surrogate pair stays", u" \U0001F600 ", u"\U0001F600"},
      {"full-width letter stays", u"\uFF21 ", u"\uFF21"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DelSpc(row.s), row.expected);
    // HasNonSpc must agree with DelSpc: it is true exactly when something remains after the
    // removal.
    EXPECT_EQ(HasNonSpc(row.s), !row.expected.empty());
  }
}

TEST(MyFunc_CharacterClasses, IsHankaku) {
  struct Row {
    const char* name;
    std::u16string_view s;
    bool expected;
  };
  // The last three rows show that whole strings are compared in order, not just first characters.
  // AB sorts below the tilde and passes, while a tilde followed by anything sorts above it and
  // fails; the upper half-width limit acts the same way.
  const Row rows[] = {
      {"letter", u"A", true},
      {"tilde", u"~", true},
      {"blank", u" ", true},
      {"half-width katakana a", u"\uFF71", true},
      {"first half-width mark", u"\uFF61", true},
      {"last half-width mark", u"\uFF9F", true},
      {"hiragana", u"\u3042", false},
      {"prolonged sound mark", u"\u30FC", false},
      {"empty", u"", false},
      {"DEL", u"\x7F", false},
      {"control", u"\x1F", false},
      {"just below half-width range", u"\uFF60", false},
      {"just above half-width range", u"\uFFA0", false},
      {"two ASCII compare below tilde", u"AB", true},
      {"tilde with more after it", u"~A", false},
      {"half-width mark with more after it", u"\uFF9FA", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(IsHankaku(row.s), row.expected);
  }
}

// Only the first unit decides: 1 for a high surrogate, 2 for a low one, 0 for anything else or no
// text. The rows test both ends of each range and the units just outside.
TEST(MyFunc_CharacterClasses, SurrogateKind) {
  struct Row {
    const char* name;
    std::u16string_view s;
    int32_t expected;
  };
  // clang-format off
  const Row rows[] = {
      {"high", u"\xD83D", 1},         {"first high", u"\xD800", 1}, {"last high", u"\xDBFF", 1},
      {"low", u"\xDE00", 2},          {"first low", u"\xDC00", 2},  {"last low", u"\xDFFF", 2},
      {"below range", u"\xD7FF", 0},  {"above range", u"\xE000", 0}, {"ASCII", u"A", 0},
      {"pair starts high", u"\U0001F600", 1}, {"empty", u"", 0},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SurrogateKind(row.s), row.expected);
  }
}

TEST(MyFunc_MakeRGB, Table) {
  struct Row {
    const char* name;
    int32_t r, g, b, expected;
  };
  // Red is the lowest part: orange is 255 + 128 * 256 = 33023. Components are added without
  // masking, so a red of 256 equals a green of 1. The last row needs 32768 * 65536 to wrap, which
  // signed arithmetic does not guarantee.
  const Row rows[] = {
      {"orange", 255, 128, 0, 33023},
      {"blue", 0, 0, 255, 16711680},
      {"white", 255, 255, 255, 16777215},
      {"no masking of red", 256, 0, 0, 256},
      {"no masking of blue", 0, 0, 256, 16777216},
      {"negative component", -1, 0, 0, -1},
      {"wraps at 32 bits", 0, 0, 32768, std::numeric_limits<int32_t>::min()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(MakeRGB(row.r, row.g, row.b), row.expected);
  }
}

TEST(MyFunc_Files, FileExistAndFileDel) {
  TempFolder folder;
  folder.WriteBytes(u"file.txt", "x");
  folder.WriteBytes(u"\u65E5\u672C.txt", "x");
  std::filesystem::create_directory(folder.Native(u"sub"));
  struct Row {
    const char* name;
    // Owns its text, since a view of the name joined together in the last row would outlive the
    // temporary string.
    std::u16string path;
    bool exists;
    bool deleted;
  };
  const Row rows[] = {
      {"empty name", u"", false, false},
      {"missing file", folder.Path(u"missing.txt"), false, false},
      {"folder", folder.Path(u"sub"), false, false},
      {"Japanese name", folder.Path(u"\u65E5\u672C.txt"), true, true},
      {"file", folder.Path(u"file.txt"), true, true},
      {"NUL inside the name", folder.Path(u"file.txt") + std::u16string(1, u'\0') + u"x", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FileExist(row.path), row.exists);
    EXPECT_EQ(FileDel(row.path), row.deleted);
    // Holds for all rows: the path either never counted as a file or has just been deleted.
    EXPECT_FALSE(FileExist(row.path));
  }
  // FileDel must refuse a folder and also leave it in place.
  EXPECT_TRUE(std::filesystem::is_directory(folder.Native(u"sub")));
}

#ifndef _WIN32
TEST(MyFunc_Files, LinksCountOnlyWhenTheTargetIsReachable) {
  TempFolder folder;
  folder.WriteBytes(u"target.txt", "x");
  std::filesystem::create_symlink(folder.Native(u"target.txt"), folder.Native(u"good"));
  // The name gone.txt is never created, so this link has no target. FileExist must follow links
  // instead of reporting the link itself.
  std::filesystem::create_symlink(folder.Native(u"gone.txt"), folder.Native(u"dangling"));
  EXPECT_TRUE(FileExist(folder.Path(u"good")));
  EXPECT_FALSE(FileExist(folder.Path(u"dangling")));
}
#endif

#ifdef _WIN32
TEST(MyFunc_Files, FileInUseIsNotDeleted) {
  TempFolder folder;
  folder.WriteBytes(u"busy.txt", "x");
  const std::wstring path = folder.Native(u"busy.txt").wstring();
  // Sharing is granted for reading but not for deleting, so Windows refuses to delete the file
  // while this handle is open.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(FileDel(folder.Path(u"busy.txt")));
  // The handle must be closed before the second FileDel, which shows that only the open handle
  // stood in the way.
  CloseHandle(h);
  EXPECT_TRUE(FileExist(folder.Path(u"busy.txt")));
  EXPECT_TRUE(FileDel(folder.Path(u"busy.txt")));
}
#endif

TEST(MyFunc_EscPressed, FollowsTheInstalledSourceAndIsUpWithout) {
  // No key is held while the tests run (and there is no keyboard off Windows).
  EXPECT_FALSE(EscPressed());
  bool down = true;
  // The lambda refers to the local variable, so changing it below changes the next answer. The
  // previous source must be put back before that variable goes out of scope.
  const auto previous = SetEscapeSource([&] { return down; });
  EXPECT_TRUE(EscPressed());
  down = false;
  EXPECT_FALSE(EscPressed());
  SetEscapeSource(previous);
  EXPECT_FALSE(EscPressed());
}

#ifdef _WIN32
// Returns void because a fatal gtest assertion needs it; a failure leaves only this helper, and
// the calling test goes on.
void SendEscape(bool down) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = VK_ESCAPE;
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
}

// The real key state: held down now counts, released does not, and an
// installed source answers instead of the keyboard.
TEST(MyFunc_EscPressed, ReadsTheKeyboard) {
  SendEscape(true);
  const bool whileDown = EscPressed();
  // Installed while the key is still down, so an answer of false can only come from the source and
  // not from the keyboard.
  const auto previous = SetEscapeSource([] { return false; });
  const bool overridden = EscPressed();
  SetEscapeSource(previous);
  // Results are collected first and the key is released before they are checked, so Escape is not
  // held down while failures are reported.
  SendEscape(false);
  EXPECT_TRUE(whileDown);
  EXPECT_FALSE(overridden);
  EXPECT_FALSE(EscPressed());
}
#endif

TEST(FileSys, ExecutablePathNamesTheTestProgram) {
  const std::u16string path = ExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(FileExist(path));
  // DirectoryOf keeps the final separator, so cutting off its length leaves the bare file name.
  // The expected names below must follow the name the test program is built under.
  const std::u16string name = path.substr(DirectoryOf(path).size());
#ifdef _WIN32
  EXPECT_EQ(name, u"r318_tests.exe");
#else
  EXPECT_EQ(name, u"r318_tests");
#endif
}

TEST(FileSys, DirectoryOfAndChangeExtension) {
  struct Row {
    const char* name;
    std::u16string_view path;
    std::u16string_view directory;
    std::u16string_view withDat;
  };
  // Only a dot after the last separator starts an extension, so /a.b/c gains .dat instead of
  // losing its folder's ending. With no extension the new one is appended, even to the root. The
  // directory keeps its separator, and a bare name has an empty one.
  const Row rows[] = {
      {"absolute", u"/opt/tool/r318", u"/opt/tool/", u"/opt/tool/r318.dat"},
      {"extension replaced", u"/opt/tool/r318.exe", u"/opt/tool/", u"/opt/tool/r318.dat"},
      {"only the last extension", u"/a/b.tar.gz", u"/a/", u"/a/b.tar.dat"},
      {"dot in a folder name", u"/a.b/c", u"/a.b/", u"/a.b/c.dat"},
      {"bare name", u"r318", u"", u"r318.dat"},
      {"root", u"/", u"/", u"/.dat"},
#ifdef _WIN32
      {"Windows path", u"C:\\Tools\\r318.exe", u"C:\\Tools\\", u"C:\\Tools\\r318.dat"},
      {"drive only", u"C:r318.exe", u"C:", u"C:r318.dat"},
#endif
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DirectoryOf(row.path), row.directory);
    EXPECT_EQ(ChangeExtension(row.path, u".dat"), row.withDat);
  }
}

}  // namespace
