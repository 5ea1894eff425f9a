// Tests of the writing side of TCadData: the output buffer, the attribute
// records with their cache and force flags, and saving the temp file in
// either encoding, including the fallback to UTF-8 and failed saves.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "exchange/CadExchange.h"
#include "platform/CodePage.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

namespace {

namespace fs = std::filesystem;

// Goes by t_MemN and not by what t_Mem still stores, so a test that lowers the count by hand sees
// the shorter list that the count describes.
std::vector<std::string> BufferLines(const TCadData& d) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < d.t_MemN; ++i) lines.emplace_back(d.t_Mem.LineUtf8(i));
  return lines;
}

// A raw byte read, so the byte order mark and the CR LF pairs stay visible to the comparisons.
std::string ReadBytes(const fs::path& p) { return ScopedTempFolder::ReadFileBytes(p); }

// ---- the caching rule ---------------------------------------------------

struct CacheCase {
  // Becomes the last part of the test name, as in
  // Writer/WriterCache.WritesExpectedRecords/Col_SameTwice_WritesOnce. GoogleTest therefore needs
  // it unique within the table and made of ASCII letters, digits and underscores.
  const char* name;
  std::function<void(TCadData&)> run;  // runs after S_Init
  // The whole buffer after run, in order. A call that must be swallowed by the cache shows as a
  // missing entry, and an empty list says that nothing at all may be written.
  std::vector<std::string> expected;
};
// Failures name the row instead of dumping its bytes.
void PrintTo(const CacheCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const CacheCase kCacheCases[] = {
    {"LGrp_SameTwice_WritesOnce", [](TCadData& d) { d.S_LGrp(3); d.S_LGrp(3); }, {"lg3"}},
    {"LGrp_EveryNewGroupForcesLayer",
     [](TCadData& d) { d.S_LGrp(3); d.S_Lay(2); d.S_LGrp(4); d.S_Lay(2); },
     {"lg3", "ly2", "lg4", "ly2"}},
    {"LGrp_UnchangedGroupLeavesLayerCached",
     [](TCadData& d) { d.S_LGrp(3); d.S_Lay(2); d.S_LGrp(3); d.S_Lay(2); },
     {"lg3", "ly2"}},
    {"LGrp_ForcedAfterInitEvenAtZero", [](TCadData& d) { d.S_LGrp(0); d.S_Lay(0); }, {"lg0", "ly0"}},
    {"LGrpLay_UpperCaseHexDigit", [](TCadData& d) { d.S_LGrp(10); d.S_Lay(15); }, {"lgA", "lyF"}},
    {"LGrpLay_WideAndNegativeValues",
     [](TCadData& d) { d.S_LGrp(255); d.S_Lay(-1); },
     {"lgFF", "lyFFFFFFFF"}},
    {"Col_ForcedAfterInit", [](TCadData& d) { d.S_Col(1, 0); }, {"lc1"}},
    {"Col_SameTwice_WritesOnce", [](TCadData& d) { d.S_Col(5, 0); d.S_Col(5, 0); }, {"lc5"}},
    {"Col_Mode1IsListPosition", [](TCadData& d) { d.S_Col(12, 1); d.S_Col(12, 0); }, {"lc103", "lc12"}},
    {"Col_PositionZeroOrLessIsHostColour",
     [](TCadData& d) { d.CurCol = 7; d.S_Col(0, 1); d.S_Col(-1, 1); d.S_Col(9, 1); },
     {"lc7", "lc9"}},
    {"Col_OtherModesAreCodes", [](TCadData& d) { d.S_Col(12, 2); d.S_Col(0, -1); }, {"lc12", "lc0"}},
    {"Ltp_ListPositions",
     [](TCadData& d) {
       // Six calls give five records. Position 0 takes the host's line type 4, position 10 becomes
       // code 11 and position 18 becomes code 19, so the following 19 repeats the cached value and
       // writes nothing. The last call passes mode 0, where 31 is taken as a code.
       d.CurLtp = 4;
       d.S_Ltp(0, 1);
       d.S_Ltp(9, 1);
       d.S_Ltp(10, 1);
       d.S_Ltp(18, 1);
       d.S_Ltp(19, 1);
       d.S_Ltp(31, 0);
     },
     {"lt4", "lt9", "lt11", "lt19", "lt31"}},
    {"Ltp_ForcedAfterInit", [](TCadData& d) { d.S_Ltp(1, 0); d.S_Ltp(1, 0); }, {"lt1"}},
    {"Wid_NothingWithoutHostWidth", [](TCadData& d) { d.S_Wid(5); d.S_Wid(-1); }, {}},
    {"Wid_MinusOneIsHostWidth",
     [](TCadData& d) { d.WidF = true; d.CurWid = 7; d.S_Wid(-1); d.S_Wid(7); },
     {"lw7"}},
    {"Wid_OutOfRangeBecomesZero",
     [](TCadData& d) { d.WidF = true; d.S_Wid(30001); d.S_Wid(-2); d.S_Wid(30000); },
     {"lw0", "lw30000"}},
    {"Wid_HostWidthOutOfRangeBecomesZero",
     [](TCadData& d) { d.WidF = true; d.CurWid = 40000; d.S_Wid(-1); },
     {"lw0"}},
    {"Wid_ForcedAfterInit", [](TCadData& d) { d.WidF = true; d.S_Wid(0); d.S_Wid(0); }, {"lw0"}},
    {"Mbs_OutOfRangeBecomesZero",
     [](TCadData& d) { d.S_Mbs(9); d.S_Mbs(-1); d.S_Mbs(8); d.S_Mbs(8); },
     {"cc0", "cc8"}},
    {"Font_EmptyAndBracketsAreHostFont",
     [](TCadData& d) {
       // The empty name and the brackets both resolve to this font before the cache is compared,
       // so all three calls ask for the same font and only the first one writes.
       d.CurFont = u"ＭＳ 明朝";
       d.S_Font(u"");
       d.S_Font(u"<>");
       d.S_Font(u"ＭＳ 明朝");
     },
     {"cn\"$ＭＳ 明朝"}},
    {"Font_DefaultForcedAfterInit",
     [](TCadData& d) { d.S_Font(kDefaultFont); d.S_Font(kDefaultFont); },
     {"cn\"$<ＭＳ ゴシック>"}},
    {"Font_CaseSensitive",
     [](TCadData& d) { d.S_Font(u"Arial"); d.S_Font(u"arial"); d.S_Font(u"arial"); },
     {"cn\"$Arial", "cn\"$arial"}},
    {"PCol_ListPositionAndCache",
     [](TCadData& d) { d.S_PCol(12, 1); d.S_PCol(103, 0); d.S_PCol(2, 0); },
     {"pn103", "pn2"}},
    {"Mjs_ExplicitThenSameThenChanged",
     [](TCadData& d) {
       // The third call changes the height alone, from 2.5 to 3, and the record is written again
       // with all its values, not just the changed one.
       d.S_Mjs(0, 2.5, 2.5, 0, 3, 0);
       d.S_Mjs(0, 2.5, 2.5, 0, 3, 0);
       d.S_Mjs(0, 2.5, 3, 0, 3, 0);
     },
     {"cn0 2.5 2.5 0 3", "cn0 2.5 3 0 3"}},
    {"Mjs_ExplicitEachValueCounts",
     [](TCadData& d) {
       // Each later call changes one value: width, then spacing value D, then colour. A comparison
       // that left one of them out would lose a record here; the height is covered by the row
       // above.
       d.S_Mjs(0, 1, 1, 0, 2, 0);
       d.S_Mjs(0, 1.5, 1, 0, 2, 0);
       d.S_Mjs(0, 1.5, 1, 0.25, 2, 0);
       d.S_Mjs(0, 1.5, 1, 0.25, 4, 0);
     },
     {"cn0 1 1 0 2", "cn0 1.5 1 0 2", "cn0 1.5 1 0.25 2", "cn0 1.5 1 0.25 4"}},
    {"Mjs_NumberedForcedAfterInit", [](TCadData& d) { d.S_Mjs(1, 0, 0, 0, 0, 0); }, {"cn1"}},
    {"Mjs_NumberedIgnoresExplicitValues",
     [](TCadData& d) { d.S_Mjs(3, 1, 1, 1, 1, 0); d.S_Mjs(3, 9, 9, 9, 9, 0); },
     {"cn3"}},
    {"Mjs_NumberedKeepsExplicitCache",
     [](TCadData& d) {
       // The explicit sizes are the same before and after the numbered style, yet they must be
       // written again, because the record cn3 has replaced the style in between.
       d.S_Mjs(0, 2.5, 2.5, 0, 3, 0);
       d.S_Mjs(3, 0, 0, 0, 0, 0);
       d.S_Mjs(0, 2.5, 2.5, 0, 3, 0);
     },
     {"cn0 2.5 2.5 0 3", "cn3", "cn0 2.5 2.5 0 3"}},
    {"Mjs_OutOfRangeIsHostStyle",
     [](TCadData& d) { d.CurMjs = 2; d.S_Mjs(11, 0, 0, 0, 0, 0); d.S_Mjs(-1, 0, 0, 0, 0, 0); },
     {"cn2"}},
    {"Mjs_OutOfRangeWithHostStyleZeroTakesHostSizes",
     [](TCadData& d) {
       // Style 11 is out of range and falls back to CurMjs. As that is 0, the explicit form, the
       // sizes come from the four host fields and the 1s passed in the call are ignored.
       d.CurMjs = 0;
       d.CurMjsW = 4.5;
       d.CurMjsH = 5;
       d.CurMjsD = 0.25;
       d.CurMjsC = 6;
       d.S_Mjs(11, 1, 1, 1, 1, 0);
     },
     {"cn0 4.5 5 0.25 6"}},
    {"Mjs_Mode1ColourIsListPosition", [](TCadData& d) { d.S_Mjs(0, 1, 1, 0, 12, 1); }, {"cn0 1 1 0 103"}},
    {"Mjs_ExplicitNumbersInFileForm",
     [](TCadData& d) { d.S_Mjs(0, 1e20, 0.00001, -2.5, -7, 0); },
     {"cn0 1E20 1E-5 -2.5 -7"}},
    {"SCol_AfterColAlwaysWritten",
     [](TCadData& d) { d.S_Col(5, 0); d.S_SCol(0); d.S_SCol(0); d.S_Col(5, 0); },
     {"lc5", "lc10 0", "lc5"}},
    {"SCol_ForcedAfterInit", [](TCadData& d) { d.S_SCol(0); }, {"lc10 0"}},
    {"SCol_NewValueWritten", [](TCadData& d) { d.S_SCol(1); d.S_SCol(2); d.S_SCol(2); }, {"lc10 1", "lc10 2"}},
    {"SCol_OutOfRangeBecomesZero",
     [](TCadData& d) { d.S_SCol(16777215); d.S_SCol(16777216); d.S_SCol(-5); },
     {"lc10 16777215", "lc10 0"}},
    {"SCol_LeavesLineColourTen",
     [](TCadData& d) { d.S_SCol(5); d.S_Col(10, 0); d.S_SCol(5); },
     {"lc10 5"}},
    {"SCol_AnotherLineColourBetweenForcesIt",
     [](TCadData& d) { d.S_SCol(5); d.S_Col(3, 0); d.S_SCol(5); },
     {"lc10 5", "lc3", "lc10 5"}},
    {"SCol_ColTenAfterInitClearsSolidFlag",
     [](TCadData& d) { d.S_Col(10, 0); d.S_SCol(0); d.S_SCol(1); },
     {"lc10", "lc10 1"}},
    {"SColRGB_ComponentsOutOfRangeBecomeZero",
     [](TCadData& d) { d.S_SColRGB(255, 0, 300); d.S_SColRGB(-1, 256, 255); d.S_SColRGB(1, 2, 3); },
     {"lc10 255", "lc10 16711680", "lc10 197121"}},
    {"SColRGB_SharesCacheWithSCol", [](TCadData& d) { d.S_SCol(255); d.S_SColRGB(255, 0, 0); }, {"lc10 255"}},
    {"Attr_Bits",
     [](TCadData& d) {
       // The fifth bit wins over the fourth: 24 is 16 + 8 and gives z5 alone, and 31 gives z1, z2,
       // z3 and z5 without z4. With 8 alone z4 appears, and 0 writes nothing.
       d.S_Attr(24);
       d.S_Attr(31);
       d.S_Attr(8);
       d.S_Attr(0);
     },
     {"z5", "z1", "z2", "z3", "z5", "z4"}},
    {"Attr_NeverCached", [](TCadData& d) { d.S_Attr(1); d.S_Attr(1); }, {"z1", "z1"}},
    {"Attr_BooleanForm",
     [](TCadData& d) { d.S_Attr(true, false, true, true, false); d.S_Attr(false, false, false, true, true); },
     {"z1", "z3", "z4", "z5"}},
    {"Attr_IntegerSwitchForm", [](TCadData& d) { d.S_Attr(0, 2, 0, 0, -1); }, {"z2", "z5"}},
    {"Comment_DirectlyBehindKeyword", [](TCadData& d) { d.S_Comment(u" 注記 a\"b"); }, {"h# 注記 a\"b"}},
    {"Area_FourNumbers",
     [](TCadData& d) {
       // The values cover the number forms: a fraction, a negative integer, an exponent without a
       // plus sign and 0.0001, which stays in decimal form. The second S_Area() shows that this
       // record has no cache.
       d.AreaX1 = 1.5;
       d.AreaY1 = -2;
       d.AreaX2 = 1e20;
       d.AreaY2 = 0.0001;
       d.S_Area();
       d.S_Area();
     },
     {"hn 1.5 -2 1E20 0.0001", "hn 1.5 -2 1E20 0.0001"}},
    {"Init_ForcesEveryRecordAgain",
     [](TCadData& d) {
       // The same three values are sent on both sides of the second S_Init(). Without the raised
       // force flags the cache would swallow the last three calls.
       d.S_LGrp(3);
       d.S_Col(4, 0);
       d.S_PCol(2, 0);
       d.S_Init();
       d.S_LGrp(3);
       d.S_Col(4, 0);
       d.S_PCol(2, 0);
     },
     {"lg3", "lc4", "pn2", "lg3", "lc4", "pn2"}},
};
// clang-format on

class WriterCache : public ::testing::TestWithParam<CacheCase> {};

// Each row gets a fresh object and its own S_Init(), so no cache state passes between rows. The
// raised flags make the first call write even a default: S_Col(1, 0) gives lc1 although the cached
// colour is already 1.
TEST_P(WriterCache, WritesExpectedRecords) {
  TCadData d;
  d.S_Init();
  GetParam().run(d);
  EXPECT_EQ(BufferLines(d), GetParam().expected);
}

// The generator copies the row name into the test name, so that a single row can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(Writer, WriterCache, ::testing::ValuesIn(kCacheCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Writer, InitSetsCacheDefaultsAndLeavesReaderState) {
  TCadData d;
  // Every flag is lowered first; otherwise flags already up in a new object could hide an S_Init()
  // that does nothing.
  d.w_FlgLGrp = d.w_FlgLay = d.w_FlgCol = d.w_FlgLtp = d.w_FlgWid = false;
  d.w_FlgMjs = d.w_FlgMbs = d.w_FlgFont = d.w_FlgPCol = d.w_FlgSCol = false;
  // 9 differs from each default checked below, so a member that S_Init() forgets is found.
  d.w_LGrp = d.w_Lay = d.w_Col = d.w_Ltp = d.w_Wid = d.w_Mjs = d.w_MjsC = d.w_Mbs = 9;
  d.w_PtCol = d.w_SlCol = 9;
  d.w_MjsW = d.w_MjsH = d.w_MjsD = 9;
  d.w_Font = u"x";
  // From here on come values that S_Init() must not touch. They too differ from zero and false, so
  // an unwanted reset shows.
  d.w_IPNo = 4;
  d.w_Attr = 5;
  d.w_CrvNo = 6;
  d.w_CrvFl = d.w_DimFl = true;
  d.SendMem(u"kept");
  // Puts one segment into the polyline buffer, which is counted in t_PLineN apart from the lines
  // in t_Mem.
  d.S_PLineSet(0, 0, 1, 1);

  d.S_Init();

  // The flags are copied into the list, so a failure tells that one is down but not which.
  for (bool flag : {d.w_FlgLGrp, d.w_FlgLay, d.w_FlgCol, d.w_FlgLtp, d.w_FlgWid, d.w_FlgMjs, d.w_FlgMbs,
                    d.w_FlgFont, d.w_FlgPCol, d.w_FlgSCol}) {
    EXPECT_TRUE(flag);
  }
  EXPECT_EQ(d.w_LGrp, 0);
  EXPECT_EQ(d.w_Lay, 0);
  // Line colour, line type, text style, text colour and point colour start at 1; the other numeric
  // defaults are 0, apart from the text sizes of 2.
  EXPECT_EQ(d.w_Col, 1);
  EXPECT_EQ(d.w_Ltp, 1);
  EXPECT_EQ(d.w_Wid, 0);
  EXPECT_EQ(d.w_Mjs, 1);
  EXPECT_EQ(d.w_MjsW, 2.0);
  EXPECT_EQ(d.w_MjsH, 2.0);
  EXPECT_EQ(d.w_MjsD, 0.0);
  EXPECT_EQ(d.w_MjsC, 1);
  EXPECT_EQ(d.w_Mbs, 0);
  EXPECT_EQ(d.w_Font, u"<ＭＳ ゴシック>");
  EXPECT_EQ(d.w_PtCol, 1);
  EXPECT_EQ(d.w_SlCol, 0);
  // Reader state, the buffer and the polyline buffer stay as they were.
  EXPECT_EQ(d.w_IPNo, 4);
  EXPECT_EQ(d.w_Attr, 5);
  EXPECT_EQ(d.w_CrvNo, 6);
  EXPECT_TRUE(d.w_CrvFl);
  EXPECT_TRUE(d.w_DimFl);
  EXPECT_EQ(BufferLines(d), std::vector<std::string>{"kept"});
  EXPECT_EQ(d.t_PLineN, 1);
}

