// Tests of the bulk re-emission S_EntAll / S_EntAllp: the records of every
// kind in order, each override and the value that keeps the stored one,
// solid colours, the curve phase of S_EntAllp (checked against a literal
// scan of the index per curve number as well), the Escape stop, and a round
// trip through the temp file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "EntityCompare.h"
#include "StoreFixture.h"
#include "exchange/CadExchange.h"
#include "platform/KeyState.h"

namespace {

// Failure messages name the table row instead of dumping its bytes.
// clang-format off
template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}
// clang-format on

using Lines = std::vector<std::u16string>;

Lines Output(const TCadData& cad) {
  Lines out;
  for (int32_t i = 0; i < cad.t_MemN; ++i) out.push_back(cad.t_Mem.Line(i));
  return out;
}

TCadEntAttr Att(int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid = 0, int32_t attr = 0) {
  return TCadEntAttr{0, lgrp, lay, col, ltp, wid, attr};
}

// A line of curve crv (the appenders only make single lines).
void AddCurveLine(TCadData& cad, int32_t crv, double x1, double y1, double x2, double y2,
                  const TCadEntAttr& at = Att(0, 0, 1, 1)) {
  const int32_t before = cad.EntLineN;
  cad.A_Line(at, x1, y1, x2, y2);
  ASSERT_EQ(cad.EntLineN, before + 1);
  cad.EntLine[cad.EntLineN - 1].CrvNo = crv;
}

// Block references are only ever read; this puts one in as the reader would.
void AddBlock(TCadData& cad) {
  TCadEntNo& entry = cad.EntNo.Grow(cad.EntN);
  entry.yn = kKindBlock;
  entry.no = cad.EntBlkN;
  TCadEntBlk& b = cad.EntBlk.Grow(cad.EntBlkN);
  b.px = 1;
  b.py = 2;
  b.nam = u"blk";
}

// Runs S_EntAll or S_EntAllp on a store prepared by S_Init.
enum class Op { EntAll, EntAllp };

