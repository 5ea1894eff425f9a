// TCadData's writing side: the output buffer, the attribute records with
// their cache, and saving the buffer as the temp file.
//
// The attribute writers never fail: out-of-range arguments are replaced by
// fixed values. SaveTempFile catches every file failure: it writes through a
// temporary file beside the target, and when anything goes wrong it removes
// that and leaves the file in place as it was (whole: the host's own "hq"
// selection reads back as nothing done), so the host never reads a
// half-written selection. Output in the ANSI code page that would lose a
// character is written as UTF-8 with the mark instead.

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/MyFunc.h"
#include "exchange/CadExchange.h"
#include "exchange/EntityRules.h"
#include "exchange/RecordText.h"
#include "exchange/SaveBody.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"

namespace {

constexpr std::string_view kEmptyOutput = "hq\r\n";

// A layer group or layer in the host's form (CodeTables.h).
RecordText& AddLayer(RecordText& rec, int32_t v) {
  char digits[8];
  return rec.Add(std::string_view(digits, FormatLayerNumber(v, digits)));
}

// Hands the first `lines` buffered lines, each with CR LF, to put in order.
// The blocks go out as they stand unless the owner's count was lowered
// behind the buffer's back; then the lines are taken one by one.
template <class Put>
void ForEachChunk(const TOutBuf& buf, int32_t lines, Put&& put) {
  if (lines == buf.Count()) {
    buf.ForEachBlock([&](std::string_view block) { return put(block); });
    return;
  }
  std::string line;
  for (int32_t i = 0; i < lines; ++i) {
    line.assign(buf.LineUtf8(i));
    line += "\r\n";
    if (!put(std::string_view(line))) return;
  }
}

// utf8: the lines as they are, led by the byte-order mark when mark is set;
// otherwise converted to the ANSI code page.
BodyResult WriteBody(AtomicFileWriter& file, const TOutBuf& buf, int32_t lines, bool utf8, bool mark) {
  if (utf8 && mark && !file.Write(kUtf8Mark)) return BodyResult::Failed;
  if (lines == 0) return file.Write(kEmptyOutput) ? BodyResult::Written : BodyResult::Failed;
  // The ANSI code pages in use keep ASCII as it is.
  const bool convert = !utf8 && !buf.AllAscii();
  BodyResult result = BodyResult::Written;
  std::string scratch;
  ForEachChunk(buf, lines, [&](std::string_view chunk) {
    result = WriteSavedBytes(file, chunk, convert, scratch);
    return result == BodyResult::Written;
  });
  return result;
}

}  // namespace

void TCadData::SendMem(std::u16string_view s) { t_Mem.Append(t_MemN, s); }

void TCadData::SendAscii(std::string_view s) { t_Mem.AppendRecord(t_MemN, s); }

void TCadData::StopOutput() {
  t_MemN = 0;
  t_Mem.Clear();
  attrFrom_ = attrTo_ = -1;
}

// The writer's cache: every attribute is due again, with the values a new
// store starts from.
void TCadData::S_Init() {
  w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
  w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;
  w_LGrp = w_Lay = 0;
  w_Col = w_Ltp = 1;
  w_Wid = 0;
  w_Mjs = 1;
  w_MjsW = w_MjsH = 2.0;
  w_MjsD = 0.0;
  w_MjsC = 1;
  w_Mbs = 0;
  w_Font = kDefaultFont;
  w_PtCol = 1;
  w_SlCol = 0;
}

namespace {

// The first of the first `lines` buffered lines that the ANSI code page
// cannot hold.
std::u16string FirstUnrepresentableLine(const TOutBuf& buf, int32_t lines) {
  std::string scratch;
  for (int32_t i = 0; i < lines; ++i) {
    scratch.clear();
    if (!Utf8ToAnsi(buf.LineUtf8(i), scratch)) return buf.Line(i);
  }
  return {};
}

}  // namespace

bool TCadData::SaveTempFile(std::u16string_view fn) {
  Utf8Instead.clear();
  // Lines a background save has written and handed back are not here to save.
  if (!t_Mem.Whole()) return false;
  const int32_t stored = t_Mem.Count();
  const int32_t lines = t_MemN < 0 ? 0 : (t_MemN < stored ? t_MemN : stored);
  AtomicFileWriter file;
  bool ok = file.Open(fn);
  if (ok) {
    BodyResult result = WriteBody(file, t_Mem, lines, MojiCode, MojiBom);
    if (result == BodyResult::Unrepresentable) {
      // UTF-8 with the mark is how a UTF-8 input comes back, so the host
      // reads it, and nothing of the drawing is replaced by '?'.
      result = file.Rewind() ? WriteBody(file, t_Mem, lines, true, true) : BodyResult::Failed;
      if (result == BodyResult::Written) Utf8Instead = FirstUnrepresentableLine(t_Mem, lines);
    }
    ok = result == BodyResult::Written && file.Commit();
  }
  // The file in place is still whole (the save writes beside it): removing it
  // would lose the selection the host gave rather than a half-written file.
  if (!ok) file.Abort();
  return ok;
}

void TCadData::S_Comment(std::u16string_view s) { t_Mem.Append(t_MemN, "h#", s); }

void TCadData::S_Area() {
  RecordText rec("hn");
  rec.SpFloat(AreaX1).SpFloat(AreaY1).SpFloat(AreaX2).SpFloat(AreaY2);
  SendAscii(rec.View());
}

