// The temp-file reader: records, parse state and entities, one table of
// named rows per behaviour.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ReaderSummary.h"
#include "StoreFixture.h"
#include "exchange/CadExchange.h"
#include "exchange/RecordTable.h"

namespace {

using Lines = std::vector<std::u16string_view>;

// ---- rows stated as the entities they give

struct EntityRow {
  // Also becomes part of the test's name through RowName, so it has to be unique within its table.
  const char* name;
  // Views of string literals or of strings at namespace scope: the table is built before the tests
  // run, so the text must still exist then.
  Lines lines;
  // The entities in index order, parted by blanks. The number after an L is the line's curve
  // number, 0 outside a curve; a dimension has its text after a slash. An empty string says that
  // the records give no entity.
  std::string entities;  // Summary() of the loaded store
};

// GoogleTest calls this to show the parameter in its messages; the row's name says more than the
// raw bytes it would print otherwise.
void PrintTo(const EntityRow& row, std::ostream* os) { *os << row.name; }

// Names the test after its row instead of its position. GoogleTest accepts only ASCII letters,
// digits and underscores here.
std::string RowName(const testing::TestParamInfo<EntityRow>& info) { return info.param.name; }

class ReaderEntities : public testing::TestWithParam<EntityRow> {};

// Loads the records and compares the whole result as one string, so an entity too many, a missing
// one and a wrong order all fail. The invariant is checked as well, since the string alone could
// look right over damaged counts.
TEST_P(ReaderEntities, Give) {
  auto store = LoadStore(GetParam().lines);
  EXPECT_EQ(Summary(*store), GetParam().entities);
  ExpectStoreInvariant(*store);
}

// A pl record opens a curve, and the lines after it share its number until something ends it: a #,
// an attribute, another entity, a msg or the next pl. In NumberedInFileOrder the first pl gives
// number 1 and the second 2, and the line after the last # has 0 again. Names, index points and
// drawing settings in between do not end it.
INSTANTIATE_TEST_SUITE_P(
    Curves, ReaderEntities,
    testing::Values(
        EntityRow{"ClosedByHash",
                  {u"pl", u"0 0 10 0", u"10 0 10 10", u"#", u"0 0 5 5"},
                  "L1:0,0,10,0 L1:10,0,10,10 L0:0,0,5,5"},
        EntityRow{"ClosedByAttribute",
                  {u"pl", u"0 0 10 0", u"10 0 10 10", u"lc3", u"0 0 5 5"},
                  "L1:0,0,10,0 L1:10,0,10,10 L0:0,0,5,5"},
        EntityRow{"NumberedInFileOrder",
                  {u"pl", u"1 1 2 2", u"#", u"pl", u"3 3 4 4", u"4 4 5 5", u"#", u"6 6 7 7"},
                  "L1:1,1,2,2 L2:3,3,4,4 L2:4,4,5,5 L0:6,6,7,7"},
        EntityRow{
            "PlWithoutHashEndsAtNextPl", {u"pl", u"1 1 2 2", u"pl", u"3 3 4 4"}, "L1:1,1,2,2 L2:3,3,4,4"},
        EntityRow{"OpenAcrossPerEntityAndSettingRecords",
                  {u"pl", u"0 0 1 0", u"z1", u"hhp3", u"hp1 1 2", u"lgnA", u"lynB", u"hk 1", u"bz", u"hq",
                   u"1 0 1 1"},
                  "L1:0,0,1,0 L1:1,0,1,1"},
        EntityRow{"ClosedByOtherEntity",
                  {u"pl", u"0 0 1 0", u"ci 0 0 1", u"1 0 1 1"},
                  "L1:0,0,1,0 C:0,0,1 L0:1,0,1,1"},
        EntityRow{"ClosedByMsg", {u"pl", u"0 0 1 0", u"msg", u"#", u"1 0 1 1"}, "L1:0,0,1,0 L0:1,0,1,1"},
        EntityRow{"LinesOutsideCurveCarryZero", {u"0 0 1 0", u"#", u"1 0 1 1"}, "L0:0,0,1,0 L0:1,0,1,1"}),
    RowName);

// A msg record opens a group in which a line is held back instead of being stored. A cs record
// with text then joins that line and the text into one dimension. The held line outlives its
// group: in ClosedGroupLeavesItsLineForLater the # ends the first group, yet the second group,
// which has no line, takes 7,7,8,8 from it. Before any such line there is the default 0,0,1,0.
INSTANTIATE_TEST_SUITE_P(
    Dimensions, ReaderEntities,
    testing::Values(
        EntityRow{"MsgLineCs", {u"msg", u"0 0 100 0", u"cs 40 2 20 0 \"100"}, "D:0,0,100,0/100"},
        EntityRow{
            "LastLineOfGroupCounts", {u"msg", u"1 1 2 2", u"3 3 4 4", u"cs 0 0 1 0 \"x"}, "D:3,3,4,4/x"},
        EntityRow{"CsWithoutGroupIsText", {u"cs 0 0 1 0 \"x"}, "T2:x"},
        EntityRow{
            "OtherTextClosesGroup", {u"msg", u"0 0 1 1", u"ch 0 0 1 0 \"t", u"cs 0 0 1 0 \"u"}, "T0:t T2:u"},
        EntityRow{"HashClosesGroup", {u"msg", u"0 0 1 1", u"#", u"cs 0 0 1 0 \"u"}, "T2:u"},
        EntityRow{"PlClosesGroup", {u"msg", u"pl", u"0 0 1 1", u"cs 0 0 1 0 \"u"}, "L1:0,0,1,1 T2:u"},
        EntityRow{"OtherEntityClosesGroup", {u"msg", u"ci 0 0 1", u"0 0 1 1"}, "C:0,0,1 L0:0,0,1,1"},
        EntityRow{"GroupWithoutLineTakesLastDimensionLine",
                  {u"msg", u"5 5 6 6", u"cs 0 0 1 0 \"a", u"msg", u"cs 0 0 1 0 \"b"},
                  "D:5,5,6,6/a D:5,5,6,6/b"},
        EntityRow{"ClosedGroupLeavesItsLineForLater",
                  {u"msg", u"7 7 8 8", u"#", u"msg", u"cs 0 0 1 0 \"b"},
                  "D:7,7,8,8/b"},
        EntityRow{"FirstGroupWithoutLineTakesDefault", {u"msg", u"cs 0 0 1 0 \"a"}, "D:0,0,1,0/a"},
        EntityRow{
            "ShortCsKeepsGroupOpen", {u"msg", u"cs 0 0 1 0", u"1 1 2 2", u"cs 0 0 1 0 \"a"}, "D:1,1,2,2/a"},
        EntityRow{"GroupAndCurveClosedByDimension",
                  {u"msg", u"0 0 1 0", u"cs 0 0 1 0 \"a", u"2 2 3 3"},
                  "D:0,0,1,0/a L0:2,2,3,3"}),
    RowName);

// Coinciding corners are dropped, so a solid is stored with as many corners as really differ, but
// with two at least. In Four_P1P2AndP3P4 the corners 0,0 0,0 9,9 9,9 leave 0,0 and 9,9. Corners
// count as equal when they are 1e-12 apart in a coordinate, but not at 2e-12. With three corners
// only neighbours are compared: a third one equal to the first stays. With four, each pair counts.
INSTANTIATE_TEST_SUITE_P(
    Solids, ReaderEntities,
    testing::Values(EntityRow{"TwoPoints", {u"sl 0 0 1 1"}, "S2:0,0,1,1"},
                    EntityRow{"ThreePoints", {u"sl 0 0 1 0 1 1"}, "S3:0,0,1,0,1,1"},
                    EntityRow{"Three_P1IsP2", {u"sl 0 0 0 0 5 5"}, "S2:0,0,5,5"},
                    EntityRow{"Three_P2IsP3", {u"sl 0 0 5 5 5 5"}, "S2:0,0,5,5"},
                    EntityRow{"Three_P3IsP1StaysThree", {u"sl 0 0 5 5 0 0"}, "S3:0,0,5,5,0,0"},
                    EntityRow{"Three_WithinTolerance", {u"sl 0 0 1e-12 -1e-12 5 5"}, "S2:0,0,5,5"},
                    EntityRow{"Three_BeyondTolerance", {u"sl 0 0 2e-12 0 5 5"}, "S3:0,0,2e-12,0,5,5"},
                    EntityRow{"Four_Distinct", {u"sl 0 0 1 0 1 1 0 1"}, "S4:0,0,1,0,1,1,0,1"},
                    EntityRow{"Four_P1P2P3Coincide", {u"sl 1 1 1 1 1 1 9 9"}, "S2:1,1,9,9"},
                    EntityRow{"Four_P2P3P4Coincide", {u"sl 0 0 4 4 4 4 4 4"}, "S2:0,0,4,4"},
                    EntityRow{"Four_P1P2AndP3P4", {u"sl 0 0 0 0 9 9 9 9"}, "S2:0,0,9,9"},
                    EntityRow{"Four_P4IsP1", {u"sl 0 0 1 0 1 1 0 0"}, "S3:0,0,1,0,1,1"},
                    EntityRow{"Four_P4IsP2", {u"sl 0 0 1 0 1 1 1 0"}, "S3:0,0,1,0,1,1"},
                    EntityRow{"Four_P4IsP3", {u"sl 0 0 1 0 1 1 1 1"}, "S3:0,0,1,0,1,1"},
                    EntityRow{"Four_P3IsP1", {u"sl 0 0 1 0 0 0 5 5"}, "S3:0,0,1,0,5,5"},
                    EntityRow{"Four_P3IsP2", {u"sl 0 0 1 0 1 0 5 5"}, "S3:0,0,1,0,5,5"},
                    EntityRow{"Four_P2IsP1", {u"sl 0 0 0 0 5 5 9 9"}, "S3:0,0,5,5,9,9"},
                    EntityRow{"Four_AllCoincide", {u"sl 3 3 3 3 3 3 3 3"}, "S2:3,3,3,3"},
                    EntityRow{"Four_ExtraFieldsIgnored", {u"sl 0 0 1 0 1 1 0 1 7 7"}, "S4:0,0,1,0,1,1,0,1"},
                    EntityRow{"SolidC", {u"sc 1 2 3 4 5 6 7 8"}, "SC:1,2,3,4,5,6,7,8"},
                    EntityRow{"SolidD", {u"se 1 2 3 4 5 6 7 8"}, "SD:1,2,3,4,5,6,7,8"},
                    EntityRow{"SolidO", {u"so 1 2 3 4 5 6 7 8.5"}, "SO:1,2,3,4,5,6,7,8.5"},
                    EntityRow{"SolidG", {u"sg 1 2 3 4 5 6 7 8.5"}, "SG:1,2,3,4,5,6,7,8.5"},
                    EntityRow{"SolidCIntegerCode", {u"sc 1 2 3 4 5 6 7 8.5"}, "SC:1,2,3,4,5,6,7,0"}),
    RowName);

// The number of fields decides between forms with the same keyword: ci with three numbers is a
// circle and with seven an arc, pt with two a point and with five a mark. A field that is not
// wholly a number reads as 0, so 1,5 does not become 1. Text after the opening quote is kept as it
// is, with tabs and further quotes.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ReaderEntities,
    testing::Values(
        EntityRow{"Line", {u" -5000 0 5000 0"}, "L0:-5000,0,5000,0"},
        EntityRow{"HostNumberForms",
                  {u"1e+06 -3.2783543701953e-005 .5 -0"},
                  "L0:1e+06,-3.2783543701953e-05,0.5,-0"},
        EntityRow{"NotANumberReadsZero", {u"1,5 abc 0x10 7"}, "L0:0,0,0,7"},
        EntityRow{"Circle", {u"ci 15 25 5"}, "C:15,25,5"},
        EntityRow{"Arc", {u"ci 0 0 10 0 90 1 0"}, "A:0,0,10,0,90,1,0"},
        EntityRow{"ArcExtraFieldsIgnored", {u"ci 0 0 10 0 90 1 0 5"}, "A:0,0,10,0,90,1,0"},
        EntityRow{"Point", {u"pt 1 2"}, "P:1,2"}, EntityRow{"Mark", {u"pt 1 2 0.5 45 3"}, "M:1,2,0.5,45,3"},
        EntityRow{"Block", {u"BL 5 6 door"}, "B:door"},
        EntityRow{"BlockNameAfterQuote", {u"BL 5 6 \"door 2"}, "B:door 2"},
        EntityRow{"TextKeepsTabAndQuotes", {u"ch 0 0 1 0 \"a \"b\"\t= c"}, "T0:a \"b\"\t= c"},
        EntityRow{"TextFieldMayBeEmpty", {u"ch 0 0 1 0 "}, "T0:"},
        EntityRow{"EveryKindInOrder",
                  {u"0 0 1 1", u"ci 0 0 1", u"ci 0 0 1 0 90 1 0", u"ch 0 0 1 0 \"t", u"pt 0 0",
                   u"pt 0 0 1 0 1", u"msg", u"0 0 1 0", u"cs 0 0 1 0 \"d", u"BL 0 0 b", u"sl 0 0 1 1",
                   u"sl 0 0 1 0 1 1", u"sl 0 0 1 0 1 1 0 1", u"sc 0 0 1 1 0 0 360 1", u"se 0 0 1 1 0 0 360 2",
                   u"so 0 0 1 1 0 0 360 0.5", u"sg 0 0 1 1 0 0 360 0.5"},
                  "L0:0,0,1,1 C:0,0,1 A:0,0,1,0,90,1,0 T0:t P:0,0 M:0,0,1,0,1 D:0,0,1,0/d B:b S2:0,0,1,1 "
                  "S3:0,0,1,0,1,1 S4:0,0,1,0,1,1,0,1 SC:0,0,1,1,0,0,360,1 SD:0,0,1,1,0,0,360,2 "
                  "SO:0,0,1,1,0,0,360,0.5 SG:0,0,1,1,0,0,360,0.5"}),
    RowName);

