// The conversion pass: one walk over the entity index with a look-ahead of one
// entry for curve grouping, attribute calls then one emitter per entity, the
// progress text and the Escape test every 100 entities.
#include "conversion/Conversion.h"

#include "common/MyFunc.h"
#include "exchange/BackgroundSave.h"
#include "exchange/CadExchange.h"

namespace {

constexpr int32_t kProgressStep = 100;
constexpr int32_t kModeCode = 0, kModePosition = 1;

class SxfConverter {
 public:
  SxfConverter(TCadData& store, const SxfMapping& mapping) : s_(store), map_(mapping) {}

  // Sends the line colour of a stored colour code.
  void ConvCol(int32_t col) {
    int32_t mode;
    col = MapColour(col, mode);
    s_.S_Col(col, mode);
  }

  // Sends the line type of a stored line-type code.
  void ConvLtp(int32_t ltp) {
    if (!IsSxfLineType(ltp)) {
      s_.S_Ltp(ltp, kModeCode);
    } else {
      s_.S_Ltp(map_.tp[static_cast<std::size_t>(SxfLineTypeElement(ltp))], kModePosition);
    }
  }

  // Writes entity j of the index; open is the open curve number.
  void Emit(int32_t j, int32_t& open);

 private:
  // A normal colour goes out as its code; an SXF colour as the position
  // chosen for it, which the writer turns into a code.
  int32_t MapColour(int32_t col, int32_t& mode) const {
    if (!IsSxfColour(col)) {
      mode = kModeCode;
      return col;
    }
    mode = kModePosition;
    return map_.cl[static_cast<std::size_t>(SxfColourElement(col))];
  }

  // A text in an SXF colour loses its numbered style: style 0 carries the
  // sizes and the converted colour explicitly.
  void TextColour(const TCadEntText& t) {
    int32_t mode;
    const int32_t col = MapColour(t.att.Col, mode);
    s_.S_Mjs(mode == kModeCode ? t.cn : 0, t.mw, t.mh, t.md, col, mode);
  }

  void PointColour(int32_t c) {
    int32_t mode;
    const int32_t col = MapColour(c, mode);
    s_.S_PCol(col, mode);
  }

  void SolidColour(const TCadEntAttr& att, int32_t rgb) {
    if (att.Col == kSolidOwnRgb) {
      s_.S_SCol(rgb);
    } else {
      ConvCol(att.Col);
    }
  }

  void Layer(const TCadEntAttr& att) {
    s_.S_LGrp(att.LGrp);
    s_.S_Lay(att.Lay);
  }

  // Line colour, line type and width, as lines, circles and arcs carry them.
  void Pen(const TCadEntAttr& att) {
    ConvCol(att.Col);
    ConvLtp(att.Ltp);
    s_.S_Wid(att.Wid);
  }

  void EmitLine(int32_t j, int32_t& open);

