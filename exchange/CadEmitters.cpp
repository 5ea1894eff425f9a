// TCadData's entity emitters: one record (or a dimension group) per entity,
// and the polyline buffer that writes collected segments as one curve.
//
// Emitters never throw on bad data. Degenerate geometry (coinciding points, a
// missing radius, a zero ratio or direction, an invisible text) and
// unsupported solid codes write nothing, and the emitter says so; out-of-range
// mark values are replaced, all by the rules the appenders share
// (EntityRules.h). WhyUnwritable asks the same tests of a stored entity, so a
// walk knows before it writes what an emitter will leave out. Records are
// built on the stack, so an entity costs no heap allocation beyond the
// buffer's block growth.

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/MyFunc.h"
#include "exchange/CadExchange.h"
#include "exchange/CadKinds.h"
#include "exchange/EntityRules.h"
#include "exchange/RecordText.h"

namespace {

using entity_rules::DimensionLength;
using entity_rules::Point;

constexpr TCadDrop kWrites = TCadDrop::None;

// Text keyword by the text's kind; anything outside 1..9 is an ordinary text.
std::string_view TextKeyword(int32_t no) {
  static constexpr std::string_view kKeywords[10] = {"ch ", "cv ", "cs ", "cr ", "co ",
                                                     "cp ", "ct ", "ck ", "cz ", "c2 "};
  return (no >= 1 && no <= 9) ? kKeywords[no] : kKeywords[0];
}

}  // namespace

bool TCadData::Refuse() {
  // Only z records that nothing has followed belong to the refused entity.
  if (attrTo_ == t_MemN && attrFrom_ >= 0 && attrFrom_ < attrTo_) t_Mem.Cut(t_MemN, attrFrom_);
  attrFrom_ = attrTo_ = -1;
  return false;
}

bool TCadData::S_Line(double x1, double y1, double x2, double y2) {
  if (entity_rules::LineDrop(x1, y1, x2, y2) != kWrites) return Refuse();
  RecordText rec("");
  rec.Float(x1).SpFloat(y1).SpFloat(x2).SpFloat(y2);
  SendAscii(rec.View());
  return true;
}

void TCadData::S_PLineStart() { SendAscii("pl"); }

void TCadData::S_PLineEnd() { SendAscii("#"); }

void TCadData::S_PLineSet(double px1, double py1, double px2, double py2) {
  // The count is a public field; keep it within what the array holds.
  const int32_t held = static_cast<int32_t>(t_PLine.size());
  const int32_t n = t_PLineN < 0 ? 0 : (t_PLineN < held ? t_PLineN : held);
  t_PLine.resize(static_cast<std::size_t>(n) + 1);
  t_PLine.back() = TCadPLine{px1, py1, px2, py2};
  t_PLineN = n + 1;
}

void TCadData::S_PLine() {
  const int32_t held = static_cast<int32_t>(t_PLine.size());
  const int32_t n = t_PLineN < held ? t_PLineN : held;
  if (n <= 0) return;
  if (n == 1) {
    S_Line(t_PLine[0].x1, t_PLine[0].y1, t_PLine[0].x2, t_PLine[0].y2);
    return;
  }
  S_PLineStart();
  for (int32_t i = 0; i < n; ++i) {
    const TCadPLine& s = t_PLine[static_cast<std::size_t>(i)];
    S_Line(s.x1, s.y1, s.x2, s.y2);
  }
  S_PLineEnd();
}

void TCadData::S_PLineReset() {
  t_PLineN = 0;
  std::vector<TCadPLine>().swap(t_PLine);
}

bool TCadData::S_Ten(double x, double y) {
  RecordText rec("pt ");
  rec.Float(x).SpFloat(y);
  SendAscii(rec.View());
  return true;
}

bool TCadData::S_Mark(double x, double y, double bai, double ang, int32_t cod) {
  cod = entity_rules::MarkCode(cod);
  bai = entity_rules::MarkScale(bai);
  RecordText rec("pt ");
  rec.Float(x).SpFloat(y).SpFloat(bai).SpFloat(ang).SpInt(cod);
  SendAscii(rec.View());
  return true;
}

bool TCadData::S_Circle(double x, double y, double r) {
  if (entity_rules::CircleDrop(r) != kWrites) return Refuse();
  RecordText rec("ci ");
  rec.Float(x).SpFloat(y).SpFloat(r);
  SendAscii(rec.View());
  return true;
}

bool TCadData::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
  if (entity_rules::ArcDrop(r, h) != kWrites) return Refuse();
  RecordText rec("ci ");
  rec.Float(x).SpFloat(y).SpFloat(r).SpFloat(sa).SpFloat(ea).SpFloat(h).SpFloat(ka);
  SendAscii(rec.View());
  return true;
}

bool TCadData::S_Text(int32_t no, double x1, double y1, double x2, double y2, std::u16string_view m) {
  if (entity_rules::TextDrop(x2, y2, m) != kWrites) return Refuse();
  RecordText rec(TextKeyword(no));
  rec.Float(x1).SpFloat(y1).SpFloat(x2).SpFloat(y2).Add(" \"");
  // The text goes out as given, blanks and quotes included: the opening
  // quote makes the rest of the line the text field.
  t_Mem.Append(t_MemN, rec.View(), m);
  return true;
}

bool TCadData::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
                     double ty2, std::u16string_view m) {
  if (entity_rules::DimDrop(lx1, ly1, lx2, ly2, tx2, ty2) != kWrites) return Refuse();
  SendAscii("msg");
  RecordText line("");
  line.Float(lx1).SpFloat(ly1).SpFloat(lx2).SpFloat(ly2);
  SendAscii(line.View());
  RecordText text("cs ");
  text.Float(tx1).SpFloat(ty1).SpFloat(tx2).SpFloat(ty2).Add(" \"");
  if (HasNonSpc(m)) {
    t_Mem.Append(t_MemN, text.View(), m);
    return true;
  }
  char length[kNumberTextMax];
  const std::size_t n = FormatFloat(DimensionLength(lx1, ly1, lx2, ly2), length);
  SendAscii(text.Add(std::string_view(length, n)).View());
  return true;
}

