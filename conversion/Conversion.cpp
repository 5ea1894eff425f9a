// The conversion pass: the walk in the host's order (exchange/CadWalk.h)
// with this file's pen, which writes SXF colours and line types as the
// positions the user chose, and the progress text at the walk's steps.
#include "conversion/Conversion.h"

#include "common/MyFunc.h"
#include "exchange/BackgroundSave.h"
#include "exchange/CadExchange.h"
#include "exchange/CadWalk.h"
#include "platform/AtomicFile.h"

namespace {

// The pass's pen: normal codes go out as they are, SXF codes as the
// positions the user chose for them (the writer turns a position into a code).
class SxfPen {
 public:
  // A point is written without a width.
  static constexpr bool kPointWidth = false;

  SxfPen(TCadData& store, const SxfMapping& mapping) : s_(store), map_(mapping) {}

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

std::u16string ProgressText(int32_t j, int32_t n) {
  return std::u16string(kProgressPrefix) + IntToStrS(j + 1) + u"／" + IntToStrS(n);
}

}  // namespace

SelectionState LoadSelection(TCadData& store, std::u16string_view path, TempFileReport* report) {
  TempFileReport ignored;
  TempFileReport& r = report ? *report : ignored;
  const bool read = store.OpenTempFile(path, &r);
  store.S_Init();
  if (read) {
    if (r.cutAtNul) return SelectionState::CutAtNul;
    return store.EntN > 0 ? SelectionState::Read : SelectionState::Empty;
  }
  return FileExist(path) ? SelectionState::Unreadable : SelectionState::Absent;
}

ConversionResult RunConversionPass(TCadData& store, const SxfMapping& mapping, std::u16string_view outPath,
                                   const ProgressSink& progress, const TCadStopTest& stop) {
  // The file is written while the pass runs; the end state is SaveTempFile's.
  // A stopped pass drops the save (the destructor removes what was written).
  BackgroundSave save(store, outPath);
  ConversionResult result = ConvertSelection(store, mapping, progress, stop);
  if (result.stopped) return result;
  result.saved = save.Finish();
  if (!result.saved) result.saveError = LastSaveError();
  return result;
}

ConversionResult ConvertSelection(TCadData& store, const SxfMapping& mapping, const ProgressSink& progress,
                                  const TCadStopTest& stop) {
  SxfPen pen(store, mapping);
  store.SendMem(u"hd");
  TCadWalkProgress told;
  if (progress) told = [&progress](int32_t j, int32_t n) { progress(ProgressText(j, n)); };
  TCadWalkResult walk = WriteInOrder(store, pen, stop, told);
  if (progress) progress(kProgressDone);
  ConversionResult result;
  result.entitiesWalked = walk.walked;
  result.stopped = walk.stopped;
  result.dropped = std::move(walk.dropped);
  return result;
}
