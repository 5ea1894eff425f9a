// The conversion pass: one walk over the entity index with a look-ahead of one
// entry for curve grouping, the progress text and the stop test every 100
// entities. The records per kind are the re-emission's (EntityWalk.h); the
// SXF mapping is this file's pen.
#include "conversion/Conversion.h"

#include "common/MyFunc.h"
#include "exchange/BackgroundSave.h"
#include "exchange/CadExchange.h"
#include "exchange/EntityWalk.h"
#include "platform/AtomicFile.h"

namespace {

constexpr int32_t kProgressStep = 100;
constexpr int32_t kModeCode = 0, kModePosition = 1;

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

bool EscapeHeld() { return EscPressed(); }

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

std::vector<TCadDropped> LostEntities(const TCadData& store) {
  std::vector<TCadDropped> lost = store.UnwritableEntities();
  std::erase_if(lost, [](const TCadDropped& d) { return d.why == TCadDrop::BlockReference; });
  return lost;
}

ConversionResult RunConversionPass(TCadData& store, const SxfMapping& mapping, std::u16string_view outPath,
                                   const ProgressSink& progress, const StopTest& stop) {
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
                                  const StopTest& stop) {
  ConversionResult result;
  SxfPen pen(store, mapping);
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
    // A curve's bracket closes at the first entry that is not a line of it.
    const TCadEntNo& entry = store.EntNo[j];
    const TCadDrop why = entry.yn == kKindLine ? entity_walk::WriteCurveLine(store, store.EntLine[entry.no],
                                                                             int64_t{j} + 1, open, pen)
                                               : entity_walk::WriteEntity(store, entry, pen);
    if (why != TCadDrop::None) result.dropped.push_back({j, entry.yn, why});
    result.entitiesWalked = j + 1;
  }
  // A stopped walk must not hand the host a partial selection under "hd":
  // the host would replace the whole selection by it. Dropping the output
  // also drops any open curve bracket, so none is closed here.
  if (result.stopped) store.StopOutput();
  if (progress) progress(kProgressDone);
  store.S_LGrp(store.CurLGrp);
  store.S_Lay(store.CurLay);
  return result;
}
