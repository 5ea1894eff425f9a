// Splitting temp-file lines into fields and naming records by their keyword.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/MyFunc.h"
#include "exchange/RecordTable.h"

namespace {

// Splits with a fresh RecordFields and copies each field into a string of its own, so the result
// outlives the local splitter and can be compared as a whole vector.
std::vector<std::u16string> SplitAll(std::u16string_view line) {
  RecordFields fields;
  fields.Split(line);
  std::vector<std::u16string> out;
  for (int32_t k = 0; k < fields.Count(); ++k) out.emplace_back(fields[k]);
  return out;
}

struct SplitRow {
  const char* name;
  std::u16string_view line;
  std::vector<std::u16string> fields;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name when a case fails,
// instead of the bytes of the struct.
void PrintTo(const SplitRow& row, std::ostream* os) { *os << row.name; }

class ReaderFields_Split : public testing::TestWithParam<SplitRow> {};

TEST_P(ReaderFields_Split, GivesFields) { EXPECT_EQ(SplitAll(GetParam().line), GetParam().fields); }

// Whichever of a quote or an equals sign comes first ends splitting for the rest of the line. In
// "a \"b=c d" the quote is first: it is dropped, and "b=c d" stays one field. In "file=C:\\\"x\"
// y" the equals sign is first: it is kept, and the quotes after it are ordinary text. A blank
// after a non-empty field opens the next one, so "pt 1 2 " has four fields, the last empty.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReaderFields_Split,
    testing::Values(
        SplitRow{"Empty", u"", {u""}}, SplitRow{"BlanksOnly", u"   \t ", {u""}},
        SplitRow{"Keyword", u"hq", {u"hq"}},
        SplitRow{"LeadingBlankNoField", u" -5000 0 5000 0", {u"-5000", u"0", u"5000", u"0"}},
        SplitRow{"RunsOfBlanksOneSeparator", u"hcc      1      2", {u"hcc", u"1", u"2"}},
        SplitRow{"TabSeparates", u"ci\t1\t 2 3", {u"ci", u"1", u"2", u"3"}},
        SplitRow{"TrailingBlankCountsOneMore", u"pt 1 2 ", {u"pt", u"1", u"2", u""}},
        SplitRow{"TrailingRunCountsOneMore", u"pt 1 2  \t ", {u"pt", u"1", u"2", u""}},
        SplitRow{"QuoteOpensTextField", u"ch 0 0 1 0 \"a  b\tc", {u"ch", u"0", u"0", u"1", u"0", u"a  b\tc"}},
        SplitRow{
            "LaterQuotesAndEqualsKept", u"ch 0 0 1 0 \"x\"=y\"", {u"ch", u"0", u"0", u"1", u"0", u"x\"=y\""}},
        SplitRow{"QuoteAtLineEndGivesEmptyField", u"ch 0 0 1 0 \"", {u"ch", u"0", u"0", u"1", u"0", u""}},
        SplitRow{"QuoteInsideFieldJoins", u"cn\"$<\uFF2D\uFF33 \u30B4>", {u"cn$<\uFF2D\uFF33 \u30B4>"}},
        SplitRow{"QuoteInsideLaterField", u"BL 1 2\"name x", {u"BL", u"1", u"2name x"}},
        SplitRow{
            "EqualsKeepsRestOfLine", u"file=C:\\My Drawings\\a b.cad", {u"file=C:\\My Drawings\\a b.cad"}},
        SplitRow{"EqualsThenQuoteIsOrdinary", u"file=C:\\\"x\" y", {u"file=C:\\\"x\" y"}},
        SplitRow{"EqualsAtFieldStart", u"ab =c d", {u"ab", u"=c d"}},
        SplitRow{"QuoteBeforeEqualsWins", u"a \"b=c d", {u"a", u"b=c d"}},
        SplitRow{"NonAsciiKeptWhole",
                 u"\uFF76\uFF80 \u3042\U0001F600 \x01x",
                 {u"\uFF76\uFF80", u"\u3042\U0001F600", u"\x01x"}},
        SplitRow{"IdeographicSpaceIsNoSeparator", u"a\u3000b c", {u"a\u3000b", u"c"}}),
    [](const testing::TestParamInfo<SplitRow>& info) { return std::string(info.param.name); });

// A lone quote is dropped and leaves an empty field, so that line is blank; an equals sign is kept
// as text, so "=" is not.
TEST(ReaderFields, BlankOnlyForLinesWithoutFieldText) {
  const struct {
    std::u16string_view line;
    bool blank;
  } rows[] = {{u"", true},     {u" \t ", true}, {u"\"", true},   {u"  \"", true}, {u"cn\"$x", false},
              {u"a\"", false}, {u"=", false},   {u"\"x", false}, {u"x ", false}};
  RecordFields fields;
  for (const auto& row : rows) {
    fields.Split(row.line);
    // The message narrows each char16_t to char, which stays readable because these rows are
    // ASCII.
    EXPECT_EQ(fields.Blank(), row.blank) << std::string(row.line.begin(), row.line.end());
  }
}

// The line offers 452 fields: the keyword, 450 letters and a text opened by a quote. Field k holds
// the letter u'a' + k % 26, so with a limit of 400 the last one kept is field 399, and 399 % 26 =
// 9 gives "j". Comparing it with exactly one character also shows that no dropped text was joined
// onto it.
TEST(ReaderFields, FieldsBeyondTheLimitAreDropped) {
  std::u16string line = u"hrgb";
  for (int k = 1; k <= 450; ++k) {
    line += u' ';
    line += static_cast<char16_t>(u'a' + k % 26);
  }
  line += u" \"text";
  RecordFields fields;
  fields.Split(line);
  ASSERT_EQ(fields.Count(), kMaxFields);
  EXPECT_EQ(fields[0], u"hrgb");
  EXPECT_EQ(fields[kMaxFields - 1], std::u16string(1, static_cast<char16_t>(u'a' + (kMaxFields - 1) % 26)));
}

TEST(ReaderFields, ExactlyTheLimitKeepsItsTrailingBlank) {
  // 399 fields and a trailing blank: the empty 400th still counts.
  std::u16string line = u"k";
  // Adds 398 fields to the first one, which makes 399; the blank after the loop then opens the
  // last slot the limit allows.
  for (int k = 1; k < kMaxFields - 1; ++k) line += u" 1";
  line += u" ";
  RecordFields fields;
  fields.Split(line);
  EXPECT_EQ(fields.Count(), kMaxFields);
  EXPECT_EQ(fields[kMaxFields - 1], u"");
}

// With the quote removed, "cn$abc" is no longer one contiguous piece of its line, unlike the
// fields of the second line. The second Split must therefore give fields of its own line and
// nothing of the joined text.
TEST(ReaderFields, ReusedSplitterForgetsJoinedField) {
  RecordFields fields;
  fields.Split(u"cn\"$abc");
  ASSERT_EQ(fields[0], u"cn$abc");
  fields.Split(u"lc5 7");
  ASSERT_EQ(fields.Count(), 2);
  EXPECT_EQ(fields[0], u"lc5");
  EXPECT_EQ(fields[1], u"7");
}

struct KeywordCase {
  const char* name;
  std::u16string_view line;
  RecordKind kind;
  uint8_t arg;
};

void PrintTo(const KeywordCase& row, std::ostream* os) { *os << row.name; }

class ReaderFields_Keyword : public testing::TestWithParam<KeywordCase> {};

// Classifies from the split fields, not from the raw line, so the quote and equals rules have
// already shaped the first field. The kinds are cast to int so that a failure shows plain numbers.
TEST_P(ReaderFields_Keyword, Names) {
  RecordFields fields;
  fields.Split(GetParam().line);
  const Keyword key = ClassifyKeyword(fields);
  EXPECT_EQ(static_cast<int>(key.kind), static_cast<int>(GetParam().kind));
  EXPECT_EQ(key.arg, GetParam().arg);
}

// "file=" is found anywhere in the first field and wins over a prefix, so "lcfile=" is File and
// not Col. In "lc=x file=y" the first equals sign stops the splitting, which leaves "file=" inside
// field 0; in "lc5 file=y" it falls into field 1 and no longer counts. An exact keyword must fill
// the whole field, so "hkx" is None. The last number is the argument the keyword carries, such as
// 8 for "z4".
INSTANTIATE_TEST_SUITE_P(
    Rows, ReaderFields_Keyword,
    testing::Values(
        KeywordCase{"Number", u"-5000", RecordKind::None, 0}, KeywordCase{"Empty", u"", RecordKind::None, 0},
        KeywordCase{"Unknown", u"hq", RecordKind::None, 0},
        KeywordCase{"CaseSensitive", u"bl", RecordKind::None, 0},
        KeywordCase{"ExactNeedsWholeField", u"hkx", RecordKind::None, 0},
        KeywordCase{"FileAnywhere", u"xyfile=abc", RecordKind::File, 0},
        KeywordCase{"FileBeforePrefix", u"lcfile=", RecordKind::File, 0},
        KeywordCase{"FileAfterEarlierEquals", u"lc=x file=y", RecordKind::File, 0},
        KeywordCase{"FileAfterQuote", u"lc\"file=y", RecordKind::File, 0},
        KeywordCase{"FileInLaterField", u"lc5 file=y", RecordKind::Col, 0},
        KeywordCase{"KeywordWithFields", u"ci 1 2 3", RecordKind::Circle, 0},
        KeywordCase{"Hrgb", u"hrgb", RecordKind::Hrgb, 0},
        KeywordCase{"LgnBeforeLg", u"lgn", RecordKind::LGrpName, 0},
        KeywordCase{"LynBeforeLy", u"lynName", RecordKind::LayName, 0},
        KeywordCase{"LgDigit", u"lga", RecordKind::LGrp, 0},
        KeywordCase{"LgAlone", u"lg", RecordKind::LGrp, 0},
        KeywordCase{"FontBeforeStyle", u"cn$<x>", RecordKind::Font, 0},
        KeywordCase{"Style", u"cn3", RecordKind::Mjs, 0}, KeywordCase{"TextCode", u"cc5", RecordKind::Mbs, 0},
        KeywordCase{"AttrBit4", u"z4", RecordKind::AttrBit, 8},
        KeywordCase{"PointColour", u"pn3", RecordKind::PCol, 0},
        KeywordCase{"Hash", u"#", RecordKind::GroupEnd, 0},
        KeywordCase{"IndexPoint", u"hp12-", RecordKind::IndPoint, 0},
        KeywordCase{"IndexPointNumber", u"hhp7ci", RecordKind::IndPointNo, 0},
        KeywordCase{"TextC2", u"c2", RecordKind::Text, 9}, KeywordCase{"TextCs", u"cs", RecordKind::Text, 2},
        KeywordCase{"Block", u"BL", RecordKind::Block, 0},
        KeywordCase{"SolidE", u"se", RecordKind::SolidD, 0}),
    [](const testing::TestParamInfo<KeywordCase>& info) { return std::string(info.param.name); });

// Looking up exact keywords before prefixes only keeps the record rules' order
// while no exact keyword begins with a prefix keyword.
TEST(ReaderFields, ExactKeywordsStartWithNoPrefixKeyword) {
  // Only this direction matters. If an exact keyword began with a prefix keyword, one field would
  // match both tables and the order of lookup would decide its kind. A prefix keyword that begins
  // with an exact one causes no such clash, since the exact one needs the whole field.
  for (const KeywordRow& exact : kExactKeywords) {
    for (const KeywordRow& prefix : kPrefixKeywords) {
      EXPECT_FALSE(exact.text.starts_with(prefix.text)) << std::string(exact.text.begin(), exact.text.end());
    }
  }
}

// The census reads the written output with the same table: every exact
// keyword names its record in ASCII as the reader names it, and neither a
// prefix keyword nor a longer or shorter field does.
TEST(ReaderFields, WrittenKeywordsNameWhatTheReaderNames) {
  for (const KeywordRow& row : kExactKeywords) {
    const std::string ascii(row.text.begin(), row.text.end());
    RecordFields fields;
    fields.Split(row.text);
    const Keyword read = ClassifyKeyword(fields);
    const Keyword written = ClassifyWrittenKeyword(ascii);
    EXPECT_EQ(static_cast<int>(written.kind), static_cast<int>(read.kind)) << ascii;
    EXPECT_EQ(written.arg, read.arg) << ascii;
    // One added letter is enough to lose the match, which shows that the whole field is compared.
    EXPECT_EQ(ClassifyWrittenKeyword(ascii + "x").kind, RecordKind::None) << ascii;
  }
  // "lc5" and "cn$a" are fields the reader accepts through its prefixes, yet they must give None
  // here. "\xff" is a byte outside ASCII that is negative where char is signed, so a lookup by
  // character value has to cope with it.
  for (std::string_view other : {"", "c", "lc", "lc5", "cn$a", "msgs", "\xff", "-1"}) {
    EXPECT_EQ(ClassifyWrittenKeyword(other).kind, RecordKind::None) << other;
  }
  EXPECT_TRUE(IsEntityRecord(ClassifyWrittenKeyword("BL").kind));
  EXPECT_FALSE(IsEntityRecord(ClassifyWrittenKeyword("msg").kind));
}

// Rows are tried in order, so a shorter prefix placed first would hide a longer one: with "lg"
// ahead of "lgn", the field "lgn" would be read as a layer group and not as its name. Rows with
// equal text are let through.
TEST(ReaderFields, LongerPrefixComesFirst) {
  for (std::size_t i = 0; i < std::size(kPrefixKeywords); ++i) {
    for (std::size_t j = i + 1; j < std::size(kPrefixKeywords); ++j) {
      EXPECT_FALSE(kPrefixKeywords[j].text.starts_with(kPrefixKeywords[i].text) &&
                   kPrefixKeywords[j].text != kPrefixKeywords[i].text)
          << "row " << j << " is shadowed by row " << i;
    }
  }
}

// Comparing bit patterns tells -0.0 from 0.0, which compare equal as doubles, and accepts no
// rounding difference, not even in the last bit.
uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

struct RealRow {
  const char* name;
  std::u16string_view field;
  double value;
};

void PrintTo(const RealRow& row, std::ostream* os) { *os << row.name; }

class ReaderFields_Real : public testing::TestWithParam<RealRow> {};

// Each row is checked twice: against the literal, and against StrToFloatZ. The second check ties
// the two functions together, so a change to one that alters a result here has to be made in the
// other too.
TEST_P(ReaderFields_Real, ReadsAsStrToFloatZ) {
  const RealRow& row = GetParam();
  EXPECT_EQ(Bits(FieldReal(row.field)), Bits(row.value)) << FieldReal(row.field);
  EXPECT_EQ(Bits(FieldReal(row.field)), Bits(StrToFloatZ(row.field)));
}

// 9007199254740993 is 2^53 + 1 and has no double of its own; it lies halfway between two
// neighbours and rounds to the even one, 9007199254740992. The two tiny fractions have 22 and 23
// decimals, and 10^22 is the largest power of ten that a double holds exactly.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReaderFields_Real,
    testing::Values(RealRow{"Integer", u"5000", 5000}, RealRow{"Negative", u"-5000", -5000},
                    RealRow{"Plus", u"+2.5", 2.5}, RealRow{"NegativeZero", u"-0", -0.0},
                    RealRow{"LeadingPoint", u".5", 0.5}, RealRow{"TrailingPoint", u"5.", 5},
                    RealRow{"FifteenDigits", u"34262.8515141222", 34262.8515141222},
                    RealRow{"TinyFraction", u"0.0000000000000000000001", 1e-22},
                    RealRow{"FractionBeyondFastPath", u"0.00000000000000000000001", 1e-23},
                    RealRow{"TwoPow53", u"9007199254740992", 9007199254740992.0},
                    RealRow{"TwoPow53PlusOne", u"9007199254740993", 9007199254740992.0},
                    RealRow{"NineteenDigits", u"1234567890123456789", 1234567890123456789.0},
                    RealRow{"HostExponent", u"1e+06", 1e6},
                    RealRow{"ThreeDigitExponent", u"-3.2783543701953e-005", -3.2783543701953e-5},
                    RealRow{"LeadingBlankAfterQuote", u" 7", 7}),
    [](const testing::TestParamInfo<RealRow>& info) { return std::string(info.param.name); });