void TCadData::S_LGrp(int32_t lgrp) {
  if (!w_FlgLGrp && lgrp == w_LGrp) return;
  RecordText rec("lg");
  SendAscii(AddLayer(rec, lgrp).View());
  w_LGrp = lgrp;
  w_FlgLGrp = false;
  // The host reads a layer relative to its group, so a new group needs its layer again.
  w_FlgLay = true;
}

void TCadData::S_Lay(int32_t lay) {
  if (!w_FlgLay && lay == w_Lay) return;
  RecordText rec("ly");
  SendAscii(AddLayer(rec, lay).View());
  w_Lay = lay;
  w_FlgLay = false;
}

void TCadData::S_Col(int32_t col, int32_t mode) {
  if (mode == kModePosition) col = ColIndexToCode(col);
  if (!w_FlgCol && col == w_Col) return;
  SendAscii(RecordText("lc").Int(col).View());
  w_Col = col;
  w_FlgCol = false;
  w_FlgSCol = false;
}

void TCadData::S_Ltp(int32_t ltp, int32_t mode) {
  if (mode == kModePosition) ltp = LtpIndexToCode(ltp);
  if (!w_FlgLtp && ltp == w_Ltp) return;
  SendAscii(RecordText("lt").Int(ltp).View());
  w_Ltp = ltp;
  w_FlgLtp = false;
}

void TCadData::S_Wid(int32_t wid) {
  // The host only takes widths when it sent one itself.
  if (!WidF) return;
  wid = entity_rules::Width(wid, CurWid);
  if (!w_FlgWid && wid == w_Wid) return;
  SendAscii(RecordText("lw").Int(wid).View());
  w_Wid = wid;
  w_FlgWid = false;
}

void TCadData::S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) {
  if (mode == kModePosition) col = ColIndexToCode(col);
  const entity_rules::TextStyle s = entity_rules::ResolveTextStyle(*this, {mjs, mw, mh, md, col});
  const bool sizeChanged = s.mw != w_MjsW || s.mh != w_MjsH || s.md != w_MjsD || s.col != w_MjsC;
  if (!w_FlgMjs && s.mjs == w_Mjs && (s.mjs != 0 || !sizeChanged)) return;
  if (s.mjs != 0) {
    SendAscii(RecordText("cn").Int(s.mjs).View());
  } else {
    RecordText rec("cn0");
    rec.SpFloat(s.mw).SpFloat(s.mh).SpFloat(s.md).SpFloat(static_cast<double>(s.col));
    SendAscii(rec.View());
    w_MjsW = s.mw;
    w_MjsH = s.mh;
    w_MjsD = s.md;
    w_MjsC = s.col;
  }
  w_Mjs = s.mjs;
  w_FlgMjs = false;
}

void TCadData::S_Mbs(int32_t mbs) {
  mbs = entity_rules::TextBase(mbs);
  if (!w_FlgMbs && mbs == w_Mbs) return;
  SendAscii(RecordText("cc").Int(mbs).View());
  w_Mbs = mbs;
  w_FlgMbs = false;
}

void TCadData::S_Font(std::u16string_view fnt) {
  fnt = entity_rules::Font(fnt, CurFont);
  if (!w_FlgFont && fnt == w_Font) return;
  // The quote ends field splitting, so a font name may hold blanks.
  t_Mem.Append(t_MemN, "cn\"$", fnt);
  w_Font.assign(fnt);
  w_FlgFont = false;
}

void TCadData::S_PCol(int32_t col, int32_t mode) {
  if (mode == kModePosition) col = ColIndexToCode(col);
  if (!w_FlgPCol && col == w_PtCol) return;
  SendAscii(RecordText("pn").Int(col).View());
  w_PtCol = col;
  w_FlgPCol = false;
}

void TCadData::S_SCol(int32_t col) {
  col = entity_rules::SolidColour(col);
  // "lc10 rgb" sets the line colour as well, so it is due whenever the line
  // colour last written was another one.
  if (!w_FlgCol && w_Col == kSolidOwnRgb && !w_FlgSCol && col == w_SlCol) return;
  SendAscii(RecordText("lc10 ").Int(col).View());
  w_SlCol = col;
  w_FlgSCol = false;
  w_Col = kSolidOwnRgb;
  w_FlgCol = false;
}

void TCadData::S_SColRGB(int32_t r, int32_t g, int32_t b) { S_SCol(entity_rules::SolidColour(r, g, b)); }

// The z records qualify the next entity record; their lines are remembered
// (with those of an S_Attr call just before) so that an emitter that refuses
// its entity can take them back.
void TCadData::S_Attr(int32_t att) {
  const int32_t bits = entity_rules::AttrBits(att);
  if (bits == 0) return;
  const bool follows = attrFrom_ >= 0 && attrTo_ == t_MemN;
  if (bits & 1) SendAscii("z1");
  if (bits & 2) SendAscii("z2");
  if (bits & 4) SendAscii("z3");
  if (bits & 8) SendAscii("z4");
  if (bits & 16) SendAscii("z5");
  if (!follows) attrFrom_ = t_MemN - std::popcount(static_cast<uint32_t>(bits));
  attrTo_ = t_MemN;
}

void TCadData::S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5) {
  S_Attr((at1 ? 1 : 0) | (at2 ? 2 : 0) | (at3 ? 4 : 0) | (at4 ? 8 : 0) | (at5 ? 16 : 0));
}

void TCadData::S_Attr(int32_t at1, int32_t at2, int32_t at3, int32_t at4, int32_t at5) {
  S_Attr(at1 != 0, at2 != 0, at3 != 0, at4 != 0, at5 != 0);
}
