// The entities as a tool sees them (exchange/CadEntities.h): the typed visit
// of every kind (CadKinds.h), where a view's pointers lead for every kind,
// the visit in order and its early end, the keep-test, the geometry a view
// reaches, the entities an output holds (CadOutputCount.h), changing the
// attributes of selected entities, the names of kinds and reasons, the
// losses told, the host's layer names (CadNames.h); and the host's one-digit
// form of layer numbers (exchange/CodeTables.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "StoreFixture.h"
#include "exchange/CadEntities.h"
#include "exchange/CadExchange.h"
#include "exchange/CadKinds.h"

namespace {

// One entity of every kind, in kind order (the block reference as the reader
// would store it).
void FillEveryKind(TCadData& cad) {
  cad.A_Line(0, 0, 1, 0);
  cad.A_Circle(0, 0, 1);
  cad.A_Arc(0, 0, 1, 0, 90, 1, 0);
  cad.A_Text(0, 0, 0, 1, 0, u"t");
  cad.A_Ten(1, 1);
  cad.A_Mark(1, 1, 2, 0, 3);
  cad.A_Dim(0, 0, 3, 4, 0, 0, 1, 0, u"d");
  TCadEntNo& entry = cad.EntNo.Grow(cad.EntN);
  entry.yn = kKindBlock;
  entry.no = cad.EntBlkN;
  cad.EntBlk.Grow(cad.EntBlkN).nam = u"b";
  cad.A_Solid2(0, 0, 1, 1);
  cad.A_Solid3(0, 0, 1, 0, 1, 1);
  cad.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
  cad.A_SolidC(0, 0, 1, 1, 0, 0, 360, 0);
  cad.A_SolidD(0, 0, 1, 1, 0, 0, 360, 0);
  cad.A_SolidO(0, 0, 2, 1, 0, 0, 360, 1);
  cad.A_SolidG(0, 0, 2, 1, 0, 0, 360, 1);
}

// Where the visit of each kind leads: its own attributes, its pen, its text,
// its RGB value.
struct Where {
  const TCadEntAttr* att;
  const TCadEntAttr* pen;
  const TCadEntText* text;
  const int32_t* rgb;
};

Where Expected(const TCadData& s, int32_t kind) {
  switch (kind) {
    case kKindLine: return {&s.EntLine[0].att, &s.EntLine[0].att, nullptr, nullptr};
    case kKindCircle: return {&s.EntCirc[0].att, &s.EntCirc[0].att, nullptr, nullptr};
    case kKindArc: return {&s.EntArc[0].att, &s.EntArc[0].att, nullptr, nullptr};
    case kKindText: return {&s.EntText[0].att, &s.EntText[0].att, &s.EntText[0], nullptr};
    case kKindPoint: return {&s.EntPnt[0].att, &s.EntPnt[0].att, nullptr, nullptr};
    case kKindMark: return {&s.EntMark[0].att, &s.EntMark[0].att, nullptr, nullptr};
    case kKindDim: return {&s.EntDim[0].att, &s.EntDim[0].lin.att, &s.EntDim[0].txt, nullptr};
    case kKindBlock: return {&s.EntBlk[0].att, &s.EntBlk[0].att, nullptr, nullptr};
    case kKindSolid2: return {&s.EntSld2[0].att, &s.EntSld2[0].att, nullptr, &s.EntSld2[0].Color};
    case kKindSolid3: return {&s.EntSld3[0].att, &s.EntSld3[0].att, nullptr, &s.EntSld3[0].Color};
    case kKindSolid4: return {&s.EntSld4[0].att, &s.EntSld4[0].att, nullptr, &s.EntSld4[0].Color};
    case kKindSolidC: return {&s.EntSldC[0].att, &s.EntSldC[0].att, nullptr, &s.EntSldC[0].Color};
    case kKindSolidD: return {&s.EntSldE[0].att, &s.EntSldE[0].att, nullptr, &s.EntSldE[0].Color};
    case kKindSolidO: return {&s.EntSldO[0].att, &s.EntSldO[0].att, nullptr, &s.EntSldO[0].Color};
    case kKindSolidG: return {&s.EntSldG[0].att, &s.EntSldG[0].att, nullptr, &s.EntSldG[0].Color};
    default: return {};
  }
}

}  // namespace