// A field that is not a number throughout gives 0 and not the value of its leading part: "12abc"
// is 0, not 12. The zero is positive even after a minus sign, because the comparison is by bits.
INSTANTIATE_TEST_SUITE_P(
    NotNumbers, ReaderFields_Real,
    testing::Values(RealRow{"Empty", u"", 0}, RealRow{"Sign", u"-", 0}, RealRow{"SignPoint", u"-.", 0},
                    RealRow{"Point", u".", 0}, RealRow{"Comma", u"1,5", 0}, RealRow{"TwoPoints", u"1.2.3", 0},
                    RealRow{"Letters", u"abc", 0}, RealRow{"TrailingLetter", u"12abc", 0},
                    RealRow{"ExponentWithoutDigits", u"1E", 0}, RealRow{"FullWidthDigit", u"\uFF11", 0},
                    RealRow{"Hexadecimal", u"0x10", 0}),
    [](const testing::TestParamInfo<RealRow>& info) { return std::string(info.param.name); });

// A small deterministic generator (64-bit LCG): every run checks the same
// inputs.
class Lcg {
 public:
  explicit Lcg(uint64_t seed) : state_(seed) {}
  uint64_t operator()() {
    // Unsigned arithmetic wraps modulo 2^64, which is well defined and gives the same sequence on
    // every platform.
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    // The low bits of a generator with a power-of-two modulus repeat after short periods, so they
    // are dropped. The 31 bits left keep the small remainders taken below usable and fit an int.
    return state_ >> 33;
  }

