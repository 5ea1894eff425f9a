// The records each stored entity is written with, shared by the conversion
// pass and the bulk re-emission (S_EntAll, S_EntAllp). Per kind the order is
// fixed: layer, the kind's attributes, the z records, the entity. What varies
// is where the attribute values come from, and a pen supplies them:
//
//   Layer(att)            layer group and layer
//   Line(att)             colour, line type and width of lines, circles, arcs
//                         and dimension lines
//   Text(t)               text style with sizes and colour, base and font of a
//                         text or a dimension text
//   PointColour(att)      colour of points and marks
//   Width(att)            width of marks, two-point solids and sectors
//   SolidColour(att, rgb) colour of solids; 10 is the solid's own RGB
//   kPointWidth           whether a point is preceded by its width: the
//                         re-emission writes one, the conversion pass does not
//
// The pass's pen converts SXF codes through the user's mapping; the
// re-emission's writes the stored values or the caller's overrides.
//
// An entity its emitter would refuse (TCadData::WhyUnwritable) still gets its
// attribute records, which only set the cache's state, but no z records,
// which would qualify the next entity instead; the walk returns why it was
// left out (TCadDrop::None when it was written).
// Internal to the project: not installed with the library.
#pragma once

#include <cstdint>

#include "exchange/CadExchange.h"
#include "exchange/EntityRules.h"

