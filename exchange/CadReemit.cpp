// TCadData's bulk re-emission: S_EntAll and S_EntAllp write every stored
// entity into the output buffer again, with the layer group, layer, colour,
// line type, width, text colour, text code and solid RGB optionally overridden
// for all entities at once: the walk of CadWalk.h with TCadPen.
//
// The stop test (by default the Escape key held down), asked every 100
// entities and every 100 curves of S_EntAllp's curve phase, empties the whole
// output buffer; the records that return to the host's current layer group
// and layer are written in any case. Nothing else can stop or fail. An entity
// the emitters refuse is left out with its z records and named in the
// caller's list of dropped entities.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "exchange/CadExchange.h"
#include "exchange/CadWalkIndex.h"

namespace {

void Note(std::vector<TCadDropped>* dropped, int32_t pos, int32_t kind, TCadDrop why) {
  if (dropped != nullptr && why != TCadDrop::None) dropped->push_back({pos, kind, why});
}

TCadPen OverridePen(TCadData& cad, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                    int32_t a7, int32_t a8) {
  TCadPen pen(cad);
  pen.lgrp = a1;
  pen.lay = a2;
  pen.col = a3;
  pen.ltp = a4;
  pen.wid = a5;
  pen.textCol = a6;
  pen.textCode = a7;
  pen.rgb = a8;
  return pen;
}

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
                        int32_t a8, std::vector<TCadDropped>* dropped, const TCadStopTest& stop) {
  if (Zusun) SendMem(u"bz");
  TCadPen pen = OverridePen(*this, a1, a2, a3, a4, a5, a6, a7, a8);
  cad_walk::Loop loop(*this, stop);
  cad_walk::WalkIndex(*this, pen, /*curvesAsPolylines=*/false, loop, dropped);
  loop.Close();
}

// Curve lines wait for the second phase, which writes each curve as one
// polyline by ascending curve number. The lines are grouped once, and the
// phase visits only the curve numbers that occur, so it costs the number of
// curve lines rather than one pass over the index per curve number.
void TCadData::S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                         int32_t a8, std::vector<TCadDropped>* dropped, const TCadStopTest& stop) {
  if (Zusun) SendMem(u"bz");
  TCadPen pen = OverridePen(*this, a1, a2, a3, a4, a5, a6, a7, a8);
  cad_walk::Loop loop(*this, stop);
  const size_t firstDropped = dropped != nullptr ? dropped->size() : 0;
  int32_t highest = 0;
  bool stopped = false;
  std::vector<CurveLine> curveLines;

  for (int32_t i = 0; i < EntN; ++i) {
    if (!loop.Go(i)) {
      stopped = true;
      break;
    }
    const TCadEntNo& entry = EntNo[i];
    const int32_t crvNo = entry.yn == kKindLine ? EntLine[entry.no].CrvNo : 0;
    if (crvNo > 0) {
      highest = std::max(highest, crvNo);
      curveLines.push_back({crvNo, i});
    } else {
      const TCadDrop why = entry.yn == kKindLine ? cad_walk::WriteLine(*this, *this, entry, pen)
                                                 : cad_walk::WriteEntity(*this, *this, entry, pen);
      Note(dropped, i, entry.yn, why);
    }
  }

  if (!stopped && highest > 0) {
    const std::vector<CurveLine> sorted = GroupByCurve(curveLines, highest);
    // The entry after the last line of a curve: past the index, so the curve closes.
    const int64_t pastEnd = int64_t{EntN} + 1;
    int32_t curves = 0;
    for (size_t j = 0; j < sorted.size() && loop.Go(curves++);) {
      const int32_t c = sorted[j].crv;
      int32_t crv = 0;
      for (; j < sorted.size() && sorted[j].crv == c; ++j) {
        const bool more = j + 1 < sorted.size() && sorted[j + 1].crv == c;
        const int64_t next = more ? sorted[j + 1].pos : pastEnd;
        // Attribute records between the lines of a curve stand inside its bracket.
        Note(dropped, sorted[j].pos, kKindLine,
             cad_walk::WriteCurveLine(*this, *this, EntNo[sorted[j].pos], next, EntN, crv, pen,
                                      /*split=*/false));
      }
    }
  }

  loop.Close();
  // Curve lines were written last; the list goes by the index.
  if (dropped != nullptr) {
    std::stable_sort(dropped->begin() + static_cast<std::ptrdiff_t>(firstDropped), dropped->end(),
                     [](const TCadDropped& a, const TCadDropped& b) { return a.pos < b.pos; });
  }
}