// The typed visit leads each index entry to the record of its kind's own
// list, with the kind as a constant, const with the store; an entry of no
// kind takes the other way.
TEST(Entities, TheTypedVisitLeadsEachKindToItsOwnList) {
  TCadData cad;
  FillEveryKind(cad);
  const TCadData& readOnly = cad;
  for (int32_t pos = 0; pos < cad.EntN; ++pos) {
    const TCadEntNo entry = cad.EntNo[pos];
    SCOPED_TRACE(KindName(entry.yn));
    const auto visited = [](auto kind, auto& e) { return std::pair<int32_t, const void*>(kind, &e); };
    const auto none = [] { return std::pair<int32_t, const void*>(0, nullptr); };
    const std::pair<int32_t, const void*> expected(entry.yn, Expected(cad, entry.yn).att);
    EXPECT_EQ(VisitEntity(cad, entry, visited, none), expected);
    EXPECT_EQ(VisitEntity(readOnly, entry, visited, none), expected);
    const bool constRecord = VisitEntity(
        readOnly, entry, [](auto, auto& e) { return std::is_const_v<std::remove_reference_t<decltype(e)>>; },
        [] { return false; });
    EXPECT_TRUE(constRecord);
  }
  int otherwise = 0;
  for (const int32_t kind : {0, kKindSolidG + 1, -1}) {
    VisitEntity(
        cad, TCadEntNo{kind, 0}, [](auto, auto&) { ADD_FAILURE(); }, [&] { ++otherwise; });
  }
  EXPECT_EQ(otherwise, 3);
}

TEST(Entities, EveryKindIsVisitedInOrderWithItsAttributesTextAndRgb) {
  TCadData cad;
  FillEveryKind(cad);
  ASSERT_EQ(cad.EntN, kKindSolidG);
  int32_t visited = 0;
  ForEachEntity(static_cast<const TCadData&>(cad), [&](const TCadConstEntity& e) {
    SCOPED_TRACE(KindName(e.kind));
    EXPECT_EQ(e.pos, visited);
    EXPECT_EQ(e.kind, visited + 1);
    EXPECT_EQ(e.no, 0);
    const Where w = Expected(cad, e.kind);
    EXPECT_EQ(e.att, w.att);
    EXPECT_EQ(e.pen, w.pen);
    EXPECT_EQ(e.text, w.text);
    EXPECT_EQ(e.rgb, w.rgb);
    ++visited;
  });
  EXPECT_EQ(visited, cad.EntN);
  // Outside the index: no kind, nothing to change.
  for (const int32_t pos : {-1, cad.EntN}) {
    const TCadEntity e = EntityAt(cad, pos);
    EXPECT_EQ(e.kind, 0);
    EXPECT_EQ(e.att, nullptr);
  }
}

TEST(Entities, AVisitThatAnswersNoEndsTheWalk) {
  TCadData cad;
  FillEveryKind(cad);
  std::vector<int32_t> kinds;
  const bool whole = ForEachEntity(cad, [&](const TCadEntity& e) {
    kinds.push_back(e.kind);
    return e.kind != kKindText;
  });
  EXPECT_FALSE(whole);
  EXPECT_EQ(kinds, (std::vector<int32_t>{kKindLine, kKindCircle, kKindArc, kKindText}));
  EXPECT_TRUE(ForEachEntity(cad, [](const TCadEntity&) { return true; }));
}

TEST(Entities, AVisitChangesWhatTheStoreHolds) {
  TCadData cad;
  FillEveryKind(cad);
  ForEachEntity(cad, [](const TCadEntity& e) {
    e.pen->Col = 5;
    if (e.rgb != nullptr) *e.rgb = 255;
    if (e.text != nullptr) e.text->st = u"x";
  });
  EXPECT_EQ(cad.EntDim[0].lin.att.Col, 5);
  EXPECT_EQ(cad.EntSldE[0].Color, 255);
  EXPECT_EQ(cad.EntDim[0].txt.st, u"x");
  EXPECT_EQ(cad.EntText[0].st, u"x");
}

TEST(Entities, AKeepTestVisitsOnlyWhatItKeeps) {
  TCadData cad;
  FillEveryKind(cad);
  const auto solids = [](const TCadConstEntity& e) { return e.rgb != nullptr; };
  std::vector<int32_t> kinds;
  EXPECT_TRUE(ForEachEntity(cad, solids, [&](const TCadEntity& e) {
    kinds.push_back(e.kind);
    *e.rgb = 7;
  }));
  EXPECT_EQ(kinds, (std::vector<int32_t>{kKindSolid2, kKindSolid3, kKindSolid4, kKindSolidC, kKindSolidD,
                                         kKindSolidO, kKindSolidG}));
  EXPECT_EQ(cad.EntSldG[0].Color, 7);
  // A visit that answers no still ends the walk; what is not kept is not asked.
  kinds.clear();
  EXPECT_FALSE(ForEachEntity(static_cast<const TCadData&>(cad), solids, [&](const TCadConstEntity& e) {
    kinds.push_back(e.kind);
    return e.kind != kKindSolid3;
  }));
  EXPECT_EQ(kinds, (std::vector<int32_t>{kKindSolid2, kKindSolid3}));
}

