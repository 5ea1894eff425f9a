// Tests of the attribute setters A_LGrp .. A_Attr and the entity appenders
// A_Line .. A_SolidG: the setters' conversions and ranges, each appender's
// refusals and replacements, the attributes and text styles that appended
// entities receive, and the with-attribute overloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>

#include "exchange/CadExchange.h"

namespace {

// Failure messages name the table row instead of dumping its bytes.
// clang-format off
template <class Case>
  requires requires(const Case& c) { c.name; }
// googletest finds this through argument-dependent lookup, so it has to stay in the namespace of
// the case structs. The constraint limits it to types with a name member; other types keep
// googletest's own printing.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}
// clang-format on

using AttrFields = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>;

// The order here is a contract with kCurrent, kGivenFields and the tuples written out in the
// tests. All seven are int32_t, so a swapped pair would still compile and would compare the wrong
// fields.
AttrFields Fields(const TCadEntAttr& a) { return {a.IPNo, a.LGrp, a.Lay, a.Col, a.Ltp, a.Wid, a.Attr}; }

// Summed over the separate lists, this should equal EntN. The append tests use it to show that an
// entity went into one list and that a refused one went into none. A new kind needs its counter
// added here, or those tests would not notice a stray entry.
int32_t KindCount(const TCadData& cad) {
  return cad.EntLineN + cad.EntCircN + cad.EntArcN + cad.EntTextN + cad.EntPntN + cad.EntMarkN + cad.EntDimN +
         cad.EntBlkN + cad.EntSld2N + cad.EntSld3N + cad.EntSld4N + cad.EntSldCN + cad.EntSldEN +
         cad.EntSldON + cad.EntSldGN;
}

// ---- appenders against emitters

// The appenders and the emitters share one set of geometry rules: whatever an
// emitter refuses to write an appender refuses to store, and a solid an
// emitter reduces to a triangle is stored as a triangle. NaN coordinates are
// the case where a test written the other way round would disagree.
TEST(AppenderAgainstEmitter, KeepWhatTheEmitterWrites) {
  // Ordered comparisons with NaN are false, so "r > tol" refuses a NaN radius while "r <= tol,
  // then refuse" lets it through. Both sides have to phrase the test in a way that gives the same
  // answer.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Geometry {
    const char* name;
    // The flag selects the A_ or the S_ call inside one lambda, which keeps the two argument lists
    // side by side. They must be identical, or the row would compare different shapes.
    std::function<void(TCadData&, bool append)> add;
  };
  const Geometry rows[] = {
      {"ring inner NaN",
       [&](TCadData& c, bool a) {
         a ? c.A_SolidO(0, 0, 2, 1, 0, 0, 90, nan) : c.S_SolidO(0, 0, 2, 1, 0, 0, 90, nan);
       }},
      {"ring outer NaN",
       [&](TCadData& c, bool a) {
         a ? c.A_SolidG(0, 0, nan, 1, 0, 0, 90, 1) : c.S_SolidG(0, 0, nan, 1, 0, 0, 90, 1);
       }},
      {"ring inner at tolerance",
       [&](TCadData& c, bool a) {
         // The inner radius sits exactly on the 1e-10 tolerance, where "less than" and "less than
         // or equal" part ways. The row demands the same answer from both sides, whichever it is.
         a ? c.A_SolidG(0, 0, 2, 1, 0, 0, 90, 1e-10) : c.S_SolidG(0, 0, 2, 1, 0, 0, 90, 1e-10);
       }},
      {"circle radius NaN", [&](TCadData& c, bool a) { a ? c.A_Circle(0, 0, nan) : c.S_Circle(0, 0, nan); }},
      {"line NaN end", [&](TCadData& c, bool a) { a ? c.A_Line(0, 0, nan, 0) : c.S_Line(0, 0, nan, 0); }},
      {"line within tolerance",
       [&](TCadData& c, bool a) { a ? c.A_Line(0, 0, 5e-11, 0) : c.S_Line(0, 0, 5e-11, 0); }},
      {"text of blanks",
       [&](TCadData& c, bool a) {
         // A space, an ideographic space (U+3000) and a tab: the string has length 3 but nothing
         // visible, so a check for an empty string alone would let it through.
         a ? c.A_Text(0, 0, 0, 1, 0, u" \u3000\t") : c.S_Text(0, 0, 0, 1, 0, u" \u3000\t");
       }},
      {"text direction NaN",
       [&](TCadData& c, bool a) { a ? c.A_Text(0, 0, 0, nan, 0, u"a") : c.S_Text(0, 0, 0, nan, 0, u"a"); }},
      {"dimension text without direction",
       [&](TCadData& c, bool a) {
         a ? c.A_Dim(0, 0, 1, 0, 0, 0, 0, 0, u"") : c.S_Dim(0, 0, 1, 0, 0, 0, 0, 0, u"");
       }},
      {"sector code five",
       [&](TCadData& c, bool a) {
         a ? c.A_SolidD(0, 0, 1, 1, 0, 0, 90, 5) : c.S_SolidD(0, 0, 1, 1, 0, 0, 90, 5);
       }},
      {"quad P1 = P2",
       [&](TCadData& c, bool a) {
         // P1 and P2 are both (0,0), which leaves the three corners (0,0), (1,0) and (1,1). This
         // row therefore also reaches the triangle check at the end of the loop.
         a ? c.A_Solid4(0, 0, 0, 0, 1, 0, 1, 1) : c.S_Solid4(0, 0, 0, 0, 1, 0, 1, 1);
       }},
      {"quad folded P2 = P4",
       [&](TCadData& c, bool a) {
         // P2 and P4 are opposite corners, both at (1,0). Dropping one would not leave the outline
         // of a quad with a short side, and the append table further down expects this shape to be
         // refused.
         a ? c.A_Solid4(0, 0, 1, 0, 1, 1, 1, 0) : c.S_Solid4(0, 0, 1, 0, 1, 1, 1, 0);
       }},
      {"quad P3 = P4",
       [&](TCadData& c, bool a) {
         a ? c.A_Solid4(0, 0, 1, 0, 1, 1, 1, 1) : c.S_Solid4(0, 0, 1, 0, 1, 1, 1, 1);
       }},
      {"quad NaN corner",
       [&](TCadData& c, bool a) {
         a ? c.A_Solid4(0, 0, 1, 0, nan, 1, 0, 1) : c.S_Solid4(0, 0, 1, 0, nan, 1, 0, 1);
       }},
  };
  // Each side gets a fresh TCadData, so both counters start from nothing and end at 0 for a
  // refusal or 1 for an accepted shape. The rows assert agreement only; which shapes are refused
  // is pinned by the AppenderAppend table.
  for (const Geometry& row : rows) {
    SCOPED_TRACE(row.name);
    TCadData appended;
    row.add(appended, true);
    TCadData emitted;
    row.add(emitted, false);
    EXPECT_EQ(appended.EntN, emitted.t_MemN);
    // A solid stored as three corners was written as a triangle.
    if (appended.EntSld3N == 1) {
      // The record is read from the emitting object, since the appending one holds entities
      // instead. Three corners are six coordinates, each set off by one blank, hence six blanks; a
      // fourth corner would bring two more.
      const std::string_view record = emitted.t_Mem.LineUtf8(0);
      EXPECT_EQ(std::count(record.begin(), record.end(), ' '), 6) << record;
    }
  }
}

// ---- setters

struct IntSetterCase {
  const char* name;
  // Runs the setter under test, after the fixture has put known current values in place; field
  // then reads back the one member the row is about. Splitting the two lets several rows check
  // different members after the same call.
  std::function<void(TCadData&)> act;
  std::function<int32_t(const TCadData&)> field;
  int32_t expected;
};

class AppenderIntSetter : public testing::TestWithParam<IntSetterCase> {};

TEST_P(AppenderIntSetter, SetsConvertedValue) {
  TCadData cad;
  // These three differ from one another and from the type's usual small defaults in the rows that
  // need them: position 0 must yield 7 for the colour and 6 for the line type, and width -1 must
  // yield 5. A setter that took the wrong current value would show up.
  cad.CurCol = 7;
  cad.CurLtp = 6;
  cad.CurWid = 5;
  GetParam().act(cad);
  EXPECT_EQ(GetParam().field(cad), GetParam().expected);
}

