// Writing every entity of a store again, in the host's order: the walk the
// conversion pass, the bulk re-emission (S_EntAll, S_EntAllp) and tools share.
//
// Each entity goes out with the same records in the same order: its layer
// group and layer, the attributes its kind carries, its z records, its
// record. A pen supplies the attribute values, through these members:
//
//   Layer(att)            layer group and layer
//   Line(att)             colour, line type and width of lines, circles, arcs
//                         and dimension lines
//   Text(t)               style with sizes and colour, base and font of a text
//                         or a dimension text
//   PointColour(att)      colour of points and marks
//   Width(att)            width of points, marks, two-point solids and sectors
//   SolidColour(att, rgb) colour of solids; 10 is the solid's own RGB value
//   kPointWidth           whether a point is preceded by its width
//   Output()              the store it writes into: the walk's own output
//
// TCadPen writes the stored values, each replaced by an override where one is
// given; a tool with rules of its own derives from it and hides the members
// it changes (the walk calls them on the pen's own type). A pen made for
// another store than the one the walk writes would split each entity's
// records between two outputs: the walk refuses it before it writes
// anything, with std::invalid_argument.
//
// WriteInOrder keeps the host's order and writes every curve as one polyline
// ("pl" ... "#"). The host ends a curve at any attribute record, so where the
// lines of one curve come out with different attributes the curve is closed
// before their records and opened again after them: what is written reads
// back as written. A keep-test, when given, is asked once for each entity in
// order; what it answers no for is left out without a record, and a curve
// ends before a line left out and begins again after it (the host would
// otherwise join the lines on either side of the gap). An entity its
// emitter refuses (TCadData::WhyUnwritable) still gets its attribute
// records, which only set the cache, but no z records, which would qualify
// the next entity, and the result names it. Every 100th entity the walk
// asks its stop test; a stop empties the output, as a part of a selection
// under "hd" would replace the whole of it. At the end, stopped or not, come
// the records that return to the host's current layer group and layer. The
// walk writes neither "hd" nor "bz": the caller sends "hd" first.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "CadEntities.h"
#include "CadExchange.h"
#include "CadKinds.h"

// Told at the steps the stop test is asked at: the index position reached and the entities in all.
using TCadWalkProgress = std::function<void(int32_t pos, int32_t count)>;

// What a walk did.
struct TCadWalkResult {
  int32_t walked = 0;                // index entries handled before the end or the stop
  int32_t written = 0;               // entities the output holds (0 after a stop)
  int32_t leftOut = 0;               // entities the keep-test left out
  bool stopped = false;              // the stop test ended the walk; the output holds no entity
  std::vector<TCadDropped> dropped;  // what the output cannot hold (block references too), in index order;
                                     // not what the keep-test left out
};

// The stored attributes, each replaced by its override where one is given:
// the re-emission's pen (S_EntAll's arguments a1..a8). With no override it
// writes every entity as it is stored.
class TCadPen {
 public:
  static constexpr bool kPointWidth = true;
  static constexpr int32_t kKeep = -1;

  explicit TCadPen(TCadData& cad) : cad(cad) {}

  TCadData& Output() const { return cad; }

  int32_t lgrp = kKeep;      // layer group; any value outside 0..15 keeps
  int32_t lay = kKeep;       // layer; any value outside 0..15 keeps
  int32_t col = kKeep;       // colour code of everything but texts; 10 gives solids the RGB value rgb
  int32_t ltp = kKeep;       // line-type code
  int32_t wid = kKeep;       // width
  int32_t textCol = kKeep;   // text colour: a text is then written in the free style 0 with its sizes
  int32_t textCode = kKeep;  // text code ("cc")
  int32_t rgb = 0;           // the solids' RGB value when col is 10