// A record whose field count fits none of its forms is a line record when it
// has exactly four fields, and nothing otherwise.
INSTANTIATE_TEST_SUITE_P(FieldCounts, ReaderEntities,
                         testing::Values(EntityRow{"PointWithTrailingBlank", {u"pt 1 2 "}, "L0:0,1,2,0"},
                                         EntityRow{"ShortScale", {u"hs 1 2 3"}, "L0:0,1,2,3"},
                                         EntityRow{"ShortArea", {u"hn 1 2 3"}, "L0:0,1,2,3"},
                                         EntityRow{"ShortText", {u"ch 1 2 3"}, "L0:0,1,2,3"},
                                         EntityRow{"ShortSolid", {u"sl 1 2 3"}, "L0:0,1,2,3"},
                                         EntityRow{"ShortSolidC", {u"sc 1 2 3"}, "L0:0,1,2,3"},
                                         EntityRow{"ShortRgb", {u"hrgb 1 2 3"}, "L0:0,1,2,3"},
                                         EntityRow{"LowerCaseBlock", {u"bl 1 2 3"}, "L0:0,1,2,3"},
                                         EntityRow{"UnknownKeyword", {u"abc 1 2 3"}, "L0:0,1,2,3"},
                                         EntityRow{"CircleWithTrailingBlank", {u"ci 1 2 "}, "C:1,2,0"},
                                         EntityRow{"CircleOfFourNumbers", {u"ci 1 2 3 4"}, ""},
                                         EntityRow{"CircleOfSixNumbers", {u"ci 1 2 3 4 5 6"}, ""},
                                         EntityRow{"PointOfThreeNumbers", {u"pt 1 2 3 4"}, ""},
                                         EntityRow{"SolidOfFiveNumbers", {u"sl 1 2 3 4 5"}, ""},
                                         EntityRow{"SolidOfSevenNumbers", {u"sl 1 2 3 4 5 6 7"}, ""},
                                         EntityRow{"ShortBlock", {u"BL 1 2"}, ""},
                                         EntityRow{"ShortSolidO", {u"so 1 2 3 4 5 6 7"}, ""},
                                         EntityRow{"TextWithoutTextField", {u"ch 0 0 1 0"}, ""},
                                         EntityRow{"ThreeNumbers", {u"1 2 3"}, ""},
                                         EntityRow{"FiveNumbers", {u"1 2 3 4 5"}, ""},
                                         EntityRow{"IndexPointTakesFour", {u"hp1 2 3"}, ""},
                                         EntityRow{"SettingTakesFour", {u"hk 1 2 3"}, ""},
                                         EntityRow{"AttributeTakesFour", {u"lc5 1 2 3"}, ""},
                                         EntityRow{"AttrBitTakesFour", {u"z1 1 2 3"}, ""},
                                         EntityRow{"GroupRecordTakesFour", {u"pl 1 2 3"}, ""},
                                         EntityRow{"FileTakesTheLine", {u"file=a b c d"}, ""},
                                         EntityRow{"HostMarksOnly", {u"hq", u"hd", u"#"}, ""},
                                         EntityRow{"EmptyAndBlankLines", {u"", u"   ", u"\t"}, ""}),
                         RowName);