TEST(Writer, CacheKeepsValuesWritten) {
  TCadData d;
  d.S_Init();
  // Colour 12 is given as a list position (mode 1), so the cache must hold the converted code 103.
  // Keeping 12 would make a later call with code 103 write a needless record.
  d.S_Mjs(0, 2.5, 3, 0.5, 12, 1);
  d.S_SColRGB(1, 2, 3);
  d.S_Font(u"ＭＳ 明朝");
  EXPECT_EQ(d.w_Mjs, 0);
  EXPECT_EQ(d.w_MjsW, 2.5);
  EXPECT_EQ(d.w_MjsH, 3.0);
  EXPECT_EQ(d.w_MjsD, 0.5);
  EXPECT_EQ(d.w_MjsC, 103);
  // Red is the lowest byte: 1 + 2 * 256 + 3 * 65536 = 197121.
  EXPECT_EQ(d.w_SlCol, 197121);
  // A solid colour is written as an lc10 record, so it also moves the cached line colour to 10. A
  // later S_Col(10, 0) then writes nothing, while any other colour forces the solid record again.
  EXPECT_EQ(d.w_Col, 10);
  // Writing the solid colour lowers both flags, since the one record sets both values.
  EXPECT_FALSE(d.w_FlgCol);
  EXPECT_FALSE(d.w_FlgSCol);
  EXPECT_EQ(d.w_Font, u"ＭＳ 明朝");
}