// Named readers for the members that several rows check; members needed by a single row are read
// by a lambda in that row. They take a const reference, so reading cannot alter the object being
// tested.
auto WCol = [](const TCadData& c) { return c.w_Col; };
auto WLtp = [](const TCadData& c) { return c.w_Ltp; };
auto WWid = [](const TCadData& c) { return c.w_Wid; };
auto WMbs = [](const TCadData& c) { return c.w_Mbs; };
auto WPtCol = [](const TCadData& c) { return c.w_PtCol; };
auto WSlCol = [](const TCadData& c) { return c.w_SlCol; };
auto WAttr = [](const TCadData& c) { return c.w_Attr; };
// Holds a packed RGB value, red in the lowest byte: colour code 6 is expected as 0xFF0000 and
// position 12 as 0x00FF00. The line, point and text colour setters update it, while A_SCol leaves
// it alone and writes aSCol instead.
auto ACol = [](const TCadData& c) { return c.aCol; };
auto ASCol = [](const TCadData& c) { return c.aSCol; };

// Mode 1 means a position in a list and any other tested mode means a code: A_Col(11, 1) becomes
// 102, but A_Col(11, 2) stays 11. RGB is red + 256 * green + 65536 * blue, so (255, 128, 0) gives
// 255 + 32768 = 33023, and an out-of-range part counts as 0. For A_Attr, 16 suppresses 8 and bits
// above 16 are dropped: 24 becomes 16, 31 becomes 23, and 32 + 64 + 2 becomes 2.
INSTANTIATE_TEST_SUITE_P(
    Appenders, AppenderIntSetter,
    testing::Values(
        IntSetterCase{"LGrpUnchecked", [](TCadData& c) { c.A_LGrp(20); },
                      [](const TCadData& c) { return c.w_LGrp; }, 20},
        IntSetterCase{"LayUnchecked", [](TCadData& c) { c.A_Lay(-3); },
                      [](const TCadData& c) { return c.w_Lay; }, -3},
        IntSetterCase{"ColPositionToSxfCode", [](TCadData& c) { c.A_Col(11, 1); }, WCol, 102},
        IntSetterCase{"ColPositionRgb", [](TCadData& c) { c.A_Col(11, 1); }, ACol, 255},
        IntSetterCase{"ColCodeKept", [](TCadData& c) { c.A_Col(2, 0); }, WCol, 2},
        IntSetterCase{"ColCodeBlackRgb", [](TCadData& c) { c.A_Col(2, 0); }, ACol, 0},
        IntSetterCase{"ColOtherModeIsCode", [](TCadData& c) { c.A_Col(11, 2); }, WCol, 11},
        IntSetterCase{"ColPositionZeroIsCurrent", [](TCadData& c) { c.A_Col(0, 1); }, WCol, 7},
        IntSetterCase{"ColNormalRgb", [](TCadData& c) { c.A_Col(6, 0); }, ACol, 0xFF0000},
        IntSetterCase{"LtpPositionToRandom", [](TCadData& c) { c.A_Ltp(10, 1); }, WLtp, 11},
        IntSetterCase{"LtpPositionToSxf", [](TCadData& c) { c.A_Ltp(19, 1); }, WLtp, 31},
        IntSetterCase{"LtpPositionZeroIsCurrent", [](TCadData& c) { c.A_Ltp(0, 1); }, WLtp, 6},
        IntSetterCase{"LtpCodeKept", [](TCadData& c) { c.A_Ltp(19, 0); }, WLtp, 19},
        IntSetterCase{"WidMinusOneIsCurrent", [](TCadData& c) { c.A_Wid(-1); }, WWid, 5},
        IntSetterCase{"WidMaxKept", [](TCadData& c) { c.A_Wid(30000); }, WWid, 30000},
        IntSetterCase{"WidAboveMaxIsZero", [](TCadData& c) { c.A_Wid(30001); }, WWid, 0},
        IntSetterCase{"WidNegativeIsZero", [](TCadData& c) { c.A_Wid(-2); }, WWid, 0},
        IntSetterCase{"WidCurrentOutOfRangeIsZero",
                      [](TCadData& c) {
                        // The current value has to pass the same limit as a given one. Here -1 is
                        // replaced by 40000, which exceeds 30000, so the result is 0; checking the
                        // range before the replacement would store 40000.
                        c.CurWid = 40000;
                        c.A_Wid(-1);
                      },
                      WWid, 0},
        IntSetterCase{"MbsMaxKept", [](TCadData& c) { c.A_Mbs(8); }, WMbs, 8},
        IntSetterCase{"MbsAboveMaxIsZero", [](TCadData& c) { c.A_Mbs(9); }, WMbs, 0},
        IntSetterCase{"MbsNegativeIsZero", [](TCadData& c) { c.A_Mbs(-1); }, WMbs, 0},
        IntSetterCase{"PColPositionToSxfCode", [](TCadData& c) { c.A_PCol(12, 1); }, WPtCol, 103},
        IntSetterCase{"PColPositionRgb", [](TCadData& c) { c.A_PCol(12, 1); }, ACol, 0x00FF00},
        IntSetterCase{"PColCodeKept", [](TCadData& c) { c.A_PCol(12, 0); }, WPtCol, 12},
        IntSetterCase{"PColLeavesLineColour", [](TCadData& c) { c.A_PCol(4, 0); }, WCol, 1},
        IntSetterCase{"SColKept", [](TCadData& c) { c.A_SCol(255); }, WSlCol, 255},
        IntSetterCase{"SColCopiedToASCol", [](TCadData& c) { c.A_SCol(255); }, ASCol, 255},
        IntSetterCase{"SColWhiteKept", [](TCadData& c) { c.A_SCol(0xFFFFFF); }, WSlCol, 0xFFFFFF},
        IntSetterCase{"SColAboveWhiteIsZero", [](TCadData& c) { c.A_SCol(0x1000000); }, WSlCol, 0},
        IntSetterCase{"SColNegativeIsZero", [](TCadData& c) { c.A_SCol(-1); }, ASCol, 0},
        IntSetterCase{"SColLeavesACol", [](TCadData& c) { c.A_SCol(255); }, ACol, 0},
        IntSetterCase{"SColRGBPacked", [](TCadData& c) { c.A_SColRGB(255, 128, 0); }, WSlCol, 33023},
        IntSetterCase{"SColRGBRedOutOfRange", [](TCadData& c) { c.A_SColRGB(300, 0, 0); }, ASCol, 0},
        IntSetterCase{"SColRGBBlueOutOfRange", [](TCadData& c) { c.A_SColRGB(1, 2, 256); }, WSlCol, 513},
        IntSetterCase{"SColRGBNegativeGreen", [](TCadData& c) { c.A_SColRGB(1, -1, 1); }, ASCol, 65537},
        IntSetterCase{"AttrFourWithoutFive", [](TCadData& c) { c.A_Attr(8); }, WAttr, 8},
        IntSetterCase{"AttrFourDroppedUnderFive", [](TCadData& c) { c.A_Attr(24); }, WAttr, 16},
        IntSetterCase{"AttrAllBits", [](TCadData& c) { c.A_Attr(31); }, WAttr, 23},
        IntSetterCase{"AttrLowBits", [](TCadData& c) { c.A_Attr(15); }, WAttr, 15},
        IntSetterCase{"AttrUnknownBitsDropped", [](TCadData& c) { c.A_Attr(32 + 64 + 2); }, WAttr, 2},
        IntSetterCase{"AttrMinusOne", [](TCadData& c) { c.A_Attr(-1); }, WAttr, 23},
        IntSetterCase{"AttrZero",
                      [](TCadData& c) {
                        // A non-zero value goes in first so that the final 0 proves the second
                        // call cleared the bits, rather than showing a member that was never
                        // written.
                        c.A_Attr(3);
                        c.A_Attr(0);
                      },
                      WAttr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppenderSetters, SettersWriteNoRecordAndKeepForceFlags) {
  TCadData cad;
  // Turned off by hand because a setter that forced the flag on could not be seen from a flag that
  // is already on. A_Col is called right after it and must leave it false.
  cad.w_FlgCol = false;
  cad.A_Col(3, 0);
  cad.A_Ltp(3, 0);
  cad.A_Wid(3);
  cad.A_Mjs(2, 1, 1, 0, 1, 0);
  cad.A_Font(u"x");
  cad.A_SCol(1);
  // t_MemN counts written records. The A_ setters only change the state that later appends read,
  // so six calls in a row must leave it at 0.
  EXPECT_EQ(cad.t_MemN, 0);
  EXPECT_FALSE(cad.w_FlgCol);
  // The test never touches these two flags itself, so true is what they must still hold after
  // A_Ltp and A_SCol have run.
  EXPECT_TRUE(cad.w_FlgLtp);
  EXPECT_TRUE(cad.w_FlgSCol);
}

struct MjsCase {
  const char* name;
  // The style number held as current before the call, which replaces a passed number outside 0 to
  // 10. The next three members are arguments of A_Mjs, and the want members are the state expected
  // afterwards.
  int32_t curMjs;
  int32_t mjs;
  int32_t col;
  int32_t mode;
  int32_t wantMjs;
  double wantW, wantH, wantD;
  int32_t wantC;
  int32_t wantACol;
};

class AppenderMjsSetter : public testing::TestWithParam<MjsCase> {};

TEST_P(AppenderMjsSetter, StoresStyleSizesAndColour) {
  const MjsCase& c = GetParam();
  TCadData cad;
  // The current sizes and colour differ from the ones passed below (7.5 against 2.5, 8.5 against
  // 3.5, and so on). Each expected row therefore reveals which of the two sets was stored.
  cad.CurMjs = c.curMjs;
  cad.CurMjsW = 7.5;
  cad.CurMjsH = 8.5;
  cad.CurMjsD = 0.25;
  cad.CurMjsC = 9;
  cad.A_Mjs(c.mjs, 2.5, 3.5, 0.5, c.col, c.mode);
  EXPECT_EQ(cad.w_Mjs, c.wantMjs);
  // Exact comparison is right here: the sizes are stored unchanged and numbers such as 2.5 and
  // 0.25 have exact binary forms, so no tolerance is needed.
  EXPECT_EQ(cad.w_MjsW, c.wantW);
  EXPECT_EQ(cad.w_MjsH, c.wantH);
  EXPECT_EQ(cad.w_MjsD, c.wantD);
  EXPECT_EQ(cad.w_MjsC, c.wantC);
  // The RGB value has to follow the colour that was finally stored, not the one passed: when the
  // current free style takes over, colour 9 is stored and 0xFF80FF is expected.
  EXPECT_EQ(cad.aCol, c.wantACol);
}

// Style 11 or -1 is replaced by the current style. With current style 4 only the number changes
// and the passed 2.5, 3.5 and 0.5 stay. With current style 0, the free style, its sizes and colour
// come along too, giving 7.5, 8.5, 0.25 and 9. A passed 0 is a valid choice and does not trigger
// this, so FreeStoresAll keeps its own values.
INSTANTIATE_TEST_SUITE_P(
    Appenders, AppenderMjsSetter,
    testing::Values(
        // Every value is stored, also for a numbered style.
        MjsCase{"NumberedStoresAll", 1, 3, 4, 0, 3, 2.5, 3.5, 0.5, 4, 0xC0C0},
        MjsCase{"FreeStoresAll", 1, 0, 5, 0, 0, 2.5, 3.5, 0.5, 5, 0xC000C0},
        MjsCase{"TenKept", 1, 10, 5, 0, 10, 2.5, 3.5, 0.5, 5, 0xC000C0},
        MjsCase{"PositionConverted", 1, 0, 12, 1, 0, 2.5, 3.5, 0.5, 103, 0x00FF00},
        MjsCase{"ElevenTakesCurrentStyle", 4, 11, 5, 0, 4, 2.5, 3.5, 0.5, 5, 0xC000C0},
        MjsCase{"NegativeTakesCurrentStyle", 4, -1, 5, 0, 4, 2.5, 3.5, 0.5, 5, 0xC000C0},
        MjsCase{"ElevenUnderFreeTakesCurrentFree", 0, 11, 5, 0, 0, 7.5, 8.5, 0.25, 9, 0xFF80FF},
        // The converted colour gives way to the current free colour.
        MjsCase{"CurrentFreeOverridesPosition", 0, 11, 12, 1, 0, 7.5, 8.5, 0.25, 9, 0xFF80FF}),
    [](const auto& info) { return std::string(info.param.name); });

struct FontCase {
  const char* name;
  std::u16string font;
  std::u16string expected;
};

class AppenderFontSetter : public testing::TestWithParam<FontCase> {};

TEST_P(AppenderFontSetter, StoresFont) {
  TCadData cad;
  // The marker is a name no row passes in, so finding it in w_Font means the setter fell back to
  // the current font.
  cad.CurFont = u"<cur>";
  cad.A_Font(GetParam().font);
  EXPECT_EQ(cad.w_Font, GetParam().expected);
}

// An empty string and a bare pair of brackets both mean that no name was given. A single blank is
// not treated that way and is stored as it is, so the setter must not trim before it tests.
INSTANTIATE_TEST_SUITE_P(Appenders, AppenderFontSetter,
                         testing::Values(FontCase{"EmptyIsCurrent", u"", u"<cur>"},
                                         FontCase{"BracketsOnlyIsCurrent", u"<>", u"<cur>"},
                                         FontCase{"NameKept", u"<\u660E\u671D>", u"<\u660E\u671D>"},
                                         FontCase{"BlankNameKept", u" ", u" "}),
                         [](const auto& info) { return std::string(info.param.name); });

// The argument here is the very member being assigned. A setter that cleared or rewrote w_Font
// before it had finished reading its argument would lose the name, or mistake it for empty and
// take the current font.
TEST(AppenderSetters, FontFromItsOwnValue) {
  TCadData cad;
  cad.A_Font(u"<abc>");
  cad.A_Font(cad.w_Font);
  EXPECT_EQ(cad.w_Font, u"<abc>");
}

// ---- entity appenders: refusals and replacements

struct AppendCase {
  const char* name;
  // Makes a single append call on an empty TCadData, which lets the fixture expect exactly one
  // entity or none.
  std::function<void(TCadData&)> append;
  int32_t kind;  // 0: refused
  std::function<void(const TCadData&)> check;
};

class AppenderAppend : public testing::TestWithParam<AppendCase> {};

// A refusal must leave both the common index and the lists of the kinds empty, hence the two
// counts. Using 0 as the mark for a refusal relies on no kKind constant having that value. The
// ASSERT stops the test before EntNo[0] is read from an empty index.
TEST_P(AppenderAppend, AddsOrRefuses) {
  const AppendCase& c = GetParam();
  TCadData cad;
  c.append(cad);
  if (c.kind == 0) {
    EXPECT_EQ(cad.EntN, 0);
    EXPECT_EQ(KindCount(cad), 0);
    return;
  }
  ASSERT_EQ(cad.EntN, 1);
  EXPECT_EQ(KindCount(cad), 1);
  // An index entry is a pair: yn tells the kind, and so which list to look in, and no is the
  // position within that list. The first entity of a kind is therefore at 0.
  EXPECT_EQ(cad.EntNo[0].yn, c.kind);
  EXPECT_EQ(cad.EntNo[0].no, 0);
  // A row may pass nullptr, which makes an empty std::function; calling it would throw, so it is
  // tested first. Such rows check the kind alone.
  if (c.check) c.check(cad);
}

void ExpectLine(const TCadData& c, double x1, double y1, double x2, double y2) {
  // ASSERT leaves only this helper, not the calling test, but that is enough to keep the index
  // access below from reading an empty list.
  ASSERT_EQ(c.EntLineN, 1);
  const TCadEntLine& e = c.EntLine[0];
  EXPECT_EQ(e.CrvNo, 0);
  // The tuples are compared exactly, because coordinates must be stored as given. An end at 1e-10
  // has to survive unrounded even though it is as small as the tolerance.
  EXPECT_EQ(std::make_tuple(e.x1, e.y1, e.x2, e.y2), std::make_tuple(x1, y1, x2, y2));
}

// Marker codes from -7 to 11 are kept and others are replaced by -3, so the calls with 12 and -8
// both expect -3. A scale no larger than 1e-10 in size becomes 1, whereas -2e-10 is kept with its
// sign.
void ExpectMark(const TCadData& c, double bai, int32_t cod) {
  ASSERT_EQ(c.EntMarkN, 1);
  EXPECT_EQ(c.EntMark[0].bai, bai);
  EXPECT_EQ(c.EntMark[0].cod, cod);
}

// The text kind runs from 0 to 9; 10 and -1 fall back to 0 instead of causing a refusal. The
// string is compared whole, including leading and trailing blanks, since blanks only matter for
// deciding whether there is any text.
void ExpectText(const TCadData& c, int32_t no, std::u16string_view st) {
  ASSERT_EQ(c.EntTextN, 1);
  EXPECT_EQ(c.EntText[0].no, no);
  EXPECT_EQ(c.EntText[0].st, st);
}

// An empty or blank text is replaced by the line's length: (0,0) to (3,4) gives the root of 9 +
// 16, written "5" with no decimals. Lengths are rounded to ten places, so 2.00000000006 reads
// "2.0000000001" and (0.1, 0.2) gives "0.2236067977". A_Dim takes no text kind; its text is
// expected to carry 2 in each of these rows.
void ExpectDimText(const TCadData& c, std::u16string_view st) {
  ASSERT_EQ(c.EntDimN, 1);
  EXPECT_EQ(c.EntDim[0].txt.st, st);
  EXPECT_EQ(c.EntDim[0].txt.no, 2);
  EXPECT_EQ(c.EntDim[0].lin.CrvNo, 0);
}

// Shared by the plain triangles and by quads that lose a corner. The order of the points matters:
// a quad with P2 on P1 must come out as P1, P3, P4, and one with P3 on P2 as P1, P2, P4.
void ExpectSolid3(const TCadData& c, double x1, double y1, double x2, double y2, double x3, double y3) {
  ASSERT_EQ(c.EntSld3N, 1);
  const TCadEntSld3& e = c.EntSld3[0];
  EXPECT_EQ(std::make_tuple(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3), std::make_tuple(x1, y1, x2, y2, x3, y3));
}

// The tolerance is 1e-10, but its edge falls differently by use. Two points 1e-10 apart count as
// distinct, so that line is stored, while 5e-11 is refused. A radius must exceed 1e-10: exactly
// 1e-10 is refused and 2e-10 is kept. Text direction components of 1e-10 still count as no
// direction.
INSTANTIATE_TEST_SUITE_P(
    Appenders, AppenderAppend,
    testing::Values(
        AppendCase{"LineZeroLength", [](TCadData& c) { c.A_Line(0, 0, 0, 0); }, 0, nullptr},
        AppendCase{"LineWithinTolerance", [](TCadData& c) { c.A_Line(1, 1, 1 + 5e-11, 1 - 5e-11); }, 0,
                   nullptr},
        AppendCase{"LineApartInXOnly", [](TCadData& c) { c.A_Line(0, 0, 1e-10, 0); }, kKindLine,
                   [](const TCadData& c) { ExpectLine(c, 0, 0, 1e-10, 0); }},
        AppendCase{"LineStored", [](TCadData& c) { c.A_Line(1, 2, 3, 4); }, kKindLine,
                   [](const TCadData& c) { ExpectLine(c, 1, 2, 3, 4); }},
        AppendCase{"PointAlwaysStored", [](TCadData& c) { c.A_Ten(0, 0); }, kKindPoint,
                   [](const TCadData& c) {
                     // A point has no length or radius that could be too small, so even one at the
                     // origin, with nothing but zeros, must be stored.
                     EXPECT_EQ(c.EntPnt[0].px, 0);
                     EXPECT_EQ(c.EntPnt[0].py, 0);
                   }},
        AppendCase{"MarkCodeAboveRange", [](TCadData& c) { c.A_Mark(1, 2, 3, 45, 12); }, kKindMark,
                   [](const TCadData& c) { ExpectMark(c, 3, -3); }},
        AppendCase{"MarkCodeBelowRange", [](TCadData& c) { c.A_Mark(1, 2, 3, 45, -8); }, kKindMark,
                   [](const TCadData& c) { ExpectMark(c, 3, -3); }},
        AppendCase{"MarkCodeLowestKept", [](TCadData& c) { c.A_Mark(1, 2, 3, 45, -7); }, kKindMark,
                   [](const TCadData& c) { ExpectMark(c, 3, -7); }},
        AppendCase{"MarkCodeHighestKept", [](TCadData& c) { c.A_Mark(1, 2, 3, 45, 11); }, kKindMark,
                   [](const TCadData& c) { ExpectMark(c, 3, 11); }},
        AppendCase{"MarkZeroScaleIsOne", [](TCadData& c) { c.A_Mark(1, 2, 0, 45, 1); }, kKindMark,
                   [](const TCadData& c) { ExpectMark(c, 1.0, 1); }},
        AppendCase{"MarkTinyScaleIsOne", [](TCadData& c) { c.A_Mark(1, 2, -1e-10, 45, 1); }, kKindMark,
                   [](const TCadData& c) { ExpectMark(c, 1.0, 1); }},
        AppendCase{"MarkSmallScaleKept", [](TCadData& c) { c.A_Mark(1, 2, -2e-10, 45, 1); }, kKindMark,
                   [](const TCadData& c) { ExpectMark(c, -2e-10, 1); }},
        AppendCase{"MarkFieldsStored", [](TCadData& c) { c.A_Mark(1, 2, 3, 45, 4); }, kKindMark,
                   [](const TCadData& c) {
                     // The five arguments all differ, so a pair stored in the wrong members would
                     // be noticed.
                     const TCadEntMark& e = c.EntMark[0];
                     EXPECT_EQ(std::make_tuple(e.px, e.py, e.bai, e.ang, e.cod),
                               std::make_tuple(1.0, 2.0, 3.0, 45.0, 4));
                   }},
        AppendCase{"CircleZeroRadius", [](TCadData& c) { c.A_Circle(1, 1, 0); }, 0, nullptr},
        AppendCase{"CircleNegativeRadius", [](TCadData& c) { c.A_Circle(1, 1, -5); }, 0, nullptr},
        AppendCase{"CircleRadiusAtTolerance", [](TCadData& c) { c.A_Circle(1, 1, 1e-10); }, 0, nullptr},
        AppendCase{"CircleSmallRadius", [](TCadData& c) { c.A_Circle(1, 2, 2e-10); }, kKindCircle,
                   [](const TCadData& c) {
                     // At twice the tolerance this is the counterpart of the refused 1e-10 row,
                     // and it also shows that the radius is not rounded on the way in.
                     const TCadEntCircle& e = c.EntCirc[0];
                     EXPECT_EQ(std::make_tuple(e.cx, e.cy, e.cr), std::make_tuple(1.0, 2.0, 2e-10));
                   }},
        AppendCase{"ArcNegativeRadius", [](TCadData& c) { c.A_Arc(0, 0, -1, 0, 90, 1, 0); }, 0, nullptr},
        AppendCase{"ArcZeroRatioIsOne", [](TCadData& c) { c.A_Arc(1, 2, 3, 10, 20, 0, 30); }, kKindArc,
                   [](const TCadData& c) {
                     // A ratio of 0 is replaced by 1.0 for an arc, while the other six values pass
                     // through. The filled shapes differ: A_SolidC and A_SolidO refuse a ratio of
                     // 0, so the rule cannot be shared between them.
                     const TCadEntArc& e = c.EntArc[0];
                     EXPECT_EQ(std::make_tuple(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka),
                               std::make_tuple(1.0, 2.0, 3.0, 10.0, 20.0, 1.0, 30.0));
                   }},
        AppendCase{"ArcNegativeRatioKept", [](TCadData& c) { c.A_Arc(1, 2, 3, 10, 20, -0.5, 30); }, kKindArc,
                   [](const TCadData& c) { EXPECT_EQ(c.EntArc[0].he, -0.5); }},
        AppendCase{"TextKindAboveRange", [](TCadData& c) { c.A_Text(10, 0, 0, 1, 0, u"a"); }, kKindText,
                   [](const TCadData& c) { ExpectText(c, 0, u"a"); }},
        AppendCase{"TextKindNegative", [](TCadData& c) { c.A_Text(-1, 0, 0, 1, 0, u"a"); }, kKindText,
                   [](const TCadData& c) { ExpectText(c, 0, u"a"); }},
        AppendCase{"TextKindNineKept", [](TCadData& c) { c.A_Text(9, 0, 0, 1, 0, u"a"); }, kKindText,
                   [](const TCadData& c) { ExpectText(c, 9, u"a"); }},
        AppendCase{"TextZeroVector", [](TCadData& c) { c.A_Text(0, 5, 5, 0, 0, u"a"); }, 0, nullptr},
        AppendCase{"TextTinyVector", [](TCadData& c) { c.A_Text(0, 5, 5, 1e-10, -1e-10, u"a"); }, 0, nullptr},
        AppendCase{"TextVerticalVector", [](TCadData& c) { c.A_Text(0, 5, 5, 0, 1, u"a"); }, kKindText,
                   [](const TCadData& c) {
                     // The last two numbers are a direction, not an end point. For a start at
                     // (5,5) and the vector (0,1) the stored pair is (0,1), not (5,6). A zero x
                     // component is fine as long as the other one is not zero as well.
                     const TCadEntText& e = c.EntText[0];
                     EXPECT_EQ(std::make_tuple(e.x1, e.y1, e.x2, e.y2), std::make_tuple(5.0, 5.0, 0.0, 1.0));
                   }},
        AppendCase{"TextEmpty", [](TCadData& c) { c.A_Text(0, 0, 0, 1, 0, u""); }, 0, nullptr},
        AppendCase{"TextBlanksOnly", [](TCadData& c) { c.A_Text(0, 0, 0, 1, 0, u" \u3000\t\x01"); }, 0,
                   nullptr},
        AppendCase{"TextBlanksKept", [](TCadData& c) { c.A_Text(2, 0, 0, 1, 0, u"  \u5BF8 \"x\" "); },
                   kKindText, [](const TCadData& c) { ExpectText(c, 2, u"  \u5BF8 \"x\" "); }},
        AppendCase{"DimEmptyTextIsLength", [](TCadData& c) { c.A_Dim(0, 0, 3, 4, 1, 1, 1, 0, u""); },
                   kKindDim, [](const TCadData& c) { ExpectDimText(c, u"5"); }},
        AppendCase{"DimBlankTextIsLength", [](TCadData& c) { c.A_Dim(0, 0, 3, 4, 1, 1, 1, 0, u" \u3000 "); },
                   kKindDim, [](const TCadData& c) { ExpectDimText(c, u"5"); }},
        AppendCase{"DimLengthRoundedToTenPlaces",
                   [](TCadData& c) { c.A_Dim(0, 0, 0.1, 0.2, 1, 1, 1, 0, u""); }, kKindDim,
                   [](const TCadData& c) { ExpectDimText(c, u"0.2236067977"); }},
        AppendCase{"DimLengthRoundedHalfUp",
                   [](TCadData& c) { c.A_Dim(0, 0, 0, 2.00000000006, 1, 1, 1, 0, u""); }, kKindDim,
                   [](const TCadData& c) { ExpectDimText(c, u"2.0000000001"); }},
        AppendCase{"DimTextKept", [](TCadData& c) { c.A_Dim(0, 0, 3, 4, 1, 1, 1, 0, u" 12 "); }, kKindDim,
                   [](const TCadData& c) { ExpectDimText(c, u" 12 "); }},
        AppendCase{"DimZeroTextVector", [](TCadData& c) { c.A_Dim(0, 0, 3, 4, 1, 1, 0, 0, u"x"); }, 0,
                   nullptr},
        AppendCase{"DimNoLength", [](TCadData& c) { c.A_Dim(2, 2, 2, 2, 1, 1, 1, 0, u"x"); }, 0, nullptr},
        AppendCase{"DimGeometryStored", [](TCadData& c) { c.A_Dim(1, 2, 3, 4, 5, 6, 7, 8, u"x"); }, kKindDim,
                   [](const TCadData& c) {
                     // The eight numbers are split in two: the first four are the ends of the
                     // dimension line, the last four the start and direction of its text. Both
                     // parts can cause a refusal, as the rows with no direction and with no length
                     // show.
                     const TCadEntDim& d = c.EntDim[0];
                     EXPECT_EQ(std::make_tuple(d.lin.x1, d.lin.y1, d.lin.x2, d.lin.y2),
                               std::make_tuple(1.0, 2.0, 3.0, 4.0));
                     EXPECT_EQ(std::make_tuple(d.txt.x1, d.txt.y1, d.txt.x2, d.txt.y2),
                               std::make_tuple(5.0, 6.0, 7.0, 8.0));
                   }},
        AppendCase{"Solid2Coinciding", [](TCadData& c) { c.A_Solid2(1, 1, 1, 1 + 5e-11); }, 0, nullptr},
        AppendCase{"Solid2Stored", [](TCadData& c) { c.A_Solid2(1, 2, 3, 4); }, kKindSolid2,
                   [](const TCadData& c) {
                     const TCadEntSld2& e = c.EntSld2[0];
                     EXPECT_EQ(std::make_tuple(e.x1, e.y1, e.x2, e.y2), std::make_tuple(1.0, 2.0, 3.0, 4.0));
                   }},
        AppendCase{"Solid3FirstSecondCoincide", [](TCadData& c) { c.A_Solid3(0, 0, 0, 0, 1, 1); }, 0,
                   nullptr},
        AppendCase{"Solid3SecondThirdCoincide", [](TCadData& c) { c.A_Solid3(0, 0, 1, 1, 1, 1); }, 0,
                   nullptr},
        AppendCase{"Solid3ThirdFirstCoincide", [](TCadData& c) { c.A_Solid3(0, 0, 1, 1, 0, 0); }, 0, nullptr},
        AppendCase{"Solid3Stored", [](TCadData& c) { c.A_Solid3(0, 0, 1, 0, 1, 1); }, kKindSolid3,
                   [](const TCadData& c) { ExpectSolid3(c, 0, 0, 1, 0, 1, 1); }},
        AppendCase{"Solid4SecondOnFirst", [](TCadData& c) { c.A_Solid4(0, 0, 0, 0, 5, 5, 9, 0); },
                   kKindSolid3, [](const TCadData& c) { ExpectSolid3(c, 0, 0, 5, 5, 9, 0); }},
        AppendCase{"Solid4ThirdOnFirst", [](TCadData& c) { c.A_Solid4(0, 0, 1, 0, 0, 0, 9, 9); }, 0, nullptr},
        AppendCase{"Solid4FourthOnFirst", [](TCadData& c) { c.A_Solid4(0, 0, 1, 0, 1, 1, 0, 0); },
                   kKindSolid3, [](const TCadData& c) { ExpectSolid3(c, 0, 0, 1, 0, 1, 1); }},
        AppendCase{"Solid4ThirdOnSecond", [](TCadData& c) { c.A_Solid4(0, 0, 1, 0, 1, 0, 0, 1); },
                   kKindSolid3, [](const TCadData& c) { ExpectSolid3(c, 0, 0, 1, 0, 0, 1); }},
        AppendCase{"Solid4FourthOnSecond", [](TCadData& c) { c.A_Solid4(0, 0, 1, 0, 1, 1, 1, 0); }, 0,
                   nullptr},
        AppendCase{"Solid4FourthOnThird", [](TCadData& c) { c.A_Solid4(0, 0, 1, 0, 1, 1, 1, 1); },
                   kKindSolid3, [](const TCadData& c) { ExpectSolid3(c, 0, 0, 1, 0, 1, 1); }},
        // Reduced to P1, P3, P4 with P3 on P1: the three-point test refuses it.
        AppendCase{"Solid4ThreeOnOnePoint", [](TCadData& c) { c.A_Solid4(0, 0, 0, 0, 0, 0, 9, 9); }, 0,
                   nullptr},
        AppendCase{"Solid4Stored", [](TCadData& c) { c.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1); }, kKindSolid4,
                   [](const TCadData& c) {
                     // No two corners coincide here, so the shape stays a quad. When neighbouring
                     // corners meet, one is dropped and a triangle is stored; when opposite
                     // corners meet, P1 with P3 or P2 with P4, the quad is refused.
                     const TCadEntSld4& e = c.EntSld4[0];
                     EXPECT_EQ(std::make_tuple(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4),
                               std::make_tuple(0.0, 0.0, 1.0, 0.0, 1.0, 1.0, 0.0, 1.0));
                   }},
        AppendCase{"SolidCCodeThree", [](TCadData& c) { c.A_SolidC(0, 0, 1, 1, 0, 0, 90, 3); }, 0, nullptr},
        AppendCase{"SolidCNoRadius", [](TCadData& c) { c.A_SolidC(0, 0, 0, 1, 0, 0, 90, 0); }, 0, nullptr},
        AppendCase{"SolidCNoRatio", [](TCadData& c) { c.A_SolidC(0, 0, 1, 0, 0, 0, 90, 0); }, 0, nullptr},
        AppendCase{"SolidCCodeMinusOne", [](TCadData& c) { c.A_SolidC(1, 2, 3, 4, 5, 6, 7, -1); },
                   kKindSolidC,
                   [](const TCadData& c) {
                     // A_SolidC accepts the codes -1, 5 and 100 in these rows and refuses 3,
                     // whereas A_SolidD refuses -1 and 5. The numbers 1 to 7 are all different so
                     // that swapped members show.
                     const TCadEntSldC& e = c.EntSldC[0];
                     EXPECT_EQ(std::make_tuple(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl),
                               std::make_tuple(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, -1));
                   }},
        AppendCase{"SolidCCodeFive", [](TCadData& c) { c.A_SolidC(0, 0, 1, 1, 0, 0, 90, 5); }, kKindSolidC,
                   nullptr},
        AppendCase{"SolidCCodeHundred", [](TCadData& c) { c.A_SolidC(0, 0, 1, 1, 0, 0, 90, 100); },
                   kKindSolidC, nullptr},
        AppendCase{"SolidDCodeFive", [](TCadData& c) { c.A_SolidD(0, 0, 1, 1, 0, 0, 90, 5); }, 0, nullptr},
        AppendCase{"SolidDCodeMinusOne", [](TCadData& c) { c.A_SolidD(0, 0, 1, 1, 0, 0, 90, -1); }, 0,
                   nullptr},
        AppendCase{"SolidDNegativeRadius", [](TCadData& c) { c.A_SolidD(0, 0, -1, 1, 0, 0, 90, 0); }, 0,
                   nullptr},
        AppendCase{"SolidDCodeHundred", [](TCadData& c) { c.A_SolidD(1, 2, 3, 4, 5, 6, 7, 100); },
                   kKindSolidD,
                   [](const TCadData& c) {
                     // A_SolidD stores into EntSldE although its index kind is kKindSolidD, so the
                     // letters of the call and the list do not match. The element type is
                     // TCadEntSldC, shared with A_SolidC. The ASSERT keeps the next line from
                     // reading an empty list if the entity went elsewhere.
                     ASSERT_EQ(c.EntSldEN, 1);
                     const TCadEntSldC& e = c.EntSldE[0];
                     EXPECT_EQ(std::make_tuple(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl),
                               std::make_tuple(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 100));
                   }},
        AppendCase{"SolidOInnerEqualsRadius", [](TCadData& c) { c.A_SolidO(0, 0, 2, 1, 0, 0, 90, 2); }, 0,
                   nullptr},
        AppendCase{"SolidOInnerWithinTolerance",
                   [](TCadData& c) { c.A_SolidO(0, 0, 2, 1, 0, 0, 90, 2 - 5e-11); }, 0, nullptr},
        AppendCase{"SolidOInnerZero", [](TCadData& c) { c.A_SolidO(0, 0, 2, 1, 0, 0, 90, 0); }, 0, nullptr},
        AppendCase{"SolidONoRatio", [](TCadData& c) { c.A_SolidO(0, 0, 2, 0, 0, 0, 90, 1); }, 0, nullptr},
        AppendCase{"SolidONoRadius", [](TCadData& c) { c.A_SolidO(0, 0, -2, 1, 0, 0, 90, 1); }, 0, nullptr},
        AppendCase{"SolidOStored", [](TCadData& c) { c.A_SolidO(1, 2, 3, 4, 5, 6, 7, 2.5); }, kKindSolidO,
                   [](const TCadData& c) {
                     // Rings use TCadEntSldD, whose last member is an inner radius instead of a
                     // code. It must lie clearly between 0 and the outer radius: 2.5 inside 3 is
                     // stored, but with an outer radius of 2 the values 0, 2 and 2 - 5e-11 are
                     // refused.
                     const TCadEntSldD& e = c.EntSldO[0];
                     EXPECT_EQ(std::make_tuple(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri),
                               std::make_tuple(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 2.5));
                   }},
        AppendCase{"SolidGInnerEqualsRadius", [](TCadData& c) { c.A_SolidG(0, 0, 2, 1, 0, 0, 90, 2); }, 0,
                   nullptr},
        AppendCase{"SolidGStored", [](TCadData& c) { c.A_SolidG(1, 2, 3, 4, 5, 6, 7, 2.5); }, kKindSolidG,
                   [](const TCadData& c) {
                     // Has the same element type and the same inner radius rule as A_SolidO, but a
                     // list and an index kind of its own, so a mix-up between the two shows in
                     // both EntSldG and yn.
                     const TCadEntSldD& e = c.EntSldG[0];
                     EXPECT_EQ(std::make_tuple(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri),
                               std::make_tuple(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 2.5));
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- attributes that appended entities receive

// Sets every current value apart from the defaults.
void SetCurrent(TCadData& cad) {
  // Assigned directly, unlike the values below that go through setters. Tests that call this
  // function compare with kCurrent, so a change to a number here has to be made there too.
  cad.w_IPNo = 7;
  cad.A_LGrp(3);
  cad.A_Lay(12);
  cad.A_Col(5, 0);
  cad.A_Ltp(4, 0);
  cad.A_Wid(9);
  // Deliberately different from the line colour 5 set above. Points and marks must end up with 6
  // and the other entities with 5, which would be invisible if both were equal.
  cad.A_PCol(6, 0);
  cad.A_SCol(0x123456);
  cad.A_Attr(3);
  cad.A_Mbs(4);
  cad.A_Font(u"<f>");
}

// What SetCurrent leaves behind, in the order of Fields: 7 for IPNo, then group 3, layer 12, line
// colour 5, line type 4, width 9 and attribute bits 3. The point colour 6 is missing because
// points and marks are checked with their own tuples.
const AttrFields kCurrent{7, 3, 12, 5, 4, 9, 3};

// One entity of each kind that takes its colour straight from the current values. Texts and
// dimensions are left out, since their colour depends on the text style; AppenderTextStyle covers
// them.
TEST(AppenderAttributes, EveryKindTakesTheCurrentValues) {
  TCadData cad;
  SetCurrent(cad);
  cad.A_Line(0, 0, 1, 0);
  cad.A_Circle(0, 0, 1);
  cad.A_Arc(0, 0, 1, 0, 90, 1, 0);
  cad.A_Ten(0, 0);
  cad.A_Mark(0, 0, 1, 0, 1);
  cad.A_Solid2(0, 0, 1, 0);
  cad.A_Solid3(0, 0, 1, 0, 1, 1);
  cad.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
  cad.A_SolidC(0, 0, 1, 1, 0, 0, 90, 0);
  cad.A_SolidD(0, 0, 1, 1, 0, 0, 90, 0);
  cad.A_SolidO(0, 0, 2, 1, 0, 0, 90, 1);
  cad.A_SolidG(0, 0, 2, 1, 0, 0, 90, 1);
  ASSERT_EQ(cad.EntN, 12);

  EXPECT_EQ(Fields(cad.EntLine[0].att), kCurrent);
  EXPECT_EQ(Fields(cad.EntCirc[0].att), kCurrent);
  EXPECT_EQ(Fields(cad.EntArc[0].att), kCurrent);
  // Points and marks carry the point colour.
  EXPECT_EQ(Fields(cad.EntPnt[0].att), AttrFields(7, 3, 12, 6, 4, 9, 3));
  EXPECT_EQ(Fields(cad.EntMark[0].att), AttrFields(7, 3, 12, 6, 4, 9, 3));
  EXPECT_EQ(Fields(cad.EntSld2[0].att), kCurrent);
  EXPECT_EQ(Fields(cad.EntSldG[0].att), kCurrent);
  // Solids carry an RGB value of their own beside the seven attributes. It comes from A_SCol, so
  // it has to be checked separately from Fields.
  for (int32_t rgb : {cad.EntSld2[0].Color, cad.EntSld3[0].Color, cad.EntSld4[0].Color, cad.EntSldC[0].Color,
                      cad.EntSldE[0].Color, cad.EntSldO[0].Color, cad.EntSldG[0].Color}) {
    EXPECT_EQ(rgb, 0x123456);
  }
  // Listed in the order of the append calls above, because the index keeps the order of insertion.
  // Adding or moving a call means changing this array at the same place.
  const int32_t kinds[] = {kKindLine,   kKindCircle, kKindArc,    kKindPoint,  kKindMark,   kKindSolid2,
                           kKindSolid3, kKindSolid4, kKindSolidC, kKindSolidD, kKindSolidO, kKindSolidG};
  for (int32_t i = 0; i < cad.EntN; ++i) {
    EXPECT_EQ(cad.EntNo[i].yn, kinds[i]) << "index " << i;
    // Each kind occurs once, so each entity is the first in its own list. The position must count
    // within the kind; a running number over all entities would give 1 for the circle.
    EXPECT_EQ(cad.EntNo[i].no, 0) << "index " << i;
  }
}

// Appending must read the attribute bits and the index point without using them up. A second
// entity of another kind is added to show that the first call did not reset either of them.
TEST(AppenderAttributes, AttributeBitsAndIndexPointStayForLaterEntities) {
  TCadData cad;
  cad.w_IPNo = 4;
  cad.A_Attr(5);
  cad.A_Line(0, 0, 1, 0);
  cad.A_Circle(0, 0, 1);
  EXPECT_EQ(cad.EntLine[0].att.Attr, 5);
  EXPECT_EQ(cad.EntCirc[0].att.Attr, 5);
  EXPECT_EQ(cad.EntCirc[0].att.IPNo, 4);
  EXPECT_EQ(cad.w_Attr, 5);
}

// Two refused calls stand between two good lines. If a refusal had already taken an index entry or
// a list slot, the last line would not be at position 1 in both EntNo and EntLine.
TEST(AppenderAttributes, RefusedEntityLeavesIndexPositionsDense) {
  TCadData cad;
  cad.A_Line(0, 0, 1, 0);
  cad.A_Line(0, 0, 0, 0);
  cad.A_Circle(0, 0, 0);
  cad.A_Line(0, 0, 2, 0);
  ASSERT_EQ(cad.EntN, 2);
  EXPECT_EQ(cad.EntNo[1].yn, kKindLine);
  EXPECT_EQ(cad.EntNo[1].no, 1);
  EXPECT_EQ(cad.EntLine[1].x2, 2);
}

TEST(AppenderAttributes, ListGrowsInStepsOfAThousand) {
  TCadData cad;
  // Exactly fills the first block of 1000. The capacity must still be 1000 at this point; growing
  // one entity too early would already show 2000.
  for (int32_t i = 0; i < 1000; ++i) cad.A_Ten(i, 0);
  EXPECT_EQ(cad.EntPnt.Capacity(), 1000);
  EXPECT_EQ(cad.EntNo.Capacity(), 1000);
  // The 1001st point forces the growth, in the list and in the index alike. The reads at position
  // 1000 then confirm that the new entry landed in the enlarged part.
  cad.A_Ten(1000, 0);
  EXPECT_EQ(cad.EntPnt.Capacity(), 2000);
  EXPECT_EQ(cad.EntNo[1000].no, 1000);
  EXPECT_EQ(cad.EntPnt[1000].px, 1000);
}

struct TextStyleCase {
  const char* name;
  // Written straight into w_Mjs by the test, so it may lie outside the style table, which A_Mjs
  // would not let through.
  int32_t mjs;  // the style the current values hold
  double wantW, wantH, wantD;
  int32_t wantCol;
};

class AppenderTextStyle : public testing::TestWithParam<TextStyleCase> {};

// Texts and dimension texts alike take their sizes and colour from a numbered
// style, and from the free-style values otherwise.
TEST_P(AppenderTextStyle, TakesSizesAndColour) {
  const TextStyleCase& c = GetParam();
  TCadData cad;
  // Gives style 3 the width 4.5, height 5.5, spacing value 0.5 and colour 6. These differ from the
  // free values set below, so the expected numbers tell which source was used.
  cad.Mojisyu[3] = TCadMojisyu{4.5, 5.5, 0.5, 6};
  // A third colour, apart from 6 in the style and 9 in the free values. A text that wrongly took
  // the line colour would show 8.
  cad.A_Col(8, 0);
  cad.A_Mbs(7);
  cad.A_Font(u"<f>");
  cad.A_Mjs(0, 1.25, 1.5, 0.75, 9, 0);
  // Set after A_Mjs and without it, because that setter replaces 11 and -2 by the current style.
  // Only this way does an out-of-range number reach the appenders, which must then use the free
  // values and not index the table.
  cad.w_Mjs = c.mjs;
  cad.A_Text(0, 0, 0, 1, 0, u"t");
  cad.A_Dim(0, 0, 1, 0, 0, 0, 1, 0, u"d");
  ASSERT_EQ(cad.EntTextN, 1);
  ASSERT_EQ(cad.EntDimN, 1);
  // The dimension's text is the same type as a plain text and is expected to be filled by the same
  // rules, so one set of checks serves both.
  for (const TCadEntText* t : {&cad.EntText[0], &cad.EntDim[0].txt}) {
    // The style number is stored as it stands, even 11 or -2; the fallback to the free values
    // affects the sizes and the colour, not the number.
    EXPECT_EQ(t->cn, c.mjs);
    EXPECT_EQ(t->cc, 7);
    EXPECT_EQ(t->fo, u"<f>");
    EXPECT_EQ(std::make_tuple(t->mw, t->mh, t->md), std::make_tuple(c.wantW, c.wantH, c.wantD));
    EXPECT_EQ(t->att.Col, c.wantCol);
  }
  // The dimension line keeps the line colour.
  EXPECT_EQ(cad.EntDim[0].lin.att.Col, 8);
  EXPECT_EQ(cad.EntDim[0].att.Col, 8);
}

// Style 3 takes its four values from the table. For 0, 11 and -2 the expected values are the same
// free ones, 1.25, 1.5, 0.75 and colour 9.
INSTANTIATE_TEST_SUITE_P(Appenders, AppenderTextStyle,
                         testing::Values(TextStyleCase{"NumberedStyle", 3, 4.5, 5.5, 0.5, 6},
                                         TextStyleCase{"FreeStyle", 0, 1.25, 1.5, 0.75, 9},
                                         TextStyleCase{"StyleOutsideTableIsFree", 11, 1.25, 1.5, 0.75, 9},
                                         TextStyleCase{"NegativeStyleIsFree", -2, 1.25, 1.5, 0.75, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- with-attribute overloads

const TCadEntAttr kGiven{11, 14, 15, 103, 33, 12, 16};
// The numbers of kGiven again, as a tuple in the order of Fields; the two have to be changed
// together. Each differs from its counterpart in kCurrent, so a field that was not replaced cannot
// pass unnoticed.
const AttrFields kGivenFields{11, 14, 15, 103, 33, 12, 16};

struct WithAttrCase {
  const char* name;
  std::function<void(TCadData&)> append;  // the with-attribute call
  // Returns a reference into the TCadData. The lambdas in the table spell out their return type
  // for this reason: a deduced type would be a copy, and the reference made from it would dangle.
  std::function<const TCadEntAttr&(const TCadData&)> att;
};

class AppenderWithAttrFields : public testing::TestWithParam<WithAttrCase> {};

TEST_P(AppenderWithAttrFields, ReplacesAllSevenFields) {
  TCadData cad;
  // Puts other values in all seven fields first. Without this, a field the overload forgot might
  // be hard to tell from a default.
  SetCurrent(cad);
  GetParam().append(cad);
  ASSERT_EQ(cad.EntN, 1);
  EXPECT_EQ(Fields(GetParam().att(cad)), kGivenFields);
  // The current values themselves are left as they were.
  EXPECT_EQ(cad.w_Col, 5);
  EXPECT_EQ(cad.w_Attr, 3);
}

// The dimension appears twice because it holds several attribute sets: its own and that of its
// line. The set of its text follows a different colour rule and is tested by
// AppenderStyledWithAttr. The arc is called with ratio 0, which is replaced by 1 and not refused,
// so it still counts as added.
INSTANTIATE_TEST_SUITE_P(
    Appenders, AppenderWithAttrFields,
    testing::Values(WithAttrCase{"Line", [](TCadData& c) { c.A_Line(kGiven, 0, 0, 1, 0); },
                                 [](const TCadData& c) -> const TCadEntAttr& { return c.EntLine[0].att; }},
                    WithAttrCase{"Point", [](TCadData& c) { c.A_Ten(kGiven, 0, 0); },
                                 [](const TCadData& c) -> const TCadEntAttr& { return c.EntPnt[0].att; }},
                    WithAttrCase{"Mark", [](TCadData& c) { c.A_Mark(kGiven, 0, 0, 1, 0, 1); },
                                 [](const TCadData& c) -> const TCadEntAttr& { return c.EntMark[0].att; }},
                    WithAttrCase{"Circle", [](TCadData& c) { c.A_Circle(kGiven, 0, 0, 1); },
                                 [](const TCadData& c) -> const TCadEntAttr& { return c.EntCirc[0].att; }},
                    WithAttrCase{"Arc", [](TCadData& c) { c.A_Arc(kGiven, 0, 0, 1, 0, 90, 0, 0); },
                                 [](const TCadData& c) -> const TCadEntAttr& { return c.EntArc[0].att; }},
                    WithAttrCase{"Text", [](TCadData& c) { c.A_Text(kGiven, 0, 0, 0, 1, 0, u"t"); },
                                 [](const TCadData& c) -> const TCadEntAttr& { return c.EntText[0].att; }},
                    WithAttrCase{"DimOwnAttr",
                                 [](TCadData& c) { c.A_Dim(kGiven, 0, 0, 1, 0, 0, 0, 1, 0, u""); },
                                 [](const TCadData& c) -> const TCadEntAttr& { return c.EntDim[0].att; }},
                    WithAttrCase{"DimLineAttr",
                                 [](TCadData& c) { c.A_Dim(kGiven, 0, 0, 1, 0, 0, 0, 1, 0, u""); },
                                 [](const TCadData& c) -> const TCadEntAttr& { return c.EntDim[0].lin.att; }},
                    WithAttrCase{"Solid2", [](TCadData& c) { c.A_Solid2(kGiven, 0, 0, 1, 0); },
                                 [](const TCadData& c) -> const TCadEntAttr& { return c.EntSld2[0].att; }},
                    WithAttrCase{"Solid3", [](TCadData& c) { c.A_Solid3(kGiven, 0, 0, 1, 0, 1, 1); },
                                 [](const TCadData& c) -> const TCadEntAttr& { return c.EntSld3[0].att; }},
                    WithAttrCase{"Solid4", [](TCadData& c) { c.A_Solid4(kGiven, 0, 0, 1, 0, 1, 1, 0, 1); },
                                 [](const TCadData& c) -> const TCadEntAttr& { return c.EntSld4[0].att; }},
                    WithAttrCase{"SolidC", [](TCadData& c) { c.A_SolidC(kGiven, 0, 0, 1, 1, 0, 0, 90, 5); },
                                 [](const TCadData& c) -> const TCadEntAttr& { return c.EntSldC[0].att; }},
                    WithAttrCase{"SolidD", [](TCadData& c) { c.A_SolidD(kGiven, 0, 0, 1, 1, 0, 0, 90, 0); },
                                 [](const TCadData& c) -> const TCadEntAttr& { return c.EntSldE[0].att; }},
                    WithAttrCase{"SolidO", [](TCadData& c) { c.A_SolidO(kGiven, 0, 0, 2, 1, 0, 0, 90, 1); },
                                 [](const TCadData& c) -> const TCadEntAttr& { return c.EntSldO[0].att; }},
                    WithAttrCase{"SolidG", [](TCadData& c) { c.A_SolidG(kGiven, 0, 0, 2, 1, 0, 0, 90, 1); },
                                 [](const TCadData& c) -> const TCadEntAttr& { return c.EntSldG[0].att; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A valid line goes in first so that there is something to damage. An overload that stamped the
// given attributes on the last stored entity, without checking that its own had been added, would
// overwrite this line.
TEST(AppenderWithAttr, RefusedEntityChangesNothing) {
  TCadData cad;
  cad.A_Line(0, 0, 1, 0);
  const AttrFields before = Fields(cad.EntLine[0].att);
  // Each of these calls is refused for a different reason: coinciding ends, no radius, a text
  // without direction, a dimension line without length, and the sector code 3.
  cad.A_Line(kGiven, 5, 5, 5, 5);
  cad.A_Circle(kGiven, 0, 0, 0);
  cad.A_Text(kGiven, 0, 0, 0, 0, 0, u"t");
  cad.A_Dim(kGiven, 0, 0, 0, 0, 0, 0, 1, 0, u"t");
  cad.A_SolidC(kGiven, 0, 0, 1, 1, 0, 0, 90, 3);
  EXPECT_EQ(cad.EntN, 1);
  EXPECT_EQ(Fields(cad.EntLine[0].att), before);
}

TEST(AppenderWithAttr, SolidReducedToThreePointsKeepsCurrentAttributes) {
  TCadData cad;
  SetCurrent(cad);
  // The fourth corner lies on the first, so a triangle is stored. It keeps the current attributes
  // rather than kGiven, which differs from a quad that stays a quad, and from a direct A_Solid3
  // call with attributes.
  cad.A_Solid4(kGiven, 0, 0, 1, 0, 1, 1, 0, 0);
  ASSERT_EQ(cad.EntSld3N, 1);
  EXPECT_EQ(cad.EntSld4N, 0);
  EXPECT_EQ(Fields(cad.EntSld3[0].att), kCurrent);
  EXPECT_EQ(cad.EntSld3[0].Color, 0x123456);
}

// TCadEntAttr has no RGB member, so the overload has nothing to replace Color with; the value from
// A_SCol must remain although the colour code becomes 103.
TEST(AppenderWithAttr, SolidKeepsCurrentRgb) {
  TCadData cad;
  cad.A_SCol(0xABCDEF);
  cad.A_Solid2(kGiven, 0, 0, 1, 0);
  EXPECT_EQ(cad.EntSld2[0].Color, 0xABCDEF);
}

// The plain A_Ten takes the point colour, here 6. With attributes given, their Col wins, and 103
// must be stored for the point just as for a line.
TEST(AppenderWithAttr, PointTakesGivenColourNotPointColour) {
  TCadData cad;
  cad.A_PCol(6, 0);
  cad.A_Ten(kGiven, 0, 0);
  EXPECT_EQ(cad.EntPnt[0].att.Col, 103);
}

struct StyledWithAttrCase {
  const char* name;
  int32_t mjs;
  // The two expected colours are kept apart because the overloads treat a plain text and a
  // dimension text differently once a numbered style is in use.
  int32_t wantTextCol;
  int32_t wantDimTextCol;
};

class AppenderStyledWithAttr : public testing::TestWithParam<StyledWithAttrCase> {};

// A plain text keeps the given colour; a dimension text of a numbered style
// goes back to that style's colour.
TEST_P(AppenderStyledWithAttr, TextColour) {
  const StyledWithAttrCase& c = GetParam();
  TCadData cad;
  cad.Mojisyu[3].MjsC = 6;
  // Also sets a free colour of 9, which no row expects: in style 3 the table's 6 comes before it,
  // and in the free style the given 103 replaces it.
  cad.A_Mjs(c.mjs, 2, 2, 0, 9, 0);
  cad.A_Text(kGiven, 1, 0, 0, 1, 0, u"t");
  cad.A_Dim(kGiven, 0, 0, 1, 0, 0, 0, 1, 0, u"d");
  ASSERT_EQ(cad.EntTextN, 1);
  ASSERT_EQ(cad.EntDimN, 1);
  EXPECT_EQ(cad.EntText[0].att.Col, c.wantTextCol);
  EXPECT_EQ(cad.EntDim[0].txt.att.Col, c.wantDimTextCol);
  // Apart from its colour the dimension text carries `at` too.
  TCadEntAttr dimText = cad.EntDim[0].txt.att;
  // Works on a copy and evens out the colour, which was checked above. The remaining six fields
  // can then be compared in one go with the same tuple as elsewhere.
  dimText.Col = kGiven.Col;
  EXPECT_EQ(Fields(dimText), kGivenFields);
  // Style, sizes and font stay as the plain overload set them.
  EXPECT_EQ(cad.EntText[0].cn, c.mjs);
  EXPECT_EQ(cad.EntDim[0].txt.cn, c.mjs);
}

// With style 3 the text shows the given 103 and the dimension text the style's 6. In the free
// style there is no table colour to return to, so both show 103.
INSTANTIATE_TEST_SUITE_P(Appenders, AppenderStyledWithAttr,
                         testing::Values(StyledWithAttrCase{"NumberedStyle", 3, 103, 6},
                                         StyledWithAttrCase{"FreeStyle", 0, 103, 103}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
