// TCadData's bulk re-emission: S_EntAll and S_EntAllp write every stored
// entity into the output buffer again, with the layer group, layer, colour,
// line type, width, text colour, text code and solid RGB optionally overridden
// for all entities at once. The records per kind are the conversion pass's
// (EntityWalk.h); the overrides are this file's pen.
//
// Escape held down (polled every 100 entities, and every 100 curves in
// S_EntAllp's curve phase) empties the whole output buffer; the records that
// return to the host's current layer group and layer are written in any case.
// Nothing else can stop or fail. An entity the emitters refuse is left out
// with its z records and named in the caller's list of dropped entities.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/MyFunc.h"
#include "exchange/CadExchange.h"
#include "exchange/EntityWalk.h"

namespace {

constexpr int32_t kEscapeEvery = 100;

void Note(std::vector<TCadDropped>* dropped, int32_t pos, int32_t kind, TCadDrop why) {
  if (dropped != nullptr && why != TCadDrop::None) dropped->push_back({pos, kind, why});
}

// -1 keeps the stored value.
int32_t Pick(int32_t over, int32_t stored) { return over == -1 ? stored : over; }

// A layer group or layer override counts only within 0..15.
int32_t PickLayer(int32_t over, int32_t stored) { return (over >= 0 && over <= 15) ? over : stored; }

// The re-emission's pen: the stored attributes, each replaced by its
// override where one is given.
struct OverridePen {
  static constexpr bool kPointWidth = true;

  TCadData& cad;
  int32_t lgrp, lay, col, ltp, wid, tcol, mbs, rgb;

  void Layer(const TCadEntAttr& att) {
    cad.S_LGrp(PickLayer(lgrp, att.LGrp));
    cad.S_Lay(PickLayer(lay, att.Lay));
  }
  void Line(const TCadEntAttr& att) {
    cad.S_Col(Pick(col, att.Col), 0);
    cad.S_Ltp(Pick(ltp, att.Ltp), 0);
    cad.S_Wid(Pick(wid, att.Wid));
  }
  // A text colour override turns the text into a free style of its stored sizes.
  void Text(const TCadEntText& t) {
    if (tcol == -1) {
      cad.S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
    } else {
      cad.S_Mjs(0, t.mw, t.mh, t.md, tcol, 0);
    }
    cad.S_Mbs(Pick(mbs, t.cc));
    cad.S_Font(t.fo);
  }
  void PointColour(const TCadEntAttr& att) { cad.S_PCol(Pick(col, att.Col), 0); }
  void Width(const TCadEntAttr& att) { cad.S_Wid(Pick(wid, att.Wid)); }
  // Colour 10 on a solid means its own RGB: a stored 10 writes the stored
  // RGB, an override of 10 writes the override RGB.
  void SolidColour(const TCadEntAttr& att, int32_t ownRgb) {
    if (col == -1) {
      if (att.Col == 10) {
        cad.S_SCol(ownRgb);
      } else {
        cad.S_Col(att.Col, 0);
      }
    } else if (col == 10) {
      cad.S_SCol(rgb);
    } else {
      cad.S_Col(col, 0);
    }
  }
};

// One curve line in the grouping of S_EntAllp's curve phase.
struct CurveLine {
  int32_t crv;  // its CrvNo, > 0
  int32_t pos;  // its position in the entity index
};

// Orders the curve lines (given in index order) by curve number, keeping index
// order within a curve. A counting sort when the curve numbers are dense, as
// the reader gives them; a comparison sort otherwise, so that a few huge
// numbers cannot demand a huge table.
std::vector<CurveLine> GroupByCurve(const std::vector<CurveLine>& lines, int32_t highest) {
  std::vector<CurveLine> sorted(lines.size());
  const size_t denseLimit = lines.size() * 4 + 4096;
  if (static_cast<size_t>(highest) <= denseLimit) {
    std::vector<size_t> start(static_cast<size_t>(highest) + 2, 0);
    for (const CurveLine& l : lines) ++start[static_cast<size_t>(l.crv) + 1];
    for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    for (const CurveLine& l : lines) sorted[start[static_cast<size_t>(l.crv)]++] = l;
  } else {
    sorted = lines;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CurveLine& a, const CurveLine& b) { return a.crv < b.crv; });
  }
  return sorted;
}

}  // namespace