// ---- rows stated as a check of the loaded store

struct StateRow {
  // Doubles as the test's name through StateName, under the same limits as the names of the entity
  // rows.
  const char* name;
  Lines lines;
  // Runs its expectations on the loaded store. It serves for what the entity string does not show,
  // such as settings, attributes and the parse state left at the end.
  std::function<void(const TCadData&)> check;
};

void PrintTo(const StateRow& row, std::ostream* os) { *os << row.name; }

std::string StateName(const testing::TestParamInfo<StateRow>& info) { return info.param.name; }

class ReaderState : public testing::TestWithParam<StateRow> {};

// The check comes first and the invariant after it, so a broken store is noticed even in rows that
// look at a single field.
TEST_P(ReaderState, Holds) {
  auto store = LoadStore(GetParam().lines);
  GetParam().check(*store);
  ExpectStoreInvariant(*store);
}

// Compares field by field, so a failure names the attribute that differs. The callers list the
// expected values in the order used here: index point, layer group, layer, colour, line type,
// width and bits.
void ExpectAttr(const TCadEntAttr& a, const TCadEntAttr& expected) {
  EXPECT_EQ(a.IPNo, expected.IPNo);
  EXPECT_EQ(a.LGrp, expected.LGrp);
  EXPECT_EQ(a.Lay, expected.Lay);
  EXPECT_EQ(a.Col, expected.Col);
  EXPECT_EQ(a.Ltp, expected.Ltp);
  EXPECT_EQ(a.Wid, expected.Wid);
  EXPECT_EQ(a.Attr, expected.Attr);
}

// Builds an hrgb record of 450 numbers, more than the colour table takes. Each number equals its
// position, so an entry that was shifted or overwritten would show a value other than its own
// index.
std::u16string LongRgbLine() {
  std::u16string line = u"hrgb";
  for (int k = 1; k <= 450; ++k) {
    line += u' ';
    line += Utf8ToUtf16(std::to_string(k));
  }
  return line;
}
// Kept at namespace scope because the table's row holds only a view of it, which is read when the
// test runs.
const std::u16string kLongRgb = LongRgbLine();

// Builds a group name of far too many words. The first field carries the N and each further one
// adds a blank and an x, so the length of the stored name tells how many fields were taken.
std::u16string LongNameLine() {
  std::u16string line = u"lgnN";
  for (int k = 1; k <= 450; ++k) line += u" x";
  return line;
}
const std::u16string kLongName = LongNameLine();

