// The preview of the converted selection: the scene's styles (the pass's
// mapping, rows, what stays SXF, what is lost), the painter's primitives for
// every kind on a recording canvas (geometry and pen), the focused row, the
// lost marks, the view's fit and zoom, and the raster's pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "app/PreviewPainter.h"
#include "conversion/LineStyles.h"
#include "conversion/PreviewScene.h"
#include "platform/ui/Png.h"
#include "platform/ui/Raster.h"
#include "platform/ui/RecordingCanvas.h"

namespace {

using Op = ui::RecordedPrimitive::Op;
using ui::PointF;

// ---- the scene

// What a sink was handed: the call and the style.
struct Handed {
  // The name of the sink's method that was called, such as "Circle", which the tests compare with
  // the call they expect for the record.
  std::string call;
  // A copy, so the tests can still read the item after DrawScene has returned and its reference is
  // gone.
  PreviewItem item;
  // Filled for a Dimension call only; for the other calls it keeps its default values.
  PreviewStyle textStyle;  // a dimension's text
};

// A sink that draws nothing and notes what DrawScene hands it. Each method goes through Add, so
// handed keeps the calls in the order they came. The geometry is dropped but for a few values,
// which have one field each and therefore hold those of the latest call of their kind.
class RecordingSink final : public PreviewSink {
 public:
  void Line(const PreviewItem& i, const TCadLineGeometry&) override { Add("Line", i); }
  void Circle(const PreviewItem& i, const TCadCircleGeometry&) override { Add("Circle", i); }
  void Arc(const PreviewItem& i, const TCadEllipseArc&) override { Add("Arc", i); }
  void Text(const PreviewItem& i, const TCadTextGeometry&) override { Add("Text", i); }
  void Point(const PreviewItem& i, const TCadPointGeometry&) override { Add("Point", i); }
  void Mark(const PreviewItem& i, const TCadMarkGeometry& g) override {
    Add("Mark", i);
    markScale = g.scale;
  }
  // The text is styled apart from the rest of the dimension, since it can have another colour and
  // so another mapping row. Both styles end up in the same entry of handed.
  void Dimension(const PreviewItem& i, const TCadDimGeometry&, const PreviewStyle& text,
                 std::u16string_view s) override {
    // Add has to run first: it appends the entry that handed.back() then completes. The other way
    // round, the style would go to the previous item, or to no element at all when this is the
    // first call.
    Add("Dimension", i);
    handed.back().textStyle = text;
    // The view is copied into a string of the sink's own, so it can be compared after the scene
    // has been drawn.
    shown = s;
  }
  void Solid(const PreviewItem& i, std::span<const TCadPoint> c) override {
    Add("Solid", i);
    corners = c.size();
  }
  void CircularSolid(const PreviewItem& i, const TCadCircularSolidGeometry&) override {
    Add("CircularSolid", i);
  }
  void Block(const PreviewItem& i, const TCadBlockGeometry&) override { Add("Block", i); }

  std::vector<Handed> handed;
  std::u16string shown;
  std::size_t corners = 0;
  double markScale = 0;