  void Layer(const TCadEntAttr& att) {
    cad.S_LGrp(PickLayer(lgrp, att.LGrp));
    cad.S_Lay(PickLayer(lay, att.Lay));
  }
  void Line(const TCadEntAttr& att) {
    cad.S_Col(Pick(col, att.Col), kModeCode);
    cad.S_Ltp(Pick(ltp, att.Ltp), kModeCode);
    cad.S_Wid(Pick(wid, att.Wid));
  }
  void Text(const TCadEntText& t) {
    if (textCol == kKeep) {
      cad.S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, kModeCode);
    } else {
      cad.S_Mjs(0, t.mw, t.mh, t.md, textCol, kModeCode);
    }
    cad.S_Mbs(Pick(textCode, t.cc));
    cad.S_Font(t.fo);
  }
  void PointColour(const TCadEntAttr& att) { cad.S_PCol(Pick(col, att.Col), kModeCode); }
  void Width(const TCadEntAttr& att) { cad.S_Wid(Pick(wid, att.Wid)); }
  // A stored 10 writes the solid's own RGB value, an override of 10 the
  // override's.
  void SolidColour(const TCadEntAttr& att, int32_t ownRgb) {
    if (col == kKeep) {
      if (att.Col == kSolidOwnRgb) {
        cad.S_SCol(ownRgb);
      } else {
        cad.S_Col(att.Col, kModeCode);
      }
    } else if (col == kSolidOwnRgb) {
      cad.S_SCol(rgb);
    } else {
      cad.S_Col(col, kModeCode);
    }
  }

 protected:
  static int32_t Pick(int32_t over, int32_t stored) { return over == kKeep ? stored : over; }
  static int32_t PickLayer(int32_t over, int32_t stored) { return over >= 0 && over <= 15 ? over : stored; }

  TCadData& cad;
};

// The insides of WriteInOrder, which stand here because they are templates
// on the tool's pen; a tool calls WriteInOrder, and these may change from
// one release to the next. The library's own walks (CadWalkIndex.h) share
// them. A walk reads its entities from one store (from) and writes them
// through another (to, with its pen): the same store, or a store being read
// and a writer of its own.
namespace cad_walk {

inline constexpr int32_t kPollEvery = 100;

// The poll, the stop and the closing records of every walk. The progress
// total is from's entity count, so a walk that trails the reader tells none.
class Loop {
 public:
  Loop(const TCadData& from, TCadData& to, TCadStopTest stop, TCadWalkProgress progress = {})
      : from_(from), to_(to), stop_(std::move(stop)), progress_(std::move(progress)) {}
  Loop(TCadData& cad, TCadStopTest stop, TCadWalkProgress progress = {})
      : Loop(cad, cad, std::move(stop), std::move(progress)) {}
  // Asks at every 100th step (0, 100, 200, ...); false once the walk is to end.
  bool Go(int32_t step) {
    if (step % kPollEvery != 0) return true;
    if (progress_) progress_(step, from_.EntN);
    if (stop_ && stop_()) stopped_ = true;
    return !stopped_;
  }
  // Drops the output of a stopped walk (an open curve bracket with it), then
  // returns to the host's current layer group and layer (to's). True when
  // stopped.
  bool Close() {
    if (stopped_) to_.StopOutput();
    to_.S_LGrp(to_.CurLGrp);
    to_.S_Lay(to_.CurLay);
    return stopped_;
  }