// ---- the output buffer --------------------------------------------------

TEST(OutputBuffer, CapacityGrowsInStepsOfThousandLines) {
  // A new object reserves nothing; the first line brings the first step of 1000.
  TCadData d;
  EXPECT_EQ(d.t_Mem.Capacity(), 0);
  d.SendMem(u"a");
  EXPECT_EQ(d.t_Mem.Capacity(), 1000);
  // Starts at 1 because one line is already in. The 1000th line still fits, and only the 1001st
  // asks for the next step.
  for (int i = 1; i < 1000; ++i) d.SendMem(u"a");
  EXPECT_EQ(d.t_MemN, 1000);
  EXPECT_EQ(d.t_Mem.Capacity(), 1000);
  d.SendMem(u"a");
  EXPECT_EQ(d.t_MemN, 1001);
  EXPECT_EQ(d.t_Mem.Capacity(), 2000);
}

TEST(OutputBuffer, KeepsLinesExactlyAndInOrder) {
  // Nothing here is a line break or NUL, the characters that would be replaced. The empty line
  // must still count as a line, and the emoji is a surrogate pair that has to survive the way
  // through UTF-8 and back.
  const std::u16string lines[] = {
      u"",
      u"cs 0 0 1 0 \"  leading blanks, \"quotes\" and = signs\"",
      u"ｶﾀｶﾅ 漢字 \U0001F600",
      std::u16string(300000, u'x'),  // longer than a first block
      u"\t tab and\x01 control",
  };
  TCadData d;
  for (const auto& line : lines) d.SendMem(line);
  // Stops the test on a wrong count, as the loop below uses it to index the array.
  ASSERT_EQ(d.t_MemN, static_cast<int32_t>(std::size(lines)));
  for (int32_t i = 0; i < d.t_MemN; ++i) EXPECT_EQ(d.t_Mem.Line(i), lines[i]) << "line " << i;
  // One line outside ASCII is enough to turn this off for the whole buffer.
  EXPECT_FALSE(d.t_Mem.AllAscii());
}