 private:
  void Add(const char* call, const PreviewItem& i) { handed.push_back({call, i, {}}); }
};

// Loads the records as a selection whose current values are already settled. The reader takes the
// first colour and line type records as the host's current ones and later ones as the working
// values. Without the inserted lines a test's own lc103 would become the current colour as well,
// and a mapping row left at the current value would lead back to an SXF colour.
std::unique_ptr<TCadData> Selection(std::vector<std::u16string_view> records) {
  // The host's current colour and line type are 1.
  records.insert(records.begin(), {u"hq", u"lc1", u"lt1", u"pn1"});
  return LoadStore(records);
}

// Each row is one small selection that gives a single item, so the style, the mapping row and the
// drop can be read from handed[0]. Row number 0 means that no mapping row was used, as for the
// normal codes lc5 and lt2. In the rows here SXF colour No. 3 has row 3, while SXF line type No. 3
// has row 20, since line types are numbered after the colours.
TEST(PreviewScene, EveryKindTakesThePassesColourLineTypeAndRows) {
  struct Row {
    const char* name;
    std::vector<std::u16string_view> records;
    const char* call;
    // Line type 0 stands for a kind that has none: the lt33 before the text and the point leaves
    // no trace in their items.
    int32_t colour, lineType;  // codes written with the reset positions
    int colourRow, lineTypeRow;
    TCadDrop drop;
  };
  // Reset positions: SXF colour No. 2 -> 8, 3 -> 3, 4 -> 6, 8 -> 2, USER -> 2;
  // SXF line type No. 3 -> 3, 5 -> 7, USER -> 1.
  // clang-format off
  const Row rows[] = {
      {"LineSxf",       {u"lc103", u"lt33", u" 0 0 1 0"},        "Line",   3, 3, 3, 20, TCadDrop::None},
      {"LineNormal",    {u"lc5", u"lt2", u" 0 0 1 0"},           "Line",   5, 2, 0, 0,  TCadDrop::None},
      {"CircleUserLt",  {u"lc5", u"lt25", u"ci 0 0 1"},          "Circle", 5, 1, 0, 33, TCadDrop::None},
      {"ArcUserColour", {u"lc130", u"ci 0 0 1 0 90 1 0"},       "Arc",    2, 1, 17, 0, TCadDrop::None},
      // Texts, points and marks carry a colour only.
      {"Text",          {u"lt33", u"cn0 2 2 0 103", u"ch 0 0 1 0 \"a"}, "Text", 3, 0, 3, 0, TCadDrop::None},
      {"Point",         {u"lt33", u"pn102", u"pt 1 1"},         "Point",  8, 0, 2, 0,  TCadDrop::None},
      {"Mark",          {u"pn104", u"pt 1 1 0 0 3"},            "Mark",   6, 0, 4, 0,  TCadDrop::None},
      {"Dimension",     {u"lc104", u"lt35", u"cn0 2 2 0 108", u"msg", u" 0 0 3 4", u"cs 0 0 1 0 \" "},
                        "Dimension", 6, 7, 4, 22, TCadDrop::None},
      {"SolidOwnRgb",   {u"lc10 255", u"lt33", u"sl 0 0 1 0 1 1"}, "Solid", kSolidOwnRgb, 0, 0, 0, TCadDrop::None},
      {"SolidSxf",      {u"lc102", u"sl 0 0 1 0 1 1"},          "Solid",  8, 0, 2, 0,  TCadDrop::None},
      {"SolidC",        {u"lc103", u"sc 0 0 1 1 0 0 360 0"},    "CircularSolid", 3, 0, 3, 0, TCadDrop::None},
      {"RingLost",      {u"lc103", u"so 0 0 1 1 0 0 360 2"},    "CircularSolid", 3, 0, 3, 0, TCadDrop::InnerRadius},
      {"CircleLost",    {u"lc103", u"ci 0 0 0"},                "Circle", 3, 1, 3, 0,  TCadDrop::NoRadius},
      {"Block",         {u"lc103", u"BL 0 0 b"},                "Block",  0, 0, 0, 0,  TCadDrop::BlockReference},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto store = Selection(row.records);
    RecordingSink sink;
    DrawScene(*store, ResetMapping(), sink);
    // The dimension row also gives one item, though its line and its text are separate records.
    // The assertion stops the test before handed[0] is read from an empty list.
    ASSERT_EQ(sink.handed.size(), 1u);
    const PreviewItem& item = sink.handed[0].item;
    EXPECT_EQ(sink.handed[0].call, row.call);
    EXPECT_EQ(item.style.colour, row.colour);
    EXPECT_EQ(item.style.lineType, row.lineType);
    EXPECT_EQ(item.style.colourRow, row.colourRow);
    EXPECT_EQ(item.style.lineTypeRow, row.lineTypeRow);
    EXPECT_EQ(item.drop, row.drop);
    // The reset mapping turns the SXF codes used here into normal ones, so no colour is left as
    // SXF. The case where one is left has its own test below.
    EXPECT_FALSE(item.style.colourStaysSxf);
    // A solid with its own colour has no code to look up. The 255 in lc10 255 is a colour value
    // with red in the lowest byte, which gives pure red.
    if (row.colour == kSolidOwnRgb) {
      EXPECT_EQ(item.style.rgb, PackRgb(255, 0, 0));
    } else if (row.call != std::string("Block")) {
      // A block reference is left out of this comparison, as it is handed over with colour 0 and
      // no look of its own.
      EXPECT_EQ(item.style.rgb, DrawnColour(row.colour));
      // Comparing the addresses shows that the style points at the pattern DrawnPattern gives for
      // that line type, and not merely at one of equal length or content.
      EXPECT_EQ(item.style.pattern.data(), DrawnPattern(row.lineType).data());
    }
  }
}

// Checks values that differ from what the records say. The dimension's text record holds only a
// blank, and the mark's record has 0 as its scale.
TEST(PreviewScene, DimensionTextAndMarkAreWhatTheEmittersWrite) {
  const auto store = Selection({u"cn0 2 2 0 108", u"msg", u" 0 0 3 4", u"cs 0 0 1 0 \" ", u"pt 1 1 0 0 3"});
  RecordingSink sink;
  DrawScene(*store, ResetMapping(), sink);
  ASSERT_EQ(sink.handed.size(), 2u);
  // The blank text is replaced by the measured length of the line from (0, 0) to (3, 4), the root
  // of 9 + 16, written without decimals.
  EXPECT_EQ(sink.shown, u"5");
  EXPECT_EQ(sink.handed[0].textStyle.colour, 2);  // SXF white by the reset positions
  EXPECT_EQ(sink.handed[0].textStyle.colourRow, 8);
  // The scale of 0 in the record reaches the sink as 1, so the mark is not shrunk to nothing.
  EXPECT_EQ(sink.markScale, 1);
}

// The host's current colour and line type are SXF ones: a row left at "現在…"
// writes them back, and they are drawn in their standard look.
TEST(PreviewScene, CurrentValueThatIsSxfStaysSxfInItsStandardLook) {
  // LoadStore is called directly because Selection would put lc1 and lt1 in front. Here lc105 and
  // lt35 come first and become the current values; lc102 and lt32 follow and belong to the line.
  const auto store = LoadStore({u"hq", u"lc105", u"lt35", u"lc102", u"lt32", u" 0 0 1 0"});
  RecordingSink sink;
  DrawScene(*store, SxfMapping{}, sink);
  ASSERT_EQ(sink.handed.size(), 1u);
  const PreviewStyle& s = sink.handed[0].item.style;
  // The default mapping sends the line's 102 to the current colour, which is 105 itself. The
  // result is therefore still an SXF code, and the two flags below report it.
  EXPECT_EQ(s.colour, 105);
  EXPECT_EQ(s.lineType, 35);
  EXPECT_TRUE(s.colourStaysSxf);
  EXPECT_TRUE(s.lineTypeStaysSxf);
  EXPECT_EQ(s.rgb, PackRgb(255, 255, 0));
  EXPECT_EQ(s.pattern.data(), SxfLineType(5).pattern.data());
  // The rows are those of the line's own codes, 102 and 32, not of the current values that replace
  // them. A focused row must find the items it applies to, whatever it maps them to.
  EXPECT_EQ(s.colourRow, 2);
  EXPECT_EQ(s.lineTypeRow, 19);
}

// ---- the painter

// The canvas shows the drawing's (0, 0)-(100, 100) with 10 pixels around:
// pixel x = x + 10, y = 110 - y.
PreviewView TestView() { return PreviewView::Fit(TCadBox{0, 0, 100, 100}, 120, 120, 10); }

// Paints the store on a recording canvas of the test view's size and returns the primitives in
// drawing order. The leading clear to the paper colour is checked here and removed, so the callers
// list shapes only. A focusedRow of 0 focuses nothing.
std::vector<ui::RecordedPrimitive> Paint(const TCadData& store, const SxfMapping& mapping,
                                         int focusedRow = 0) {
  ui::RecordingCanvas canvas(120, 120);
  PreviewPainter painter;
  PreviewPaintOptions options;
  options.focusedRow = focusedRow;
  painter.Paint(store, mapping, TestView(), options, canvas);
  EXPECT_FALSE(canvas.primitives.empty());
  EXPECT_EQ(canvas.primitives[0].op, Op::Clear);
  EXPECT_EQ(canvas.primitives[0].colour, kPaperRgb);
  // Index 0 of the returned list is then the first shape drawn. A store with nothing in view gives
  // an empty list.
  canvas.primitives.erase(canvas.primitives.begin());
  return canvas.primitives;
}

// A primitive as a test expects it, in canvas pixels. Only the first and last points are given,
// which is enough to fix a segment and to tell where a curve starts and ends.
struct Prim {
  Op op;
  uint32_t colour;
  float width;
  // Lengths in pixels, already scaled from the pattern's millimetres; empty means a solid line.
  std::vector<float> dashes;
  int points;  // -1: a curve (at least 4 points), only its ends are checked
  PointF first, last;
  bool closed = false;
};

// Compares the lists one by one, so the drawing order counts too. A failed assertion leaves this
// helper but not the test that called it.
void ExpectPrims(const std::vector<ui::RecordedPrimitive>& got, const std::vector<Prim>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    const ui::RecordedPrimitive& g = got[i];
    const Prim& w = want[i];
    EXPECT_EQ(g.op, w.op);
    EXPECT_EQ(g.colour, w.colour);
    // A filled polygon has no pen, so its width is not compared and the rows give 0 for it.
    if (w.op != Op::FillPolygon) {
      EXPECT_FLOAT_EQ(g.width, w.width);
    }
    // The lengths must agree before the loop below uses one index for both lists.
    ASSERT_EQ(g.dashes.size(), w.dashes.size());
    for (std::size_t k = 0; k < w.dashes.size(); ++k) EXPECT_FLOAT_EQ(g.dashes[k], w.dashes[k]);
    if (w.points >= 0) {
      EXPECT_EQ(g.points.size(), static_cast<std::size_t>(w.points));
    } else {
      EXPECT_GE(g.points.size(), 4u);
    }
    ASSERT_FALSE(g.points.empty());
    // Curve points come from floating-point trigonometry and are rounded to float, so the ends are
    // allowed a thousandth of a pixel.
    EXPECT_NEAR(g.points.front().x, w.first.x, 1e-3);
    EXPECT_NEAR(g.points.front().y, w.first.y, 1e-3);
    EXPECT_NEAR(g.points.back().x, w.last.x, 1e-3);
    EXPECT_NEAR(g.points.back().y, w.last.y, 1e-3);
    EXPECT_EQ(g.closed, w.closed);
  }
}