  TCadData& s_;
  const SxfMapping& map_;
};

void SxfConverter::EmitLine(int32_t j, int32_t& open) {
  const TCadEntLine& e = s_.EntLine[s_.EntNo[j].no];
  Layer(e.att);
  Pen(e.att);
  if (e.CrvNo > 0 && e.CrvNo != open) {
    s_.S_PLineStart();
    open = e.CrvNo;
  }
  s_.S_Attr(e.att.Attr);
  s_.S_Line(e.x1, e.y1, e.x2, e.y2);
  if (j + 1 <= s_.EntN - 1 && open >= 1) {
    const TCadEntNo& next = s_.EntNo[j + 1];
    if (next.yn == kKindLine && s_.EntLine[next.no].CrvNo == open) return;
  }
  if (open > 0) s_.S_PLineEnd();
  open = 0;
}

void SxfConverter::Emit(int32_t j, int32_t& open) {
  const TCadEntNo& entry = s_.EntNo[j];
  const int32_t no = entry.no;
  switch (entry.yn) {
    case kKindLine:
      EmitLine(j, open);
      break;
    case kKindCircle: {
      const TCadEntCircle& e = s_.EntCirc[no];
      Layer(e.att);
      Pen(e.att);
      s_.S_Attr(e.att.Attr);
      s_.S_Circle(e.cx, e.cy, e.cr);
      break;
    }
    case kKindArc: {
      const TCadEntArc& e = s_.EntArc[no];
      Layer(e.att);
      Pen(e.att);
      s_.S_Attr(e.att.Attr);
      s_.S_Arc(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka);
      break;
    }
    case kKindText: {
      const TCadEntText& e = s_.EntText[no];
      Layer(e.att);
      TextColour(e);
      s_.S_Mbs(e.cc);
      s_.S_Font(e.fo);
      s_.S_Attr(e.att.Attr);
      s_.S_Text(e.no, e.x1, e.y1, e.x2, e.y2, e.st);
      break;
    }
    case kKindPoint: {
      const TCadEntPnt& e = s_.EntPnt[no];
      Layer(e.att);
      PointColour(e.att.Col);
      s_.S_Attr(e.att.Attr);
      s_.S_Ten(e.px, e.py);
      break;
    }
    case kKindMark: {
      const TCadEntMark& e = s_.EntMark[no];
      Layer(e.att);
      PointColour(e.att.Col);
      s_.S_Wid(e.att.Wid);
      s_.S_Attr(e.att.Attr);
      s_.S_Mark(e.px, e.py, e.bai, e.ang, e.cod);
      break;
    }
    case kKindDim: {
      const TCadEntDim& e = s_.EntDim[no];
      Layer(e.att);
      Pen(e.lin.att);
      TextColour(e.txt);
      s_.S_Mbs(e.txt.cc);
      s_.S_Font(e.txt.fo);
      // The host's "z" records before "msg" reach the dimension line, those
      // before "cs" the dimension itself; both go out before "msg".
      s_.S_Attr(e.att.Attr | e.lin.att.Attr);
      s_.S_Dim(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x1, e.txt.y1, e.txt.x2, e.txt.y2,
               e.txt.st);
      break;
    }
    case kKindSolid2: {
      const TCadEntSld2& e = s_.EntSld2[no];
      Layer(e.att);
      SolidColour(e.att, e.Color);
      s_.S_Wid(e.att.Wid);
      s_.S_Attr(e.att.Attr);
      s_.S_Solid2(e.x1, e.y1, e.x2, e.y2);
      break;
    }
    case kKindSolid3: {
      const TCadEntSld3& e = s_.EntSld3[no];
      Layer(e.att);
      SolidColour(e.att, e.Color);
      s_.S_Attr(e.att.Attr);
      s_.S_Solid3(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3);
      break;
    }
    case kKindSolid4: {
      const TCadEntSld4& e = s_.EntSld4[no];
      Layer(e.att);
      SolidColour(e.att, e.Color);
      s_.S_Attr(e.att.Attr);
      s_.S_Solid4(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4);
      break;
    }
    case kKindSolidC: {
      const TCadEntSldC& e = s_.EntSldC[no];
      Layer(e.att);
      SolidColour(e.att, e.Color);
      s_.S_Attr(e.att.Attr);
      s_.S_SolidC(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
      break;
    }
    case kKindSolidD: {
      const TCadEntSldC& e = s_.EntSldE[no];
      Layer(e.att);
      SolidColour(e.att, e.Color);
      s_.S_Wid(e.att.Wid);
      s_.S_Attr(e.att.Attr);
      s_.S_SolidD(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
      break;
    }
    case kKindSolidO: {
      const TCadEntSldD& e = s_.EntSldO[no];
      Layer(e.att);
      SolidColour(e.att, e.Color);
      s_.S_Attr(e.att.Attr);
      s_.S_SolidO(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
      break;
    }
    case kKindSolidG: {
      const TCadEntSldD& e = s_.EntSldG[no];
      Layer(e.att);
      SolidColour(e.att, e.Color);
      s_.S_Attr(e.att.Attr);
      s_.S_SolidG(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
      break;
    }
    default:  // block references and unknown kinds are not written
      break;
  }
}

std::u16string ProgressText(int32_t j, int32_t n) {
  return u"処理中(ESC:中断)：" + IntToStrS(j + 1) + u"／" + IntToStrS(n);
}

}  // namespace

bool EscapeHeld() { return EscPressed(); }

SelectionState LoadSelection(TCadData& store, std::u16string_view path, TempFileReport* report) {
  TempFileReport ignored;
  TempFileReport& r = report ? *report : ignored;
  const bool read = store.OpenTempFile(path, &r);
  store.S_Init();
  if (read) return r.cutAtNul ? SelectionState::CutAtNul : SelectionState::Read;
  return FileExist(path) ? SelectionState::Unreadable : SelectionState::Absent;
}

ConversionResult RunConversionPass(TCadData& store, const SxfMapping& mapping, std::u16string_view outPath,
                                   const ProgressSink& progress, const StopTest& stop) {
  // The file is written while the pass runs; the end state is SaveTempFile's.
  BackgroundSave save(store, outPath);
  ConversionResult result = ConvertSelection(store, mapping, progress, stop);
  result.saved = save.Finish();
  return result;
}

ConversionResult ConvertSelection(TCadData& store, const SxfMapping& mapping, const ProgressSink& progress,
                                  const StopTest& stop) {
  ConversionResult result;
  SxfConverter converter(store, mapping);
  store.SendMem(u"hd");
  int32_t open = 0;
  const int32_t n = store.EntN;
  for (int32_t j = 0; j < n; ++j) {
    if (j % kProgressStep == 0) {
      if (progress) progress(ProgressText(j, n));
      if (stop && stop()) {
        result.stopped = true;
        break;
      }
    }
    converter.Emit(j, open);
    result.entitiesWalked = j + 1;
  }
  // A stopped walk must not hand the host a partial selection under "hd":
  // the host would replace the whole selection by it. Dropping the output
  // also drops any open curve bracket, so none is closed here.
  if (result.stopped) store.StopOutput();
  if (progress) progress(u"ファイル生成中です");
  store.S_LGrp(store.CurLGrp);
  store.S_Lay(store.CurLay);
  return result;
}
