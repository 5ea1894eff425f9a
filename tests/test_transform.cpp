// Moving entities through a map of the plane (exchange/CadTransform.h): a
// selection holding every kind, moved and turned by 90 degrees, written and
// read back with every point moved and nothing else changed; the shapes of
// arcs, sectors and texts under rotations, scales and mirrors against the
// images of their own points; and what is refused, with nothing changed.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "EntityCompare.h"
#include "StoreFixture.h"
#include "TempFolder.h"
#include "exchange/CadEntities.h"
#include "exchange/CadExchange.h"
#include "exchange/CadGeometry.h"
#include "exchange/CadTransform.h"
#include "exchange/CadWalk.h"

namespace {

using Map = std::function<TCadPoint(TCadPoint)>;

// Every kind, with tilted ellipses, a sector, a numbered and a free text
// style, a curve, attribute bits and a block reference (read, not written).
const std::vector<std::u16string_view> kEveryKind = {
    u"hq",
    u"hcw 2 2 2 2 2 2 2 2 2 2",
    u"lg1",
    u"ly2",
    u"lc103",
    u"lt33",
    u"lw3",
    u"pl",
    u" 0 0 10 0",
    u" 10 0 10 5",
    u"#",
    u"z1",
    u"ci 4 5 6",
    u"lc5",
    u"ci 2 4 3 10 200 0.5 30",
    u"pn7",
    u"pt -3 4.5",
    u"pt 1 2 1.5 45 3",
    u"cn3",
    u"cc1",
    u"ch 100 200 1 0 \"注記",
    u"cn0 3.5 3 0.5 130",
    u"cv 10 25 0 1 \"縦書き",
    u"lc104",
    u"lt35",
    u"msg",
    u" 0 -10 30 -10",
    u"cs 15 -9.5 1 0 \"30",
    u"BL 5 5 部品A",
    u"lc10 255",
    u"sl 0 0 10 0",
    u"lc7",
    u"sl 0 0 10 0 10 10",
    u"sl 0 0 10 0 10 10 0 10",
    u"sc 1 1 5 0.5 20 10 100 0",
    u"se 1 1 5 1 0 0 360 100",
    u"so 1 1 5 1 60 30 -90 2",
    u"sg 1 1 5 0.5 0 0 360 2",
};

// Where a kind's numbers (in EntityFields::g, the emitter's order) are
// points, directions and angles of the plane; the rest stay as they are.
struct Parts {
  // Indices into EntityFields::g. For points and directions an index names the x, and the y is the
  // number after it; for angles it names the single number.
  std::vector<int> points, directions, angles;
};

// A direction turns with the map but is not moved by it, which is why it is kept apart from the
// points. For a dimension, g[0] to g[5] are three points and g[6], g[7] the direction of its text.
// An arc's start and end angles are not listed: only its tilt takes up the turn, as the other two
// are measured from it.
Parts PartsOf(int32_t kind) {
  switch (kind) {
    case kKindLine:
    case kKindSolid2: return {{0, 2}, {}, {}};
    case kKindCircle:
    case kKindPoint:
    case kKindBlock: return {{0}, {}, {}};
    case kKindArc: return {{0}, {}, {6}};        // cx cy cr sa ea he ka
    case kKindText: return {{0}, {2}, {}};       // x1 y1 x2 y2
    case kKindMark: return {{0}, {}, {3}};       // px py bai ang
    case kKindDim: return {{0, 2, 4}, {6}, {}};  // line, then the text's x1 y1 x2 y2
    case kKindSolid3: return {{0, 2, 4}, {}, {}};
    case kKindSolid4: return {{0, 2, 4, 6}, {}, {}};
    case kKindSolidC:
    case kKindSolidD:
    case kKindSolidO:
    case kKindSolidG: return {{0}, {}, {4}};  // cx cy cr he ka sa da (ri)
    // A kind without an entry gets no parts, so its numbers are expected to stay unchanged.
    default: return {};
  }
}

struct RoundTripCase {
  const char* name;
  Map map;
  // Has to agree with map, since directions and angles are worked out from it and not from the
  // map. Expected needs a multiple of 90.
  double turn;  // degrees the map turns by
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

// The entity's fields as the map should leave them, worked out from the
// table above: points through the map, directions turned, angles added to.
EntityFields Expected(EntityFields f, const Map& map, double turn) {
  // f is a copy, so it can be changed in place and returned as the expected state while the store
  // is still untouched.
  const Parts parts = PartsOf(f.kind);
  for (const int i : parts.points) {
    const TCadPoint p = map({f.g[static_cast<std::size_t>(i)], f.g[static_cast<std::size_t>(i) + 1]});
    f.g[static_cast<std::size_t>(i)] = p.x;
    f.g[static_cast<std::size_t>(i) + 1] = p.y;
  }
  // In floating point the cosine of 90 degrees comes out near 6e-17 instead of 0. Rounding gives
  // the exact 0, 1 or -1, which is right only because the turns used here are multiples of 90.
  const double c = std::round(std::cos(turn * std::numbers::pi / 180)),
               s = std::round(std::sin(turn * std::numbers::pi / 180));
  for (const int i : parts.directions) {
    // Both old values are taken before either is overwritten, since the new y needs the old x. At
    // 90 degrees the direction (1, 0) becomes (0, 1).
    const double x = f.g[static_cast<std::size_t>(i)], y = f.g[static_cast<std::size_t>(i) + 1];
    f.g[static_cast<std::size_t>(i)] = c * x - s * y;
    f.g[static_cast<std::size_t>(i) + 1] = s * x + c * y;
  }
  // The turn is simply added, without bringing the sum into a range: the arc tilted by 30 becomes
  // 120 after a quarter turn.
  for (const int i : parts.angles) f.g[static_cast<std::size_t>(i)] += turn;
  return f;
}

class TransformRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(TransformRoundTrip, EveryPointMovesAndNothingElseChanges) {
  const RoundTripCase& c = GetParam();
  const auto in = LoadStore(kEveryKind);
  // The two lines of the polyline count separately, while the dimension's line and text make one
  // entity, which gives 17. The check guards the rest of the test against a record that was
  // silently not read.
  ASSERT_EQ(in->EntN, 17);
  std::vector<EntityFields> want;
  // Has to happen before Transform, which changes the store in place.
  for (int32_t i = 0; i < in->EntN; ++i) want.push_back(Expected(FieldsOf(*in, in->EntNo[i]), c.map, c.turn));