 private:
  uint64_t state_;
};

// Many decimals of the shapes the host writes, and some it does not: the
// quick path must agree with the full scanner bit for bit.
TEST(ReaderFields, RealAgreesWithStrToFloatZ) {
  Lcg next(12345);
  for (int i = 0; i < 200000; ++i) {
    std::u16string s;
    if (next() % 4 == 0) s += next() % 2 ? u'-' : u'+';
    // Between 0 and 19 whole digits, and below up to 25 decimals. Zero digits yield forms such as
    // ".5", "-" or an empty string, and the long ones hold more digits than a double can keep.
    const int whole = static_cast<int>(next() % 20);
    for (int k = 0; k < whole; ++k) s += static_cast<char16_t>(u'0' + next() % 10);
    if (next() % 3 != 0) {
      s += u'.';
      const int fraction = static_cast<int>(next() % 26);
      for (int k = 0; k < fraction; ++k) s += static_cast<char16_t>(u'0' + next() % 10);
    }
    // ASSERT stops at the first mismatch; EXPECT could report up to 200000 of them.
    ASSERT_EQ(Bits(FieldReal(s)), Bits(StrToFloatZ(s))) << std::string(s.begin(), s.end());
  }
}

// Digits among characters next to them in value or in their low byte
// ('/', ':', U+0130, U+FF10, U+8039): the quick path must still agree.
TEST(ReaderFields, RealAgreesOnCharactersNearDigits) {
  static constexpr char16_t kAlphabet[] = {u'0', u'5', u'9', u'9',      u'1',      u'.',      u'-',
                                           u'/', u':', u'e', u'\u0130', u'\uFF10', u'\x8039', u'\u0039'};
  Lcg next(7);
  for (int i = 0; i < 200000; ++i) {
    std::u16string s;
    const int length = static_cast<int>(next() % 20);
    for (int k = 0; k < length; ++k) {
      // About one character in six comes from the alphabet and the rest are digits, so a stray
      // character often stands inside a longer run of digits.
      s += next() % 6 == 0 ? kAlphabet[next() % std::size(kAlphabet)]
                           : static_cast<char16_t>(u'0' + next() % 10);
    }
    ASSERT_EQ(Bits(FieldReal(s)), Bits(StrToFloatZ(s))) << std::string(s.begin(), s.end());
  }
}