// The digit in a name is the colour code that is drawn so; black is code 2. An SXF code reaches
// the same colour through the mapping: lc103 is mapped to 3 and is drawn in kGreen3.
constexpr uint32_t kBlack = 0, kGreen3 = PackRgb(0, 192, 0), kOlive4 = PackRgb(192, 192, 0),
                   kMagenta5 = PackRgb(192, 0, 192), kBlue6 = PackRgb(0, 0, 255);

// One selection and the shapes it must give. The table runs without a focused row, so the pen is 1
// pixel wide and nothing is faded.
struct PaintRow {
  const char* name;
  std::vector<std::u16string_view> records;
  std::vector<Prim> prims;
};
// Found by GoogleTest through the argument's type; a failing row is then reported by its name
// instead of a dump of its bytes.
void PrintTo(const PaintRow& row, std::ostream* os) { *os << row.name; }

class PreviewPaint : public testing::TestWithParam<PaintRow> {};

TEST_P(PreviewPaint, EachKindGivesItsPrimitives) {
  const PaintRow& row = GetParam();
  const auto store = Selection(row.records);
  ExpectPrims(Paint(*store, ResetMapping()), row.prims);
}

// Patterns at 1.5 pixels per mm: line type 2 is 3, -1.5 mm; 3 is 8, -2.
const std::vector<float> kDashed2 = {4.5f, 2.25f}, kDashed3 = {12, 3};