TEST(OutputBuffer, BlocksHoldEveryLineWithCrLf) {
  TCadData d;
  std::string expected;
  // Line lengths vary from 0 to 96 filler characters, so the block edges do not fall at a regular
  // place.
  for (int i = 0; i < 30000; ++i) {
    std::string line = std::to_string(i) + " " + std::string(static_cast<std::size_t>(i % 97), 'y');
    d.t_Mem.AppendUtf8(d.t_MemN, line);
    expected += line + "\r\n";
  }
  std::string joined;
  int blocks = 0;
  d.t_Mem.ForEachBlock([&](std::string_view block) {
    ++blocks;
    joined += block;
    return true;
  });
  // Makes sure the buffer is large enough for the comparison to cross at least one block edge.
  EXPECT_GT(blocks, 1);
  EXPECT_EQ(joined, expected);
  EXPECT_TRUE(d.t_Mem.AllAscii());
  // A lookup by number deep in the buffer: 23456 % 97 is 79, so the digits and a blank are
  // followed by 79 filler characters.
  EXPECT_EQ(d.t_Mem.LineUtf8(23456), "23456 " + std::string(23456 % 97, 'y'));
}

TEST(OutputBuffer, LineBreaksAndNulInsideALineBecomeBlanks) {
  TCadData d;
  // The length 7 is given because the literal holds a NUL, where a plain conversion would stop.
  d.SendMem(std::u16string(u"a\rb\nc\0d", 7));
  // If the CR LF got through, the rest of the text would stand on a line of its own and could be
  // read as a record. Both characters are replaced one for one, which leaves two blanks.
  d.S_Text(0, 0, 0, 1, 0, u"x\r\n0 0 10 10");
  d.t_Mem.AppendUtf8(d.t_MemN, std::string_view("p\0q\r", 4));
  EXPECT_EQ(BufferLines(d), (std::vector<std::string>{"a b c d", "ch 0 0 1 0 \"x  0 0 10 10", "p q "}));
}