// The splitting rules character by character, as plainly as they can be
// written: the reference for the splitter's quicker scanning.
std::vector<std::u16string> ReferenceSplit(std::u16string_view line) {
  // Starting with one empty slot means that even an empty line gives one field.
  std::vector<std::u16string> slots(1);
  bool splitting = true;
  for (char16_t c : line) {
    // The quote itself is dropped and does not start a new field, so "cn\"$" continues the same
    // slot. From here on blanks, quotes and equals signs are all plain text.
    if (splitting && c == u'"') {
      splitting = false;
    } else if (splitting && c == u'=') {
      slots.back() += c;
      splitting = false;
    } else if (splitting && (c == u' ' || c == u'\t')) {
      // A blank after an empty slot does nothing. That skips leading blanks and makes a run of
      // blanks a single separator.
      if (!slots.back().empty()) {
        // At the limit the whole rest of the line is given up. Without the break, later text would
        // be appended to the last slot.
        if (slots.size() == kMaxFields) break;
        slots.emplace_back();
      }
    } else {
      slots.back() += c;
    }
  }
  return slots;
}

TEST(ReaderFields, SplitAgreesWithCharacterRules) {
  // The last entry is half of a surrogate pair on its own: splitting goes by 16-bit units and must
  // pass it through. The first three entries are plain field text, which the draw below relies on.
  static constexpr char16_t kAlphabet[] = {u'a',  u'1', u'.', u' ',      u' ',
                                           u'\t', u'"', u'=', u'\u3042', u'\xD83D'};
  Lcg next(99);
  for (int i = 0; i < 100000; ++i) {
    std::u16string line;
    // At most 47 characters, too few to reach the field limit, which has tests of its own above.
    const int length = static_cast<int>(next() % 48);
    // Mostly field text, so that runs longer than eight characters occur.
    for (int k = 0; k < length; ++k)
      line += kAlphabet[next() % 4 == 0 ? next() % std::size(kAlphabet) : next() % 3];
    ASSERT_EQ(SplitAll(line), ReferenceSplit(line)) << std::string(line.begin(), line.end());
  }
}