// Most of these records are taken whole or not at all: one with too few values leaves the defaults
// as they were. Several rows therefore come in pairs, one with enough values and one that is a
// value short.
INSTANTIATE_TEST_SUITE_P(
    Settings, ReaderState,
    testing::Values(
        StateRow{"Jikukaku", {u"hk 12.5"}, [](const TCadData& d) { EXPECT_EQ(d.Jikukaku, 12.5); }},
        StateRow{"JikukakuNeedsValue", {u"hk"}, [](const TCadData& d) { EXPECT_EQ(d.Jikukaku, 0.0); }},
        StateRow{"LayerGroupScales",
                 {u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16"},
                 [](const TCadData& d) {
                   // Group 0 takes the first number and group 15 the last, so the scale is the
                   // group's number plus one.
                   for (int g = 0; g < 16; ++g) EXPECT_EQ(d.LGrpScale[g], g + 1.0) << g;
                 }},
        StateRow{"FifteenScalesIgnored",
                 {u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"},
                 [](const TCadData& d) {
                   // One value is missing, so even the fifteen that are present are not used and
                   // the default 1 stays.
                   for (int g = 0; g < 16; ++g) EXPECT_EQ(d.LGrpScale[g], 1.0) << g;
                 }},
        StateRow{"SheetSize",
                 {u"hzs 841 594"},
                 [](const TCadData& d) {
                   EXPECT_EQ(d.ZumenXsize, 841.0);
                   EXPECT_EQ(d.ZumenYsize, 594.0);
                 }},
        StateRow{"StyleTables",
                 {u"hcw 1 2 3 4 5 6 7 8 9 10", u"hch 11 12 13 14 15 16 17 18 19 20",
                  u"hcd 0.5 0 0 0 0 0 0 0 0 1.5",
                  u"hcc      1      1      2      2      3      3      4      4      5      2"},
                 [](const TCadData& d) {
                   // The record pads its numbers with several blanks. A run of blanks separates
                   // two fields once; otherwise the colours would be shifted or read as 0.
                   const int colours[] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 2};
                   // The styles are numbered from 1, so the record's first value goes to entry 1.
                   // The colours array starts at 0, hence the k - 1.
                   for (int k = 1; k <= 10; ++k) {
                     EXPECT_EQ(d.Mojisyu[k].MjsW, k) << k;
                     EXPECT_EQ(d.Mojisyu[k].MjsH, k + 10) << k;
                     EXPECT_EQ(d.Mojisyu[k].MjsC, colours[k - 1]) << k;
                   }
                   EXPECT_EQ(d.Mojisyu[1].MjsD, 0.5);
                   EXPECT_EQ(d.Mojisyu[10].MjsD, 1.5);
                 }},
        StateRow{"NineStyleValuesIgnored",
                 {u"hcw 1 2 3 4 5 6 7 8 9", u"hcc 1 2 3 4 5 6 7 8 9"},
                 [](const TCadData& d) {
                   // These are the default width and colour of style 1. Had the short records been
                   // used, both would be 1.
                   EXPECT_EQ(d.Mojisyu[1].MjsW, 3.0);
                   EXPECT_EQ(d.Mojisyu[1].MjsC, 2);
                 }},
        StateRow{"Zusun", {u"bz"}, [](const TCadData& d) { EXPECT_TRUE(d.Zusun); }},
        StateRow{"Area",
                 {u"hn -1 -2 3.5 4"},
                 [](const TCadData& d) {
                   EXPECT_EQ(d.AreaX1, -1.0);
                   EXPECT_EQ(d.AreaY1, -2.0);
                   EXPECT_EQ(d.AreaX2, 3.5);
                   EXPECT_EQ(d.AreaY2, 4.0);
                 }},
        StateRow{"RgbFromFirstEntry",
                 {u"hrgb 1 2 3 4 5 6 7 8"},
                 [](const TCadData& d) {
                   // The first number goes to entry 1, and entry 0 is not touched. Entry 9 shows
                   // that nothing is written past the eight numbers given.
                   EXPECT_EQ(d.RGB[0], 0);
                   for (int k = 1; k <= 8; ++k) EXPECT_EQ(d.RGB[k], k);
                   EXPECT_EQ(d.RGB[9], 0);
                 }},
        StateRow{
            "RgbOfSevenIgnored", {u"hrgb 1 2 3 4 5 6 7"}, [](const TCadData& d) { EXPECT_EQ(d.RGB[1], 0); }},
        StateRow{"RgbBeyondTableDropped",
                 {kLongRgb},
                 [](const TCadData& d) {
                   // The numbers that fit are still stored when the record is too long; only the
                   // surplus is dropped.
                   EXPECT_EQ(d.RGB[0], 0);
                   EXPECT_EQ(d.RGB[356], 356);
                 }},
        StateRow{"FileWithBlanks",
                 {u"file=C:\\My Drawings\\a  b.cad"},
                 [](const TCadData& d) { EXPECT_EQ(d.ZumenFile, u"C:\\My Drawings\\a  b.cad"); }},
        StateRow{"FileWithQuote",
                 {u"file=C:\\a\"b c.cad"},
                 [](const TCadData& d) { EXPECT_EQ(d.ZumenFile, u"C:\\a\"b c.cad"); }},
        StateRow{"FileKeepsFieldAfterFirstFive",
                 {u"xfile=a"},
                 [](const TCadData& d) { EXPECT_EQ(d.ZumenFile, u"=a"); }},
        StateRow{"LayerGroupName",
                 {u"lg3", u"lgn\u57FA\u672C   \u56F3\u9762 2"},
                 [](const TCadData& d) {
                   // The name is put together again from its fields, so the three blanks between
                   // the words become one. A file name is different: it is taken from the line
                   // itself and keeps its double blanks.
                   EXPECT_EQ(d.LGrpName[3], u"\u57FA\u672C \u56F3\u9762 2");
                   EXPECT_EQ(d.LGrpName[0], u"");
                 }},
        StateRow{"LayerName",
                 {u"lg2", u"lyf", u"lyn\u58C1"},
                 [](const TCadData& d) { EXPECT_EQ(d.LayName[2 * 16 + 15], u"\u58C1"); }},
        StateRow{"LongNameStopsAtFieldLimit",
                 {kLongName},
                 [](const TCadData& d) { EXPECT_EQ(d.LGrpName[0].size(), 1u + 2u * (kMaxFields - 1)); }}),
    StateName);

// The first record of an attribute is the host's current value and goes to the Cur field; it and
// the later ones set the working w_ value, which entities take. A flag for each attribute tells
// whether the first record is still to come. With lc3 and then lc5 the current colour is 3 and the
// line gets 5.
INSTANTIATE_TEST_SUITE_P(
    Attributes, ReaderState,
    testing::Values(StateRow{"FirstColourIsHostCurrent",
                             {u"lc3", u"lc5", u"0 0 1 1"},
                             [](const TCadData& d) {
                               EXPECT_EQ(d.CurCol, 3);
                               EXPECT_EQ(d.w_Col, 5);
                               // The first lc record cleared the flag, which is why lc5 could not
                               // replace the current colour.
                               EXPECT_FALSE(d.w_FlgCol);
                               EXPECT_EQ(d.EntLine[0].att.Col, 5);
                             }},
                    StateRow{"FirstLayerIsHostCurrent",
                             {u"lg1", u"ly1", u"lg2", u"ly3"},
                             [](const TCadData& d) {
                               // Group and layer each have a flag of their own, so lg1 and ly1
                               // both count as first records even though one follows the other.
                               EXPECT_EQ(d.CurLGrp, 1);
                               EXPECT_EQ(d.CurLay, 1);
                               EXPECT_EQ(d.w_LGrp, 2);
                               EXPECT_EQ(d.w_Lay, 3);
                             }},
                    StateRow{"NoRecordsKeepDefaults",
                             {u"hq"},
                             [](const TCadData& d) {
                               // Without any attribute record the current values are those of a
                               // fresh store, and the flags still wait for their first record.
                               EXPECT_EQ(d.CurCol, 1);
                               EXPECT_EQ(d.CurLtp, 1);
                               EXPECT_EQ(d.CurMjs, 1);
                               EXPECT_TRUE(d.w_FlgLGrp && d.w_FlgLay && d.w_FlgCol && d.w_FlgLtp &&
                                           d.w_FlgWid && d.w_FlgMjs);
                               EXPECT_EQ(d.CurFont, u"");
                               EXPECT_FALSE(d.WidF);
                             }},
                    StateRow{"LayerStates",
                             {u"lg3 7", u"lya 9"},
                             [](const TCadData& d) {
                               // The digit after lg selects the group and the second field is that
                               // group's state.
                               EXPECT_EQ(d.LGrpStat[3], 7);
                               // The a is hexadecimal for layer 10, and the group is the 3
                               // selected just before: index 3 * 16 + 10 = 58. The order of the
                               // records matters, as the layer is looked up in the group then in
                               // force.
                               EXPECT_EQ(d.LayStat[3 * 16 + 10], 9);
                             }},
                    StateRow{"SolidColourWithCode10",
                             {u"lc10 255"},
                             [](const TCadData& d) {
                               // Only code 10 reads a second field, as the colour value for
                               // solids. The two rows that follow show the limits: lc10 alone
                               // keeps the earlier value, and lc5 255 does not set one.
                               EXPECT_EQ(d.w_Col, 10);
                               EXPECT_EQ(d.w_SlCol, 255);
                             }},
                    StateRow{"Code10AloneKeepsSolidColour",
                             {u"lc10 255", u"lc10"},
                             [](const TCadData& d) { EXPECT_EQ(d.w_SlCol, 255); }},
                    StateRow{"OtherCodeIgnoresSecondField",
                             {u"lc5 255"},
                             [](const TCadData& d) { EXPECT_EQ(d.w_SlCol, 0); }},
                    StateRow{"LineTypeAndWidth",
                             {u"lt33", u"lw4", u"lt2", u"lw1"},
                             [](const TCadData& d) {
                               EXPECT_EQ(d.CurLtp, 33);
                               EXPECT_EQ(d.CurWid, 4);
                               EXPECT_EQ(d.w_Ltp, 2);
                               EXPECT_EQ(d.w_Wid, 1);
                               // Any lw record sets this, whatever its width. Without one it stays
                               // false, as the row without records shows.
                               EXPECT_TRUE(d.WidF);
                             }},
                    StateRow{"FontFirstNonEmptyIsHostCurrent",
                             {u"cn$", u"cn\"$<\uFF2D\uFF33 \u660E\u671D>", u"cn$Arial"},
                             [](const TCadData& d) {
                               // The empty cn$ does not count as the first font, so the current
                               // one comes from the second record. A quote before the $ is
                               // accepted and does not become part of the name.
                               EXPECT_EQ(d.CurFont, u"<\uFF2D\uFF33 \u660E\u671D>");
                               EXPECT_EQ(d.w_Font, u"Arial");
                             }},
                    StateRow{"FontRecordAsHostWritesIt",
                             {u"cn\"$<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>"},
                             [](const TCadData& d) { EXPECT_EQ(d.CurFont, kDefaultFont); }},
                    StateRow{"FreeStyleFirst",
                             {u"cn0 2.5 3.5 0.5 5", u"cn3"},
                             [](const TCadData& d) {
                               // A cn0 with all four values describes a free style: width, height,
                               // spacing and colour. As the first style record it sets these as
                               // the current values too.
                               EXPECT_EQ(d.CurMjs, 0);
                               EXPECT_EQ(d.CurMjsW, 2.5);
                               EXPECT_EQ(d.CurMjsH, 3.5);
                               EXPECT_EQ(d.CurMjsD, 0.5);
                               EXPECT_EQ(d.CurMjsC, 5);
                               EXPECT_EQ(d.w_Mjs, 3);
                               // cn3 changes only the style's number. The free sizes stay as they
                               // were, ready for a later cn0 without values.
                               EXPECT_EQ(d.w_MjsW, 2.5);
                             }},
                    StateRow{"NumberedStyleFirst",
                             {u"cn3", u"cn0 1 1 1 4"},
                             [](const TCadData& d) {
                               // The numbered style came first and settled the current values,
                               // sizes included, at their defaults. The cn0 that follows reaches
                               // only the working values.
                               EXPECT_EQ(d.CurMjs, 3);
                               EXPECT_EQ(d.CurMjsW, 2.0);
                               EXPECT_EQ(d.CurMjsC, 1);
                               EXPECT_EQ(d.w_Mjs, 0);
                               EXPECT_EQ(d.w_MjsW, 1.0);
                               EXPECT_EQ(d.w_MjsC, 4);
                             }},
                    StateRow{"FreeStyleWithoutSizesKeepsThem",
                             {u"cn0 1 1"},
                             [](const TCadData& d) {
                               // Two values are too few for a free style, so only the number
                               // becomes 0 and the sizes keep their default.
                               EXPECT_EQ(d.w_Mjs, 0);
                               EXPECT_EQ(d.w_MjsW, 2.0);
                               EXPECT_EQ(d.CurMjsW, 2.0);
                             }},
                    StateRow{"PointColour", {u"pn7"}, [](const TCadData& d) { EXPECT_EQ(d.w_PtCol, 7); }},
                    StateRow{"AttrBitsAccumulateForOneEntity",
                             {u"z1", u"z3", u"z1", u"ci 0 0 1", u"0 0 1 1"},
                             [](const TCadData& d) {
                               // z1 is bit 1 and z3 bit 4, which gives 5. The bits are joined, not
                               // added, so the second z1 changes nothing.
                               EXPECT_EQ(d.EntCirc[0].att.Attr, 5);
                               // The circle used up the bits. If they were not cleared after one
                               // entity, every later one would inherit them.
                               EXPECT_EQ(d.EntLine[0].att.Attr, 0);
                             }},
                    StateRow{"AllAttrBits",
                             {u"z1", u"z2", u"z3", u"z4", u"z5", u"0 0 1 1"},
                             [](const TCadData& d) { EXPECT_EQ(d.EntLine[0].att.Attr, 31); }},
                    StateRow{"SnapshotOfEveryAttribute",
                             {u"lg3", u"ly2", u"lc103", u"lt33", u"lw4", u"z2", u"hhp5", u"0 0 1 1"},
                             [](const TCadData& d) {
                               // In order: index point 5, group 3, layer 2, colour 103, line type
                               // 33, width 4 and the bit of z2. The numbers are all different but
                               // for the two 2s, so most mix-ups would show.
                               ExpectAttr(d.EntLine[0].att, {5, 3, 2, 103, 33, 4, 2});
                             }},
                    StateRow{"ReaderLeavesOtherForceFlags",
                             {u"cc3", u"cn$x", u"pn2", u"lc10 5", u"sl 0 0 1 1"},
                             [](const TCadData& d) {
                               // Records for the text code, the font, the point colour and the
                               // solid colour leave these flags as they are, unlike the six flags
                               // of the attributes with a current value.
                               EXPECT_TRUE(d.w_FlgMbs);
                               EXPECT_TRUE(d.w_FlgFont);
                               EXPECT_TRUE(d.w_FlgPCol);
                               EXPECT_TRUE(d.w_FlgSCol);
                             }}),
    StateName);

// A dimension holds a line and a text, each with attributes of its own, beside those of the
// dimension itself. The rows show at which record each of the three sets is taken.
INSTANTIATE_TEST_SUITE_P(
    DimensionParts, ReaderState,
    testing::Values(StateRow{"IndexHasOnlyTheDimension",
                             {u"msg", u"0 0 100 0", u"cs 40 2 20 0 \"100"},
                             [](const TCadData& d) {
                               // The line and the text exist only inside the dimension. They have
                               // no index entry and are not counted among the lines.
                               EXPECT_EQ(d.EntN, 1);
                               EXPECT_EQ(d.EntLineN, 0);
                               EXPECT_EQ(d.EntNo[0].yn, kKindDim);
                               const TCadEntDim& m = d.EntDim[0];
                               // The number of the cs keyword, the same that a cs text has outside
                               // a group.
                               EXPECT_EQ(m.txt.no, 2);
                               EXPECT_EQ(m.lin.CrvNo, 0);
                               EXPECT_EQ(m.txt.x1, 40.0);
                               EXPECT_EQ(m.txt.y1, 2.0);
                               EXPECT_EQ(m.txt.x2, 20.0);
                             }},
                    StateRow{"LineAttributesCapturedWithLine",
                             {u"lc3", u"lt2", u"msg", u"0 0 1 0", u"lc5", u"lt4", u"cs 0 0 1 0 \"a"},
                             [](const TCadData& d) {
                               // The line took its attributes when its own record was read. The
                               // lc5 and lt4 after it reach only the dimension and its text; they
                               // also show that attribute records do not close the group.
                               const TCadEntDim& m = d.EntDim[0];
                               EXPECT_EQ(m.lin.att.Col, 3);
                               EXPECT_EQ(m.lin.att.Ltp, 2);
                               EXPECT_EQ(m.att.Col, 5);
                               EXPECT_EQ(m.att.Ltp, 4);
                               EXPECT_EQ(m.txt.att.Col, 2);  // style 1's colour
                               // Only the colour is replaced by the style's; the line type of the
                               // text is the one in force at the cs record.
                               EXPECT_EQ(m.txt.att.Ltp, 4);
                             }},
                    StateRow{"PerEntityStateGoesToDimensionLine",
                             {u"msg", u"z1", u"hhp4", u"0 0 1 0", u"cs 0 0 1 0 \"a"},
                             [](const TCadData& d) {
                               // The bit and the index point number go to the next entity read,
                               // which is the group's line. Nothing is left for the dimension.
                               EXPECT_EQ(d.EntDim[0].lin.att.Attr, 1);
                               EXPECT_EQ(d.EntDim[0].lin.att.IPNo, 4);
                               EXPECT_EQ(d.EntDim[0].att.Attr, 0);
                               EXPECT_EQ(d.EntDim[0].att.IPNo, 0);
                             }},
                    StateRow{"DimensionTextTakesFreeStyle",
                             {u"cn0 2.5 2.5 0 5", u"cc3", u"msg", u"0 0 1 0", u"cs 0 0 1 0 \"a"},
                             [](const TCadData& d) {
                               // The text takes the free style exactly as a text of its own would:
                               // the sizes and the colour 5 from cn0, the code from cc3 and the
                               // default font.
                               const TCadEntText& t = d.EntDim[0].txt;
                               EXPECT_EQ(t.mw, 2.5);
                               EXPECT_EQ(t.att.Col, 5);
                               EXPECT_EQ(t.cc, 3);
                               EXPECT_EQ(t.cn, 0);
                               EXPECT_EQ(t.fo, kDefaultFont);
                               // The text's colour 5 does not spread to the dimension, which keeps
                               // the default line colour.
                               EXPECT_EQ(d.EntDim[0].att.Col, 1);
                             }},
                    StateRow{"UnusedLineStaysPending",
                             {u"msg", u"0 0 1 1", u"ch 0 0 1 0 \"t"},
                             [](const TCadData& d) {
                               // The ch text closed the group without using its line. The line
                               // stays here, and a later group that has none of its own will take
                               // it.
                               EXPECT_EQ(d.EntSunLine.x2, 1.0);
                               EXPECT_EQ(d.EntSunLine.y2, 1.0);
                               EXPECT_FALSE(d.w_DimFl);
                             }}),
    StateName);

// A text takes its sizes and colour from its style, never from the lc record: styles 1 to 10 from
// the table, others from the free values. Points and solids likewise have colour sources of their
// own.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReaderState,
    testing::Values(StateRow{"NumberedStyleOverridesLineColour",
                             {u"hcw 1 2 3 4 5 6 7 8 9 10", u"hch 1 2 3.5 4 5 6 7 8 9 10",
                              u"hcd 0 0 0.5 0 0 0 0 0 0 0", u"hcc 1 2 13 4 5 6 7 8 9 10", u"lc7", u"cn3",
                              u"ch 0 0 1 0 \"t"},
                             [](const TCadData& d) {
                               // The table rows before it give style 3 the width 3, height 3.5,
                               // spacing 0.5 and colour 13. The lc7 in between has no effect on
                               // the text.
                               const TCadEntText& t = d.EntText[0];
                               EXPECT_EQ(t.cn, 3);
                               EXPECT_EQ(t.mw, 3.0);
                               EXPECT_EQ(t.mh, 3.5);
                               EXPECT_EQ(t.md, 0.5);
                               EXPECT_EQ(t.att.Col, 13);
                             }},
                    StateRow{"FreeStyle",
                             {u"lc7", u"cn0 2.5 2.5 0 5", u"ch 0 0 1 0 \"t"},
                             [](const TCadData& d) {
                               const TCadEntText& t = d.EntText[0];
                               EXPECT_EQ(t.mw, 2.5);
                               EXPECT_EQ(t.mh, 2.5);
                               EXPECT_EQ(t.md, 0.0);
                               EXPECT_EQ(t.att.Col, 5);
                             }},
                    StateRow{"StyleOutsideTableTakesFreeValues",
                             {u"cn11", u"ch 0 0 1 0 \"t"},
                             [](const TCadData& d) {
                               // There is no entry 11 in the table, so the free values apply, here
                               // still their defaults. The number itself is kept and not set to 0.
                               const TCadEntText& t = d.EntText[0];
                               EXPECT_EQ(t.cn, 11);
                               EXPECT_EQ(t.mw, 2.0);
                               EXPECT_EQ(t.att.Col, 1);
                             }},
                    StateRow{"CodeFontAndPosition",
                             {u"cc4", u"cn$<F>", u"cv 1 2 3 4 \"\u6587\u5B57 \uFF76\uFF85"},
                             [](const TCadData& d) {
                               // The text record carries only the position and the string; the
                               // code and the font come from the records before it.
                               const TCadEntText& t = d.EntText[0];
                               EXPECT_EQ(t.no, 1);
                               EXPECT_EQ(t.cc, 4);
                               EXPECT_EQ(t.fo, u"<F>");
                               EXPECT_EQ(t.st, u"\u6587\u5B57 \uFF76\uFF85");
                               EXPECT_EQ(t.x1, 1.0);
                               EXPECT_EQ(t.y1, 2.0);
                               EXPECT_EQ(t.x2, 3.0);
                               EXPECT_EQ(t.y2, 4.0);
                             }},
                    StateRow{"DefaultFont",
                             {u"ch 0 0 1 0 \"t"},
                             [](const TCadData& d) { EXPECT_EQ(d.EntText[0].fo, kDefaultFont); }},
                    StateRow{"PointsTakePointColour",
                             {u"lc4", u"pn5", u"pt 1 2", u"pt 1 2 0.5 45 3"},
                             [](const TCadData& d) {
                               // The colour is that of pn5 for the point and the mark alike; lc4
                               // is for other entities.
                               EXPECT_EQ(d.EntPnt[0].att.Col, 5);
                               EXPECT_EQ(d.EntMark[0].att.Col, 5);
                             }},
                    StateRow{"SolidsTakeSolidColour",
                             {u"lc10 65535", u"sl 0 0 1 0 1 1", u"sc 0 0 1 1 0 0 360 1"},
                             [](const TCadData& d) {
                               // The colour value is kept beside the code, and both kinds of solid
                               // take it from the same lc10 record.
                               EXPECT_EQ(d.EntSld3[0].Color, 65535);
                               EXPECT_EQ(d.EntSld3[0].att.Col, 10);
                               EXPECT_EQ(d.EntSldC[0].Color, 65535);
                             }}),
    StateName);