// clang-format off
INSTANTIATE_TEST_SUITE_P(EveryKind, PreviewPaint, testing::Values(
    PaintRow{"Line", {u"lc2", u"lt2", u" 0 0 100 0"},
             {{Op::Polyline, kBlack, 1, kDashed2, 2, {10, 110}, {110, 110}}}},
    PaintRow{"LineSxfMapped", {u"lc103", u"lt33", u" 0 0 100 100"},
             {{Op::Polyline, kGreen3, 1, kDashed3, 2, {10, 110}, {110, 10}}}},
    PaintRow{"Circle", {u"lc4", u"ci 50 50 40"},
             {{Op::Polyline, kOlive4, 1, {}, -1, {100, 60}, {100, 60}}}},
    PaintRow{"ArcQuarter", {u"lc6", u"ci 50 50 40 0 90 1 0"},
             {{Op::Polyline, kBlue6, 1, {}, -1, {100, 60}, {60, 20}}}},
    PaintRow{"TextBox", {u"cn0 10 20 0 5", u"ch 20 30 1 0 \"AB"},
             {{Op::Polyline, kMagenta5, 1, {}, 4, {30, 80}, {30, 60}, true}}},
    PaintRow{"TextTooLowIsItsBaseline", {u"cn0 2 2 0 5", u"ch 20 30 1 0 \"AB"},
             {{Op::Polyline, kMagenta5, 1, {}, 2, {30, 80}, {32, 80}}}},
    PaintRow{"Point", {u"pn3", u"pt 50 50"},
             {{Op::Dot, kGreen3, 3, {}, 1, {60, 60}, {60, 60}}}},
    PaintRow{"Mark", {u"pn3", u"pt 50 50 1 0 3"},
             {{Op::Polyline, kGreen3, 1, {}, 2, {56, 60}, {64, 60}},
              {Op::Polyline, kGreen3, 1, {}, 2, {60, 56}, {60, 64}}}},
    PaintRow{"Dimension", {u"lc2", u"lt2", u"cn0 4 10 0 6", u"msg", u" 0 0 100 0", u"cs 40 5 1 0 \"100"},
             {{Op::Polyline, kBlack, 1, kDashed2, 2, {10, 110}, {110, 110}},
              {Op::Polyline, kBlack, 1, {}, 2, {7, 107}, {13, 113}},
              {Op::Polyline, kBlack, 1, {}, 2, {107, 107}, {113, 113}},
              {Op::Polyline, kBlue6, 1, {}, 4, {50, 105}, {50, 95}, true}}},
    PaintRow{"SolidOwnRgb", {u"lc10 255", u"sl 0 0 100 0 50 100"},
             {{Op::FillPolygon, PackRgb(255, 0, 0), 0, {}, 3, {10, 110}, {60, 10}}}},
    PaintRow{"SolidOfTwoCornersIsASegment", {u"lc3", u"sl 0 0 100 0"},
             {{Op::Polyline, kGreen3, 1, {}, 2, {10, 110}, {110, 110}}}},
    PaintRow{"SolidCWhole", {u"lc3", u"sc 50 50 40 1 0 0 360 0"},
             {{Op::FillPolygon, kGreen3, 0, {}, -1, {100, 60}, {100, 60}}}},
    PaintRow{"SectorEndsAtItsCentre", {u"lc3", u"se 50 50 40 1 0 0 90 0"},
             {{Op::FillPolygon, kGreen3, 0, {}, -1, {100, 60}, {60, 60}}}},
    // Outer edge, then the inner edge back to its start.
    PaintRow{"RingWhole", {u"lc3", u"so 50 50 40 1 0 0 360 20"},
             {{Op::FillPolygon, kGreen3, 0, {}, -1, {100, 60}, {80, 60}}}},
    PaintRow{"SmallerThanAPixelIsADot", {u"lc2", u" 50 50 50.2 50.2"},
             {{Op::Dot, kBlack, 1, {}, 1, {60.1f, 59.9f}, {60.1f, 59.9f}}}},
    PaintRow{"OutsideIsSkipped", {u"lc2", u" 1000 1000 1100 1000", u"ci -500 50 10"}, {}}),
    [](const testing::TestParamInfo<PaintRow>& info) { return std::string(info.param.name); });