// A view reaches its entity's geometry and box (CadGeometry.h).
TEST(Entities, AViewCarriesItsGeometry) {
  TCadData cad;
  FillEveryKind(cad);
  ForEachEntity(cad, [&](const TCadConstEntity& e) {
    SCOPED_TRACE(KindName(e.kind));
    EXPECT_EQ(e.Geometry().index(), GeometryAt(cad, e.pos).index());
    EXPECT_EQ(e.Bounds(), EntityBounds(cad, e.pos));
  });
  const TCadConstEntity arc = EntityAt(static_cast<const TCadData&>(cad), 2);
  const auto g = std::get<TCadArcGeometry>(arc.Geometry());
  EXPECT_EQ(std::make_tuple(g.centre.x, g.radius, g.startAngle, g.endAngle),
            std::make_tuple(0.0, 1.0, 0.0, 90.0));
  EXPECT_EQ(arc.Bounds(), (TCadBox{0, 0, 1, 1}));
  const TCadEntity outside = EntityAt(cad, cad.EntN);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(outside.Geometry()));
  EXPECT_TRUE(outside.Bounds().Empty());
}

// The entities an output holds, as the host reads it back: a dimension group
// is one, its line and text no more.
TEST(Entities, OutputEntitiesAreCountedAsTheHostReadsThem) {
  TCadData cad;
  EXPECT_FALSE(OutputHoldsEntity(cad));
  cad.SendMem(u"hd");
  cad.S_LGrp(1);
  cad.S_Col(5, 0);
  EXPECT_FALSE(OutputHoldsEntity(cad));
  EXPECT_EQ(CountOutputEntities(cad), 0);
  cad.S_Dim(0, 0, 3, 4, 1, 1, 1, 0, u"");
  cad.S_PLineStart();
  cad.S_Line(0, 0, 1, 0);
  cad.S_Line(-1, 0, 1, 0);
  cad.S_PLineEnd();
  cad.S_Text(0, 0, 0, 1, 0, u"t");
  EXPECT_TRUE(OutputHoldsEntity(cad));
  EXPECT_EQ(CountOutputEntities(cad), 4);
}

TEST(Entities, ChangeAttributesSetsWhatItNamesOnTheEntitiesTheTestPicks) {
  struct Row {
    const char* name;
    TCadAttrChange change;
    int32_t lgrp, lay, col, ltp, wid;  // the picked dimension afterwards (layer from att, pen from lin.att)
  };
  // The dimension starts on 0-0 with colour 1, line type 1, width 0.
  const Row rows[] = {
      {"LayerOnly", {.LGrp = 10, .Lay = 15}, 10, 15, 1, 1, 0},
      {"PenOnly", {.Col = 103, .Ltp = 33, .Wid = 4}, 0, 0, 103, 33, 4},
      {"LayerOutOfRangeKeeps", {.LGrp = 16, .Lay = -2, .Col = 2}, 0, 0, 2, 1, 0},
      {"NothingNamed", {}, 0, 0, 1, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TCadData cad;
    FillEveryKind(cad);
    const TCadEntAttr lineBefore = cad.EntLine[0].att;
    const int32_t picked = ChangeAttributes(
        cad, [](const TCadConstEntity& e) { return e.kind == kKindDim || e.kind == kKindText; }, row.change);
    EXPECT_EQ(picked, 2);
    const TCadEntDim& d = cad.EntDim[0];
    EXPECT_EQ(std::make_pair(d.att.LGrp, d.att.Lay), std::make_pair(row.lgrp, row.lay));
    EXPECT_EQ(std::make_tuple(d.lin.att.Col, d.lin.att.Ltp, d.lin.att.Wid),
              std::make_tuple(row.col, row.ltp, row.wid));
    EXPECT_EQ(std::make_pair(cad.EntText[0].att.LGrp, cad.EntText[0].att.Lay),
              std::make_pair(row.lgrp, row.lay));
    // What the test did not pick is as it was.
    EXPECT_EQ(std::make_tuple(cad.EntLine[0].att.LGrp, cad.EntLine[0].att.Lay, cad.EntLine[0].att.Col),
              std::make_tuple(lineBefore.LGrp, lineBefore.Lay, lineBefore.Col));
  }
}

TEST(Entities, NamesOfKindsAndReasons) {
  EXPECT_EQ(KindName(kKindLine), "line");
  EXPECT_EQ(KindName(kKindSolidD), "circular solid (se)");
  EXPECT_EQ(KindName(kKindSolidG), "ring solid (sg)");
  for (const int32_t kind : {0, -1, 16}) EXPECT_EQ(KindName(kind), "unknown kind");
  EXPECT_EQ(DropReasonText(TCadDrop::None), "written");
  EXPECT_EQ(DropReasonText(TCadDrop::FillCode), "fill code not supported");
  EXPECT_EQ(DropReasonText(static_cast<TCadDrop>(99)), "unknown reason");
}

TEST(Entities, LossesAreToldByKindAndReasonInTheHostsNumbering) {
  std::vector<TCadDropped> lost;
  for (int32_t pos = 10; pos < 16; ++pos) lost.push_back({pos, kKindLine, TCadDrop::NoLength});
  lost.push_back({2, kKindSolidC, TCadDrop::FillCode});
  lost.push_back({3, kKindCircle, TCadDrop::NoRadius});
  EXPECT_EQ(DescribeLosses(lost),
            "  line: 6, no length (its ends coincide) (entities 11, 12, 13, 14, 15, ...)\n"
            "  circle: 1, radius 0 or less (entity 4)\n"
            "  circular solid (sc): 1, fill code not supported (entity 3)\n");
  EXPECT_EQ(DescribeLosses({}), "");
}

TEST(Entities, LostEntitiesAreTheRefusedOnesWithoutBlockReferences) {
  TCadData cad;
  FillEveryKind(cad);
  cad.EntCirc[0].cr = 0;
  const std::vector<TCadDropped> lost = LostEntities(cad);
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost[0].pos, 1);
  EXPECT_EQ(lost[0].why, TCadDrop::NoRadius);
  EXPECT_EQ(cad.UnwritableEntities().size(), 2u);  // and the block reference
}