TEST(OutputBuffer, LoneSurrogateBecomesReplacementCharacter) {
  TCadData d;
  // The first surrogate is followed by an ordinary letter and the second ends the line, so neither
  // has a partner. Each turns into one U+FFFD and the letters around it stay.
  d.SendMem(std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC00));
  EXPECT_EQ(d.t_Mem.Line(0), u"a\uFFFDb\uFFFD");
}

TEST(OutputBuffer, StopOutputEmptiesBufferButNotCache) {
  TCadData d;
  d.S_Init();
  d.S_Col(5, 0);
  // Drops the lines and their storage but leaves the w_ members alone, so the repeated colour
  // below is still taken as already written.
  d.StopOutput();
  EXPECT_EQ(d.t_MemN, 0);
  EXPECT_EQ(d.t_Mem.Capacity(), 0);
  d.S_Col(5, 0);  // still cached
  d.SendMem(u"next");
  EXPECT_EQ(BufferLines(d), std::vector<std::string>{"next"});
}

TEST(OutputBuffer, LoweredCountDropsLinesFromThere) {
  TCadData d;
  d.SendMem(u"a");
  // A full-width letter, there to make the buffer non-ASCII until this line is dropped again.
  d.SendMem(u"ｂ");
  d.SendMem(u"c");
  // The count is a public member, and the next append takes it as the place to write. The line
  // with the full-width letter goes, so AllAscii() must turn true again.
  d.t_MemN = 1;
  d.SendMem(u"x");
  EXPECT_EQ(BufferLines(d), (std::vector<std::string>{"a", "x"}));
  EXPECT_TRUE(d.t_Mem.AllAscii());
  std::string joined;
  d.t_Mem.ForEachBlock([&](std::string_view b) {
    joined += b;
    return true;
  });
  EXPECT_EQ(joined, "a\r\nx\r\n");
  // A negative count is taken as 0, so the new line becomes the first.
  d.t_MemN = -5;
  d.SendMem(u"y");
  EXPECT_EQ(BufferLines(d), std::vector<std::string>{"y"});
  d.t_MemN = 40;  // more than stored: taken as what is stored
  d.SendMem(u"z");
  // Two lines, not 41: the stored line and the new one.
  EXPECT_EQ(d.t_MemN, 2);
  EXPECT_EQ(BufferLines(d), (std::vector<std::string>{"y", "z"}));
}

