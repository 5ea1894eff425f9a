// Tests of the entity emitters: every record form, the 1e-10 refusals, the
// replacements of marks and solids, texts and dimensions, and the polyline
// buffer.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "exchange/CadExchange.h"

namespace {

std::vector<std::string> BufferLines(const TCadData& d) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < d.t_MemN; ++i) lines.emplace_back(d.t_Mem.LineUtf8(i));
  return lines;
}

struct EmitCase {
  const char* name;
  std::function<void(TCadData&)> run;
  std::vector<std::string> expected;
};
// Failures name the row instead of dumping its bytes.
void PrintTo(const EmitCase& c, std::ostream* os) { *os << c.name; }

const EmitCase kEmitCases[] = {
    // Lines.
    {"Line_Written", [](TCadData& d) { d.S_Line(0, 0, 1, 0); }, {"0 0 1 0"}},
    {"Line_ZeroLengthRefused", [](TCadData& d) { d.S_Line(0, 0, 0, 0); }, {}},
    {"Line_EndsWithinToleranceRefused", [](TCadData& d) { d.S_Line(5, 5, 5 + 5e-11, 5 - 5e-11); }, {}},
    {"Line_OneCoordinateBeyondTolerance",
     [](TCadData& d) {
       d.S_Line(0, 0, 2e-10, 0);
       d.S_Line(7, 0, 7, 1e-10);
     },
     {"0 0 2E-10 0", "7 0 7 1E-10"}},
    {"Line_NumberForms",
     [](TCadData& d) { d.S_Line(-2.5, 1.0 / 3, 1e15, 123456.789); },
     {"-2.5 0.333333333333333 1E15 123456.789"}},

    // Curve groups and the polyline buffer.
    {"PLineStartEnd_NothingBetween",
     [](TCadData& d) {
       d.S_PLineStart();
       d.S_PLineEnd();
     },
     {"pl", "#"}},
    {"PLine_EmptyWritesNothing", [](TCadData& d) { d.S_PLine(); }, {}},
    {"PLine_OneSegmentWithoutGroup",
     [](TCadData& d) {
       d.S_PLineSet(0, 0, 1, 0);
       d.S_PLine();
     },
     {"0 0 1 0"}},
    {"PLine_ThreeSegmentsInGroup",
     [](TCadData& d) {
       d.S_PLineSet(0, 0, 1, 0);
       d.S_PLineSet(1, 0, 1, 1);
       d.S_PLineSet(1, 1, 0, 0);
       d.S_PLine();
     },
     {"pl", "0 0 1 0", "1 0 1 1", "1 1 0 0", "#"}},
    {"PLine_TwiceWithoutResetWritesTwice",
     [](TCadData& d) {
       d.S_PLineSet(0, 0, 1, 0);
       d.S_PLineSet(1, 0, 2, 0);
       d.S_PLine();
       d.S_PLine();
     },
     {"pl", "0 0 1 0", "1 0 2 0", "#", "pl", "0 0 1 0", "1 0 2 0", "#"}},
    {"PLine_DegenerateSegmentDroppedInsideGroup",
     [](TCadData& d) {
       d.S_PLineSet(0, 0, 1, 0);
       d.S_PLineSet(1, 0, 1, 0);
       d.S_PLine();
     },
     {"pl", "0 0 1 0", "#"}},
    {"PLine_SingleDegenerateSegmentWritesNothing",
     [](TCadData& d) {
       d.S_PLineSet(3, 3, 3, 3);
       d.S_PLine();
     },
     {}},
    {"PLine_ResetEmptiesBuffer",
     [](TCadData& d) {
       d.S_PLineSet(0, 0, 1, 0);
       d.S_PLineSet(1, 0, 2, 0);
       d.S_PLineReset();
       d.S_PLine();
       d.S_PLineSet(5, 5, 6, 6);
       d.S_PLine();
     },
     {"5 5 6 6"}},

    // Points and marks.
    {"Ten_AlwaysWritten",
     [](TCadData& d) {
       d.S_Ten(1.5, -2);
       d.S_Ten(0, 0);
     },
     {"pt 1.5 -2", "pt 0 0"}},
    {"Mark_Written", [](TCadData& d) { d.S_Mark(1, 2, 0.5, 45, 3); }, {"pt 1 2 0.5 45 3"}},
    {"Mark_CodeOutOfRangeBecomesMinusThree",
     [](TCadData& d) {
       d.S_Mark(0, 0, 1, 0, 12);
       d.S_Mark(0, 0, 1, 0, -8);
     },
     {"pt 0 0 1 0 -3", "pt 0 0 1 0 -3"}},
    {"Mark_CodeBoundsKept",
     [](TCadData& d) {
       d.S_Mark(0, 0, 1, 0, -7);
       d.S_Mark(0, 0, 1, 0, 11);
     },
     {"pt 0 0 1 0 -7", "pt 0 0 1 0 11"}},
    {"Mark_ZeroScaleBecomesOne",
     [](TCadData& d) {
       d.S_Mark(0, 0, 0, 0, 1);
       d.S_Mark(0, 0, -1e-10, 0, 1);
       d.S_Mark(0, 0, -2e-10, 0, 1);
     },
     {"pt 0 0 1 0 1", "pt 0 0 1 0 1", "pt 0 0 -2E-10 0 1"}},

    // Circles and arcs.
    {"Circle_Written", [](TCadData& d) { d.S_Circle(15, 25, 5); }, {"ci 15 25 5"}},
    {"Circle_MissingRadiusRefused",
     [](TCadData& d) {
       d.S_Circle(0, 0, 0);
       d.S_Circle(0, 0, -5);
       d.S_Circle(0, 0, 1e-10);
       d.S_Circle(0, 0, 2e-10);
     },
     {"ci 0 0 2E-10"}},
    {"Arc_Written", [](TCadData& d) { d.S_Arc(1, 2, 3, 0, 90, -0.5, 30); }, {"ci 1 2 3 0 90 -0.5 30"}},
    {"Arc_ZeroRatioOrMissingRadiusRefused",
     [](TCadData& d) {
       d.S_Arc(1, 2, 3, 0, 90, 0, 30);
       d.S_Arc(1, 2, 3, 0, 90, 1e-10, 30);
       d.S_Arc(1, 2, 0, 0, 90, 1, 30);
     },
     {}},

    // Texts.
    {"Text_KeywordByKind",
     [](TCadData& d) {
       for (int32_t no = -1; no <= 10; ++no) d.S_Text(no, 0, 0, 1, 0, u"t");
     },
     {"ch 0 0 1 0 \"t", "ch 0 0 1 0 \"t", "cv 0 0 1 0 \"t", "cs 0 0 1 0 \"t", "cr 0 0 1 0 \"t",
      "co 0 0 1 0 \"t", "cp 0 0 1 0 \"t", "ct 0 0 1 0 \"t", "ck 0 0 1 0 \"t", "cz 0 0 1 0 \"t",
      "c2 0 0 1 0 \"t", "ch 0 0 1 0 \"t"}},
    {"Text_ZeroVectorRefusedWhateverThePosition",
     [](TCadData& d) {
       d.S_Text(0, 5, 5, 0, 0, u"a");
       d.S_Text(0, 5, 5, 1e-10, -1e-10, u"a");
       d.S_Text(0, 5, 5, 0, 1, u"a");
     },
     {"ch 5 5 0 1 \"a"}},
    {"Text_InvisibleRefused",
     [](TCadData& d) {
       d.S_Text(0, 0, 0, 1, 0, u"");
       d.S_Text(0, 0, 0, 1, 0, u"   ");
       d.S_Text(0, 0, 0, 1, 0, u"\u3000 \u3000");
       d.S_Text(0, 0, 0, 1, 0, u"\t\x01\x1F");
     },
     {}},
    {"Text_WrittenAsGiven",
     [](TCadData& d) { d.S_Text(4, 1.5, -2, 3, 0.25, u"  lead \"q\" = x "); },
     {"co 1.5 -2 3 0.25 \"  lead \"q\" = x "}},
    {"Text_JapaneseAndSurrogatePair",
     [](TCadData& d) { d.S_Text(0, 0, 0, 1, 0, u"日本語ｶﾅ\u3000\U0001F600"); },
     {"ch 0 0 1 0 \"日本語ｶﾅ\u3000\U0001F600"}},

    // Dimensions.
    {"Dim_GivenText",
     [](TCadData& d) { d.S_Dim(0, 0, 100, 0, 40, 2, 20, 0, u"100"); },
     {"msg", "0 0 100 0", "cs 40 2 20 0 \"100"}},
    {"Dim_GivenTextKeptAsGiven",
     [](TCadData& d) { d.S_Dim(0, 0, 100, 0, 40, 2, 20, 0, u" 寸法 \"A\""); },
     {"msg", "0 0 100 0", "cs 40 2 20 0 \" 寸法 \"A\""}},
    {"Dim_EmptyTextIsLength",
     [](TCadData& d) {
       d.S_Dim(0, 0, 3, 4, 1, 1, 1, 0, u"");
       d.S_Dim(0, 0, 3, 4, 1, 1, 1, 0, u" \u3000");
     },
     {"msg", "0 0 3 4", "cs 1 1 1 0 \"5", "msg", "0 0 3 4", "cs 1 1 1 0 \"5"}},
    {"Dim_LengthRoundedToTenDecimals",
     [](TCadData& d) { d.S_Dim(0, 0, 0.1, 0.2, 0, 0, 1, 0, u""); },
     {"msg", "0 0 0.1 0.2", "cs 0 0 1 0 \"0.2236067977"}},
    {"Dim_LengthRoundedHalfUp",
     [](TCadData& d) { d.S_Dim(0, 0, 2.0 / 3, 0, 0, 0, 1, 0, u""); },
     {"msg", "0 0 0.666666666666667 0", "cs 0 0 1 0 \"0.6666666667"}},
    {"Dim_HugeLength",
     [](TCadData& d) { d.S_Dim(0, 0, 3e20, 4e20, 0, 0, 1, 0, u""); },
     {"msg", "0 0 3E20 4E20", "cs 0 0 1 0 \"5E20"}},
    {"Dim_CoincidingLineEndsRefused", [](TCadData& d) { d.S_Dim(1, 1, 1, 1, 0, 0, 1, 0, u"x"); }, {}},
    {"Dim_ZeroTextVectorRefused", [](TCadData& d) { d.S_Dim(0, 0, 1, 0, 5, 5, 0, 0, u"x"); }, {}},

    // Solids from points.
    {"Solid2_Written", [](TCadData& d) { d.S_Solid2(0, 0, 1, 1); }, {"sl 0 0 1 1"}},
    {"Solid2_CoincidingRefused", [](TCadData& d) { d.S_Solid2(1, 1, 1, 1 + 1e-11); }, {}},
    {"Solid3_Written", [](TCadData& d) { d.S_Solid3(0, 0, 1, 0, 1, 1); }, {"sl 0 0 1 0 1 1"}},
    {"Solid3_AnyPairCoincidingRefused",
     [](TCadData& d) {
       d.S_Solid3(0, 0, 0, 0, 1, 1);
       d.S_Solid3(0, 0, 1, 1, 1, 1);
       d.S_Solid3(0, 0, 1, 1, 0, 0);
     },
     {}},
    {"Solid4_AllDistinct", [](TCadData& d) { d.S_Solid4(0, 0, 1, 0, 1, 1, 0, 1); }, {"sl 0 0 1 0 1 1 0 1"}},
    {"Solid4_P1P2_TriangleP1P3P4",
     [](TCadData& d) { d.S_Solid4(0, 0, 0, 0, 1, 1, 0, 1); },
     {"sl 0 0 1 1 0 1"}},
    {"Solid4_P1P3_Nothing", [](TCadData& d) { d.S_Solid4(0, 0, 1, 0, 0, 0, 0, 1); }, {}},
    {"Solid4_P1P4_TriangleP1P2P3",
     [](TCadData& d) { d.S_Solid4(0, 0, 1, 0, 1, 1, 0, 0); },
     {"sl 0 0 1 0 1 1"}},
    {"Solid4_P2P3_TriangleP1P2P4",
     [](TCadData& d) { d.S_Solid4(0, 0, 1, 0, 1, 0, 0, 1); },
     {"sl 0 0 1 0 0 1"}},
    {"Solid4_P2P4_Nothing", [](TCadData& d) { d.S_Solid4(0, 0, 1, 0, 1, 1, 1, 0); }, {}},
    {"Solid4_P3P4_TriangleP1P2P3",
     [](TCadData& d) { d.S_Solid4(0, 0, 1, 0, 1, 1, 1, 1); },
     {"sl 0 0 1 0 1 1"}},
    {"Solid4_ThreeCoincidingNothing", [](TCadData& d) { d.S_Solid4(0, 0, 0, 0, 1, 1, 0, 0); }, {}},

    // Circular solids.
    {"SolidC_AcceptedCodes",
     [](TCadData& d) {
       for (int32_t cod : {0, 5, 100, -1, 1, 2, 99}) d.S_SolidC(1, 2, 3, 1, 0, 0, 360, cod);
     },
     {"sc 1 2 3 1 0 0 360 0", "sc 1 2 3 1 0 0 360 5", "sc 1 2 3 1 0 0 360 100", "sc 1 2 3 1 0 0 360 -1"}},
    {"SolidC_MissingRadiusOrZeroRatioRefused",
     [](TCadData& d) {
       d.S_SolidC(1, 2, 0, 1, 0, 0, 360, 0);
       d.S_SolidC(1, 2, 3, 0, 0, 0, 360, 0);
     },
     {}},
    {"SolidD_AcceptedCodes",
     [](TCadData& d) {
       for (int32_t cod : {0, 100, 5, -1}) d.S_SolidD(1, 2, 3, 0.5, 10, 20, 30, cod);
     },
     {"se 1 2 3 0.5 10 20 30 0", "se 1 2 3 0.5 10 20 30 100"}},
    {"SolidD_MissingRadiusOrZeroRatioRefused",
     [](TCadData& d) {
       d.S_SolidD(1, 2, -3, 1, 0, 0, 360, 0);
       d.S_SolidD(1, 2, 3, 1e-11, 0, 0, 360, 0);
     },
     {}},
    {"SolidO_Written",
     [](TCadData& d) { d.S_SolidO(1, 2, 3, 1, 0, 0, 360, 1.5); },
     {"so 1 2 3 1 0 0 360 1.5"}},
    {"SolidO_InnerRadiusOutsideRingRefused",
     [](TCadData& d) {
       d.S_SolidO(1, 2, 3, 1, 0, 0, 360, 3);
       d.S_SolidO(1, 2, 3, 1, 0, 0, 360, 3 - 1e-10);
       d.S_SolidO(1, 2, 3, 1, 0, 0, 360, 0);
       d.S_SolidO(1, 2, 3, 1, 0, 0, 360, 1e-10);
       d.S_SolidO(1, 2, 3, 1, 0, 0, 360, 4);
     },
     {}},
    {"SolidO_ZeroRatioOrMissingRadiusRefused",
     [](TCadData& d) {
       d.S_SolidO(1, 2, 3, 0, 0, 0, 360, 1);
       d.S_SolidO(1, 2, 0, 1, 0, 0, 360, -1);
     },
     {}},
    {"SolidG_Written",
     [](TCadData& d) { d.S_SolidG(-1, -2, 10, -1, 45, 90, 180, 9.5); },
     {"sg -1 -2 10 -1 45 90 180 9.5"}},
    {"SolidG_InnerRadiusOutsideRingRefused",
     [](TCadData& d) {
       d.S_SolidG(1, 2, 3, 1, 0, 0, 360, 3);
       d.S_SolidG(1, 2, 3, 1, 0, 0, 360, 0);
     },
     {}},
};