bool TCadData::S_Solid2(double x1, double y1, double x2, double y2) {
  if (entity_rules::Solid2Drop(x1, y1, x2, y2) != kWrites) return Refuse();
  RecordText rec("sl ");
  rec.Float(x1).SpFloat(y1).SpFloat(x2).SpFloat(y2);
  SendAscii(rec.View());
  return true;
}

bool TCadData::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (entity_rules::Solid3Drop({x1, y1}, {x2, y2}, {x3, y3}) != kWrites) return Refuse();
  RecordText rec("sl ");
  rec.Float(x1).SpFloat(y1).SpFloat(x2).SpFloat(y2).SpFloat(x3).SpFloat(y3);
  SendAscii(rec.View());
  return true;
}

bool TCadData::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4) {
  const Point p[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  const entity_rules::QuadReduction r = entity_rules::ReduceQuad(p);
  if (r.corners == 0) return Refuse();
  if (r.corners == 3) {
    const Point &a = p[r.tri[0]], &b = p[r.tri[1]], &c = p[r.tri[2]];
    return S_Solid3(a.x, a.y, b.x, b.y, c.x, c.y);
  }
  RecordText rec("sl ");
  rec.Float(x1).SpFloat(y1).SpFloat(x2).SpFloat(y2).SpFloat(x3).SpFloat(y3).SpFloat(x4).SpFloat(y4);
  SendAscii(rec.View());
  return true;
}

bool TCadData::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                        int32_t cod) {
  if (entity_rules::SolidCDrop(r, h, cod) != kWrites) return Refuse();
  RecordText rec("sc ");
  rec.Float(x).SpFloat(y).SpFloat(r).SpFloat(h).SpFloat(ka).SpFloat(sa).SpFloat(da).SpInt(cod);
  SendAscii(rec.View());
  return true;
}

bool TCadData::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                        int32_t cod) {
  if (entity_rules::SolidDDrop(r, h, cod) != kWrites) return Refuse();
  RecordText rec("se ");
  rec.Float(x).SpFloat(y).SpFloat(r).SpFloat(h).SpFloat(ka).SpFloat(sa).SpFloat(da).SpInt(cod);
  SendAscii(rec.View());
  return true;
}

bool TCadData::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri) {
  if (entity_rules::RingDrop(r, h, ri) != kWrites) return Refuse();
  RecordText rec("so ");
  rec.Float(x).SpFloat(y).SpFloat(r).SpFloat(h).SpFloat(ka).SpFloat(sa).SpFloat(da).SpFloat(ri);
  SendAscii(rec.View());
  return true;
}

bool TCadData::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri) {
  if (entity_rules::RingDrop(r, h, ri) != kWrites) return Refuse();
  RecordText rec("sg ");
  rec.Float(x).SpFloat(y).SpFloat(r).SpFloat(h).SpFloat(ka).SpFloat(sa).SpFloat(da).SpFloat(ri);
  SendAscii(rec.View());
  return true;
}

TCadDrop TCadData::WhyUnwritable(int32_t pos) const {
  if (pos < 0 || pos >= EntN) return TCadDrop::UnknownKind;
  return WhyUnwritable(EntNo[pos]);
}

// The emitters' tests, with the arguments the walk hands each kind's
// emitter (CadWalk.h, WriteRecord).
TCadDrop TCadData::WhyUnwritable(const TCadEntNo& entry) const {
  using namespace entity_rules;
  const auto test = [](auto kind, const auto& e) {
    if constexpr (kind == kKindLine) {
      return LineDrop(e.x1, e.y1, e.x2, e.y2);
    } else if constexpr (kind == kKindCircle) {
      return CircleDrop(e.cr);
    } else if constexpr (kind == kKindArc) {
      return ArcDrop(e.cr, e.he);
    } else if constexpr (kind == kKindText) {
      return TextDrop(e.x2, e.y2, e.st);
    } else if constexpr (kind == kKindPoint || kind == kKindMark) {
      return kWrites;
    } else if constexpr (kind == kKindDim) {
      return DimDrop(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x2, e.txt.y2);
    } else if constexpr (kind == kKindBlock) {
      return TCadDrop::BlockReference;
    } else if constexpr (kind == kKindSolid2) {
      return Solid2Drop(e.x1, e.y1, e.x2, e.y2);
    } else if constexpr (kind == kKindSolid3) {
      return Solid3Drop({e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3});
    } else if constexpr (kind == kKindSolid4) {
      const Point p[4] = {{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}, {e.x4, e.y4}};
      return Solid4Drop(p);
    } else if constexpr (kind == kKindSolidC) {
      return SolidCDrop(e.cr, e.he, e.fl);
    } else if constexpr (kind == kKindSolidD) {
      return SolidDDrop(e.cr, e.he, e.fl);
    } else {
      static_assert(kind == kKindSolidO || kind == kKindSolidG);
      return RingDrop(e.cr, e.he, e.ri);
    }
  };
  return VisitEntity(*this, entry, test, [] { return TCadDrop::UnknownKind; });
}

std::vector<TCadDropped> TCadData::UnwritableEntities() const {
  std::vector<TCadDropped> dropped;
  for (int32_t i = 0; i < EntN; ++i) {
    const TCadDrop why = WhyUnwritable(EntNo[i]);
    if (why != kWrites) dropped.push_back({i, EntNo[i].yn, why});
  }
  return dropped;
}