void TCadData::S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                        int32_t a8, std::vector<TCadDropped>* dropped) {
  if (Zusun) SendMem(u"bz");
  OverridePen pen{*this, a1, a2, a3, a4, a5, a6, a7, a8};
  for (int32_t i = 0; i < EntN; ++i) {
    if (i % kEscapeEvery == 0 && EscPressed()) {
      StopOutput();
      break;
    }
    const TCadEntNo& entry = EntNo[i];
    const TCadDrop why = entry.yn == kKindLine ? entity_walk::WriteLine(*this, EntLine[entry.no], pen)
                                               : entity_walk::WriteEntity(*this, entry, pen);
    Note(dropped, i, entry.yn, why);
  }
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
}

// Curve lines wait for the second phase, which writes each curve as one
// polyline by ascending curve number. The lines are grouped once, and the
// phase visits only the curve numbers that occur, so it costs the number of
// curve lines rather than one pass over the index per curve number.
void TCadData::S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                         int32_t a8, std::vector<TCadDropped>* dropped) {
  if (Zusun) SendMem(u"bz");
  OverridePen pen{*this, a1, a2, a3, a4, a5, a6, a7, a8};
  const size_t firstDropped = dropped != nullptr ? dropped->size() : 0;
  int32_t crv = 0;
  int32_t highest = 0;
  bool aborted = false;
  std::vector<CurveLine> curveLines;

  for (int32_t i = 0; i < EntN; ++i) {
    if (i % kEscapeEvery == 0 && EscPressed()) {
      aborted = true;
      break;
    }
    const TCadEntNo& entry = EntNo[i];
    if (entry.yn != kKindLine) {
      Note(dropped, i, entry.yn, entity_walk::WriteEntity(*this, entry, pen));
      continue;
    }
    const int32_t crvNo = EntLine[entry.no].CrvNo;
    if (crvNo > 0) {
      highest = std::max(highest, crvNo);
      curveLines.push_back({crvNo, i});
    } else {
      Note(dropped, i, kKindLine,
           entity_walk::WriteCurveLine(*this, EntLine[entry.no], int64_t{i} + 1, crv, pen));
    }
  }

  if (!aborted && highest > 0) {
    const std::vector<CurveLine> sorted = GroupByCurve(curveLines, highest);
    // The entry after the last line of a curve: past the index, so the curve closes.
    const int64_t pastEnd = int64_t{EntN} + 1;
    int32_t curves = 0;
    for (size_t j = 0; j < sorted.size();) {
      if (curves++ % kEscapeEvery == 0 && EscPressed()) {
        aborted = true;
        break;
      }
      const int32_t c = sorted[j].crv;
      crv = 0;
      for (; j < sorted.size() && sorted[j].crv == c; ++j) {
        const bool more = j + 1 < sorted.size() && sorted[j + 1].crv == c;
        const int64_t next = more ? sorted[j + 1].pos : pastEnd;
        Note(dropped, sorted[j].pos, kKindLine,
             entity_walk::WriteCurveLine(*this, EntLine[EntNo[sorted[j].pos].no], next, crv, pen));
      }
    }
  }

  if (aborted) StopOutput();
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
  // Curve lines were written last; the list goes by the index.
  if (dropped != nullptr) {
    std::stable_sort(dropped->begin() + static_cast<std::ptrdiff_t>(firstDropped), dropped->end(),
                     [](const TCadDropped& a, const TCadDropped& b) { return a.pos < b.pos; });
  }
}