namespace entity_walk {

// The z records and the entity record: write() calls the emitter, why() asks
// the emitter's tests. Only z records are per entity; an entity the emitter
// refuses must not leave them to qualify the next one, so the tests run
// first when there are any (and otherwise only after a refusal, to say why).
template <class Why, class Write>
TCadDrop Emit(TCadData& cad, int32_t bits, Why why, Write write) {
  if (bits != 0) {
    const TCadDrop refused = why();
    if (refused != TCadDrop::None) return refused;
    cad.S_Attr(bits);
  }
  return write() ? TCadDrop::None : why();
}

// A line outside any curve bracket.
template <class Pen>
TCadDrop WriteLine(TCadData& cad, const TCadEntLine& e, Pen& pen) {
  pen.Layer(e.att);
  pen.Line(e.att);
  return Emit(
      cad, e.att.Attr, [&] { return entity_rules::LineDrop(e.x1, e.y1, e.x2, e.y2); },
      [&] { return cad.S_Line(e.x1, e.y1, e.x2, e.y2); });
}

// A line in the curve grouping: a line of a curve other than the open one
// (crv) opens a bracket. The curve goes on only when the index entry at
// `next` is a line of the same curve; otherwise the bracket closes (crv 0).
// A line of no length inside a curve leaves the bracket as it is.
template <class Pen>
TCadDrop WriteCurveLine(TCadData& cad, const TCadEntLine& e, int64_t next, int32_t& crv, Pen& pen) {
  pen.Layer(e.att);
  pen.Line(e.att);
  if (e.CrvNo > 0 && e.CrvNo != crv) {
    cad.S_PLineStart();
    crv = e.CrvNo;
  }
  const TCadDrop why = Emit(
      cad, e.att.Attr, [&] { return entity_rules::LineDrop(e.x1, e.y1, e.x2, e.y2); },
      [&] { return cad.S_Line(e.x1, e.y1, e.x2, e.y2); });
  if (crv > 0 && next >= 0 && next <= int64_t{cad.EntN} - 1) {
    const TCadEntNo& entry = cad.EntNo[static_cast<int32_t>(next)];
    if (entry.yn == kKindLine && cad.EntLine[entry.no].CrvNo == crv) return why;
  }
  if (crv > 0) cad.S_PLineEnd();
  crv = 0;
  return why;
}

// Any kind but a line; block references and unknown kinds write nothing.
template <class Pen>
TCadDrop WriteEntity(TCadData& cad, const TCadEntNo& entry, Pen& pen) {
  const int32_t no = entry.no;
  const auto why = [&] { return cad.WhyUnwritable(entry); };
  switch (entry.yn) {
    case kKindCircle: {
      const TCadEntCircle& e = cad.EntCirc[no];
      pen.Layer(e.att);
      pen.Line(e.att);
      return Emit(cad, e.att.Attr, why, [&] { return cad.S_Circle(e.cx, e.cy, e.cr); });
    }
    case kKindArc: {
      const TCadEntArc& e = cad.EntArc[no];
      pen.Layer(e.att);
      pen.Line(e.att);
      return Emit(cad, e.att.Attr, why, [&] { return cad.S_Arc(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka); });
    }
    case kKindText: {
      const TCadEntText& e = cad.EntText[no];
      pen.Layer(e.att);
      pen.Text(e);
      return Emit(cad, e.att.Attr, why, [&] { return cad.S_Text(e.no, e.x1, e.y1, e.x2, e.y2, e.st); });
    }
    case kKindPoint: {
      const TCadEntPnt& e = cad.EntPnt[no];
      pen.Layer(e.att);
      pen.PointColour(e.att);
      if constexpr (Pen::kPointWidth) pen.Width(e.att);
      return Emit(cad, e.att.Attr, why, [&] { return cad.S_Ten(e.px, e.py); });
    }
    case kKindMark: {
      const TCadEntMark& e = cad.EntMark[no];
      pen.Layer(e.att);
      pen.PointColour(e.att);
      pen.Width(e.att);
      return Emit(cad, e.att.Attr, why, [&] { return cad.S_Mark(e.px, e.py, e.bai, e.ang, e.cod); });
    }
    case kKindDim: {
      // The dimension's own att gives the layer, its line's the pen, its text
      // the style. The z bits are those of both: z records stand before
      // "msg", so reading puts them on the dimension line, and writing only
      // the dimension's own would drop them on the way back to the host.
      const TCadEntDim& e = cad.EntDim[no];
      pen.Layer(e.att);
      pen.Line(e.lin.att);
      pen.Text(e.txt);
      return Emit(cad, e.att.Attr | e.lin.att.Attr, why, [&] {
        return cad.S_Dim(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x1, e.txt.y1, e.txt.x2, e.txt.y2,
                         e.txt.st);
      });
    }
    case kKindSolid2: {
      const TCadEntSld2& e = cad.EntSld2[no];
      pen.Layer(e.att);
      pen.SolidColour(e.att, e.Color);
      pen.Width(e.att);
      return Emit(cad, e.att.Attr, why, [&] { return cad.S_Solid2(e.x1, e.y1, e.x2, e.y2); });
    }
    case kKindSolid3: {
      const TCadEntSld3& e = cad.EntSld3[no];
      pen.Layer(e.att);
      pen.SolidColour(e.att, e.Color);
      return Emit(cad, e.att.Attr, why, [&] { return cad.S_Solid3(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3); });
    }
    case kKindSolid4: {
      const TCadEntSld4& e = cad.EntSld4[no];
      pen.Layer(e.att);
      pen.SolidColour(e.att, e.Color);
      return Emit(cad, e.att.Attr, why,
                  [&] { return cad.S_Solid4(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4); });
    }
    case kKindSolidC: {
      const TCadEntSldC& e = cad.EntSldC[no];
      pen.Layer(e.att);
      pen.SolidColour(e.att, e.Color);
      return Emit(cad, e.att.Attr, why,
                  [&] { return cad.S_SolidC(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl); });
    }
    case kKindSolidD: {
      const TCadEntSldC& e = cad.EntSldE[no];
      pen.Layer(e.att);
      pen.SolidColour(e.att, e.Color);
      pen.Width(e.att);
      return Emit(cad, e.att.Attr, why,
                  [&] { return cad.S_SolidD(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl); });
    }
    case kKindSolidO: {
      const TCadEntSldD& e = cad.EntSldO[no];
      pen.Layer(e.att);
      pen.SolidColour(e.att, e.Color);
      return Emit(cad, e.att.Attr, why,
                  [&] { return cad.S_SolidO(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri); });
    }
    case kKindSolidG: {
      const TCadEntSldD& e = cad.EntSldG[no];
      pen.Layer(e.att);
      pen.SolidColour(e.att, e.Color);
      return Emit(cad, e.att.Attr, why,
                  [&] { return cad.S_SolidG(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri); });
    }
    case kKindBlock: return TCadDrop::BlockReference;
    default: return TCadDrop::UnknownKind;
  }
}

}  // namespace entity_walk