TEST(OutputBuffer, CutBackToABlockStartThenLongerLines) {
  TCadData d;
  std::vector<std::string> expected;
  // Fill the first block exactly up to a line that opens the second.
  while (d.t_Mem.OpenBlock().size() < (std::size_t{64} << 10) - 200) {
    // Each line takes 102 bytes with its CR LF. The loop ends after 641 lines at 65382 bytes,
    // which leaves 154 bytes of 64 KiB, too few for the long line that follows.
    expected.push_back(std::string(100, 'a'));
    d.t_Mem.AppendUtf8(d.t_MemN, expected.back());
  }
  // Remembered as the cut point: everything from this line number on lies in the second block.
  const int32_t firstBlockLines = d.t_MemN;
  expected.push_back(std::string(1000, 'b'));
  d.t_Mem.AppendUtf8(d.t_MemN, expected.back());
  // 1000 characters and CR LF. Any other size would mean the line went elsewhere, and the cut
  // below would not test the block edge.
  ASSERT_EQ(d.t_Mem.OpenBlock().size(), 1002u) << "the line must have opened a block";
  // Taking that line back leaves the open block empty; a longer line then
  // needs a larger one.
  d.t_Mem.Cut(d.t_MemN, firstBlockLines);
  expected.pop_back();
  // 5 MiB, far more than the emptied block was opened for.
  expected.push_back(std::string(std::size_t{5} << 20, 'c'));
  d.t_Mem.AppendUtf8(d.t_MemN, expected.back());
  // A short line after the large one checks that appending goes on in order.
  expected.push_back("d");
  d.t_Mem.AppendUtf8(d.t_MemN, expected.back());
  EXPECT_EQ(BufferLines(d), expected);
  std::string joined, want;
  for (const std::string& line : expected) want += line + "\r\n";
  d.t_Mem.ForEachBlock([&](std::string_view b) {
    joined += b;
    return true;
  });
  // Compared inside EXPECT_TRUE so that a failure does not print more than 5 MB of text.
  EXPECT_TRUE(joined == want);
  EXPECT_TRUE(d.t_Mem.AllAscii());
  EXPECT_TRUE(d.t_Mem.Whole());
}