// ---- one-record tables

struct TextKeywordRow {
  // A complete text record, loaded alone, so no msg group is open and cs gives a text rather than
  // a dimension.
  std::u16string_view line;
  int32_t no;
};

// Prints the two letters of the keyword, which are what tells the rows apart. They are plain
// ASCII, so each fits into a char.
void PrintTo(const TextKeywordRow& row, std::ostream* os) {
  *os << std::string(row.line.begin(), row.line.begin() + 2);
}

class ReaderTextKeyword : public testing::TestWithParam<TextKeywordRow> {};

// The assertion comes first because the text is read at index 0; a keyword that was not recognised
// would leave no text there.
TEST_P(ReaderTextKeyword, GivesTextNo) {
  auto store = LoadStore({GetParam().line});
  ASSERT_EQ(store->EntTextN, 1);
  EXPECT_EQ(store->EntText[0].no, GetParam().no);
}

// The numbers are the values that are stored, so they depend on the keyword alone and not on the
// order in which records appear.
INSTANTIATE_TEST_SUITE_P(
    All, ReaderTextKeyword,
    testing::Values(TextKeywordRow{u"ch 0 0 1 0 \"t", 0}, TextKeywordRow{u"cv 0 0 1 0 \"t", 1},
                    TextKeywordRow{u"cs 0 0 1 0 \"t", 2}, TextKeywordRow{u"cr 0 0 1 0 \"t", 3},
                    TextKeywordRow{u"co 0 0 1 0 \"t", 4}, TextKeywordRow{u"cp 0 0 1 0 \"t", 5},
                    TextKeywordRow{u"ct 0 0 1 0 \"t", 6}, TextKeywordRow{u"ck 0 0 1 0 \"t", 7},
                    TextKeywordRow{u"cz 0 0 1 0 \"t", 8}, TextKeywordRow{u"c2 0 0 1 0 \"t", 9}));