// clang-format on

// Empty rows of the table above cannot check the count of nothing.
TEST(PreviewPainter, OutsideTheViewNothingIsDrawn) {
  const auto store = Selection({u" 1000 1000 1100 1000", u"ci -500 50 10"});
  EXPECT_TRUE(Paint(*store, ResetMapping()).empty());
}

// The first line's colour 102 comes from mapping row 2, the second line's plain 2 from no row.
// Without a focus they are painted in store order. With row 2 focused the order is reversed, so
// the line the row applies to cannot be covered by the other one.
TEST(PreviewPainter, FocusedRowIsDrawnLastAndWiderTheRestFaded) {
  const auto store = Selection({u"lc102", u" 0 0 100 0", u"lc2", u" 0 50 100 50"});
  const uint32_t pink8 = static_cast<uint32_t>(ColCodeToRGB(8));
  ExpectPrims(Paint(*store, ResetMapping()), {{Op::Polyline, pink8, 1, {}, 2, {10, 110}, {110, 110}},
                                              {Op::Polyline, kBlack, 1, {}, 2, {10, 60}, {110, 60}}});
  // Black three quarters of the way to the white paper.
  const uint32_t faded = PackRgb(191, 191, 191);
  ExpectPrims(Paint(*store, ResetMapping(), /*focusedRow=*/2),
              {{Op::Polyline, faded, 1, {}, 2, {10, 60}, {110, 60}},
               {Op::Polyline, pink8, 2, {}, 2, {10, 110}, {110, 110}}});
}