// ---- saving -------------------------------------------------------------

std::string Cp932(std::u16string_view text) {
  std::string out;
  // Converts to whatever the ANSI code page is, so the result is CP932 only where AnsiIsCp932()
  // holds; a caller has to check that first.
  Utf16ToAnsi(text, out);
  return out;
}

// Looks for the number alone, as the code page name may carry different text around it.
bool AnsiIsCp932() { return AnsiCodePageName().find("932") != std::string::npos; }

struct SaveCase {
  const char* name;
  // True asks for UTF-8 with a byte order mark, false for the ANSI code page. With false the file
  // may still come out as UTF-8 when a character does not fit.
  bool mojiCode;
  std::vector<std::u16string> lines;
  std::string expected;  // bytes of the file
  // Set where the expected bytes are CP932 text. Such a row is skipped under another code page,
  // while the other rows run everywhere.
  bool needsCp932;
};
// Failures name the row instead of dumping its bytes.
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const SaveCase kSaveCases[] = {
    {"EmptyBuffer_Ansi_IsHq", false, {}, "hq\r\n", false},
    {"EmptyBuffer_Utf8_IsHqWithMark", true, {}, "\xEF\xBB\xBFhq\r\n", false},
    {"Ascii_Ansi_AsIs", false, {u"hd", u"lg0", u"10 20 30 40"}, "hd\r\nlg0\r\n10 20 30 40\r\n", false},
    {"Ascii_Utf8_WithMark", true, {u"hd", u"ly2"}, "\xEF\xBB\xBFhd\r\nly2\r\n", false},
    {"Japanese_Utf8_WithMark", true, {u"hd", u"ch 0 0 1 0 \"日本語ｶﾅ"},
     "\xEF\xBB\xBFhd\r\nch 0 0 1 0 \"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xEF\xBD\xB6\xEF\xBE\x85\r\n", false},
    {"Japanese_Ansi_InCodePage", false, {u"hd", u"ch 0 0 1 0 \"日本語ｶﾅ", u"cn\"$ＭＳ ゴシック"},
     "hd\r\nch 0 0 1 0 \"\x93\xFA\x96\x7B\x8C\xEA\xB6\xC5\r\ncn\"$\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E\r\n",
     true},
    {"Unrepresentable_Ansi_SavedAsUtf8WithMark", false, {u"hd", u"ch 0 0 1 0 \"日本 한국"},
     "\xEF\xBB\xBFhd\r\nch 0 0 1 0 \"\xE6\x97\xA5\xE6\x9C\xAC \xED\x95\x9C\xEA\xB5\xAD\r\n", false},
    {"NonBmp_Ansi_SavedAsUtf8WithMark", false, {u"ch 0 0 1 0 \"\U0001F600"},
     "\xEF\xBB\xBF" "ch 0 0 1 0 \"\xF0\x9F\x98\x80\r\n", false},
    {"LastCharacterQuote_SavedLikeAnyLine", false, {u"ch 0 0 1 0 \"", u"ci 1 2 3"},
     "ch 0 0 1 0 \"\r\nci 1 2 3\r\n", false},
};
// clang-format on

class SaveBytes : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveBytes, WritesExpectedBytes) {
  const SaveCase& c = GetParam();
  // Skips instead of failing, since the expected bytes cannot come out under another code page.
  if (c.needsCp932 && !AnsiIsCp932()) GTEST_SKIP() << "ANSI code page is " << AnsiCodePageName();
  TempFolder dir;
  const fs::path target = dir.Root() / "JWC_TEMP.TXT";
  TCadData d;
  d.MojiCode = c.mojiCode;
  for (const auto& line : c.lines) d.SendMem(line);
  EXPECT_TRUE(d.SaveTempFile(target.u16string()));
  EXPECT_EQ(ReadBytes(target), c.expected);
  // The target is the only entry, so nothing the save wrote beside it is left behind.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
  // Saving leaves the buffer as it was.
  EXPECT_EQ(d.t_MemN, static_cast<int32_t>(c.lines.size()));
  // The fallback to UTF-8 and the hq written for an empty buffer must go into the file only, not
  // into the lines.
  for (int32_t i = 0; i < d.t_MemN; ++i) EXPECT_EQ(d.t_Mem.Line(i), c.lines[static_cast<std::size_t>(i)]);
}