// One record and the three values after it: the group, the layer and the text code. Two of them
// are expected to stay at 5, which shows that the record reached only its own.
struct DigitRow {
  const char* name;
  std::u16string_view record;
  int32_t lgrp, lay, mbs;
};

void PrintTo(const DigitRow& row, std::ostream* os) { *os << row.name; }

class ReaderDigit : public testing::TestWithParam<DigitRow> {};

// The three values are set to 5 beforehand because a missing or unusable digit gives 0. Starting
// from 0, that could not be told from a record that was ignored.
TEST_P(ReaderDigit, SelectsValue) {
  const DigitRow& row = GetParam();
  auto store = LoadStore({u"lg5", u"ly5", u"cc5", row.record});
  EXPECT_EQ(store->w_LGrp, row.lgrp);
  EXPECT_EQ(store->w_Lay, row.lay);
  EXPECT_EQ(store->w_Mbs, row.mbs);
}

// Only the one character after the keyword counts: lg12 selects group 1, and cc12 code 1. Groups
// and layers take a hexadecimal digit of either case, while a text code ends at 8, so cc9 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReaderDigit,
    testing::Values(DigitRow{"UpperHexGroup", u"lgA", 10, 5, 5}, DigitRow{"LowerHexGroup", u"lga", 10, 5, 5},
                    DigitRow{"LastGroup", u"lgf", 15, 5, 5}, DigitRow{"GroupWithoutDigit", u"lg", 0, 5, 5},
                    DigitRow{"GroupNotHex", u"lgG", 0, 5, 5},
                    DigitRow{"GroupOnlyFirstDigit", u"lg12", 1, 5, 5}, DigitRow{"Layer", u"lyb", 5, 11, 5},
                    DigitRow{"LayerNotHex", u"ly-", 5, 0, 5}, DigitRow{"TextCode", u"cc8", 5, 5, 8},
                    DigitRow{"TextCodeTooLarge", u"cc9", 5, 5, 0},
                    DigitRow{"TextCodeWithoutDigit", u"cc", 5, 5, 0},
                    DigitRow{"TextCodeOnlyFirstDigit", u"cc12", 5, 5, 1}),
    [](const testing::TestParamInfo<DigitRow>& info) { return std::string(info.param.name); });