// The dimension's line has the plain colour 2 and no mapping row; only its text, coloured 102,
// belongs to row 2. That is enough to widen all four primitives: the line, its two end ticks and
// the text's box.
TEST(PreviewPainter, DimensionStandsOutForTheRowOfItsText) {
  const auto store = Selection({u"lc2", u"cn0 4 10 0 102", u"msg", u" 0 0 100 0", u"cs 40 5 1 0 \"100"});
  const auto prims = Paint(*store, ResetMapping(), /*focusedRow=*/2);
  ASSERT_EQ(prims.size(), 4u);
  for (const auto& p : prims) EXPECT_FLOAT_EQ(p.width, 2);
}

// A circle of radius 0 is lost on writing back, yet it is still drawn, as a dot. Its mark is a box
// with two diagonals reaching 6 pixels to each side of (60, 60). The mark comes after the line
// that follows the circle in the store, so later entities cannot hide it.
TEST(PreviewPainter, WhatCannotBeWrittenBackIsMarkedOnTop) {
  const auto store = Selection({u"lc2", u"ci 50 50 0", u" 0 0 100 0"});
  ExpectPrims(Paint(*store, ResetMapping()), {{Op::Dot, kBlack, 1, {}, 1, {60, 60}, {60, 60}},
                                              {Op::Polyline, kBlack, 1, {}, 2, {10, 110}, {110, 110}},
                                              {Op::Polyline, kLostRgb, 1, {}, 4, {54, 54}, {54, 66}, true},
                                              {Op::Polyline, kLostRgb, 1, {}, 2, {54, 54}, {66, 66}},
                                              {Op::Polyline, kLostRgb, 1, {}, 2, {66, 54}, {54, 66}}});
  // More in the same cell of the mark's size: still one mark.
  const auto crowded = Selection({u"lc2", u"ci 51 49 0", u"ci 52 48 0", u"BL 53 47 b"});
  // The three lost items lie at pixels (61, 61), (62, 62) and (63, 63), much closer together than
  // the 12 pixels a mark spans.
  const auto prims = Paint(*crowded, ResetMapping());
  // Two dots (one per colour and pixel), the block's diamond, one mark.
  ASSERT_EQ(prims.size(), 2u + 1u + 3u);
  // Indexes 0 to 2 are the dots and the diamond, so this is the first primitive of the single
  // mark.
  EXPECT_EQ(prims[3].colour, kLostRgb);
}

TEST(PreviewPainter, SxfCurrentIsDrawnInItsStandardColourWithAHalo) {
  // The current colour is SXF yellow, the current line type SXF No. 5.
  const auto store = LoadStore({u"hq", u"lc105", u"lt35", u"lc102", u"lt32", u" 0 0 100 0"});
  std::vector<float> pattern;
  // Gaps are negative in the pattern, hence the absolute value. The scale is 1.5 pixels per mm
  // with at least one pixel for each part: 1.5 mm gives 2.25, while 0.25 mm would give 0.375 and
  // is raised to 1.
  for (const double mm : SxfLineType(5).pattern)
    pattern.push_back(static_cast<float>(std::max(std::fabs(mm) * 1.5, 1.0)));
  ExpectPrims(Paint(*store, SxfMapping{}),
              {{Op::Polyline, kHaloRgb, 3, pattern, 2, {10, 110}, {110, 110}},
               {Op::Polyline, PackRgb(255, 255, 0), 1, pattern, 2, {10, 110}, {110, 110}}});
}

// The first line of the curve is 10 units long, which is 10 pixels in the test view, so the second
// starts 10 pixels into the pattern. The # ends the curve, and the line after it starts the
// pattern afresh.
TEST(PreviewPainter, CurvePatternRunsOnFromLineToLine) {
  const auto store = Selection({u"lc2", u"lt2", u"pl", u" 0 0 10 0", u" 10 0 10 10", u"#", u" 0 50 10 50"});
  const auto prims = Paint(*store, ResetMapping());
  ASSERT_EQ(prims.size(), 3u);
  EXPECT_FLOAT_EQ(prims[0].dashOffset, 0);
  EXPECT_FLOAT_EQ(prims[1].dashOffset, 10);
  EXPECT_FLOAT_EQ(prims[2].dashOffset, 0);
}

// All three lines are shorter than a pixel and fall on pixel (60, 60). The second black one adds
// nothing and is dropped; the green one differs in colour and is kept.
TEST(PreviewPainter, DotsOfOneColourOnOnePixelAreDrawnOnce) {
  const auto store = Selection({u"lc2", u" 50 50 50.1 50", u" 50.2 50 50.3 50", u"lc3", u" 50.2 50 50.3 50"});
  const auto prims = Paint(*store, ResetMapping());
  ASSERT_EQ(prims.size(), 2u);
  EXPECT_EQ(prims[0].colour, kBlack);
  EXPECT_EQ(prims[1].colour, kGreen3);
}