INSTANTIATE_TEST_SUITE_P(Writer, SaveBytes, ::testing::ValuesIn(kSaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveTempFileAnsi, LargeJapaneseBufferConvertedBlockByBlock) {
  if (!AnsiIsCp932()) GTEST_SKIP() << "ANSI code page is " << AnsiCodePageName();
  TempFolder dir;
  const fs::path target = dir.Root() / "big.txt";
  TCadData d;
  std::u16string all;
  // Makes about 1.4 million bytes of CP932, enough for many blocks, with two-byte characters in
  // each line.
  for (int i = 0; i < 60000; ++i) {
    std::u16string line = u"ch 0 0 1 0 \"寸法 ";
    for (char c : std::to_string(i)) line += static_cast<char16_t>(c);
    d.SendMem(line);
    all += line + u"\r\n";
  }
  ASSERT_TRUE(d.SaveTempFile(target.u16string()));
  // The expected bytes come from one conversion of the whole text, so a character damaged at a
  // block edge would make a difference.
  EXPECT_EQ(ReadBytes(target), Cp932(all));
}

TEST(SaveTempFileFailure, MissingFolderLeavesNoFile) {
  TempFolder dir;
  // The folder is not created, and the save must not create it either: the root stays empty.
  const fs::path target = dir.Root() / "no such folder" / "JWC_TEMP.TXT";
  TCadData d;
  d.SendMem(u"hd");
  EXPECT_FALSE(d.SaveTempFile(target.u16string()));
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(SaveTempFileFailure, FolderOfThatNameStaysAndNoTemporaryFileRemains) {
  TempFolder dir;
  const fs::path target = dir.Root() / "JWC_TEMP.TXT";
  fs::create_directory(target);
  // A file inside makes the folder non-empty and shows afterwards that its contents were not
  // touched.
  dir.WriteBytes(u"JWC_TEMP.TXT/inside.txt", "kept");
  TCadData d;
  d.SendMem(u"hd");
  EXPECT_FALSE(d.SaveTempFile(target.u16string()));
  EXPECT_TRUE(fs::is_directory(target));
  EXPECT_EQ(ReadBytes(target / "inside.txt"), "kept");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

TEST(SaveTempFileFailure, EmptyNameFails) {
  TCadData d;
  EXPECT_FALSE(d.SaveTempFile(u""));
}

TEST(SaveTempFile, ReplacesAnExistingFile) {
  TempFolder dir;
  const fs::path target = dir.Root() / "JWC_TEMP.TXT";
  // Longer than the new content, so a save that wrote over the old bytes without cutting the file
  // would leave a tail.
  dir.WriteBytes(u"JWC_TEMP.TXT", "old content that is longer than the new one\r\n");
  TCadData d;
  d.SendMem(u"hd");
  ASSERT_TRUE(d.SaveTempFile(target.u16string()));
  EXPECT_EQ(ReadBytes(target), "hd\r\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

TEST(SaveTempFile, LoweredCountSavesOnlyCountedLines) {
  TempFolder dir;
  const fs::path target = dir.Root() / "t.txt";
  TCadData d;
  d.SendMem(u"a");
  d.SendMem(u"b");
  d.SendMem(u"c");
  d.t_MemN = 2;
  ASSERT_TRUE(d.SaveTempFile(target.u16string()));
  EXPECT_EQ(ReadBytes(target), "a\r\nb\r\n");
  // The lines are still stored, but the count decides: 0 is saved as an empty buffer, which is the
  // single line hq.
  d.t_MemN = 0;
  ASSERT_TRUE(d.SaveTempFile(target.u16string()));
  EXPECT_EQ(ReadBytes(target), "hq\r\n");
}

#ifndef _WIN32
// Lowers the file size limit for the life of the object, so that writes past
// it fail as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // Passing the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call fails instead and the save can report it.
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    // Only the soft limit goes down. The hard limit stays, as an ordinary process could not raise
    // it again in the destructor.
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    // The limit goes back before the handler; in the other order a write in between could still
    // end the process.
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

// The old file is whole (the save writes beside it), so it stays: deleting it
// would lose the host's selection.
TEST(SaveTempFileFailure, FullDiskKeepsTheOldFileAndLeavesNoTemporaryFile) {
  TempFolder dir;
  const fs::path target = dir.Root() / "JWC_TEMP.TXT";
  dir.WriteBytes(u"JWC_TEMP.TXT", "hq\r\n");
  TCadData d;
  // 100000 lines of 13 bytes make 1.3 million bytes, well past the limit of 65536.
  for (int i = 0; i < 100000; ++i) d.SendMem(u"10 20 30 40");
  bool saved = true;
  {
    // The inner block ends the limit before the checks, so that the test's own output is not held
    // to it.
    FileSizeLimit limit(64 * 1024);
    saved = d.SaveTempFile(target.u16string());
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadBytes(target), "hq\r\n");
  EXPECT_EQ(dir.Entries().size(), 1u);
}
#endif

}  // namespace
