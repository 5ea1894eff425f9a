// The converted selection as typed primitives; see PreviewScene.h.
#include "conversion/PreviewScene.h"

#include <algorithm>
#include <string>

#include "conversion/Census.h"
#include "conversion/LineStyles.h"
#include "exchange/EntityRules.h"

namespace {

// The colour code the pass writes for a stored one (SxfPen::MapColour).
int32_t WrittenColour(const TCadData& store, const SxfMapping& mapping, int32_t code) {
  return IsSxfColour(code) ? MappedColour(store, mapping, code) : code;
}

int32_t WrittenLineType(const TCadData& store, const SxfMapping& mapping, int32_t code) {
  return IsSxfLineType(code) ? MappedLineType(store, mapping, code) : code;
}

}  // namespace

PreviewStyle ColourStyle(const TCadData& store, const SxfMapping& mapping, int32_t colourCode) {
  PreviewStyle style;
  style.colour = WrittenColour(store, mapping, colourCode);
  style.rgb = DrawnColour(style.colour);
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
  if (colourCode != kSolidOwnRgb) return ColourStyle(store, mapping, colourCode);
  PreviewStyle style;
  style.colour = kSolidOwnRgb;
  style.rgb = static_cast<uint32_t>(entity_rules::SolidColour(ownRgb));
  return style;
}

void DrawEntity(const TCadData& store, const SxfMapping& mapping, PreviewSink& sink, int32_t pos) {
  if (pos < 0 || pos >= store.EntN) return;
  const TCadEntNo entry = store.EntNo[pos];
  const int32_t no = entry.no;
  PreviewItem item{pos, entry.yn, store.WhyUnwritable(entry), {}};
  const auto solid = [&](const auto& e) { item.style = SolidStyle(store, mapping, e.att.Col, e.Color); };
  switch (entry.yn) {
    case kKindLine: {
      const TCadEntLine& e = store.EntLine[no];
      item.style = LineStyle(store, mapping, e.att);
      sink.Line(item, Geometry(e));
      break;
    }
    case kKindCircle: {
      const TCadEntCircle& e = store.EntCirc[no];
      item.style = LineStyle(store, mapping, e.att);
      sink.Circle(item, Geometry(e));
      break;
    }
    case kKindArc: {
      const TCadEntArc& e = store.EntArc[no];
      item.style = LineStyle(store, mapping, e.att);
      sink.Arc(item, Geometry(e).Arc());
      break;
    }
    case kKindText: {
      const TCadEntText& e = store.EntText[no];
      item.style = ColourStyle(store, mapping, e.att.Col);
      sink.Text(item, Geometry(e));
      break;
    }
    case kKindPoint: {
      const TCadEntPnt& e = store.EntPnt[no];
      item.style = ColourStyle(store, mapping, e.att.Col);
      sink.Point(item, Geometry(e));
      break;
    }
    case kKindMark: {
      const TCadEntMark& e = store.EntMark[no];
      item.style = ColourStyle(store, mapping, e.att.Col);
      // As S_Mark writes it.
      TCadMarkGeometry g = Geometry(e);
      g.scale = entity_rules::MarkScale(g.scale);
      g.code = entity_rules::MarkCode(g.code);
      sink.Mark(item, g);
      break;
    }
    case kKindDim: {
      const TCadEntDim& e = store.EntDim[no];
      item.style = LineStyle(store, mapping, e.lin.att);
      const PreviewStyle textStyle = ColourStyle(store, mapping, e.txt.att.Col);
      const TCadDimGeometry g = Geometry(e);
      if (g.showsLength) {
        sink.Dimension(item, g, textStyle, g.ShownText());
      } else {
        sink.Dimension(item, g, textStyle, e.txt.st);
      }
      break;
    }
    case kKindBlock: {
      // Never written: its attributes are what the reader held at it, not its own.
      item.style.rgb = kNoColourRgb;
      sink.Block(item, Geometry(store.EntBlk[no]));
      break;
    }
    case kKindSolid2:
    case kKindSolid3: {
      TCadSolidGeometry g;
      if (entry.yn == kKindSolid2) {
        solid(store.EntSld2[no]);
        g = Geometry(store.EntSld2[no]);
      } else {
        solid(store.EntSld3[no]);
        g = Geometry(store.EntSld3[no]);
      }
      sink.Solid(item, std::span<const TCadPoint>(g.corner, static_cast<std::size_t>(g.corners)));
      break;
    }
    case kKindSolid4: {
      const TCadEntSld4& e = store.EntSld4[no];
      solid(e);
      const TCadSolidGeometry g = Geometry(e);
      // A doubled corner is written as the triangle of the other three.
      const entity_rules::Point p[4] = {{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}, {e.x4, e.y4}};
      const entity_rules::QuadReduction r = entity_rules::ReduceQuad(p);
      if (r.corners == 3) {
        const TCadPoint tri[3] = {g.corner[r.tri[0]], g.corner[r.tri[1]], g.corner[r.tri[2]]};
        sink.Solid(item, tri);
      } else {
        sink.Solid(item, g.corner);
      }
      break;
    }
    case kKindSolidC:
      solid(store.EntSldC[no]);
      sink.CircularSolid(item, Geometry(store.EntSldC[no]));
      break;
    case kKindSolidD:
      solid(store.EntSldE[no]);
      sink.CircularSolid(item, Geometry(store.EntSldE[no]));
      break;
    case kKindSolidO:
      solid(store.EntSldO[no]);
      sink.CircularSolid(item, Geometry(store.EntSldO[no]));
      break;
    case kKindSolidG:
      solid(store.EntSldG[no]);
      sink.CircularSolid(item, Geometry(store.EntSldG[no]));
      break;
    default: break;
  }
}

void DrawScene(const TCadData& store, const SxfMapping& mapping, PreviewSink& sink, int32_t first,
               int32_t last) {
  first = std::max(first, 0);
  last = std::min(last, store.EntN);
  for (int32_t i = first; i < last; ++i) DrawEntity(store, mapping, sink, i);
}

void DrawScene(const TCadData& store, const SxfMapping& mapping, PreviewSink& sink) {
  DrawScene(store, mapping, sink, 0, store.EntN);
}

TCadBox SceneBounds(const TCadData& store) { return SelectionBounds(store, TCadBoundsOf::Everything); }