 private:
  const TCadData& from_;
  TCadData& to_;
  TCadStopTest stop_;
  TCadWalkProgress progress_;
  bool stopped_ = false;
};

// The z records and the entity record: write() calls the emitter. Only z
// records are per entity; an entity the emitter refuses must not leave them
// to qualify the next one, so the emitter's tests run first when there are
// any (and otherwise only after a refusal, to say why).
template <class Write>
TCadDrop Emit(const TCadData& from, TCadData& to, const TCadEntNo& entry, int32_t bits, Write write) {
  if (bits != 0) {
    const TCadDrop refused = from.WhyUnwritable(entry);
    if (refused != TCadDrop::None) return refused;
    to.S_Attr(bits);
  }
  return write() ? TCadDrop::None : from.WhyUnwritable(entry);
}

// The attribute records from line `from` on were written inside an open
// curve bracket: the bracket closes before them and opens again after them.
void SplitCurve(TCadData& cad, int32_t from);

// The emitter of each kind but the block reference, which has none, with
// the numbers as stored.
inline bool WriteRecord(TCadData& to, TCadKindTag<kKindLine>, const TCadEntLine& e) {
  return to.S_Line(e.x1, e.y1, e.x2, e.y2);
}
inline bool WriteRecord(TCadData& to, TCadKindTag<kKindCircle>, const TCadEntCircle& e) {
  return to.S_Circle(e.cx, e.cy, e.cr);
}
inline bool WriteRecord(TCadData& to, TCadKindTag<kKindArc>, const TCadEntArc& e) {
  return to.S_Arc(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka);
}
inline bool WriteRecord(TCadData& to, TCadKindTag<kKindText>, const TCadEntText& e) {
  return to.S_Text(e.no, e.x1, e.y1, e.x2, e.y2, e.st);
}
inline bool WriteRecord(TCadData& to, TCadKindTag<kKindPoint>, const TCadEntPnt& e) {
  return to.S_Ten(e.px, e.py);
}
inline bool WriteRecord(TCadData& to, TCadKindTag<kKindMark>, const TCadEntMark& e) {
  return to.S_Mark(e.px, e.py, e.bai, e.ang, e.cod);
}
inline bool WriteRecord(TCadData& to, TCadKindTag<kKindDim>, const TCadEntDim& e) {
  return to.S_Dim(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x1, e.txt.y1, e.txt.x2, e.txt.y2, e.txt.st);
}
inline bool WriteRecord(TCadData& to, TCadKindTag<kKindSolid2>, const TCadEntSld2& e) {
  return to.S_Solid2(e.x1, e.y1, e.x2, e.y2);
}
inline bool WriteRecord(TCadData& to, TCadKindTag<kKindSolid3>, const TCadEntSld3& e) {
  return to.S_Solid3(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3);
}
inline bool WriteRecord(TCadData& to, TCadKindTag<kKindSolid4>, const TCadEntSld4& e) {
  return to.S_Solid4(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4);
}
inline bool WriteRecord(TCadData& to, TCadKindTag<kKindSolidC>, const TCadEntSldC& e) {
  return to.S_SolidC(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}
inline bool WriteRecord(TCadData& to, TCadKindTag<kKindSolidD>, const TCadEntSldC& e) {
  return to.S_SolidD(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}
inline bool WriteRecord(TCadData& to, TCadKindTag<kKindSolidO>, const TCadEntSldD& e) {
  return to.S_SolidO(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}
inline bool WriteRecord(TCadData& to, TCadKindTag<kKindSolidG>, const TCadEntSldD& e) {
  return to.S_SolidG(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

// An entity of kind K through the pen: its layer, the attributes its kind
// carries, its z records, its record. A line stands outside any curve
// bracket; a block reference writes nothing.
template <class Pen, TCadKind K, class Entity>
TCadDrop WriteAs(const TCadData& from, TCadData& to, const TCadEntNo& entry, TCadKindTag<K> kind,
                 const Entity& e, Pen& pen) {
  if constexpr (K == kKindBlock) {
    return TCadDrop::BlockReference;
  } else {
    pen.Layer(e.att);
    int32_t bits = e.att.Attr;
    if constexpr (K == kKindLine || K == kKindCircle || K == kKindArc) {
      pen.Line(e.att);
    } else if constexpr (K == kKindText) {
      pen.Text(e);
    } else if constexpr (K == kKindPoint || K == kKindMark) {
      pen.PointColour(e.att);
      if constexpr (K == kKindMark || Pen::kPointWidth) pen.Width(e.att);
    } else if constexpr (K == kKindDim) {
      // The dimension's own att gives the layer, its line's the pen, its text
      // the style. The z bits are those of both: z records stand before
      // "msg", so reading puts them on the dimension line, and writing only
      // the dimension's own would drop them on the way back to the host.
      pen.Line(e.lin.att);
      pen.Text(e.txt);
      bits |= e.lin.att.Attr;
    } else {
      pen.SolidColour(e.att, e.Color);
      if constexpr (K == kKindSolid2 || K == kKindSolidD) pen.Width(e.att);
    }
    return Emit(from, to, entry, bits, [&] { return WriteRecord(to, kind, e); });
  }
}

// A line outside any curve bracket.
template <class Pen>
TCadDrop WriteLine(const TCadData& from, TCadData& to, const TCadEntNo& entry, Pen& pen) {
  return WriteAs(from, to, entry, TCadKindTag<kKindLine>{}, from.EntLine[entry.no], pen);
}

// A line in the curve grouping: a line of a curve other than the open one
// (crv) opens a bracket. The curve goes on only when the index entry at
// `next` is a line of the same curve (entries: how many index entries may be
// read); otherwise the bracket closes (crv 0). A line of no length inside a
// curve leaves the bracket as it is. split: attribute records between two
// lines of a curve split it (WriteInOrder); otherwise they stand inside the
// bracket (S_EntAllp).
template <class Pen>
TCadDrop WriteCurveLine(const TCadData& from, TCadData& to, const TCadEntNo& entry, int64_t next,
                        int32_t entries, int32_t& crv, Pen& pen, bool split) {
  const TCadEntLine& e = from.EntLine[entry.no];
  const int32_t before = to.t_MemN;
  pen.Layer(e.att);
  pen.Line(e.att);
  if (e.CrvNo > 0 && e.CrvNo != crv) {
    to.S_PLineStart();
    crv = e.CrvNo;
  } else if (split && crv > 0 && to.t_MemN != before) {
    SplitCurve(to, before);
  }
  const TCadDrop why = Emit(from, to, entry, e.att.Attr, [&] { return to.S_Line(e.x1, e.y1, e.x2, e.y2); });
  if (crv > 0 && next >= 0 && next < entries) {
    const TCadEntNo& following = from.EntNo[static_cast<int32_t>(next)];
    if (following.yn == kKindLine && from.EntLine[following.no].CrvNo == crv) return why;
  }
  if (crv > 0) to.S_PLineEnd();
  crv = 0;
  return why;
}

// Any kind, a line as WriteLine writes it; block references and unknown
// kinds write nothing.
template <class Pen>
TCadDrop WriteEntity(const TCadData& from, TCadData& to, const TCadEntNo& entry, Pen& pen) {
  return VisitEntity(
      from, entry, [&](auto kind, const auto& e) { return WriteAs(from, to, entry, kind, e, pen); },
      [] { return TCadDrop::UnknownKind; });
}

// How many index entries a walk over a whole store may read: all of them.
struct WholeIndex {
  const TCadData& cad;
  int32_t operator()(int64_t /*want*/) const { return cad.EntN; }
};

// The keep-test of a walk that leaves nothing out; it costs nothing.
struct KeepAll {
  bool operator()(const TCadConstEntity&) const { return true; }
};

// Every entry of the index in order, polled by loop: curve lines as
// polylines (split at attribute records and at lines left out) or as single
// lines. entries(want) tells how many index entries may be read: at least
// want, fewer only when the index ends there. keep(entity) is asked once per
// entry, in order; what it does not keep is skipped. result receives the
// counts and, in dropped, what the emitters refused.
template <class Pen, class Entries, class Keep>
void WalkKept(const TCadData& from, TCadData& to, Pen& pen, bool curvesAsPolylines, Loop& loop,
              Entries&& entries, Keep&& keep, TCadWalkResult& result) {
  if (&pen.Output() != &to) throw std::invalid_argument("the walk's pen writes into another store");
  constexpr bool kKeepsAll = std::is_same_v<std::decay_t<Keep>, KeepAll>;
  // The answer for one position: a curve line asks about the next entry
  // before that entry's own turn.
  int32_t judged = -1;
  bool judgedKept = true;
  const auto kept = [&](int32_t pos) {
    if constexpr (kKeepsAll) {
      return true;
    } else {
      if (pos != judged) {
        judged = pos;
        judgedKept = static_cast<bool>(keep(EntityAt(from, pos)));
      }
      return judgedKept;
    }
  };
  int32_t open = 0;
  for (int32_t i = 0;; ++i) {
    // Entry i, and the one after it for the curve look-ahead.
    const int32_t known = entries(int64_t{i} + 2);
    if (i >= known || !loop.Go(i)) break;
    result.walked = i + 1;
    if (!kept(i)) {
      ++result.leftOut;
      continue;
    }
    const TCadEntNo& entry = from.EntNo[i];
    TCadDrop why;
    if (entry.yn != kKindLine) {
      why = WriteEntity(from, to, entry, pen);
    } else if (curvesAsPolylines) {
      // A curve goes on only into a line that is kept.
      const int64_t next = i + 1 < known && kept(i + 1) ? int64_t{i} + 1 : -1;
      why = WriteCurveLine(from, to, entry, next, known, open, pen, /*split=*/true);
    } else {
      why = WriteLine(from, to, entry, pen);
    }
    if (why == TCadDrop::None) {
      ++result.written;
    } else {
      result.dropped.push_back({i, entry.yn, why});
    }
  }
}

// The walk of WriteInOrder.
template <class Pen, class Keep>
TCadWalkResult WriteKept(TCadData& cad, Pen& pen, const TCadStopTest& stop, Keep&& keep,
                         const TCadWalkProgress& progress) {
  TCadWalkResult result;
  Loop loop(cad, stop, progress);
  WalkKept(cad, cad, pen, /*curvesAsPolylines=*/true, loop, WholeIndex{cad}, std::forward<Keep>(keep),
           result);
  result.stopped = loop.Close();
  if (result.stopped) result.written = 0;
  return result;
}

}  // namespace cad_walk

// Writes every entity of cad through pen, in index order with curves as
// polylines, asking stop every 100 entities (and telling progress, when
// given, at the same steps), then the host's current layer group and layer.
// The store must have been prepared by S_Init, and pen made for it
// (pen.Output() is cad; otherwise std::invalid_argument, nothing written).
template <class Pen>
TCadWalkResult WriteInOrder(TCadData& cad, Pen& pen, const TCadStopTest& stop,
                            const TCadWalkProgress& progress = {}) {
  return cad_walk::WriteKept(cad, pen, stop, cad_walk::KeepAll{}, progress);
}

// The same with only the entities keep keeps: the others are left out (and
// counted in leftOut), curves end where a left-out line stood.
template <class Pen, TCadKeep Keep>
TCadWalkResult WriteInOrder(TCadData& cad, Pen& pen, const TCadStopTest& stop, Keep&& keep,
                            const TCadWalkProgress& progress = {}) {
  return cad_walk::WriteKept(cad, pen, stop, std::forward<Keep>(keep), progress);
}

// The same with every entity as it is stored (TCadPen without overrides).
inline TCadWalkResult WriteInOrder(TCadData& cad, const TCadStopTest& stop) {
  TCadPen pen(cad);
  return WriteInOrder(cad, pen, stop);
}
template <TCadKeep Keep>
TCadWalkResult WriteInOrder(TCadData& cad, const TCadStopTest& stop, Keep&& keep) {
  TCadPen pen(cad);
  return WriteInOrder(cad, pen, stop, std::forward<Keep>(keep));
}