  const TCadTransformResult result = Transform(*in, c.map);
  ASSERT_TRUE(result) << TransformRefusalText(result.refused);
  EXPECT_EQ(result.moved, in->EntN);
  // In the store: every kind, the block reference too.
  for (int32_t i = 0; i < in->EntN; ++i) {
    SCOPED_TRACE(testing::Message() << "stored entity " << i);
    ExpectSameFields(want[static_cast<std::size_t>(i)], FieldsOf(*in, in->EntNo[i]));
  }

  // Written and read back: everything but the block reference.
  TempFolder dir;
  // The output is begun with S_Init and the hd line before the walk adds the entities. The
  // callback passed to WriteInOrder answers false, so the walk runs to its end.
  in->S_Init();
  in->SendMem(u"hd");
  const TCadWalkResult walk = WriteInOrder(*in, [] { return false; });
  // The one entity dropped is the block reference, which can be read and moved but not written.
  ASSERT_EQ(walk.dropped.size(), 1u);
  ASSERT_TRUE(in->SaveTempFile(dir.Path(u"out.txt")));
  TCadData back;
  back.Mojisyu = in->Mojisyu;
  ASSERT_TRUE(back.OpenTempFile(dir.Path(u"out.txt")));
  ASSERT_EQ(back.EntN, in->EntN - 1);
  // j runs through the entities read back and falls one behind i after the block reference. That
  // is stored entity 9, so the solid stored as 10 comes back as 9.
  int32_t j = 0;
  for (int32_t i = 0; i < in->EntN; ++i) {
    if (in->EntNo[i].yn == kKindBlock) continue;
    SCOPED_TRACE(testing::Message() << "entity " << i << " read back as " << j);
    ExpectSameFields(want[static_cast<std::size_t>(i)], FieldsOf(back, back.EntNo[j++]),
                     {.curveMembershipOnly = true});
  }
}

INSTANTIATE_TEST_SUITE_P(Maps, TransformRoundTrip,
                         testing::Values(RoundTripCase{"Move",
                                                       [](TCadPoint p) {
                                                         return TCadPoint{p.x + 10.5, p.y - 3};
                                                       },
                                                       0},
                                         RoundTripCase{"FarMove",
                                                       [](TCadPoint p) {
                                                         // Large offsets need more digits in the written
                                                         // file. The fraction .25 has an exact binary form,
                                                         // so the move itself adds little rounding.
                                                         return TCadPoint{p.x - 123456.25, p.y + 9e5};
                                                       },
                                                       0},
                                         RoundTripCase{"MoveByNothing", [](TCadPoint p) { return p; }, 0},
                                         RoundTripCase{"Quarter turn about (100, 50)",
                                                       [](TCadPoint p) {
                                                         // Relative to the centre (100, 50), (x, y) becomes
                                                         // (-y, x). The circle's centre (4, 5) lands on (145,
                                                         // -46).
                                                         return TCadPoint{100 - (p.y - 50), 50 + (p.x - 100)};
                                                       },
                                                       90},
                                         RoundTripCase{"Half turn",
                                                       [](TCadPoint p) {
                                                         return TCadPoint{-p.x, -p.y};
                                                       },
                                                       180}),
                         [](const testing::TestParamInfo<RoundTripCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter name, so every other character is replaced: "Half turn"
                           // becomes Half_turn. The cast to unsigned char is needed because
                           // isalnum is undefined for negative values.
                           std::string name;
                           for (const char ch : std::string(info.param.name))
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

// ---- shapes under rotations, scales and mirrors

TCadPoint Rotated(TCadPoint p, double degrees, double scale, TCadPoint about) {
  // Turns anticlockwise and scales about a fixed point: the difference from that point is turned
  // and scaled, then the point is added back. About the origin, (1, 0) turned by 90 degrees with
  // scale 2 gives (0, 2).
  const double c = std::cos(degrees * std::numbers::pi / 180), s = std::sin(degrees * std::numbers::pi / 180);
  const double x = p.x - about.x, y = p.y - about.y;
  return {about.x + scale * (c * x - s * y), about.y + scale * (s * x + c * y)};
}

struct ShapeCase {
  const char* name;
  // No angle or scale is stored beside the map: the expected shapes come from mapping points of
  // the old ones, so the map alone decides.
  Map map;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

void ExpectNear(TCadPoint got, TCadPoint want) {
  // The tolerance absorbs the rounding of sines and cosines, which an exact comparison would
  // report as a difference.
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
}

// The arc of an arc or a circular solid, as an ellipse arc.
TCadEllipseArc ArcOf(const TCadGeometry& g) {
  // Works for arcs and circular solids only; for other geometry std::get throws and the test
  // fails.
  if (const auto* arc = std::get_if<TCadArcGeometry>(&g)) return arc->Arc();
  return std::get<TCadCircularSolidGeometry>(g).Arc();
}

class TransformShapes : public testing::TestWithParam<ShapeCase> {};

// Arcs and sectors cover the images of their own points, start to end (a
// mirror runs them the other way round); texts stand on the images of their
// corners.
TEST_P(TransformShapes, ArcsSectorsAndTextsAreTheImagesOfThemselves) {
  const ShapeCase& c = GetParam();
  // A map mirrors when its determinant is negative. Taking the differences from the image of the
  // origin removes any shift. For MirrorAcrossX the images are (3, 0), (4, 0) and (3, -1), which
  // gives 1 * -1 - 0 = -1.
  const bool mirror = [&] {
    const TCadPoint o = c.map({0, 0}), x = c.map({1, 0}), y = c.map({0, 1});
    return (x.x - o.x) * (y.y - o.y) - (x.y - o.y) * (y.x - o.x) < 0;
  }();
  const auto store =
      LoadStore({u"hq", u"ci 2 4 3 10 200 0.5 30", u"ci 0 0 1 300 60 1 0", u"ci 1 1 2 0 0 0.25 10",
                 u"sc 1 1 5 0.5 20 10 100 0", u"se 1 1 5 1 0 0 360 100", u"so 1 1 5 1 60 30 -90 2", u"cn3",
                 u"ch 100 200 1 1 \"注記ab"});
  // The text is the last of the seven entities, so leaving it out only shortens the range to six
  // and shifts no other index.
  const int32_t texts = mirror ? 0 : 1;
  std::vector<TCadGeometry> before;
  for (int32_t i = 0; i < store->EntN - 1 + texts; ++i) before.push_back(GeometryAt(*store, i));
  if (mirror) {
    // A text cannot be mirrored: without it, the rest can.
    store->EntN -= 1;
    // The total and the count of texts have to go down together, or the store would still hold a
    // text that no entry in the order refers to.
    store->EntTextN -= 1;
  }
  ASSERT_TRUE(Transform(*store, c.map));
  for (std::size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "entity " << i);
    const TCadGeometry after = GeometryAt(*store, static_cast<int32_t>(i));
    if (const auto* text = std::get_if<TCadTextGeometry>(&after)) {
      // The corners are compared one by one in the same order, so a text that covers the right
      // rectangle but starts at the wrong corner fails too.
      TCadPoint was[4], now[4];
      std::get<TCadTextGeometry>(before[i]).Corners(was);
      text->Corners(now);
      for (int k = 0; k < 4; ++k) ExpectNear(now[k], c.map(was[k]));
      continue;
    }
    const TCadEllipseArc was = ArcOf(before[i]), now = ArcOf(after);
    // The sweep is compared without a change of sign even for a mirror: the result still runs in
    // the usual direction, and start and end trade places instead.
    EXPECT_NEAR(now.sweep, was.sweep, 1e-9);
    for (const double f : {0.0, 0.3, 0.5, 1.0}) {
      // In a mirror the start of the new arc is the image of the old end, so the fraction is
      // counted from the other side: f = 0.3 is compared with the old arc at 0.7 of its sweep.
      const double wasAt = was.startAngle + (mirror ? 1 - f : f) * was.sweep;
      ExpectNear(now.At(now.startAngle + f * now.sweep), c.map(was.At(wasAt)));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Maps, TransformShapes,
                         testing::Values(ShapeCase{"Turn30ScaleTwo",
                                                   [](TCadPoint p) {
                                                     return Rotated(p, 30, 2, {5, -7});
                                                   }},
                                         ShapeCase{"TurnMinus135",
                                                   [](TCadPoint p) {
                                                     return Rotated(p, -135, 1, {0, 0});
                                                   }},
                                         ShapeCase{"MirrorAcrossY",
                                                   [](TCadPoint p) {
                                                     return TCadPoint{-p.x, p.y};
                                                   }},
                                         ShapeCase{"MirrorAcrossX",
                                                   [](TCadPoint p) {
                                                     return TCadPoint{p.x + 3, -p.y};
                                                   }},
                                         ShapeCase{"MirrorAcrossDiagonalScaled",
                                                   [](TCadPoint p) {
                                                     return TCadPoint{0.5 * p.y, 0.5 * p.x};
                                                   }}),
                         [](const testing::TestParamInfo<ShapeCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(Transform, AScaleGivesANumberedTextItsStylesSizesScaled) {
  const auto store = LoadStore({u"hq", u"hcw 2 2 4 2 2 2 2 2 2 2", u"hch 2 2 5 2 2 2 2 2 2 2",
                                u"hcd 0 0 1 0 0 0 0 0 0 0", u"cn3", u"ch 0 0 1 0 \"a"});
  // Confirms that the text begins with a numbered style; otherwise the expected change to 0 below
  // would prove nothing.
  ASSERT_EQ(store->EntText[0].cn, 3);
  ASSERT_TRUE(Transform(*store, [](TCadPoint p) { return TCadPoint{2 * p.x, 2 * p.y}; }));
  const TCadEntText& t = store->EntText[0];
  // Style 3 has width 4, height 5 and spacing 1, the third numbers of hcw, hch and hcd. Doubled
  // they no longer match the style, so the text gets style number 0 and carries 8, 10 and 2
  // itself.
  EXPECT_EQ(t.cn, 0);
  EXPECT_EQ(std::make_tuple(t.mw, t.mh, t.md), std::make_tuple(8.0, 10.0, 2.0));
  EXPECT_EQ(std::make_pair(t.x2, t.y2), std::make_pair(1.0, 0.0));  // a direction keeps its length
}

// ---- refusals: nothing changes

struct RefusalCase {
  const char* name;
  // The records without the leading hq line, which the test puts in front of them.
  std::vector<std::u16string_view> records;
  Map map;
  TCadTransformRefusal why;
  int32_t pos;  // the entity named; -1: the map
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class TransformRefused : public testing::TestWithParam<RefusalCase> {};

TEST_P(TransformRefused, NothingChangesAndTheReasonIsGiven) {
  const RefusalCase& c = GetParam();
  std::vector<std::u16string_view> lines = {u"hq"};
  lines.insert(lines.end(), c.records.begin(), c.records.end());
  const auto store = LoadStore(lines);
  // A second store loaded from the same lines serves as the picture of the untouched state, since
  // Transform works in place on the first.
  const auto unchanged = LoadStore(lines);
  const TCadTransformResult result = Transform(*store, c.map);
  EXPECT_FALSE(result);
  EXPECT_EQ(result.refused, c.why);
  EXPECT_EQ(result.pos, c.pos);
  EXPECT_EQ(result.moved, 0);
  // The kind is checked only when the refusal names an entity; with -1 there is no position to
  // look up.
  if (c.pos >= 0) {
    EXPECT_EQ(result.kind, store->EntNo[c.pos].yn);
  }
  // Compares every entity, including those before the refused one, so a transform that moved some
  // of them before it refused would be caught.
  for (int32_t i = 0; i < store->EntN; ++i) ExpectSameEntity(*unchanged, *store, i);
}

// These three must stay above the instantiation below, which copies them during static
// initialisation. The stretch and the shear would turn a circle into an ellipse, while the mirror
// keeps its shape.
const Map kMirror = [](TCadPoint p) { return TCadPoint{-p.x, p.y}; };
const Map kStretch = [](TCadPoint p) { return TCadPoint{2 * p.x, p.y}; };
const Map kShear = [](TCadPoint p) { return TCadPoint{p.x + p.y, p.y}; };

// Several cases put an entity the map could move at position 0 and the refused one at 1. They show
// that the reported position is that of the offending entity and that the earlier one has not been
// moved.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransformRefused,
    testing::Values(
        RefusalCase{
            "MirrorOfAText", {u" 0 0 1 1", u"ch 0 0 1 0 \"a"}, kMirror, TCadTransformRefusal::MirrorsText, 1},
        RefusalCase{"MirrorOfADimension",
                    {u"ci 0 0 1", u"msg", u" 0 0 3 0", u"cs 1 1 1 0 \"3"},
                    kMirror,
                    TCadTransformRefusal::MirrorsText,
                    1},
        RefusalCase{
            "StretchOfACircle", {u" 0 0 1 1", u"ci 0 0 1"}, kStretch, TCadTransformRefusal::UnevenScale, 1},
        RefusalCase{"ShearOfAnArc", {u"ci 0 0 1 0 90 1 0"}, kShear, TCadTransformRefusal::UnevenScale, 0},
        RefusalCase{"StretchOfAMark", {u"pt 0 0 1 0 3"}, kStretch, TCadTransformRefusal::UnevenScale, 0},
        RefusalCase{
            "StretchOfASector", {u"sc 0 0 1 1 0 0 90 0"}, kStretch, TCadTransformRefusal::UnevenScale, 0},
        RefusalCase{"NotANumber",
                    {u" 0 0 1 1"},
                    [](TCadPoint p) {
                      // One coordinate that is not a number is enough for a refusal. The map is to
                      // blame and not an entity, so the position is -1.
                      return TCadPoint{p.x, std::nan("")};
                    },
                    TCadTransformRefusal::NotFinite,
                    -1},
        RefusalCase{"OntoALine",
                    {u" 0 0 1 1"},
                    [](TCadPoint p) {
                      // The whole plane falls onto the x axis: (1, 0) and (0, 1) both go to (1,
                      // 0), so the determinant is 0.
                      return TCadPoint{p.x + p.y, 0};
                    },
                    TCadTransformRefusal::Flattens,
                    -1}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(Transform, AnUnevenScaleMovesWhatIsMadeOfPoints) {
  // Lines, plain points, solids with straight sides and block references are given by points
  // alone, so a map that would be refused for a circle can still move them.
  const auto store = LoadStore({u"hq", u" 0 0 1 1", u"pt 2 3", u"sl 0 0 1 0 1 1 0 1", u"BL 1 1 b"});
  ASSERT_TRUE(Transform(*store, kShear));
  // The shear takes (x, y) to (x + y, y): the line's end (1, 1) goes to (2, 1), the point (2, 3)
  // to (5, 3), and the solid's third and fourth corners, (1, 1) and (0, 1), get the x values 2 and
  // 1.
  EXPECT_EQ(std::make_tuple(store->EntLine[0].x2, store->EntLine[0].y2), std::make_tuple(2.0, 1.0));
  EXPECT_EQ(std::make_tuple(store->EntPnt[0].px, store->EntPnt[0].py), std::make_tuple(5.0, 3.0));
  EXPECT_EQ(std::make_tuple(store->EntSld4[0].x3, store->EntSld4[0].x4), std::make_tuple(2.0, 1.0));
  EXPECT_EQ(store->EntBlk[0].px, 2.0);
}

TEST(Transform, ReasonsInWords) {
  EXPECT_EQ(TransformRefusalText(TCadTransformRefusal::None), "done");
  EXPECT_EQ(TransformRefusalText(TCadTransformRefusal::MirrorsText), "a text cannot be mirrored");
  EXPECT_EQ(TransformRefusalText(TCadTransformRefusal::MirrorsText, Language::Japanese), "文字は裏返せない");
  // A value outside the enumeration gets a text of its own instead of an empty one.
  EXPECT_EQ(TransformRefusalText(static_cast<TCadTransformRefusal>(99)), "unknown reason");
}

}  // namespace