TEST(Entities, LayerNamesAreTheHostsByGroupAndLayer) {
  const auto store = LoadStore({u"hq", u"lg3", u"lgn基本図", u"lyA", u"lyn壁", u"lg0", u"ly0", u"#"});
  EXPECT_EQ(LayerGroupName(*store, 3), u"基本図");
  EXPECT_EQ(LayerName(*store, 3, 10), u"壁");
  EXPECT_EQ(LayerName(*store, 10, 3), u"");
  EXPECT_EQ(LayerGroupName(*store, 0), u"");
  EXPECT_EQ(LayerGroupName(*store, 16), u"");
  EXPECT_EQ(LayerName(*store, 3, -1), u"");
}

TEST(CodeTables, LayerNumbersInTheHostsOneDigitForm) {
  struct Row {
    int32_t n;
    const char* text;
  };
  for (const Row& row :
       {Row{0, "0"}, Row{9, "9"}, Row{10, "A"}, Row{15, "F"}, Row{16, "10"}, Row{-1, "FFFFFFFF"}}) {
    EXPECT_EQ(LayerText(row.n), row.text);
  }
  struct Parse {
    std::u16string_view text;
    bool ok;
    int32_t n;
  };
  for (const Parse& row :
       {Parse{u"0", true, 0}, Parse{u"a", true, 10}, Parse{u"F", true, 15}, Parse{u"G", false, 0},
        Parse{u"10", false, 0}, Parse{u"", false, 0}, Parse{u"-1", false, 0}}) {
    SCOPED_TRACE(std::string(row.text.begin(), row.text.end()));
    int32_t n = 0;
    EXPECT_EQ(ParseLayerNumber(row.text, n), row.ok);
    EXPECT_EQ(n, row.n);
  }
}

TEST(CodeTables, SxfNumbersOfCodes) {
  EXPECT_EQ(SxfColourNo(101), 1);
  EXPECT_EQ(SxfColourNo(116), 16);
  EXPECT_EQ(SxfColourNo(117), 0);  // SXF USER
  EXPECT_EQ(SxfColourNo(100), 0);
  EXPECT_EQ(SxfLineTypeNo(31), 1);
  EXPECT_EQ(SxfLineTypeNo(45), 15);
  EXPECT_EQ(SxfLineTypeNo(46), 0);
  EXPECT_TRUE(IsSxfColour(10));  // on a line; on a solid it is the solid's own RGB
  EXPECT_FALSE(IsSxfColour(9));
  EXPECT_TRUE(IsSxfLineType(20));
  EXPECT_FALSE(IsSxfLineType(19));
}
