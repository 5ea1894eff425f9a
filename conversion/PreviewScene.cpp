// The converted selection as typed primitives; see PreviewScene.h.
#include "conversion/PreviewScene.h"

#include <algorithm>
#include <string>

#include "conversion/LineStyles.h"
#include "exchange/CadKinds.h"
#include "exchange/EntityRules.h"

namespace {

// The colour code the pass writes for a stored one (SxfPen::MapColour).
int32_t WrittenColour(const TCadData& store, const SxfMapping& mapping, int32_t code) {
  // Only SXF codes are mapped; any other code is written as it was stored.
  return IsSxfColour(code) ? MappedColour(store, mapping, code) : code;
}

int32_t WrittenLineType(const TCadData& store, const SxfMapping& mapping, int32_t code) {
  return IsSxfLineType(code) ? MappedLineType(store, mapping, code) : code;
}

}  // namespace

// Leaves the line-type half of the style at its defaults, an empty pattern and row 0, which is
// what texts, points and marks need. LineStyle starts from this result and fills in that half.
PreviewStyle ColourStyle(const TCadData& store, const SxfMapping& mapping, int32_t colourCode) {
  PreviewStyle style;
  style.colour = WrittenColour(store, mapping, colourCode);
  style.rgb = DrawnColour(style.colour);
  // The row is looked up from the stored code, not the written one: several rows may write the
  // same code, so the result no longer tells which row converted it.
  style.colourRow = ColourList(colourCode);
  style.colourStaysSxf = IsSxfColour(colourCode) && IsSxfColour(style.colour);
  return style;
}

PreviewStyle LineStyle(const TCadData& store, const SxfMapping& mapping, const TCadEntAttr& att) {
  PreviewStyle style = ColourStyle(store, mapping, att.Col);
  style.lineType = WrittenLineType(store, mapping, att.Ltp);
  style.pattern = DrawnPattern(style.lineType);
  style.lineTypeRow = LineTypeList(att.Ltp);
  style.lineTypeStaysSxf = IsSxfLineType(att.Ltp) && IsSxfLineType(style.lineType);
  return style;
}

PreviewStyle SolidStyle(const TCadData& store, const SxfMapping& mapping, int32_t colourCode,
                        int32_t ownRgb) {
  // The own-RGB code skips the mapping altogether. The style built below therefore keeps colourRow
  // 0, and InRow is false for it whichever row is asked about.
  if (colourCode != kSolidOwnRgb) return ColourStyle(store, mapping, colourCode);
  PreviewStyle style;
  style.colour = kSolidOwnRgb;
  style.rgb = static_cast<uint32_t>(entity_rules::SolidColour(ownRgb));
  return style;
}

void DrawEntity(const TCadData& store, const SxfMapping& mapping, PreviewSink& sink, int32_t pos) {
  if (pos < 0 || pos >= store.EntN) return;
  const TCadEntNo entry = store.EntNo[pos];
  // The drop reason is settled here for all kinds, and the style stays empty until the matching
  // branch below sets it, which must happen before the sink is called.
  PreviewItem item{pos, entry.yn, store.WhyUnwritable(entry), {}};
  // The kind arrives as a compile-time constant, so each entity type compiles only its own branch
  // and may use members that other types lack.
  const auto draw = [&](auto kind, const auto& e) {
    if constexpr (kind == kKindLine) {
      item.style = LineStyle(store, mapping, e.att);
      sink.Line(item, Geometry(e));
    } else if constexpr (kind == kKindCircle) {
      item.style = LineStyle(store, mapping, e.att);
      sink.Circle(item, Geometry(e));
    } else if constexpr (kind == kKindArc) {
      item.style = LineStyle(store, mapping, e.att);
      sink.Arc(item, Geometry(e).Arc());
    } else if constexpr (kind == kKindText) {
      item.style = ColourStyle(store, mapping, e.att.Col);
      sink.Text(item, Geometry(e));
    } else if constexpr (kind == kKindPoint) {
      item.style = ColourStyle(store, mapping, e.att.Col);
      sink.Point(item, Geometry(e));
    } else if constexpr (kind == kKindMark) {
      item.style = ColourStyle(store, mapping, e.att.Col);
      // As S_Mark writes it.
      TCadMarkGeometry g = Geometry(e);
      // The geometry is a local copy, so adjusting scale and code changes the picture only and
      // leaves the stored entity alone.
      g.scale = entity_rules::MarkScale(g.scale);
      g.code = entity_rules::MarkCode(g.code);
      sink.Mark(item, g);
    } else if constexpr (kind == kKindDim) {
      // A dimension has two pens: the line's attributes give the item's style, and the text's
      // colour is mapped separately, since the two may belong to different rows.
      item.style = LineStyle(store, mapping, e.lin.att);
      const PreviewStyle textStyle = ColourStyle(store, mapping, e.txt.att.Col);
      const TCadDimGeometry g = Geometry(e);
      if (g.showsLength) {
        sink.Dimension(item, g, textStyle, g.ShownText());
      } else {
        sink.Dimension(item, g, textStyle, e.txt.st);
      }
    } else if constexpr (kind == kKindBlock) {
      // Never written: its attributes are what the reader held at it, not its own.
      item.style.rgb = kNoColourRgb;
      sink.Block(item, Geometry(e));
    } else {
      // Takes every kind not named above, so a new kind that is not a solid needs its own branch
      // before this one.
      item.style = SolidStyle(store, mapping, e.att.Col, e.Color);
      if constexpr (kind == kKindSolid2 || kind == kKindSolid3) {
        const TCadSolidGeometry g = Geometry(e);
        // The view covers only the corners in use, two or three, not the whole array.
        sink.Solid(item, std::span<const TCadPoint>(g.corner, static_cast<std::size_t>(g.corners)));
      } else if constexpr (kind == kKindSolid4) {
        const TCadSolidGeometry g = Geometry(e);
        // A doubled corner is written as the triangle of the other three.
        const entity_rules::Point p[4] = {{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}, {e.x4, e.y4}};
        const entity_rules::QuadReduction r = entity_rules::ReduceQuad(p);
        // The reduction returns indices, not points: with tri 0, 2, 3 the sink gets those corners
        // of g, which relies on p and g.corner having the same order. Any other corner count
        // passes all four on.
        if (r.corners == 3) {
          // This array ends with the block and the sink gets only a view of it, so a sink that
          // needs the corners later must copy them.
          const TCadPoint tri[3] = {g.corner[r.tri[0]], g.corner[r.tri[1]], g.corner[r.tri[2]]};
          sink.Solid(item, tri);
        } else {
          sink.Solid(item, g.corner);
        }
      } else {
        sink.CircularSolid(item, Geometry(e));
      }
    }
  };
  VisitEntity(store, entry, draw, [] {});
}

void DrawScene(const TCadData& store, const SxfMapping& mapping, PreviewSink& sink, int32_t first,
               int32_t last) {
  // Clamping both ends lets callers pass any range: with 3 entities, -2 to 5 becomes 0 to 3. If
  // first is not below last after that, nothing is drawn.
  first = std::max(first, 0);
  last = std::min(last, store.EntN);
  for (int32_t i = first; i < last; ++i) DrawEntity(store, mapping, sink, i);
}

void DrawScene(const TCadData& store, const SxfMapping& mapping, PreviewSink& sink) {
  DrawScene(store, mapping, sink, 0, store.EntN);
}

// Must cover the same entities as DrawEntity, which also hands over the lost ones; narrower bounds
// could leave their marks outside the picture.
TCadBox SceneBounds(const TCadData& store) { return SelectionBounds(store, TCadBoundsOf::Everything); }
