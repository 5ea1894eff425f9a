// TCadData's entity emitters: one record (or a dimension group) per entity,
// and the polyline buffer that writes collected segments as one curve.
//
// Emitters never fail. Degenerate geometry (coinciding points, a missing
// radius, a zero ratio or direction, an invisible text) and unsupported solid
// codes write nothing; out-of-range mark values are replaced, all by the
// rules the appenders share (EntityRules.h). Records are built on the stack,
// so an entity costs no heap allocation beyond the buffer's block growth.

#include <cmath>
#include <cstdint>
#include <string_view>

#include "common/MyFunc.h"
#include "exchange/CadExchange.h"
#include "exchange/EntityRules.h"
#include "exchange/RecordText.h"

namespace {

using entity_rules::Coincide;
using entity_rules::DimensionLength;
using entity_rules::IsZero;
using entity_rules::NoDirection;
using entity_rules::NoRadius;

// Text keyword by the text's kind; anything outside 1..9 is an ordinary text.
std::string_view TextKeyword(int32_t no) {
  static constexpr std::string_view kKeywords[10] = {"ch ", "cv ", "cs ", "cr ", "co ",
                                                     "cp ", "ct ", "ck ", "cz ", "c2 "};
  return (no >= 1 && no <= 9) ? kKeywords[no] : kKeywords[0];
}

}  // namespace

void TCadData::S_Line(double x1, double y1, double x2, double y2) {
  if (Coincide(x1, y1, x2, y2)) return;
  RecordText rec("");
  rec.Float(x1).SpFloat(y1).SpFloat(x2).SpFloat(y2);
  SendAscii(rec.View());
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

void TCadData::S_Ten(double x, double y) {
  RecordText rec("pt ");
  rec.Float(x).SpFloat(y);
  SendAscii(rec.View());
}

void TCadData::S_Mark(double x, double y, double bai, double ang, int32_t cod) {
  cod = entity_rules::MarkCode(cod);
  bai = entity_rules::MarkScale(bai);
  RecordText rec("pt ");
  rec.Float(x).SpFloat(y).SpFloat(bai).SpFloat(ang).SpInt(cod);
  SendAscii(rec.View());
}

void TCadData::S_Circle(double x, double y, double r) {
  if (NoRadius(r)) return;
  RecordText rec("ci ");
  rec.Float(x).SpFloat(y).SpFloat(r);
  SendAscii(rec.View());
}

void TCadData::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
  if (NoRadius(r) || IsZero(h)) return;
  RecordText rec("ci ");
  rec.Float(x).SpFloat(y).SpFloat(r).SpFloat(sa).SpFloat(ea).SpFloat(h).SpFloat(ka);
  SendAscii(rec.View());
}

void TCadData::S_Text(int32_t no, double x1, double y1, double x2, double y2, std::u16string_view m) {
  if (NoDirection(x2, y2) || !HasNonSpc(m)) return;
  RecordText rec(TextKeyword(no));
  rec.Float(x1).SpFloat(y1).SpFloat(x2).SpFloat(y2).Add(" \"");
  // The text goes out as given, blanks and quotes included: the opening
  // quote makes the rest of the line the text field.
  t_Mem.Append(t_MemN, rec.View(), m);
}

void TCadData::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
                     double ty2, std::u16string_view m) {
  if (Coincide(lx1, ly1, lx2, ly2) || NoDirection(tx2, ty2)) return;
  SendAscii("msg");
  RecordText line("");
  line.Float(lx1).SpFloat(ly1).SpFloat(lx2).SpFloat(ly2);
  SendAscii(line.View());
  RecordText text("cs ");
  text.Float(tx1).SpFloat(ty1).SpFloat(tx2).SpFloat(ty2).Add(" \"");
  if (HasNonSpc(m)) {
    t_Mem.Append(t_MemN, text.View(), m);
    return;
  }
  char length[kNumberTextMax];
  const std::size_t n = FormatFloat(DimensionLength(lx1, ly1, lx2, ly2), length);
  SendAscii(text.Add(std::string_view(length, n)).View());
}

void TCadData::S_Solid2(double x1, double y1, double x2, double y2) {
  if (Coincide(x1, y1, x2, y2)) return;
  RecordText rec("sl ");
  rec.Float(x1).SpFloat(y1).SpFloat(x2).SpFloat(y2);
  SendAscii(rec.View());
}

void TCadData::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (Coincide(x1, y1, x2, y2) || Coincide(x2, y2, x3, y3) || Coincide(x3, y3, x1, y1)) return;
  RecordText rec("sl ");
  rec.Float(x1).SpFloat(y1).SpFloat(x2).SpFloat(y2).SpFloat(x3).SpFloat(y3);
  SendAscii(rec.View());
}

void TCadData::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4) {
  const entity_rules::Point p[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  const entity_rules::QuadReduction r = entity_rules::ReduceQuad(p);
  if (r.corners == 0) return;
  if (r.corners == 3) {
    const entity_rules::Point &a = p[r.tri[0]], &b = p[r.tri[1]], &c = p[r.tri[2]];
    return S_Solid3(a.x, a.y, b.x, b.y, c.x, c.y);
  }
  RecordText rec("sl ");
  rec.Float(x1).SpFloat(y1).SpFloat(x2).SpFloat(y2).SpFloat(x3).SpFloat(y3).SpFloat(x4).SpFloat(y4);
  SendAscii(rec.View());
}

void TCadData::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                        int32_t cod) {
  if (NoRadius(r) || IsZero(h)) return;
  if (!entity_rules::SolidCCodeValid(cod)) return;
  RecordText rec("sc ");
  rec.Float(x).SpFloat(y).SpFloat(r).SpFloat(h).SpFloat(ka).SpFloat(sa).SpFloat(da).SpInt(cod);
  SendAscii(rec.View());
}

void TCadData::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                        int32_t cod) {
  if (NoRadius(r) || IsZero(h)) return;
  if (!entity_rules::SolidDCodeValid(cod)) return;
  RecordText rec("se ");
  rec.Float(x).SpFloat(y).SpFloat(r).SpFloat(h).SpFloat(ka).SpFloat(sa).SpFloat(da).SpInt(cod);
  SendAscii(rec.View());
}

void TCadData::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri) {
  if (!entity_rules::RingValid(r, h, ri)) return;
  RecordText rec("so ");
  rec.Float(x).SpFloat(y).SpFloat(r).SpFloat(h).SpFloat(ka).SpFloat(sa).SpFloat(da).SpFloat(ri);
  SendAscii(rec.View());
}

void TCadData::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri) {
  if (!entity_rules::RingValid(r, h, ri)) return;
  RecordText rec("sg ");
  rec.Float(x).SpFloat(y).SpFloat(r).SpFloat(h).SpFloat(ka).SpFloat(sa).SpFloat(da).SpFloat(ri);
  SendAscii(rec.View());
}
