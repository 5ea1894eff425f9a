// The ordered walk (WriteInOrder): what it writes reads back entity for
// entity as the store held it, curves as curves, for every reader fixture and
// a generated selection; where the lines of one curve come out with
// different attributes the curve is split there; a pen of the tool's own,
// and one made for another store; the stop test, the progress steps and the
// closing records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "EntityCompare.h"
#include "StoreFixture.h"
#include "TempFolder.h"
#include "exchange/CadEntities.h"
#include "exchange/CadExchange.h"
#include "exchange/CadWalk.h"
#include "gen/SelectionGen.h"

namespace {

using Lines = std::vector<std::u16string>;

Lines Output(const TCadData& cad) {
  Lines out;
  for (int32_t i = 0; i < cad.t_MemN; ++i) out.push_back(cad.t_Mem.Line(i));
  return out;
}

const TCadStopTest kNeverStop = [] { return false; };

// ---- round trips

struct RoundTripCase {
  const char* name;
  std::string bytes;          // the selection as the host wrote it
  bool textsToLayer = false;  // what text-to-layer does first: every text to layer group 1, layer 2,
                              // which the store then holds and the output shows
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

std::string FixtureBytes(const char* name) {
  return ScopedTempFolder::ReadFileBytes(std::filesystem::path(R318_TEST_DATA) / "reader" / name);
}

std::string Generated() {
  SelectionOptions options;
  options.entities = 20000;
  options.seed = 7;
  std::string bytes;
  GenerateSelection(options, bytes);
  return bytes;
}

std::vector<RoundTripCase> RoundTripCases() {
  std::vector<RoundTripCase> cases;
  for (const char* name : {"host-header-lf.txt", "selection-cp932-cr.txt", "selection-cp932-crlf.txt",
                           "selection-cp932-lf.txt", "selection-cp932-noend.txt", "selection-utf16be.txt",
                           "selection-utf16le.txt", "selection-utf8bom.txt"}) {
    cases.push_back({name, FixtureBytes(name)});
  }
  cases.push_back(
      {"sample", ScopedTempFolder::ReadFileBytes(std::filesystem::path(R318_EXAMPLES) / "JWC_TEMP.TXT")});
  cases.push_back({"generated", Generated()});
  cases.push_back({"generated, texts to layer 1-2", Generated(), true});
  cases.push_back(
      {"selection-cp932-crlf.txt, texts to layer 1-2", FixtureBytes("selection-cp932-crlf.txt"), true});
  return cases;
}

class WalkRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(WalkRoundTrip, ReadsBackEntityForEntityCurvesAsCurves) {
  const RoundTripCase& c = GetParam();
  TempFolder dir;
  dir.WriteBytes(u"in.txt", c.bytes);
  TCadData in;
  ASSERT_TRUE(in.OpenTempFile(dir.Path(u"in.txt")));
  in.S_Init();
  if (c.textsToLayer) {
    const int32_t moved = ChangeAttributes(in, [](const TCadConstEntity& e) { return e.kind == kKindText; },
                                           {.LGrp = 1, .Lay = 2});
    ASSERT_EQ(moved, in.EntTextN);
    for (int32_t t = 0; t < in.EntTextN; ++t) {
      ASSERT_EQ(std::make_pair(in.EntText[t].att.LGrp, in.EntText[t].att.Lay), std::make_pair(1, 2));
    }
  }
  in.SendMem(u"hd");
  const TCadWalkResult walk = WriteInOrder(in, kNeverStop);
  ASSERT_FALSE(walk.stopped);
  ASSERT_EQ(walk.walked, in.EntN);
  ASSERT_TRUE(in.SaveTempFile(dir.Path(u"out.txt")));

  // Texts in a numbered style take sizes and colour from the drawing's style
  // table, which the host keeps: the reading store is given the same one.
  TCadData back;
  back.Mojisyu = in.Mojisyu;
  ASSERT_TRUE(back.OpenTempFile(dir.Path(u"out.txt")));