// ---- curve closing, record by record

class ReaderCurveCloser : public testing::TestWithParam<std::u16string_view> {};

// Puts the record between two lines after a pl. The first line has curve number 1; the second has
// 0 only if the record has ended the curve.
TEST_P(ReaderCurveCloser, ClosesCurve) {
  auto store = LoadStore({u"pl", u"0 0 1 0", GetParam(), u"1 0 1 1"});
  // None of these records is itself a line, so exactly two are expected and the fixed indexes
  // below are valid.
  ASSERT_EQ(store->EntLineN, 2);
  EXPECT_EQ(store->EntLine[0].CrvNo, 1);
  EXPECT_EQ(store->EntLine[1].CrvNo, 0);
}

// They end the curve even when the value does not change: lc1 repeats the colour a fresh store
// already has.
INSTANTIATE_TEST_SUITE_P(AttributeRecords, ReaderCurveCloser,
                         testing::Values(u"lg1", u"ly1", u"lc1", u"lt1", u"lw1", u"cn$x", u"cn1", u"cc1",
                                         u"pn1", u"#"));
// Each entity kind other than a line ends the curve, in each of its forms where the number of
// fields decides.
INSTANTIATE_TEST_SUITE_P(Entities, ReaderCurveCloser,
                         testing::Values(u"pt 0 0", u"pt 0 0 1 0 2", u"BL 0 0 b", u"sl 0 0 1 1", u"ci 0 0 1",
                                         u"ci 0 0 1 0 90 1 0", u"ch 0 0 1 0 \"t", u"sc 0 0 1 1 0 0 360 0",
                                         u"se 0 0 1 1 0 0 360 0", u"so 0 0 2 1 0 0 360 1",
                                         u"sg 0 0 2 1 0 0 360 1"));

// Records that leave an open curve open: the z bits, names, index points,
// drawing settings, and a record whose field count fits none of its forms
// (then a line record when it has four fields, which joins the curve).
class ReaderCurveGoesOn : public testing::TestWithParam<std::u16string_view> {};

// The counterpart of the test above: the line after the record must still belong to curve 1.
TEST_P(ReaderCurveGoesOn, KeepsTheCurveOpen) {
  auto store = LoadStore({u"pl", u"0 0 1 0", GetParam(), u"1 0 1 1"});
  // Two or three lines: a record such as pt 0 0 1 has four fields and fits no form of its own, so
  // it is read as a line. The loop checks that one too.
  ASSERT_GE(store->EntLineN, 2);
  for (int32_t i = 0; i < store->EntLineN; ++i) EXPECT_EQ(store->EntLine[i].CrvNo, 1) << "line " << i;
}

// The last ones are short forms of records that would end the curve if they were complete. What
// counts is whether the record is accepted, not its keyword.
INSTANTIATE_TEST_SUITE_P(Records, ReaderCurveGoesOn,
                         testing::Values(u"z1", u"z5", u"lgnname", u"lynname", u"hp1 1 2", u"hhp3", u"hk 1",
                                         u"hn 0 0 1 1", u"ci 0 0", u"pt 0 0 1", u"sl 0 0 1", u"BL 0 0",
                                         u"ch 0 0 1 0"));

// ---- index points

struct IndexPointRow {
  // A case of one hp record, with the table entry it must fill or the fact that it fills none.
  const char* name;
  std::u16string_view line;
  int32_t num;  // 0: nothing set
  double x, y;
  // The state given by what follows the number: 0 for nothing, 1 for a dash, 2 for ln, 3 for ci
  // and 4 for ch.
  int32_t sta;
};