// ---- the view

TEST(PreviewView, FitsCentresZoomsAndPans) {
  // A box twice as wide as high in a square canvas: the width decides.
  PreviewView v = PreviewView::Fit(TCadBox{0, 0, 200, 100}, 220, 220, 10);
  // The margins leave 200 by 200 pixels. The width allows 200 / 200 = 1 and the height 200 / 100 =
  // 2; the smaller scale is taken so that both fit.
  EXPECT_DOUBLE_EQ(v.Scale(), 1);
  EXPECT_EQ(v.ToPixel({0, 50}), (PointF{10, 110}));
  EXPECT_EQ(v.ToPixel({200, 50}), (PointF{210, 110}));
  // ToDrawing has to undo ToPixel, or a cursor position would be taken for another place in the
  // drawing.
  const TCadPoint back = v.ToDrawing({210, 110});
  EXPECT_DOUBLE_EQ(back.x, 200);
  EXPECT_DOUBLE_EQ(back.y, 50);
  // Zooming keeps the point under the cursor.
  v.Zoom(4, {210, 110});
  EXPECT_DOUBLE_EQ(v.Scale(), 4);
  EXPECT_EQ(v.ToPixel({200, 50}), (PointF{210, 110}));
  v.Pan(-10, 5);
  // Pan shifts by canvas pixels, whatever the scale: 210 - 10 and 110 + 5.
  EXPECT_EQ(v.ToPixel({200, 50}), (PointF{200, 115}));
  // An empty box shows the origin at 1 pixel per unit; a point too.
  EXPECT_EQ(PreviewView::Fit(TCadBox{}, 100, 100).ToPixel({0, 0}), (PointF{50, 50}));
  // A point has no extent to divide by, so the scale falls back to 1.
  EXPECT_EQ(PreviewView::Fit(TCadBox{5, 5, 5, 5}, 100, 100).Scale(), 1);
  // A horizontal line is fitted by its width.
  EXPECT_DOUBLE_EQ(PreviewView::Fit(TCadBox{0, 0, 50, 0}, 120, 120, 10).Scale(), 2);
}

// ---- the raster

std::vector<int> RowPixels(const ui::Bitmap& b, int y, uint32_t rgb) {
  // The columns are collected from left to right, so a test can compare the list directly and sees
  // gaps as well as pixels too many.
  std::vector<int> xs;
  for (int x = 0; x < b.width; ++x) {
    if (b.RgbAt(x, y) == rgb) xs.push_back(x);
  }
  return xs;
}

// Three different channel values, so that exchanged colour bytes would show.
constexpr uint32_t kInk = PackRgb(10, 20, 30), kPaper = 0xFFFFFF;

ui::Stroke Ink() {
  ui::Stroke s;
  s.colour = kInk;
  return s;
}

TEST(Raster, LinesSetThePixelsTheyCrossClippedToTheBitmap) {
  ui::Bitmap b(20, 10);
  ui::RasterCanvas c(b);
  c.Clear(kPaper);
  const PointF line[2] = {{2.5f, 3.5f}, {7.5f, 3.5f}};
  c.Polyline(line, Ink());
  // From column 2, which holds x = 2.5, to column 7, which holds 7.5: both end pixels are set.
  EXPECT_EQ(RowPixels(b, 3, kInk), (std::vector<int>{2, 3, 4, 5, 6, 7}));
  // Far outside and across: the row is filled, nothing else is touched.
  const PointF across[2] = {{-1e30f, 6.5f}, {1e30f, 6.5f}};
  // The ends are far beyond what an integer pixel position can hold, so the line has to be cut to
  // the bitmap before its pixels are stepped through.
  c.Polyline(across, Ink());
  EXPECT_EQ(RowPixels(b, 6, kInk).size(), 20u);
  EXPECT_TRUE(RowPixels(b, 5, kInk).empty());
  // Not finite: nothing.
  const PointF broken[2] = {{NAN, 1}, {5, 1}};
  c.Polyline(broken, Ink());
  EXPECT_TRUE(RowPixels(b, 1, kInk).empty());
}