class Emitter : public ::testing::TestWithParam<EmitCase> {};

TEST_P(Emitter, WritesExpectedRecords) {
  TCadData d;
  d.S_Init();
  GetParam().run(d);
  EXPECT_EQ(BufferLines(d), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Emitters, Emitter, ::testing::ValuesIn(kEmitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Emitters, LeaveAttributeCacheAlone) {
  TCadData d;
  d.S_Init();
  d.S_LGrp(2);
  d.S_Col(5, 0);
  const int32_t lgrp = d.w_LGrp, col = d.w_Col;
  const bool flgLay = d.w_FlgLay, flgCol = d.w_FlgCol, flgSCol = d.w_FlgSCol;
  d.S_Line(0, 0, 1, 1);
  d.S_Text(0, 0, 0, 1, 0, u"a");
  d.S_Dim(0, 0, 1, 0, 0, 0, 1, 0, u"");
  d.S_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
  d.S_SolidC(0, 0, 1, 1, 0, 0, 360, 0);
  d.S_Mark(0, 0, 1, 0, 1);
  EXPECT_EQ(d.w_LGrp, lgrp);
  EXPECT_EQ(d.w_Col, col);
  EXPECT_EQ(d.w_FlgLay, flgLay);
  EXPECT_EQ(d.w_FlgCol, flgCol);
  EXPECT_EQ(d.w_FlgSCol, flgSCol);
}

TEST(Emitters, PolylineBufferGrowsBySegment) {
  TCadData d;
  for (int i = 1; i <= 3; ++i) {
    d.S_PLineSet(i, 0, i + 1, 0);
    EXPECT_EQ(d.t_PLineN, i);
    EXPECT_EQ(d.t_PLine.size(), static_cast<std::size_t>(i));
  }
  EXPECT_EQ(d.t_PLine[2].x1, 3);
  EXPECT_EQ(d.t_PLine[2].x2, 4);
  d.S_PLineReset();
  EXPECT_EQ(d.t_PLineN, 0);
  EXPECT_TRUE(d.t_PLine.empty());
}

TEST(Emitters, PolylineCountOutOfStepWithArrayIsSafe) {
  TCadData d;
  d.S_PLineSet(0, 0, 1, 0);
  d.t_PLineN = 50;  // more than the array holds
  d.S_PLine();
  d.S_PLineSet(1, 0, 2, 0);
  EXPECT_EQ(d.t_PLineN, 2);
  d.t_PLineN = -3;
  d.S_PLine();
  d.S_PLineSet(5, 0, 6, 0);
  EXPECT_EQ(d.t_PLineN, 1);
  EXPECT_EQ((std::vector<std::string>{"0 0 1 0"}), BufferLines(d));
}

}  // namespace

namespace {

// ---- what an emitter reports, and the z records of a refused entity

struct ReportCase {
  const char* name;
  std::function<bool(TCadData&)> emit;
  TCadDrop why;  // None: written
};

const ReportCase kReportCases[] = {
    {"Line", [](TCadData& d) { return d.S_Line(0, 0, 1, 0); }, TCadDrop::None},
    {"LineOfNoLength", [](TCadData& d) { return d.S_Line(1, 1, 1, 1); }, TCadDrop::NoLength},
    {"Point", [](TCadData& d) { return d.S_Ten(1, 1); }, TCadDrop::None},
    {"MarkWithCodeReplaced", [](TCadData& d) { return d.S_Mark(1, 1, 0, 0, 99); }, TCadDrop::None},
    {"CircleWithoutRadius", [](TCadData& d) { return d.S_Circle(0, 0, -1); }, TCadDrop::NoRadius},
    {"ArcOfRatioZero", [](TCadData& d) { return d.S_Arc(0, 0, 1, 0, 90, 0, 0); }, TCadDrop::NoRatio},
    {"TextWithoutDirection", [](TCadData& d) { return d.S_Text(0, 0, 0, 0, 0, u"a"); },
     TCadDrop::NoDirection},
    {"TextOfBlanks", [](TCadData& d) { return d.S_Text(0, 0, 0, 1, 0, u" \u3000"); }, TCadDrop::NoText},
    {"DimensionOfNoLength", [](TCadData& d) { return d.S_Dim(0, 0, 0, 0, 0, 0, 1, 0, u"5"); },
     TCadDrop::NoLength},
    {"DimensionWithoutText", [](TCadData& d) { return d.S_Dim(0, 0, 3, 4, 0, 0, 1, 0, u""); },
     TCadDrop::None},
    {"TriangleCollapsed", [](TCadData& d) { return d.S_Solid3(0, 0, 1, 1, 0, 0); }, TCadDrop::NoArea},
    {"QuadFolded", [](TCadData& d) { return d.S_Solid4(0, 0, 1, 0, 1, 1, 1, 0); }, TCadDrop::NoArea},
    {"QuadToTriangle", [](TCadData& d) { return d.S_Solid4(0, 0, 0, 0, 1, 0, 1, 1); }, TCadDrop::None},
    {"CircularSolidCodeOne", [](TCadData& d) { return d.S_SolidC(0, 0, 5, 1, 0, 0, 360, 1); },
     TCadDrop::FillCode},
    {"SectorCodeFive", [](TCadData& d) { return d.S_SolidD(0, 0, 5, 1, 0, 0, 360, 5); }, TCadDrop::FillCode},
    {"RingInnerTooWide", [](TCadData& d) { return d.S_SolidO(0, 0, 5, 1, 0, 0, 360, 5); },
     TCadDrop::InnerRadius},
    {"RingWithoutRatio", [](TCadData& d) { return d.S_SolidG(0, 0, 5, 0, 0, 0, 360, 2); }, TCadDrop::NoRatio},
};

// An emitter returns whether it wrote; one that did not writes nothing and
// takes back the z records the caller wrote for it.
TEST(EmitterReport, WrittenOrRefusedWithTheZRecordsBeforeIt) {
  for (const ReportCase& c : kReportCases) {
    SCOPED_TRACE(c.name);
    TCadData d;
    d.S_Attr(5);
    const bool written = c.emit(d);
    EXPECT_EQ(written, c.why == TCadDrop::None);
    if (written) {
      ASSERT_GE(d.t_MemN, 3);
      EXPECT_EQ(BufferLines(d)[0], "z1");
    } else {
      EXPECT_EQ(d.t_MemN, 0);
      EXPECT_EQ(d.t_Mem.Count(), 0);
    }
  }
}

// S_Attr(1), a refused line, S_Attr(0), a line: the line reads back without
// bit 1. Only the z records directly before the refused entity go: what
// another record followed belongs to someone else.
TEST(EmitterReport, ZRecordsOfARefusedEntityDoNotQualifyTheNext) {
  TCadData d;
  d.S_Attr(1);
  d.S_Attr(4);  // both calls stand before the refused line
  EXPECT_FALSE(d.S_Line(0, 0, 0, 0));
  d.S_Attr(0);
  EXPECT_TRUE(d.S_Line(0, 0, 1, 0));
  d.S_Attr(2);
  d.SendMem(u"pl");
  EXPECT_FALSE(d.S_Circle(0, 0, 0));
  EXPECT_EQ(BufferLines(d), (std::vector<std::string>{"0 0 1 0", "z2", "pl"}));
}

// The walks ask the same question of stored entities that the emitters
// answer for their arguments.
TEST(EmitterReport, WhyUnwritableAgreesWithTheEmitters) {
  TCadData d;
  d.A_Line(0, 0, 1, 0);
  d.A_Circle(0, 0, 2);
  d.A_SolidC(0, 0, 5, 1, 0, 0, 360, 0);
  // Entities the reader keeps but no emitter writes, as a reader would store them.
  d.A_Line(0, 0, 1, 0);
  d.EntLine[1].x2 = 0;
  d.A_SolidC(0, 0, 5, 1, 0, 0, 360, 0);
  d.EntSldC[1].fl = 2;
  d.A_Text(0, 0, 0, 1, 0, u"a");
  d.EntText[0].st = u"  ";
  EXPECT_EQ(d.WhyUnwritable(0), TCadDrop::None);
  EXPECT_EQ(d.WhyUnwritable(3), TCadDrop::NoLength);
  EXPECT_EQ(d.WhyUnwritable(4), TCadDrop::FillCode);
  EXPECT_EQ(d.WhyUnwritable(5), TCadDrop::NoText);
  EXPECT_EQ(d.WhyUnwritable(6), TCadDrop::UnknownKind);
  EXPECT_EQ(d.WhyUnwritable(-1), TCadDrop::UnknownKind);
  const std::vector<TCadDropped> expected = {{3, kKindLine, TCadDrop::NoLength},
                                             {4, kKindSolidC, TCadDrop::FillCode},
                                             {5, kKindText, TCadDrop::NoText}};
  auto same = [](const std::vector<TCadDropped>& a, const std::vector<TCadDropped>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i].pos != b[i].pos || a[i].kind != b[i].kind || a[i].why != b[i].why) return false;
    }
    return true;
  };
  EXPECT_TRUE(same(d.UnwritableEntities(), expected));
  for (const bool curves : {false, true}) {
    d.S_Init();
    d.StopOutput();
    std::vector<TCadDropped> dropped;
    if (curves) {
      d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0, &dropped);
    } else {
      d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0, &dropped);
    }
    EXPECT_TRUE(same(dropped, expected));
  }
}

}  // namespace