void PrintTo(const IndexPointRow& row, std::ostream* os) { *os << row.name; }

class ReaderIndexPoint : public testing::TestWithParam<IndexPointRow> {};

// Counts the set entries over the whole table, so a record that wrote to a second place or to a
// wrong one is found as well.
TEST_P(ReaderIndexPoint, Sets) {
  const IndexPointRow& row = GetParam();
  auto store = LoadStore({row.line});
  int32_t set = 0;
  for (int k = 0; k < 100; ++k) set += store->IPoints[k].flg ? 1 : 0;
  // A rejected record must leave neither an entry nor a count. The return is needed because the
  // checks below would look at entry 0 as if it had been set.
  if (row.num == 0) {
    EXPECT_EQ(set, 0);
    EXPECT_EQ(store->IPointN, 0);
    return;
  }
  EXPECT_EQ(set, 1);
  EXPECT_EQ(store->IPointN, 1);
  const TCadIndPoint& p = store->IPoints[row.num];
  EXPECT_TRUE(p.flg);
  EXPECT_EQ(p.x, row.x);
  EXPECT_EQ(p.y, row.y);
  EXPECT_EQ(p.sta, row.sta);
  // Index points have a table of their own and take no place in the entity index.
  EXPECT_EQ(store->EntN, 0);
}

// Numbers from 1 to 99 are accepted, and both coordinates have to be there. In hp-1 the dash comes
// where the number should be, so there is no number; in hp1- it follows the number and is the
// state.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReaderIndexPoint,
    testing::Values(
        IndexPointRow{"Plain", u"hp2 1 2", 2, 1, 2, 0},
        IndexPointRow{"Dash", u"hp1-  45508.92 81199.03", 1, 45508.92, 81199.03, 1},
        IndexPointRow{"Ln", u"hp4ln 1 2", 4, 1, 2, 2}, IndexPointRow{"Ci", u"hp3ci 1.5 2", 3, 1.5, 2, 3},
        IndexPointRow{"Ch", u"hp5ch 1 2", 5, 1, 2, 4}, IndexPointRow{"TwoDigits", u"hp12- 1 2", 12, 1, 2, 1},
        IndexPointRow{"Last", u"hp99 1 2", 99, 1, 2, 0},
        IndexPointRow{"ExtraFieldsIgnored", u"hp7 1 2 3 4", 7, 1, 2, 0},
        IndexPointRow{"Zero", u"hp0 1 2", 0, 0, 0, 0}, IndexPointRow{"Hundred", u"hp100 1 2", 0, 0, 0, 0},
        IndexPointRow{"Negative", u"hp-1 1 2", 0, 0, 0, 0}, IndexPointRow{"NoNumber", u"hp 1 2", 0, 0, 0, 0},
        IndexPointRow{"MissingY", u"hp7 1", 0, 0, 0, 0}),
    [](const testing::TestParamInfo<IndexPointRow>& info) { return std::string(info.param.name); });

// The count is of accepted records, not of different points: hp1 comes twice and counts 2, while
// its second position replaces the first. The hp0 is rejected and not counted.
TEST(ReaderIndexPoint, CountsEveryAcceptedRecord) {
  auto store = LoadStore({u"hp1 1 1", u"hp1 2 2", u"hp0 3 3"});
  EXPECT_EQ(store->IPointN, 2);
  EXPECT_EQ(store->IPoints[1].x, 2.0);
}

// A case of one hhp record and the index point number the next entity gets from it.
struct IndexNoRow {
  const char* name;
  std::u16string_view record;
  int32_t ipno;
};

void PrintTo(const IndexNoRow& row, std::ostream* os) { *os << row.name; }

class ReaderIndexNo : public testing::TestWithParam<IndexNoRow> {};

// Two lines follow the record. The first gets the number and the second has 0 again, so the number
// cannot spread to entities that were not marked.
TEST_P(ReaderIndexNo, GoesToNextEntityOnly) {
  auto store = LoadStore({GetParam().record, u"0 0 1 1", u"0 0 2 2"});
  ASSERT_EQ(store->EntLineN, 2);
  EXPECT_EQ(store->EntLine[0].att.IPNo, GetParam().ipno);
  EXPECT_EQ(store->EntLine[1].att.IPNo, 0);
}

// The digits are read up to the first other character, so the ln, ci or ch after them is ignored.
// Without digits the number is 0, the same as for an entity without an index point.
INSTANTIATE_TEST_SUITE_P(Rows, ReaderIndexNo,
                         testing::Values(IndexNoRow{"Ci", u"hhp7ci", 7}, IndexNoRow{"Plain", u"hhp12", 12},
                                         IndexNoRow{"Ln", u"hhp3ln", 3}, IndexNoRow{"Ch", u"hhp5ch", 5},
                                         IndexNoRow{"NoNumber", u"hhp", 0},
                                         IndexNoRow{"NotANumber", u"hhpx", 0}),
                         [](const testing::TestParamInfo<IndexNoRow>& info) {
                           return std::string(info.param.name);
                         });

// ---- the store as a whole

TEST(Reader, AppendsToWhatTheStoreHolds) {
  // The file is read twice into one store. Reading does not clear what is there: the second line
  // is added behind the first, and counts and index go on from where they were.
  TempFile file(EncodeLines({u"lc3", u"0 0 1 1"}));
  TCadData store;
  ASSERT_TRUE(store.OpenTempFile(file.Path16()));
  ASSERT_TRUE(store.OpenTempFile(file.Path16()));
  EXPECT_EQ(store.EntLineN, 2);
  EXPECT_EQ(store.EntN, 2);
  // Both readings begin with lc3, so the current colour is 3 whether or not the second one starts
  // its parse state afresh.
  EXPECT_EQ(store.CurCol, 3);
  ExpectStoreInvariant(store);
}

// Enough entities to make the arrays grow several times while two kinds alternate in the index. An
// entry lost or moved while growing would show in the last elements or in the invariant.
TEST(Reader, ThousandsOfEntitiesKeepTheirPositions) {
  // Owns the generated lines. The views are made only after the loop, since a growing vector can
  // move its strings and leave earlier views pointing at freed memory.
  std::vector<std::u16string> text;
  for (int i = 0; i < 2500; ++i) {
    text.push_back(Utf8ToUtf16(std::to_string(i) + " 0 0 0"));
    if (i % 3 == 0) text.push_back(Utf8ToUtf16("ci 0 0 " + std::to_string(i)));
  }
  std::vector<std::u16string_view> lines(text.begin(), text.end());
  auto store = LoadStore(lines);
  ASSERT_EQ(store->EntLineN, 2500);
  // A circle follows each i that 3 divides, from 0 to 2499: 2499 / 3 + 1 = 834.
  ASSERT_EQ(store->EntCircN, 834);
  // The arrays grow by steps of 1000: the 2500 lines need 3000 places, and the 2500 + 834 = 3334
  // index entries need 4000.
  EXPECT_EQ(store->EntLine.Capacity(), 3000);
  EXPECT_EQ(store->EntNo.Capacity(), 4000);
  EXPECT_EQ(store->EntLine[2499].x1, 2499.0);
  // The last circle was written at i = 833 * 3 = 2499 and has that number as its radius.
  EXPECT_EQ(store->EntCirc[833].cr, 2499.0);
  ExpectStoreInvariant(*store);
}

}  // namespace
