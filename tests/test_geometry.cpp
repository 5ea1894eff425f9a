// Entity geometry (exchange/CadGeometry.h): the named fields read from each
// kind's record, the sweep of arcs and circular solids, and the boxes of
// every kind against boxes worked out by hand, then of a whole selection.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "StoreFixture.h"
#include "exchange/CadGeometry.h"

namespace {

// Half extent of the arcs that start or end at 45 degrees: 2 * cos 45 = sqrt(2), the edge at x in
// ArcTopOnly.
constexpr double kR2 = 1.4142135623730951;  // sqrt(2)
// The ring band row needs it at 30 degrees on the outer radius 4: 4 * cos 30 = 2 * sqrt(3).
constexpr double kR3 = 1.7320508075688772;  // sqrt(3)

struct BoxRow {
  const char* name;
  // Must add up to exactly one entity: a dimension takes three records (msg, its line, its cs
  // text), and the test stops if the store counts anything but 1.
  std::vector<std::u16string_view> records;  // one entity, with the records it needs before it
  // Worked out from the record by hand, not copied from a run. TextDirectionNotPoint: direction
  // (3, 4) has length 5, so one character of width 1 ends at (0.6, 0.8); height 3 across adds
  // (-2.4, 1.8), giving -2.4 to 0.6 and 0 to 2.6.
  TCadBox box;                               // minX, minY, maxX, maxY
};

// googletest finds this by argument-dependent lookup, so it must stay in BoxRow's namespace; a
// failing row is then printed by its name.
void PrintTo(const BoxRow& row, std::ostream* os) { *os << row.name; }

class GeometryBounds : public testing::TestWithParam<BoxRow> {};

TEST_P(GeometryBounds, EntityBoxIsTheHandWorkedOne) {
  const BoxRow& row = GetParam();
  // Text sizes: width 2 (a half-width character 1), height 3, spacing 0.5.
  std::vector<std::u16string_view> lines = {u"hq", u"cn0 2 3 0.5 1"};
  // The row's records go after the cn0 line, so its texts are measured with those sizes: "AB" is 1
  // + 0.5 + 1 = 2.5 wide, "日本" 2 + 0.5 + 2 = 4.5.
  lines.insert(lines.end(), row.records.begin(), row.records.end());
  // UTF-8 can hold every character of the rows, the surrogate pair U+20B9F included, whatever the
  // machine's code page.
  const auto store = LoadStore(lines, FixtureEncoding::Utf8Bom);
  // Fatal, because entity 0 is asked for next.
  ASSERT_EQ(store->EntN, 1);
  const TCadBox box = EntityBounds(*store, 0);
  ASSERT_FALSE(box.Empty());
  // Tilted and 45-degree rows go through sines and square roots, so the edges are compared with a
  // tolerance, not bit for bit.
  EXPECT_NEAR(box.minX, row.box.minX, 1e-9);
  EXPECT_NEAR(box.minY, row.box.minY, 1e-9);
  EXPECT_NEAR(box.maxX, row.box.maxX, 1e-9);
  EXPECT_NEAR(box.maxY, row.box.maxY, 1e-9);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(EveryKind, GeometryBounds, testing::Values(
    BoxRow{"Line",                  {u" 1 2 -3 4"},                  {-3, 2, 1, 4}},
    BoxRow{"Circle",                {u"ci 10 20 5"},                 {5, 15, 15, 25}},
    BoxRow{"CircleNegativeRadius",  {u"ci 0 0 -5"},                  {-5, -5, 5, 5}},
    // Arcs run counter-clockwise from sa to ea.
    BoxRow{"ArcQuarter",            {u"ci 0 0 2 0 90 1 0"},          {0, 0, 2, 2}},
    BoxRow{"ArcOverZero",           {u"ci 0 0 1 270 90 1 0"},        {0, -1, 1, 1}},
    BoxRow{"ArcReversedIsLong",     {u"ci 0 0 1 90 0 1 0"},          {-1, -1, 1, 1}},
    BoxRow{"ArcTopOnly",            {u"ci 0 0 2 45 135 1 0"},        {-kR2, kR2, kR2, 2}},
    BoxRow{"ArcEqualAnglesWhole",   {u"ci 3 0 1 30 30 1 0"},         {2, -1, 4, 1}},
    // he flattens the second axis, ka tilts the first; the angles are the ellipse's own.
    BoxRow{"EllipseHalf",           {u"ci 0 0 2 0 180 0.5 0"},       {-2, 0, 2, 1}},
    BoxRow{"EllipseTilted90",       {u"ci 0 0 4 0 360 0.5 90"},      {-2, -4, 2, 4}},
    BoxRow{"EllipseTilted45",       {u"ci 0 0 2 0 0 0.5 45"},
                                    {-std::sqrt(2.5), -std::sqrt(2.5), std::sqrt(2.5), std::sqrt(2.5)}},
    BoxRow{"EllipseTiltedQuarter",  {u"ci 0 0 2 0 90 0.5 90"},       {-1, 0, 0, 2}},
    BoxRow{"EllipseNegativeRatio",  {u"ci 0 0 2 0 90 -0.5 0"},       {0, -1, 2, 0}},
    // Texts: along the direction, half-width characters half as wide, height across.
    BoxRow{"TextHalfWidth",         {u"ch 10 20 1 0 \"AB"},           {10, 20, 12.5, 23}},
    BoxRow{"TextFullWidthUpwards",  {u"ch 10 20 0 1 \"日本"},         {7, 20, 10, 24.5}},
    BoxRow{"TextDirectionNotPoint", {u"ch 0 0 3 4 \"A"},              {-2.4, 0, 0.6, 2.6}},
    BoxRow{"TextSurrogatePair",     {u"cv 0 0 1 0 \"\U00020B9F"},     {0, 0, 2, 3}},
    BoxRow{"Point",                 {u"pt 3 4"},                     {3, 4, 3, 4}},
    BoxRow{"Mark",                  {u"pt 3 4 2 45 3"},              {3, 4, 3, 4}},
    BoxRow{"Dimension",             {u"msg", u" 0 0 10 0", u"cs 5 1 1 0 \"10"},  {0, 0, 10, 4}},
    // A blank dimension text shows the length: "5", one half-width character.
    BoxRow{"DimensionShowsLength",  {u"msg", u" 0 0 3 4", u"cs 5 1 1 0 \" "},    {0, 0, 6, 4}},
    BoxRow{"BlockReference",        {u"BL 500 -5 部品A"},             {500, -5, 500, -5}},
    BoxRow{"Solid2",                {u"sl 0 0 10 5"},                {0, 0, 10, 5}},
    BoxRow{"Solid3",                {u"sl 0 0 10 0 5 8"},            {0, 0, 10, 8}},
    BoxRow{"Solid4",                {u"sl 0 0 10 0 10 5 -1 6"},      {-1, 0, 10, 6}},
    // Circular solids: he ka sa da, da the sweep from sa; a sector holds its centre.
    BoxRow{"SolidCWhole",           {u"sc 1 2 3 1 0 0 360 0"},       {-2, -1, 4, 5}},
    BoxRow{"SolidCQuarterSector",   {u"sc 0 0 2 1 0 0 90 0"},        {0, 0, 2, 2}},
    BoxRow{"SolidCSweepFromStart",  {u"sc 0 0 2 1 0 45 90 0"},       {-kR2, 0, kR2, 2}},
    BoxRow{"SolidDNegativeSweep",   {u"se 0 0 2 1 0 90 -90 100"},    {0, 0, 2, 2}},
    BoxRow{"SolidDTiltedEllipse",   {u"se 0 0 4 0.5 90 0 360 0"},    {-2, -4, 2, 4}},
    // A ring band: between the arc and the inner arc, not its centre.
    BoxRow{"SolidORingBand",        {u"so 0 0 4 1 0 30 30 2"},       {1, 1, 2 * kR3, 2 * kR3}},
    BoxRow{"SolidGWholeRing",       {u"sg 0 0 4 0.5 90 0 360 1"},    {-2, -4, 2, 4}}),
    [](const testing::TestParamInfo<BoxRow>& info) { return std::string(info.param.name); });
// clang-format on

TEST(Geometry, NamedFieldsOfTheRecordsWhoseOrderDiffers) {
  // ci gives its angles before ratio and tilt, sc and so give ratio and tilt first. The values
  // within each run of fields differ, so a swapped pair shows up as a wrong number.
  const auto store = LoadStore({u"hq", u"ci 1 2 3 10 20 0.5 30", u"sc 1 2 3 0.5 30 10 20 5",
                                u"so 1 2 3 0.5 30 10 20 1.5", u"ch 7 8 0 1 \"x"});
  ASSERT_EQ(store->EntN, 4);
  // std::get throws if the variant holds another kind, so each of these lines also checks which
  // geometry the record became.
  const auto arc = std::get<TCadArcGeometry>(GeometryAt(*store, 0));
  EXPECT_EQ(arc.centre, (TCadPoint{1, 2}));
  EXPECT_EQ(arc.radius, 3);
  EXPECT_EQ(arc.startAngle, 10);
  EXPECT_EQ(arc.endAngle, 20);
  EXPECT_EQ(arc.ratio, 0.5);
  EXPECT_EQ(arc.tilt, 30);
  const auto sector = std::get<TCadCircularSolidGeometry>(GeometryAt(*store, 1));
  EXPECT_EQ(sector.ratio, 0.5);
  EXPECT_EQ(sector.tilt, 30);
  EXPECT_EQ(sector.startAngle, 10);
  // The same 20 that is an end angle in the ci record is a sweep here: the arc covers 10 degrees,
  // the sector 20.
  EXPECT_EQ(sector.sweep, 20);
  EXPECT_EQ(sector.fillCode, 5);
  EXPECT_FALSE(sector.ring);
  const auto ring = std::get<TCadCircularSolidGeometry>(GeometryAt(*store, 2));
  EXPECT_TRUE(ring.ring);
  // The last number of so is the inner radius, where sc has its fill code in that place.
  EXPECT_EQ(ring.innerRadius, 1.5);
  const auto text = std::get<TCadTextGeometry>(GeometryAt(*store, 3));
  EXPECT_EQ(text.base, (TCadPoint{7, 8}));
  EXPECT_EQ(text.direction, (TCadPoint{0, 1}));
  EXPECT_EQ(text.Angle(), 90);
  EXPECT_EQ(text.string, u"x");
  // One past the last entity and a negative index both give the empty alternative.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(GeometryAt(*store, 4)));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(GeometryAt(*store, -1)));
}

TEST(Geometry, ArcSweepRunsCounterClockwiseWithinOneTurn) {
  struct Row {
    double start, end, sweep;
  };
  // The result lies above 0 and up to 360. 270 to 90 is -180, plus a turn 180; 10 to 380 is 370,
  // less a turn 10; a difference of 0 or of whole turns, such as 10 to 730, is a full 360.
  for (const Row& r : {Row{0, 90, 90}, Row{270, 90, 180}, Row{90, 0, 270}, Row{0, 0, 360}, Row{0, 360, 360},
                       Row{-90, 90, 180}, Row{10, 730, 360}, Row{10, 380, 10}}) {
    EXPECT_EQ(ArcSweep(r.start, r.end), r.sweep) << r.start << " " << r.end;
  }
  // An angle that is not a number counts as a whole turn, so no NaN reaches the sweep.
  EXPECT_EQ(ArcSweep(0, std::nan("")), 360);
}

TEST(Geometry, QuarterArcEndsExactlyOnItsAxes) {
  // Centre (5, 5), radius 2, ratio 1 and no tilt: the start lies 2 to the right of the centre, the
  // end 2 above it.
  const TCadEllipseArc arc{{5, 5}, 2, 1, 0, 0, 90};
  EXPECT_EQ(arc.Start(), (TCadPoint{7, 5}));
  EXPECT_EQ(arc.End(), (TCadPoint{5, 7}));
}

TEST(Geometry, DimensionShowsItsLengthForABlankText) {
  // The text is one full-width space, which counts as blank too. The length shown is sqrt(0.01 +
  // 0.04) = 0.22360679775, cut to ten decimals.
  const auto store = LoadStore({u"hq", u"msg", u" 0 0 0.1 0.2", u"cs 0 0 1 0 \"　"});
  const auto dim = std::get<TCadDimGeometry>(GeometryAt(*store, 0));
  EXPECT_TRUE(dim.showsLength);
  EXPECT_EQ(dim.ShownText(), u"0.2236067977");
}

TEST(Geometry, BoxesLeaveOutWhatIsNotFinite) {
  TCadBox box;
  EXPECT_TRUE(box.Empty());
  EXPECT_EQ(box.Width(), 0);
  // One bad coordinate drops the whole point: had the finite y = 1 been kept, minY would be 1
  // instead of 2 below.
  box.Add(TCadPoint{std::nan(""), 1});
  box.Add(TCadPoint{1, HUGE_VAL});
  EXPECT_TRUE(box.Empty());
  box.Add(TCadPoint{1, 2});
  // A box around a single point has no width but is not empty, so Width() == 0 cannot stand in for
  // Empty().
  EXPECT_FALSE(box.Empty());
  EXPECT_EQ(box, (TCadBox{1, 2, 1, 2}));
  // Adding an empty box must change nothing, so that boxes can be joined without testing each one
  // first.
  box.Add(TCadBox{});
  EXPECT_EQ(box, (TCadBox{1, 2, 1, 2}));
}

TEST(Geometry, SelectionBoxHoldsEveryEntityOrOnlyTheWrittenOnes) {
  EXPECT_TRUE(SelectionBounds(TCadData{}).Empty());
  // The block reference sets the lower left corner and the circle of radius 0 the upper right. The
  // written box has neither: its 10 comes from the line and its 70 from the point.
  const auto store = LoadStore({u"hq", u" 0 0 10 5", u"ci 100 100 0", u"BL -50 -60 部品", u"pt 3 70"});
  EXPECT_EQ(SelectionBounds(*store), (TCadBox{-50, -60, 100, 100}));
  EXPECT_EQ(SelectionBounds(*store, TCadBoundsOf::Written), (TCadBox{0, 0, 10, 70}));
}

}  // namespace