// The quick read of a line record against splitting and the keyword table:
// lines of number-like fields, separators and stray characters. Where the
// quick read takes a line, the splitter must see a line record of the same
// four values; it must take the host's plain line records.
TEST(ReaderFields, PlainLineRecordsReadAsSplitting) {
  static constexpr char16_t kAlphabet[] = {u'0', u'7', u'9', u'.', u'-', u'+', u' ', u' ',  u' ',
                                           u'\t', u'e', u'"', u'=', u'#', u'a', u'/', u'\u3042'};
  Lcg next(2027);
  RecordFields fields;
  int taken = 0;
  for (int i = 0; i < 300000; ++i) {
    std::u16string line;
    if (i % 2 == 0) {
      // Four decimals as the host writes them, with a blank or two around.
      if (next() % 4 == 0) line += u' ';
      for (int k = 0; k < 4; ++k) {
        if (k > 0) line += next() % 8 == 0 ? u"\t" : u" ";
        if (next() % 3 == 0) line += u'-';
        // Zero digits are possible, so even this half contains fields such as "-" or "." that the
        // quick read may refuse.
        const int whole = static_cast<int>(next() % 12);
        for (int d = 0; d < whole; ++d) line += static_cast<char16_t>(u'0' + next() % 10);
        if (next() % 2 == 0) {
          line += u'.';
          const int fraction = static_cast<int>(next() % 12);
          for (int d = 0; d < fraction; ++d) line += static_cast<char16_t>(u'0' + next() % 10);
        }
      }
      if (next() % 16 == 0) line += kAlphabet[next() % std::size(kAlphabet)];
    } else {
      const int length = static_cast<int>(next() % 40);
      for (int k = 0; k < length; ++k) {
        line += next() % 3 == 0 ? kAlphabet[next() % std::size(kAlphabet)]
                                : static_cast<char16_t>(u'0' + next() % 10);
      }
    }
    double values[4];
    // A refusal is not an error here; only the lines that are taken get compared.
    if (!ReadPlainLineRecord(line, values)) continue;
    ++taken;
    fields.Split(line);
    // The count is asserted first because the loop below indexes four fields.
    ASSERT_EQ(fields.Count(), 4) << std::string(line.begin(), line.end());
    ASSERT_EQ(ClassifyKeyword(fields).kind, RecordKind::None) << std::string(line.begin(), line.end());
    for (int32_t k = 0; k < 4; ++k) {
      ASSERT_EQ(Bits(values[k]), Bits(FieldReal(fields[k]))) << std::string(line.begin(), line.end());
    }
  }
  // Without a lower bound, a quick read that refused everything would pass this test without one
  // comparison.
  EXPECT_GT(taken, 50000);
  double values[4];
  EXPECT_TRUE(ReadPlainLineRecord(u" 21804.6 46118.9476247748 -22135.4 0", values));
  EXPECT_EQ(values[1], 46118.9476247748);
  // The first row ends in a blank, which the splitter counts as a fifth, empty field. "1e5" is a
  // number to FieldReal, but the quick read leaves exponents alone.
  for (const std::u16string_view other : {u"21804.6 1 2 3 ", u"1 2 3", u"1 2 3 4 5", u"1e5 2 3 4", u"1 2 3 4\"x",
                                          u"1 2 3 4=5", u"1 2 3 .", u""}) {
    EXPECT_FALSE(ReadPlainLineRecord(other, values)) << std::string(other.begin(), other.end());
  }
}

}  // namespace