TEST(Raster, DashesAlternateAndRunOnAcrossSegments) {
  ui::Bitmap b(20, 4);
  ui::RasterCanvas c(b);
  c.Clear(kPaper);
  const float dashes[] = {2, 2};
  ui::Stroke s;
  s.colour = kInk;
  s.dashes = dashes;
  // The joint is 6 pixels from the start, just where the second dash ends. A pattern that began
  // anew there would set pixels 7 and 8 instead of leaving a gap.
  const PointF line[3] = {{0.5f, 1.5f}, {6.5f, 1.5f}, {12.5f, 1.5f}};
  c.Polyline(line, s);
  // Dashes over 0-2, 4-6 and 8-10 of the 12 pixels: from the pixel each starts in to the one it ends in.
  EXPECT_EQ(RowPixels(b, 1, kInk), (std::vector<int>{0, 1, 2, 4, 5, 6, 8, 9, 10}));
}

TEST(Raster, PolygonsFillByPixelCentresWithTheirEdges) {
  ui::Bitmap b(12, 12);
  ui::RasterCanvas c(b);
  c.Clear(kPaper);
  const PointF square[4] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
  c.FillPolygon(square, kInk);
  // The pixel centres inside the square run from 2.5 to 7.5, which fills columns 2 to 7; column 8
  // comes from drawing the right edge.
  EXPECT_EQ(RowPixels(b, 5, kInk), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(RowPixels(b, 9, kInk).empty());
  // A ring: the inner edge runs the other way and leaves its hole.
  c.Clear(kPaper);
  const PointF ring[10] = {{0, 0}, {11, 0}, {11, 11}, {0, 11}, {0, 0},
                           {4, 4}, {4, 7},  {7, 7},   {7, 4},  {4, 4}};
  c.FillPolygon(ring, kInk);
  EXPECT_EQ(b.RgbAt(5, 5), kPaper);
  EXPECT_EQ(b.RgbAt(2, 5), kInk);
  // Huge and far off: no harm.
  const PointF huge[3] = {{-1e30f, -1e30f}, {1e30f, -1e30f}, {0, -1e29f}};
  // The triangle lies wholly above the bitmap. It is filled with the paper colour, so any pixel it
  // wrongly reached would lose its ink in the check below.
  c.FillPolygon(huge, kPaper);
  EXPECT_EQ(b.RgbAt(2, 5), kInk);
}

TEST(Raster, DotsAreSquaresClippedAtTheEdges) {
  ui::Bitmap b(6, 6);
  ui::RasterCanvas c(b);
  c.Clear(kPaper);
  // The square reaches from -1.3 to 1.7 on both axes; what lies below 0 is cut off and pixels 0
  // and 1 remain.
  c.Dot({0.2f, 0.2f}, 3, kInk);
  EXPECT_EQ(RowPixels(b, 0, kInk), (std::vector<int>{0, 1}));
  EXPECT_EQ(RowPixels(b, 2, kInk), std::vector<int>{});
  c.Dot({5.5f, 5.5f}, 1, kInk);
  EXPECT_EQ(b.RgbAt(5, 5), kInk);
  // There is nothing to compare here: the call only has to return without writing outside the
  // bitmap.
  c.Dot({1e30f, 2}, 1e30f, kInk);
}

TEST(Raster, PixelsAreWhatADibHoldsAndPngCarriesThem) {
  // A bitmap pixel has red in its highest byte and blue in its lowest.
  EXPECT_EQ(ui::PixelOf(PackRgb(0x11, 0x22, 0x33)), 0x112233u);
  ui::Bitmap b(3, 2);
  ui::RasterCanvas(b).Clear(PackRgb(1, 2, 3));
  EXPECT_EQ(b.RgbAt(2, 1), PackRgb(1, 2, 3));
  // Column 3 is just outside a bitmap 3 pixels wide; reading there gives 0 instead of the
  // neighbouring memory.
  EXPECT_EQ(b.RgbAt(3, 1), 0u);
  const std::vector<uint8_t> png = ui::EncodePng(b);
  // The 8 bytes of the signature and the 25 of the header chunk make 33. The assertion also keeps
  // the fixed positions read below within the data.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
  // PNG stores its sizes with the highest byte first, so a small width shows in the last of bytes
  // 16 to 19 and a small height in the last of bytes 20 to 23.
  EXPECT_EQ(png[19], 3);  // width
  EXPECT_EQ(png[23], 2);  // height
  // The last chunk is IEND with its fixed CRC.
  EXPECT_EQ(std::vector<uint8_t>(png.end() - 8, png.end()),
            (std::vector<uint8_t>{'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
}

}  // namespace