void RunOp(TCadData& cad, Op op, std::initializer_list<int32_t> a) {
  std::vector<int32_t> v(a);
  v.resize(8, -1);
  if (op == Op::EntAll) {
    cad.S_EntAll(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  } else {
    cad.S_EntAllp(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  }
}

const std::initializer_list<int32_t> kKeepAll = {-1, -1, -1, -1, -1, -1, -1, 0};

// Installs a scripted Escape key that is down from poll number pressAt on
// (0-based; -1: never) and counts the polls. The previous source comes back
// afterwards.
class EscapeScript {
 public:
  explicit EscapeScript(int pressAt) : pressAt_(pressAt) {
    previous_ = SetEscapeSource([this] {
      const int poll = polls_++;
      return pressAt_ >= 0 && poll >= pressAt_;
    });
  }
  ~EscapeScript() { SetEscapeSource(previous_); }
  EscapeScript(const EscapeScript&) = delete;
  EscapeScript& operator=(const EscapeScript&) = delete;

  int Polls() const { return polls_; }

 private:
  int pressAt_;
  int polls_ = 0;
  std::function<bool()> previous_;
};

// One entity of each kind, each in its own layer group and layer (1 to 14 in
// index order, the block reference aside) with its own colour, line type and
// width, so that every attribute record shows.
void FillEveryKind(TCadData& cad) {
  cad.Mojisyu[3] = TCadMojisyu{4.5, 5.5, 0.5, 8};
  cad.A_Font(u"<f>");
  cad.A_Line(Att(1, 1, 1, 1, 1), 0, 0, 10, 0);
  cad.A_Circle(Att(2, 2, 2, 2, 2, 1), 0, 0, 5);
  cad.A_Arc(Att(3, 3, 3, 3, 3), 0, 0, 5, 0, 90, 1, 0);
  cad.A_Mjs(3, 0, 0, 0, 0, 0);
  cad.A_Mbs(4);
  cad.A_Text(Att(4, 4, 4, 4, 4), 0, 0, 0, 1, 0, u"t");
  cad.A_Ten(Att(5, 5, 5, 5, 5), 1, 1);
  cad.A_Mark(Att(6, 6, 6, 6, 6), 1, 1, 2, 45, 3);
  cad.A_Mjs(0, 2.5, 2.5, 0, 9, 0);
  cad.A_Mbs(2);
  cad.A_Dim(Att(7, 7, 7, 7, 7), 0, 0, 3, 4, 0, 0, 1, 0, u"d");
  AddBlock(cad);
  cad.A_SCol(255);
  cad.A_Solid2(Att(8, 8, 10, 8, 8), 0, 0, 1, 0);
  cad.A_Solid3(Att(9, 9, 9, 9, 9), 0, 0, 1, 0, 1, 1);
  cad.A_SCol(65280);
  cad.A_Solid4(Att(10, 10, 10, 10, 10), 0, 0, 1, 0, 1, 1, 0, 1);
  cad.A_SolidC(Att(11, 11, 3, 11, 11), 0, 0, 1, 1, 0, 0, 90, 0);
  cad.A_SCol(1);
  cad.A_SolidD(Att(12, 12, 10, 12, 12), 0, 0, 1, 1, 0, 0, 90, 100);
  cad.A_SolidO(Att(13, 13, 4, 13, 13), 0, 0, 2, 1, 0, 0, 90, 1);
  cad.A_SCol(2);
  cad.A_SolidG(Att(14, 14, 10, 14, 14), 0, 0, 2, 1, 0, 0, 90, 1);
  ASSERT_EQ(cad.EntN, 15);
}

// clang-format off
const Lines kEveryKindKept = {
    u"lg1", u"ly1", u"lc1", u"lt1", u"lw1", u"0 0 10 0",
    u"lg2", u"ly2", u"lc2", u"lt2", u"lw2", u"z1", u"ci 0 0 5",
    u"lg3", u"ly3", u"lc3", u"lt3", u"lw3", u"ci 0 0 5 0 90 1 0",
    u"lg4", u"ly4", u"cn3", u"cc4", u"cn\"$<f>", u"ch 0 0 1 0 \"t",
    u"lg5", u"ly5", u"pn5", u"lw5", u"pt 1 1",
    u"lg6", u"ly6", u"pn6", u"lw6", u"pt 1 1 2 45 3",
    u"lg7", u"ly7", u"lc7", u"lt7", u"lw7", u"cn0 2.5 2.5 0 7", u"cc2", u"msg", u"0 0 3 4",
    u"cs 0 0 1 0 \"d",
    u"lg8", u"ly8", u"lc10 255", u"lw8", u"sl 0 0 1 0",
    u"lg9", u"ly9", u"lc9", u"sl 0 0 1 0 1 1",
    u"lgA", u"lyA", u"lc10 65280", u"sl 0 0 1 0 1 1 0 1",
    u"lgB", u"lyB", u"lc3", u"sc 0 0 1 1 0 0 90 0",
    u"lgC", u"lyC", u"lc10 1", u"lw12", u"se 0 0 1 1 0 0 90 100",
    u"lgD", u"lyD", u"lc4", u"so 0 0 2 1 0 0 90 1",
    u"lgE", u"lyE", u"lc10 2", u"sg 0 0 2 1 0 0 90 1",
    u"lg0", u"ly0"};
// clang-format on

class ReemitEveryKind : public testing::TestWithParam<Op> {};

// With every override at its keep value each kind writes its own attribute
// records, in the order its kind takes them, and the block reference nothing.
TEST_P(ReemitEveryKind, KeepsStoredAttributes) {
  TCadData cad;
  FillEveryKind(cad);
  cad.S_Init();
  cad.WidF = true;
  RunOp(cad, GetParam(), kKeepAll);
  EXPECT_EQ(Output(cad), kEveryKindKept);
}

INSTANTIATE_TEST_SUITE_P(Reemit, ReemitEveryKind, testing::Values(Op::EntAll, Op::EntAllp),
                         [](const auto& info) {
                           return std::string(info.param == Op::EntAll ? "EntAll" : "EntAllp");
                         });

// ---- each override and its keep value, on the every-kind store

struct OverrideCase {
  const char* name;
  std::vector<int32_t> args;  // a1 .. a8
  bool widF;
  std::vector<std::u16string> prefixes;  // the records looked at
  Lines expected;
};

bool HasPrefix(std::u16string_view line, std::u16string_view prefix) {
  // The font record also starts with "cn"; it is looked at only by its own prefix.
  if (prefix == u"cn" && line.substr(0, 3) == u"cn\"") return false;
  return line.substr(0, prefix.size()) == prefix;
}

Lines Filter(const Lines& lines, const std::vector<std::u16string>& prefixes) {
  Lines kept;
  for (const std::u16string& line : lines) {
    for (const std::u16string& p : prefixes) {
      if (HasPrefix(line, p)) {
        kept.push_back(line);
        break;
      }
    }
  }
  return kept;
}

Lines Repeat(std::u16string_view s, int n) { return Lines(static_cast<size_t>(n), std::u16string(s)); }

Lines Concat(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ReemitOverride : public testing::TestWithParam<OverrideCase> {};

TEST_P(ReemitOverride, WritesOverriddenOrStoredValues) {
  const OverrideCase& c = GetParam();
  for (Op op : {Op::EntAll, Op::EntAllp}) {
    TCadData cad;
    FillEveryKind(cad);
    cad.S_Init();
    cad.WidF = c.widF;
    const std::vector<int32_t>& a = c.args;
    if (op == Op::EntAll) {
      cad.S_EntAll(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    } else {
      cad.S_EntAllp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    }
    EXPECT_EQ(Filter(Output(cad), c.prefixes), c.expected) << (op == Op::EntAll ? "S_EntAll" : "S_EntAllp");
  }
}

const Lines kGroupsKept = {u"lg1", u"lg2", u"lg3", u"lg4", u"lg5", u"lg6", u"lg7", u"lg8",
                           u"lg9", u"lgA", u"lgB", u"lgC", u"lgD", u"lgE", u"lg0"};
const Lines kLayersKept = {u"ly1", u"ly2", u"ly3", u"ly4", u"ly5", u"ly6", u"ly7", u"ly8",
                           u"ly9", u"lyA", u"lyB", u"lyC", u"lyD", u"lyE", u"ly0"};
const Lines kColoursKept = {u"lc1", u"lc2",        u"lc3", u"pn5",    u"pn6", u"lc7",   u"lc10 255",
                            u"lc9", u"lc10 65280", u"lc3", u"lc10 1", u"lc4", u"lc10 2"};

INSTANTIATE_TEST_SUITE_P(
    Reemit, ReemitOverride,
    testing::Values(
        OverrideCase{"LayerGroup", {3, -1, -1, -1, -1, -1, -1, 0}, false, {u"lg"}, {u"lg3", u"lg0"}},
        OverrideCase{"LayerGroupFifteen", {15, -1, -1, -1, -1, -1, -1, 0}, false, {u"lg"}, {u"lgF", u"lg0"}},
        // Group 0 is the host's current group: nothing to return to at the end.
        OverrideCase{"LayerGroupZero", {0, -1, -1, -1, -1, -1, -1, 0}, false, {u"lg"}, {u"lg0"}},
        OverrideCase{"LayerGroupSixteenKeeps", {16, -1, -1, -1, -1, -1, -1, 0}, false, {u"lg"}, kGroupsKept},
        OverrideCase{"LayerGroupMinusOneKeeps", {-1, -1, -1, -1, -1, -1, -1, 0}, false, {u"lg"}, kGroupsKept},
        // Every group record forces the layer record after it.
        OverrideCase{
            "Layer", {-1, 7, -1, -1, -1, -1, -1, 0}, false, {u"ly"}, Concat(Repeat(u"ly7", 14), {u"ly0"})},
        OverrideCase{"LayerWithGroup",
                     {3, 7, -1, -1, -1, -1, -1, 0},
                     false,
                     {u"lg", u"ly"},
                     {u"lg3", u"ly7", u"lg0", u"ly0"}},
        OverrideCase{"LayerSixteenKeeps", {-1, 16, -1, -1, -1, -1, -1, 0}, false, {u"ly"}, kLayersKept},
        OverrideCase{"LayerMinusTwoKeeps", {-1, -2, -1, -1, -1, -1, -1, 0}, false, {u"ly"}, kLayersKept},
        OverrideCase{"Colour", {-1, -1, 5, -1, -1, -1, -1, 0}, false, {u"lc", u"pn"}, {u"lc5", u"pn5"}},
        OverrideCase{
            "ColourMinusOneKeeps", {-1, -1, -1, -1, -1, -1, -1, 0}, false, {u"lc", u"pn"}, kColoursKept},
        // The RGB value counts only with the colour 10.
        OverrideCase{"RgbAloneKeeps", {-1, -1, -1, -1, -1, -1, -1, 777}, false, {u"lc", u"pn"}, kColoursKept},
        OverrideCase{"ColourTenWithRgb",
                     {-1, -1, 10, -1, -1, -1, -1, 255},
                     false,
                     {u"lc", u"pn"},
                     {u"lc10", u"pn10", u"lc10 255"}},
        OverrideCase{"LineType", {-1, -1, -1, 6, -1, -1, -1, 0}, false, {u"lt"}, {u"lt6"}},
        OverrideCase{"LineTypeMinusOneKeeps",
                     {-1, -1, -1, -1, -1, -1, -1, 0},
                     false,
                     {u"lt"},
                     {u"lt1", u"lt2", u"lt3", u"lt7"}},
        OverrideCase{"Width", {-1, -1, -1, -1, 2, -1, -1, 0}, true, {u"lw"}, {u"lw2"}},
        // Texts, 3- and 4-point solids, SolidC, SolidO and SolidG write no width.
        OverrideCase{"WidthMinusOneKeeps",
                     {-1, -1, -1, -1, -1, -1, -1, 0},
                     true,
                     {u"lw"},
                     {u"lw1", u"lw2", u"lw3", u"lw5", u"lw6", u"lw7", u"lw8", u"lw12"}},
        OverrideCase{"WidthWithoutHostWidth", {-1, -1, -1, -1, 2, -1, -1, 0}, false, {u"lw"}, {}},
        OverrideCase{"TextColour",
                     {-1, -1, -1, -1, -1, 5, -1, 0},
                     false,
                     {u"cn"},
                     {u"cn0 4.5 5.5 0.5 5", u"cn0 2.5 2.5 0 5"}},
        OverrideCase{"TextColourMinusOneKeeps",
                     {-1, -1, -1, -1, -1, -1, -1, 0},
                     false,
                     {u"cn"},
                     {u"cn3", u"cn0 2.5 2.5 0 7"}},
        OverrideCase{"TextCode", {-1, -1, -1, -1, -1, -1, 6, 0}, false, {u"cc"}, {u"cc6"}},
        OverrideCase{
            "TextCodeMinusOneKeeps", {-1, -1, -1, -1, -1, -1, -1, 0}, false, {u"cc"}, {u"cc4", u"cc2"}},
        OverrideCase{"TextColourLeavesLineColour",
                     {-1, -1, -1, -1, -1, 5, 6, 0},
                     false,
                     {u"lc", u"pn"},
                     kColoursKept}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- solids and the colour 10

struct SolidCase {
  const char* name;
  std::function<void(TCadData&, const TCadEntAttr&)> add;
  std::u16string record;
  bool writesWidth;
};

class ReemitSolidColour : public testing::TestWithParam<SolidCase> {};

TEST_P(ReemitSolidColour, ColourTenSelectsRgb) {
  struct Variant {
    const char* what;
    int32_t a3, a8;
    int32_t storedCol, storedRgb;
    std::u16string colour;
  };
  const Variant variants[] = {
      {"override 10 takes a8", 10, 255, 4, 65535, u"lc10 255"},
      {"override 10 over a stored 10", 10, 255, 10, 65535, u"lc10 255"},
      {"kept 10 takes the stored RGB", -1, 255, 10, 65535, u"lc10 65535"},
      {"kept colour", -1, 255, 4, 65535, u"lc4"},
      {"override colour", 7, 255, 10, 65535, u"lc7"},
  };
  for (const Variant& v : variants) {
    for (Op op : {Op::EntAll, Op::EntAllp}) {
      TCadData cad;
      cad.A_SCol(v.storedRgb);
      GetParam().add(cad, Att(0, 0, v.storedCol, 3, 6));
      ASSERT_EQ(cad.EntN, 1);
      cad.S_Init();
      cad.WidF = true;
      RunOp(cad, op, {-1, -1, v.a3, -1, -1, -1, -1, v.a8});
      Lines expected = {u"lg0", u"ly0", v.colour};
      if (GetParam().writesWidth) expected.push_back(u"lw6");
      expected.push_back(GetParam().record);
      EXPECT_EQ(Output(cad), expected) << v.what;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reemit, ReemitSolidColour,
    testing::Values(
        SolidCase{"Solid2", [](TCadData& c, const TCadEntAttr& at) { c.A_Solid2(at, 0, 0, 1, 0); },
                  u"sl 0 0 1 0", true},
        SolidCase{"Solid3", [](TCadData& c, const TCadEntAttr& at) { c.A_Solid3(at, 0, 0, 1, 0, 1, 1); },
                  u"sl 0 0 1 0 1 1", false},
        SolidCase{"Solid4",
                  [](TCadData& c, const TCadEntAttr& at) { c.A_Solid4(at, 0, 0, 1, 0, 1, 1, 0, 1); },
                  u"sl 0 0 1 0 1 1 0 1", false},
        SolidCase{"SolidC",
                  [](TCadData& c, const TCadEntAttr& at) { c.A_SolidC(at, 1, 2, 3, 4, 5, 6, 7, -1); },
                  u"sc 1 2 3 4 5 6 7 -1", false},
        SolidCase{"SolidD",
                  [](TCadData& c, const TCadEntAttr& at) { c.A_SolidD(at, 1, 2, 3, 4, 5, 6, 7, 0); },
                  u"se 1 2 3 4 5 6 7 0", true},
        SolidCase{"SolidO",
                  [](TCadData& c, const TCadEntAttr& at) { c.A_SolidO(at, 1, 2, 3, 4, 5, 6, 7, 2.5); },
                  u"so 1 2 3 4 5 6 7 2.5", false},
        SolidCase{"SolidG",
                  [](TCadData& c, const TCadEntAttr& at) { c.A_SolidG(at, 1, 2, 3, 4, 5, 6, 7, 2.5); },
                  u"sg 1 2 3 4 5 6 7 2.5", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- operation-level behaviour

struct EmptyStoreCase {
  const char* name;
  bool zusun;
  int32_t curLGrp, curLay;
  Lines expected;
};

class ReemitEmptyStore : public testing::TestWithParam<EmptyStoreCase> {};

TEST_P(ReemitEmptyStore, WritesOnlyMarkAndReturn) {
  const EmptyStoreCase& c = GetParam();
  for (Op op : {Op::EntAll, Op::EntAllp}) {
    TCadData cad;
    cad.Zusun = c.zusun;
    cad.CurLGrp = c.curLGrp;
    cad.CurLay = c.curLay;
    cad.S_Init();
    RunOp(cad, op, kKeepAll);
    EXPECT_EQ(Output(cad), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Reemit, ReemitEmptyStore,
                         testing::Values(EmptyStoreCase{"Plain", false, 0, 0, {u"lg0", u"ly0"}},
                                         EmptyStoreCase{"DrawingMark", true, 0, 0, {u"bz", u"lg0", u"ly0"}},
                                         EmptyStoreCase{"HostLayer", false, 10, 15, {u"lgA", u"lyF"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Reemit, CallerRecordsStayInFront) {
  TCadData cad;
  cad.Zusun = true;
  cad.A_Ten(3, 4);
  cad.S_Init();
  cad.SendMem(u"hd");
  cad.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(Output(cad), (Lines{u"hd", u"bz", u"lg0", u"ly0", u"pn1", u"pt 3 4"}));
}

TEST(Reemit, RefusedGeometryStillWritesItsAttributes) {
  TCadData cad;
  cad.A_Line(Att(2, 3, 4, 5), 0, 0, 1, 0);
  cad.EntLine[0].x2 = 0;  // made degenerate after appending
  cad.S_Init();
  cad.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(Output(cad), (Lines{u"lg2", u"ly3", u"lc4", u"lt5", u"lg0", u"ly0"}));
}

// "z1" before "msg" reads onto the dimension line; it must come back.
TEST(Reemit, DimensionKeepsAttributeBitsOfItsLine) {
  auto cad = LoadStore({u"z1", u"msg", u"0 0 10 0", u"cs 0 0 1 0 \"x"});
  ASSERT_EQ(cad->EntDimN, 1);
  cad->S_Init();
  cad->S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  const Lines out = Output(*cad);
  const auto msg = std::find(out.begin(), out.end(), u"msg");
  ASSERT_NE(msg, out.end());
  ASSERT_NE(msg, out.begin());
  EXPECT_EQ(*(msg - 1), u"z1");
}

TEST(Reemit, StoreIsUnchanged) {
  TCadData cad;
  FillEveryKind(cad);
  AddCurveLine(cad, 1, 0, 0, 1, 0);
  const int32_t entN = cad.EntN;
  cad.S_Init();
  cad.S_EntAllp(3, 4, 5, 6, 7, 8, 1, 255);
  EXPECT_EQ(cad.EntN, entN);
  EXPECT_EQ(cad.EntLine[1].CrvNo, 1);
  EXPECT_EQ(cad.EntLine[0].att.LGrp, 1);
  EXPECT_EQ(cad.EntText[0].cn, 3);
  EXPECT_EQ(cad.EntSld2[0].Color, 255);
}

// ---- curves in S_EntAllp

struct CurveCase {
  const char* name;
  std::function<void(TCadData&)> fill;
  Op op;
  Lines expected;
};

class ReemitCurves : public testing::TestWithParam<CurveCase> {};

TEST_P(ReemitCurves, Order) {
  TCadData cad;
  GetParam().fill(cad);
  cad.S_Init();
  RunOp(cad, GetParam().op, kKeepAll);
  EXPECT_EQ(Output(cad), GetParam().expected);
}

// A circle at 1 among points, and the three lines of curve 1 at 0, 5 and 9.
void FillCircleAmongCurve(TCadData& cad) {
  const TCadEntAttr at = Att(0, 0, 1, 1);
  AddCurveLine(cad, 1, 0, 0, 1, 0);
  cad.A_Circle(at, 0, 0, 5);
  for (int x : {2, 3, 4}) cad.A_Ten(at, x, 0);
  AddCurveLine(cad, 1, 1, 0, 2, 0);
  for (int x : {6, 7, 8}) cad.A_Ten(at, x, 0);
  AddCurveLine(cad, 1, 2, 0, 3, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Reemit, ReemitCurves,
    testing::Values(
        CurveCase{"CircleFirstThenCurve",
                  FillCircleAmongCurve,
                  Op::EntAllp,
                  {u"lg0", u"ly0", u"lc1", u"lt1", u"ci 0 0 5", u"pn1", u"pt 2 0", u"pt 3 0", u"pt 4 0",
                   u"pt 6 0", u"pt 7 0", u"pt 8 0", u"pl", u"0 0 1 0", u"1 0 2 0", u"2 0 3 0", u"#"}},
        // S_EntAll writes curve lines where they stand, as single lines.
        CurveCase{"EntAllKeepsIndexOrder",
                  FillCircleAmongCurve,
                  Op::EntAll,
                  {u"lg0", u"ly0", u"lc1", u"lt1", u"0 0 1 0", u"ci 0 0 5", u"pn1", u"pt 2 0", u"pt 3 0",
                   u"pt 4 0", u"1 0 2 0", u"pt 6 0", u"pt 7 0", u"pt 8 0", u"2 0 3 0"}},
        CurveCase{"AscendingCurveNumbers",
                  [](TCadData& c) {
                    AddCurveLine(c, 2, 0, 0, 1, 0);
                    AddCurveLine(c, 2, 1, 0, 2, 0);
                    AddCurveLine(c, 1, 5, 0, 6, 0);
                    AddCurveLine(c, 1, 6, 0, 7, 0);
                  },
                  Op::EntAllp,
                  {u"lg0", u"ly0", u"lc1", u"lt1", u"pl", u"5 0 6 0", u"6 0 7 0", u"#", u"pl", u"0 0 1 0",
                   u"1 0 2 0", u"#"}},
        CurveCase{"GapInCurveNumbers",
                  [](TCadData& c) {
                    AddCurveLine(c, 3, 0, 0, 1, 0);
                    AddCurveLine(c, 1, 5, 0, 6, 0);
                  },
                  Op::EntAllp,
                  {u"lg0", u"ly0", u"lc1", u"lt1", u"pl", u"5 0 6 0", u"#", u"pl", u"0 0 1 0", u"#"}},
        CurveCase{"ZeroLengthCurve",
                  [](TCadData& c) {
                    AddCurveLine(c, 1, 0, 0, 1, 0);
                    c.EntLine[0].x2 = 0;
                    AddCurveLine(c, 1, 0, 0, 1, 0);
                    c.EntLine[1].x2 = 0;
                  },
                  Op::EntAllp,
                  {u"lg0", u"ly0", u"lc1", u"lt1", u"pl", u"#"}},
        CurveCase{"SingleLineCurve",
                  [](TCadData& c) { AddCurveLine(c, 1, 0, 0, 1, 0); },
                  Op::EntAllp,
                  {u"lg0", u"ly0", u"lc1", u"lt1", u"pl", u"0 0 1 0", u"#"}},
        // Attribute records of the first line stand before "pl", its z-bits
        // after; changes between lines stand inside the group.
        CurveCase{"AttributesInsideCurve",
                  [](TCadData& c) {
                    AddCurveLine(c, 1, 0, 0, 1, 0, Att(0, 0, 1, 1, 0, 2));
                    AddCurveLine(c, 1, 1, 0, 2, 0, Att(0, 0, 3, 1, 0, 1));
                    AddCurveLine(c, 1, 2, 0, 3, 0, Att(0, 0, 3, 1));
                  },
                  Op::EntAllp,
                  {u"lg0", u"ly0", u"lc1", u"lt1", u"pl", u"z2", u"0 0 1 0", u"lc3", u"z1", u"1 0 2 0",
                   u"2 0 3 0", u"#"}},
        // Lines with curve number 0 or less are single lines of the first phase.
        CurveCase{
            "SingleLinesFirst",
            [](TCadData& c) {
              AddCurveLine(c, 0, 0, 0, 1, 0);
              AddCurveLine(c, 1, 1, 0, 2, 0);
              AddCurveLine(c, -4, 2, 0, 3, 0);
              AddCurveLine(c, 1, 3, 0, 4, 0);
            },
            Op::EntAllp,
            {u"lg0", u"ly0", u"lc1", u"lt1", u"0 0 1 0", u"2 0 3 0", u"pl", u"1 0 2 0", u"3 0 4 0", u"#"}},
        // Curve numbers far apart take the sorting path of the grouping.
        CurveCase{"SparseCurveNumbers",
                  [](TCadData& c) {
                    AddCurveLine(c, 200000, 0, 0, 1, 0);
                    AddCurveLine(c, 7, 5, 0, 6, 0);
                    AddCurveLine(c, 200000, 1, 0, 2, 0);
                    AddCurveLine(c, 7, 6, 0, 7, 0);
                  },
                  Op::EntAllp,
                  {u"lg0", u"ly0", u"lc1", u"lt1", u"pl", u"5 0 6 0", u"6 0 7 0", u"#", u"pl", u"0 0 1 0",
                   u"1 0 2 0", u"#"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The curve phase exactly as first described: for each curve number a pass
// over the whole index, and for each of its lines a forward search for the
// next one. Built on the public writers only.
class LiteralCurvePhase {
 public:
  LiteralCurvePhase(TCadData& cad, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp, int32_t wid)
      : cad_(cad), lgrp_(lgrp), lay_(lay), col_(col), ltp_(ltp), wid_(wid) {}

  // The first phase for a store of lines and circles only.
  int32_t FirstPhase() {
    int32_t highest = 0;
    for (int32_t i = 0; i < cad_.EntN; ++i) {
      const TCadEntNo e = cad_.EntNo[i];
      if (e.yn == kKindCircle) {
        const TCadEntCircle& c = cad_.EntCirc[e.no];
        Attrs(c.att);
        cad_.S_Attr(c.att.Attr);
        cad_.S_Circle(c.cx, c.cy, c.cr);
      } else if (cad_.EntLine[e.no].CrvNo > 0) {
        highest = std::max(highest, cad_.EntLine[e.no].CrvNo);
      } else {
        LineP(e.no, i);
      }
    }
    return highest;
  }

  void SecondPhase(int32_t highest) {
    for (int32_t c = 1; c <= highest; ++c) {
      crv_ = 0;
      for (int32_t i = 0; i < cad_.EntN; ++i) {
        if (!IsCurveLine(i, c)) continue;
        int32_t k = i + 1;
        while (k < cad_.EntN && !IsCurveLine(k, c)) ++k;
        LineP(cad_.EntNo[i].no, k < cad_.EntN ? k - 1 : cad_.EntN + 1);
      }
    }
  }

 private:
  bool IsCurveLine(int32_t i, int32_t c) const {
    return cad_.EntNo[i].yn == kKindLine && cad_.EntLine[cad_.EntNo[i].no].CrvNo == c;
  }

  void Attrs(const TCadEntAttr& att) {
    cad_.S_LGrp(lgrp_ >= 0 && lgrp_ <= 15 ? lgrp_ : att.LGrp);
    cad_.S_Lay(lay_ >= 0 && lay_ <= 15 ? lay_ : att.Lay);
    cad_.S_Col(col_ == -1 ? att.Col : col_, 0);
    cad_.S_Ltp(ltp_ == -1 ? att.Ltp : ltp_, 0);
    cad_.S_Wid(wid_ == -1 ? att.Wid : wid_);
  }

  void LineP(int32_t no, int32_t p) {
    const TCadEntLine& l = cad_.EntLine[no];
    Attrs(l.att);
    if (l.CrvNo > 0 && l.CrvNo != crv_) {
      cad_.S_PLineStart();
      crv_ = l.CrvNo;
    }
    cad_.S_Attr(l.att.Attr);
    cad_.S_Line(l.x1, l.y1, l.x2, l.y2);
    if (p + 1 <= cad_.EntN - 1 && cad_.EntNo[p + 1].yn == kKindLine && crv_ > 0 &&
        cad_.EntLine[cad_.EntNo[p + 1].no].CrvNo == crv_) {
      return;
    }
    if (crv_ > 0) cad_.S_PLineEnd();
    crv_ = 0;
  }

  TCadData& cad_;
  int32_t lgrp_, lay_, col_, ltp_, wid_;
  int32_t crv_ = 0;
};

struct RandomStoreCase {
  const char* name;
  uint32_t seed;
  int32_t entities;
  int32_t curves;  // curve numbers drawn from 1 .. curves
  int32_t lgrp, lay, col, ltp, wid;
};

class ReemitCurvesAgainstLiteral : public testing::TestWithParam<RandomStoreCase> {};

// Random stores of lines (single and of scattered curves) and circles with
// varied attributes give the same output as the literal curve phase.
TEST_P(ReemitCurvesAgainstLiteral, SameOutput) {
  const RandomStoreCase& c = GetParam();
  std::mt19937 rng(c.seed);
  auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
  TCadData cad;
  cad.WidF = true;
  for (int32_t i = 0; i < c.entities; ++i) {
    const TCadEntAttr at =
        Att(pick(0, 2), pick(0, 2), pick(1, 3), pick(1, 2), pick(0, 1), pick(0, 4) == 0 ? 1 : 0);
    const double x = i;
    switch (pick(0, 3)) {
      case 0: cad.A_Circle(at, x, 0, 1); break;
      case 1: AddCurveLine(cad, pick(-1, 0), x, 0, x, 1, at); break;
      default:
        AddCurveLine(cad, pick(1, c.curves), x, 0, x, 1, at);
        // Now and then a line of no length inside a curve.
        if (pick(0, 5) == 0) cad.EntLine[cad.EntLineN - 1].y2 = 0;
        break;
    }
  }

  cad.S_Init();
  cad.S_EntAllp(c.lgrp, c.lay, c.col, c.ltp, c.wid, -1, -1, 0);

  // The reference writes through cad's own writers after a fresh start.
  const Lines actual = Output(cad);
  cad.StopOutput();
  cad.S_Init();
  LiteralCurvePhase literal(cad, c.lgrp, c.lay, c.col, c.ltp, c.wid);
  literal.SecondPhase(literal.FirstPhase());
  cad.S_LGrp(cad.CurLGrp);
  cad.S_Lay(cad.CurLay);
  EXPECT_EQ(actual, Output(cad));
}

INSTANTIATE_TEST_SUITE_P(Reemit, ReemitCurvesAgainstLiteral,
                         testing::Values(RandomStoreCase{"FewLongCurves", 1, 400, 5, -1, -1, -1, -1, -1},
                                         RandomStoreCase{"ManyShortCurves", 2, 600, 300, -1, -1, -1, -1, -1},
                                         RandomStoreCase{"NumbersWithGaps", 3, 300, 2000, -1, -1, -1, -1, -1},
                                         RandomStoreCase{"SparseNumbers", 4, 200, 100000, -1, -1, -1, -1, -1},
                                         RandomStoreCase{"WithOverrides", 5, 500, 40, 2, 5, 3, 2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the Escape stop

struct EscapeCase {
  const char* name;
  Op op;
  std::function<void(TCadData&)> fill;
  int pressAt;  // 0-based poll that first sees the key down; -1 never
  Lines expected;
  int polls;
};

class ReemitEscapeStop : public testing::TestWithParam<EscapeCase> {};

TEST_P(ReemitEscapeStop, EmptiesOutputAndReturnsToHostLayer) {
  const EscapeCase& c = GetParam();
  TCadData cad;
  c.fill(cad);
  cad.S_Init();
  cad.SendMem(u"hd");
  EscapeScript escape(c.pressAt);
  RunOp(cad, c.op, kKeepAll);
  if (c.pressAt >= 0) {
    EXPECT_EQ(Output(cad), c.expected);
  }
  EXPECT_EQ(escape.Polls(), c.polls);
}

void FillPoints(TCadData& cad, int n, int32_t lgrp) {
  for (int i = 0; i < n; ++i) cad.A_Ten(Att(lgrp, 0, 1, 1), i, 0);
}

// 250 points with the lines of curves 1 and 3 among them.
void FillPointsAndCurves(TCadData& cad) {
  FillPoints(cad, 120, 0);
  AddCurveLine(cad, 3, 0, 0, 1, 0);
  FillPoints(cad, 100, 0);
  AddCurveLine(cad, 1, 0, 0, 1, 0);
  FillPoints(cad, 30, 0);
}

// The lines of curves 1 to 150, one line each.
void FillCurves150(TCadData& cad) {
  for (int32_t c = 1; c <= 150; ++c) AddCurveLine(cad, c, 0, c, 1, c);
}

INSTANTIATE_TEST_SUITE_P(
    Reemit, ReemitEscapeStop,
    testing::Values(
        // The caller's "hd" goes too; only the return to the host's layer stays.
        EscapeCase{"HeldAtStartEntAll",
                   Op::EntAll,
                   [](TCadData& c) { FillPoints(c, 250, 2); },
                   0,
                   {u"lg0", u"ly0"},
                   1},
        EscapeCase{"HeldAtStartEntAllp",
                   Op::EntAllp,
                   [](TCadData& c) { FillPoints(c, 250, 2); },
                   0,
                   {u"lg0", u"ly0"},
                   1},
        // Already in the host's layer when stopped: nothing at all is left.
        EscapeCase{
            "PressedAtHundredInHostLayer", Op::EntAll, [](TCadData& c) { FillPoints(c, 250, 0); }, 1, {}, 2},
        EscapeCase{"PressedAtHundredInOtherLayer",
                   Op::EntAll,
                   [](TCadData& c) { FillPoints(c, 250, 2); },
                   1,
                   {u"lg0", u"ly0"},
                   2},
        EscapeCase{
            "PollsEveryHundredEntities", Op::EntAll, [](TCadData& c) { FillPoints(c, 250, 0); }, -1, {}, 3},
        EscapeCase{"PollsAtZeroOnly", Op::EntAll, [](TCadData& c) { FillPoints(c, 100, 0); }, -1, {}, 1},
        // Three polls over the index, then one at the first of the two curves.
        EscapeCase{"CurvePhasePollsEveryHundredCurves", Op::EntAllp, FillPointsAndCurves, -1, {}, 4},
        EscapeCase{"PressedInCurvePhase", Op::EntAllp, FillPointsAndCurves, 3, {}, 4},
        // Two polls over the index, two over 150 curves (at the 1st and the 101st).
        EscapeCase{"ManyCurvesPollEveryHundred", Op::EntAllp, FillCurves150, -1, {}, 4},
        // Only the curve numbers that occur are visited, however high.
        EscapeCase{"HighestCurveNumberPollsOnce",
                   Op::EntAllp,
                   [](TCadData& c) { AddCurveLine(c, INT32_MAX, 0, 0, 1, 0); },
                   -1,
                   {},
                   2},
        EscapeCase{"PressedInFirstPhaseSkipsCurves", Op::EntAllp, FillPointsAndCurves, 1, {}, 2},
        EscapeCase{"EmptyStoreNeverPolls", Op::EntAllp, [](TCadData&) {}, -1, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Reemit, StoppedOutputSavesNothingDoneMark) {
  TCadData cad;
  FillPoints(cad, 250, 0);
  cad.S_Init();
  cad.SendMem(u"hd");
  EscapeScript escape(1);
  cad.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  TempFile file("");
  cad.SaveTempFile(file.Path16());
  EXPECT_EQ(TempFolder::ReadFileBytes(file.Path()), "hq\r\n");
}

// ---- round trip: appended, written, saved, read back

// Every kind but block references, with attributes, styles, Japanese text and
// values that the number form keeps exactly.
void FillRoundTrip(TCadData& cad) {
  cad.Zusun = true;
  cad.A_LGrp(10);
  cad.A_Lay(15);
  cad.A_Col(103, 0);
  cad.A_Ltp(33, 0);
  cad.A_Wid(25);
  cad.A_Attr(3);
  cad.A_Line(-12.5, 1e-5, 1189, 841.25);
  cad.A_Attr(0);
  cad.A_Col(5, 0);
  cad.A_Circle(100, 200, 0.125);
  cad.A_Arc(1.5, -2.5, 30, 10, 350.5, 0.5, 15);
  cad.A_Mjs(4, 0, 0, 0, 0, 0);
  cad.A_Mbs(3);
  cad.A_Font(u"<\u660E\u671D>");
  cad.A_Text(1, 10, 20, 0, 1, u" \u5BF8\u6CD5 \"12\" ");
  cad.A_Mjs(0, 2.5, 3.75, 0.5, 7, 0);
  cad.A_Text(9, 10, 20, 0.7071, 0.7071, u"\uFF71\uFF72 abc");
  cad.A_PCol(108, 0);
  cad.A_Wid(3);
  cad.A_Ten(5, 6);
  cad.A_Mark(7, 8, 2, 90, -7);
  cad.A_LGrp(0);
  cad.A_Lay(1);
  cad.A_Attr(16);
  cad.A_Dim(0, 0, 3, 4, 1, 1, 1, 0, u"");
  cad.A_Attr(0);
  cad.A_Mjs(2, 0, 0, 0, 0, 0);
  cad.A_Dim(0, 0, 100, 0, 40, 2, 20, 0, u"100mm");
  cad.A_Col(10, 0);
  cad.A_SCol(0x00FFFF);
  cad.A_Solid2(0, 0, 1, 0);
  cad.A_Solid3(0, 0, 1, 0, 1, 1);
  cad.A_Col(2, 0);
  cad.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
  cad.A_Col(10, 0);
  cad.A_SColRGB(1, 2, 3);
  cad.A_SolidC(0, 0, 1, 1, 0, 0, 360, 5);
  cad.A_SolidD(0, 0, 1, 0.5, 30, 0, 90, 100);
  cad.A_Col(6, 0);
  cad.A_SolidO(1, 1, 2, 1, 0, 45, 90, 1.5);
  cad.A_SolidG(1, 1, 2, 1, 0, 45, 90, 0.5);
  cad.A_Line(0, 0, 0, 5);
}

struct RoundTripCase {
  const char* name;
  bool utf8;
  std::u16string extraText;  // appended as one more text
};

class ReemitRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(ReemitRoundTrip, ReadBackGivesTheSameEntities) {
  TCadData source;
  FillRoundTrip(source);
  source.A_Text(0, 0, 0, 1, 0, GetParam().extraText);
  source.MojiCode = GetParam().utf8;
  source.S_Init();
  source.WidF = true;
  source.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  TempFile file("");
  ASSERT_TRUE(source.SaveTempFile(file.Path16()));

  TCadData copy;
  ASSERT_TRUE(copy.OpenTempFile(file.Path16()));
  EXPECT_TRUE(copy.Zusun);
  EXPECT_TRUE(copy.WidF);
  ASSERT_EQ(copy.EntN, source.EntN);
  for (int32_t i = 0; i < source.EntN; ++i) ExpectSameEntity(source, copy, i);
}

INSTANTIATE_TEST_SUITE_P(Reemit, ReemitRoundTrip,
                         testing::Values(RoundTripCase{"AnsiCodePage", false, u"\u6F22\u5B57"},
                                         RoundTripCase{"Utf8", true, u"\u00E9\U0001F600"},
                                         // A character the code page lacks: saved as UTF-8 instead.
                                         RoundTripCase{"AnsiFallsBackForEmoji", false, u"\U0001F600"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
