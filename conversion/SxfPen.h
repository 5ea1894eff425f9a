// The conversion pass's pen (exchange/CadWalk.h): normal colours and line
// types go out as they are stored, SXF ones as the list positions the user
// chose for them. Internal to conversion/.
#pragma once

#include <cstddef>
#include <cstdint>

#include "conversion/SxfRules.h"
#include "exchange/CadExchange.h"

// Normal codes go out as they are, SXF codes as the positions the user chose
// for them (the writer turns a position into a code). It writes through the
// store it is given.
class SxfPen {
 public:
  // A point is written without a width.
  static constexpr bool kPointWidth = false;

  SxfPen(TCadData& store, const SxfMapping& mapping) : s_(store), map_(mapping) {}

  TCadData& Output() const { return s_; }

  void Layer(const TCadEntAttr& att) {
    s_.S_LGrp(att.LGrp);
    s_.S_Lay(att.Lay);
  }
  void Line(const TCadEntAttr& att) {
    Colour(att.Col);
    LineType(att.Ltp);
    s_.S_Wid(att.Wid);
  }
  // A text in an SXF colour loses its numbered style: style 0 carries the
  // sizes and the converted colour explicitly.
  void Text(const TCadEntText& t) {
    int32_t mode;
    const int32_t col = MapColour(t.att.Col, mode);
    s_.S_Mjs(mode == kModeCode ? t.cn : 0, t.mw, t.mh, t.md, col, mode);
    s_.S_Mbs(t.cc);
    s_.S_Font(t.fo);
  }
  void PointColour(const TCadEntAttr& att) {
    int32_t mode;
    const int32_t col = MapColour(att.Col, mode);
    s_.S_PCol(col, mode);
  }
  void Width(const TCadEntAttr& att) { s_.S_Wid(att.Wid); }
  void SolidColour(const TCadEntAttr& att, int32_t rgb) {
    if (att.Col == kSolidOwnRgb) {
      s_.S_SCol(rgb);
    } else {
      Colour(att.Col);
    }
  }

 private:
  int32_t MapColour(int32_t col, int32_t& mode) const {
    if (!IsSxfColour(col)) {
      mode = kModeCode;
      return col;
    }
    mode = kModePosition;
    return map_.cl[static_cast<std::size_t>(SxfColourElement(col))];
  }
  void Colour(int32_t col) {
    int32_t mode;
    col = MapColour(col, mode);
    s_.S_Col(col, mode);
  }
  void LineType(int32_t ltp) {
    if (!IsSxfLineType(ltp)) {
      s_.S_Ltp(ltp, kModeCode);
    } else {
      s_.S_Ltp(map_.tp[static_cast<std::size_t>(SxfLineTypeElement(ltp))], kModePosition);
    }
  }

  TCadData& s_;
  const SxfMapping& map_;
};