  // Every entity but those left out comes back, in order; a text moved to
  // layer 1-2 differs in its layer only.
  std::vector<bool> left(static_cast<std::size_t>(in.EntN), false);
  for (const TCadDropped& d : walk.dropped) left[static_cast<std::size_t>(d.pos)] = true;
  std::map<int32_t, int32_t> curveOf, curveFrom;  // curve numbers in and back, both ways
  int32_t j = 0;
  for (int32_t i = 0; i < in.EntN; ++i) {
    if (left[static_cast<std::size_t>(i)]) continue;
    ASSERT_LT(j, back.EntN) << "entity " << i << " did not come back";
    SCOPED_TRACE(testing::Message() << "entity " << i << " read back as " << j);
    const EntityFields want = FieldsOf(in, in.EntNo[i]);
    const EntityFields got = FieldsOf(back, back.EntNo[j]);
    ExpectSameFields(want, got, {.curveMembershipOnly = true});
    if (want.kind == kKindLine && want.crv > 0 && got.crv > 0) {
      const auto [to, newIn] = curveOf.emplace(want.crv, got.crv);
      const auto [from, newBack] = curveFrom.emplace(got.crv, want.crv);
      EXPECT_EQ(to->second, got.crv) << "a curve came back split";
      EXPECT_EQ(from->second, want.crv) << "two curves came back joined";
    }
    ++j;
  }
  EXPECT_EQ(j, back.EntN);
}

INSTANTIATE_TEST_SUITE_P(Selections, WalkRoundTrip, ::testing::ValuesIn(RoundTripCases()),
                         [](const auto& info) {
                           std::string name;
                           for (char ch : std::string(info.param.name)) name += std::isalnum(ch) ? ch : '_';
                           return name;
                         });

// ---- curves split where their lines come out with different attributes

TCadEntAttr Pen(int32_t col, int32_t wid = 0, int32_t attr = 0) {
  return TCadEntAttr{0, 0, 0, col, 1, wid, attr};
}

struct CurveLineSpec {
  int32_t crv;
  TCadEntAttr att;
  double x1, y1, x2, y2;
};

struct SplitCase {
  const char* name;
  bool widths;  // the store carries widths (WidF)
  std::vector<CurveLineSpec> lines;
  Lines expected;  // after "lg0", "ly0", "lc1", "lt1" (and "lw0" with widths)
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

// A line as the reader stores it: the appenders refuse one of no length.
void AddLine(TCadData& cad, const CurveLineSpec& l) {
  TCadEntNo& entry = cad.EntNo.Grow(cad.EntN);
  entry.yn = kKindLine;
  entry.no = cad.EntLineN;
  cad.EntLine.Grow(cad.EntLineN) = TCadEntLine{l.att, l.crv, l.x1, l.y1, l.x2, l.y2};
}

const SplitCase kSplitCases[] = {
    {"EqualAttributesOnePolyline",
     false,
     {{1, Pen(1), 0, 0, 1, 0}, {1, Pen(1), 1, 0, 1, 1}, {1, Pen(1), 1, 1, 0, 1}},
     {u"pl", u"0 0 1 0", u"1 0 1 1", u"1 1 0 1", u"#"}},
    {"ColourChangeSplits",
     false,
     {{1, Pen(1), 0, 0, 1, 0}, {1, Pen(5), 1, 0, 1, 1}, {1, Pen(5), 1, 1, 0, 1}},
     {u"pl", u"0 0 1 0", u"#", u"lc5", u"pl", u"1 0 1 1", u"1 1 0 1", u"#"}},
    {"ChangeAndBackSplitsTwice",
     false,
     {{1, Pen(1), 0, 0, 1, 0}, {1, Pen(5), 1, 0, 1, 1}, {1, Pen(1), 1, 1, 0, 1}},
     {u"pl", u"0 0 1 0", u"#", u"lc5", u"pl", u"1 0 1 1", u"#", u"lc1", u"pl", u"1 1 0 1", u"#"}},
    {"WidthChangeWithoutWidthsKeepsTheCurve",
     false,
     {{1, Pen(1, 0), 0, 0, 1, 0}, {1, Pen(1, 3), 1, 0, 1, 1}},
     {u"pl", u"0 0 1 0", u"1 0 1 1", u"#"}},
    {"WidthChangeWithWidthsSplits",
     true,
     {{1, Pen(1, 0), 0, 0, 1, 0}, {1, Pen(1, 3), 1, 0, 1, 1}},
     {u"pl", u"0 0 1 0", u"#", u"lw3", u"pl", u"1 0 1 1", u"#"}},
    {"AttributeBitsStayInside",
     false,
     {{1, Pen(1), 0, 0, 1, 0}, {1, Pen(1, 0, 1), 1, 0, 1, 1}},
     {u"pl", u"0 0 1 0", u"z1", u"1 0 1 1", u"#"}},
    {"RefusedLineAfterASplitLeavesTheNewBracket",
     false,
     {{1, Pen(1), 0, 0, 1, 0}, {1, Pen(5), 1, 1, 1, 1}, {1, Pen(5), 1, 1, 0, 1}},
     {u"pl", u"0 0 1 0", u"#", u"lc5", u"pl", u"1 1 0 1", u"#"}},
};

class WalkCurveSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(WalkCurveSplit, AttributeRecordsNeverStandInsideACurve) {
  const SplitCase& c = GetParam();
  TCadData cad;
  cad.WidF = c.widths;
  for (const CurveLineSpec& l : c.lines) AddLine(cad, l);
  cad.S_Init();
  WriteInOrder(cad, kNeverStop);
  Lines expected = {u"lg0", u"ly0", u"lc1", u"lt1"};
  if (c.widths) expected.push_back(u"lw0");
  expected.insert(expected.end(), c.expected.begin(), c.expected.end());
  const Lines out = Output(cad);
  EXPECT_EQ(out, expected);
}

INSTANTIATE_TEST_SUITE_P(Curves, WalkCurveSplit, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- leaving entities out

struct KeepCase {
  const char* name;
  std::vector<int32_t> leftOut;  // index positions the keep-test answers no for
  Lines expected;                // after "lg0", "ly0", "lc1", "lt1"
};

void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }

// A curve of four lines (positions 0 to 3), then a circle and a curve of two
// (5, 6) whose first line carries z1.
const KeepCase kKeepCases[] = {
    {"KeepsEverything",
     {},
     {u"pl", u"0 0 1 0", u"1 0 1 1", u"1 1 0 1", u"0 1 0 0", u"#", u"ci 0 0 5", u"pl", u"z1", u"5 5 6 5",
      u"6 5 6 6", u"#"}},
    {"FirstLineOfACurve",
     {0},
     {u"pl", u"1 0 1 1", u"1 1 0 1", u"0 1 0 0", u"#", u"ci 0 0 5", u"pl", u"z1", u"5 5 6 5", u"6 5 6 6",
      u"#"}},
    {"MiddleLineOfACurve",
     {1},
     {u"pl", u"0 0 1 0", u"#", u"pl", u"1 1 0 1", u"0 1 0 0", u"#", u"ci 0 0 5", u"pl", u"z1", u"5 5 6 5",
      u"6 5 6 6", u"#"}},
    {"LastLineOfACurve",
     {3},
     {u"pl", u"0 0 1 0", u"1 0 1 1", u"1 1 0 1", u"#", u"ci 0 0 5", u"pl", u"z1", u"5 5 6 5", u"6 5 6 6",
      u"#"}},
    {"TwoMiddleLinesLeaveTheEnds",
     {1, 2},
     {u"pl", u"0 0 1 0", u"#", u"pl", u"0 1 0 0", u"#", u"ci 0 0 5", u"pl", u"z1", u"5 5 6 5", u"6 5 6 6",
      u"#"}},
    // A line with z records, left out, leaves none to qualify the next.
    {"LineWithAttributeBits",
     {5},
     {u"pl", u"0 0 1 0", u"1 0 1 1", u"1 1 0 1", u"0 1 0 0", u"#", u"ci 0 0 5", u"pl", u"6 5 6 6", u"#"}},
    {"EntityBetweenCurves",
     {4},
     {u"pl", u"0 0 1 0", u"1 0 1 1", u"1 1 0 1", u"0 1 0 0", u"#", u"pl", u"z1", u"5 5 6 5", u"6 5 6 6",
      u"#"}},
    {"Everything", {0, 1, 2, 3, 4, 5, 6}, {}},
};

class WalkKeep : public ::testing::TestWithParam<KeepCase> {};

TEST_P(WalkKeep, WhatIsLeftOutLeavesNoRecordAndCurvesEndAtTheGap) {
  const KeepCase& c = GetParam();
  TCadData cad;
  for (const CurveLineSpec& l :
       {CurveLineSpec{1, Pen(1), 0, 0, 1, 0}, CurveLineSpec{1, Pen(1), 1, 0, 1, 1},
        CurveLineSpec{1, Pen(1), 1, 1, 0, 1}, CurveLineSpec{1, Pen(1), 0, 1, 0, 0}}) {
    AddLine(cad, l);
  }
  cad.A_Circle(0, 0, 5);
  AddLine(cad, {2, Pen(1, 0, 1), 5, 5, 6, 5});
  AddLine(cad, {2, Pen(1), 6, 5, 6, 6});
  cad.S_Init();
  std::vector<int32_t> asked;
  const auto keep = [&](const TCadConstEntity& e) {
    asked.push_back(e.pos);
    return std::find(c.leftOut.begin(), c.leftOut.end(), e.pos) == c.leftOut.end();
  };
  const TCadWalkResult walk = WriteInOrder(cad, kNeverStop, keep);
  // With nothing written, the closing records are the first of the output.
  Lines expected = {u"lg0", u"ly0"};
  if (!c.expected.empty()) expected.insert(expected.end(), {u"lc1", u"lt1"});
  expected.insert(expected.end(), c.expected.begin(), c.expected.end());
  EXPECT_EQ(Output(cad), expected);
  EXPECT_EQ(walk.walked, 7);
  EXPECT_EQ(walk.leftOut, static_cast<int32_t>(c.leftOut.size()));
  EXPECT_EQ(walk.written, 7 - walk.leftOut);
  EXPECT_TRUE(walk.dropped.empty());
  // Asked once for each entity, in order.
  EXPECT_EQ(asked, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
}

INSTANTIATE_TEST_SUITE_P(Curves, WalkKeep, ::testing::ValuesIn(kKeepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What the emitters refuse is dropped; what the test leaves out is not.
TEST(Walk, LeftOutIsNotDropped) {
  TCadData cad;
  cad.A_Line(0, 0, 1, 0);
  cad.A_Circle(0, 0, 1);
  cad.EntCirc[0].cr = 0;
  cad.A_Circle(0, 0, 2);
  cad.EntCirc[1].cr = -1;
  cad.S_Init();
  TCadPen pen(cad);
  const TCadWalkResult walk =
      WriteInOrder(cad, pen, kNeverStop, [](const TCadConstEntity& e) { return e.pos != 1; });
  EXPECT_EQ(walk.leftOut, 1);
  EXPECT_EQ(walk.written, 1);
  ASSERT_EQ(walk.dropped.size(), 1u);
  EXPECT_EQ(walk.dropped[0].pos, 2);
  EXPECT_EQ(walk.dropped[0].why, TCadDrop::NoRadius);
}

// ---- pens, stopping, progress

// A tool's pen: every colour becomes 7, everything else as stored.
struct SevenPen : TCadPen {
  using TCadPen::TCadPen;
  void Line(const TCadEntAttr& att) {
    cad.S_Col(7, kModeCode);
    cad.S_Ltp(att.Ltp, kModeCode);
    cad.S_Wid(att.Wid);
  }
};

TEST(Walk, APenOfTheToolsOwnReplacesOnlyWhatItHides) {
  TCadData cad;
  cad.A_Line(TCadEntAttr{0, 2, 3, 4, 5, 0, 0}, 0, 0, 1, 0);
  cad.A_Circle(TCadEntAttr{0, 2, 3, 6, 5, 0, 0}, 0, 0, 2);
  cad.A_Ten(TCadEntAttr{0, 2, 3, 9, 1, 0, 0}, 1, 1);
  cad.S_Init();
  SevenPen pen(cad);
  pen.lay = 1;  // the base's overrides still apply where the pen does not hide
  WriteInOrder(cad, pen, kNeverStop);
  EXPECT_EQ(Output(cad), (Lines{u"lg2", u"ly1", u"lc7", u"lt5", u"0 0 1 0", u"ci 0 0 2", u"pn9", u"pt 1 1",
                                u"lg0", u"ly0"}));
}

// A pen made for another store would write each entity's attribute records
// there and its record here: the walk refuses it before writing anything,
// in every build, the keep-test's walk too.
TEST(Walk, APenOfAnotherStoreIsRefusedBeforeAnythingIsWritten) {
  TCadData cad, other;
  cad.A_Line(0, 0, 1, 0);
  cad.S_Init();
  other.S_Init();
  cad.SendMem(u"hd");
  SevenPen pen(other);
  EXPECT_THROW(WriteInOrder(cad, pen, kNeverStop), std::invalid_argument);
  EXPECT_THROW(WriteInOrder(cad, pen, kNeverStop, [](const TCadConstEntity&) { return true; }),
               std::invalid_argument);
  EXPECT_EQ(Output(cad), Lines{u"hd"});
  EXPECT_EQ(other.t_MemN, 0);
}

TEST(Walk, AStopEmptiesTheOutputAndLeavesTheClosingRecords) {
  TCadData cad;
  cad.A_LGrp(3);
  for (int i = 0; i < 250; ++i) cad.A_Line(i, 0, i, 1);
  cad.S_Init();
  cad.SendMem(u"hd");
  int polls = 0;
  std::vector<std::pair<int32_t, int32_t>> told;
  TCadPen pen(cad);
  const TCadWalkResult walk = WriteInOrder(
      cad, pen, [&] { return ++polls == 2; },
      [&](int32_t pos, int32_t count) { told.emplace_back(pos, count); });
  EXPECT_TRUE(walk.stopped);
  EXPECT_EQ(walk.walked, 100);
  EXPECT_EQ(told, (std::vector<std::pair<int32_t, int32_t>>{{0, 250}, {100, 250}}));
  // "hd" and the entities are gone; the host's layer group and layer remain.
  EXPECT_EQ(Output(cad), (Lines{u"lg0", u"ly0"}));
}

TEST(Walk, TheReemissionTakesTheStopTestItIsGiven) {
  for (const bool curves : {false, true}) {
    SCOPED_TRACE(curves ? "S_EntAllp" : "S_EntAll");
    TCadData cad;
    cad.A_LGrp(3);
    for (int i = 0; i < 150; ++i) cad.A_Line(i, 0, i, 1);
    cad.S_Init();
    cad.SendMem(u"hd");
    int polls = 0;
    const auto stop = [&] { return ++polls == 2; };
    if (curves) {
      cad.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0, nullptr, stop);
    } else {
      cad.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0, nullptr, stop);
    }
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(Output(cad), (Lines{u"lg0", u"ly0"}));
  }
}

}  // namespace
