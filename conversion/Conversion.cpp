// The conversion pass: the walk in the host's order (exchange/CadWalk.h)
// with this file's pen, which writes SXF colours and line types as the
// positions the user chose, and the progress text at the walk's steps.
#include "conversion/Conversion.h"

#include "common/MyFunc.h"
#include "conversion/SxfPen.h"
#include "exchange/BackgroundSave.h"
#include "exchange/CadExchange.h"
#include "exchange/CadWalk.h"
#include "exchange/ReadAlong.h"
#include "platform/AtomicFile.h"

namespace {

std::u16string ProgressText(int32_t j, int32_t n) {
  return std::u16string(kProgressPrefix) + IntToStrS(j + 1) + u"／" + IntToStrS(n);
}

// What a reading leaves: a whole selection, or why it is none.
SelectionState StateAfterReading(const TCadData& store, std::u16string_view path, bool read,
                                 const TempFileReport& report) {
  if (read) {
    if (report.cutAtNul) return SelectionState::CutAtNul;
    return store.EntN > 0 ? SelectionState::Read : SelectionState::Empty;
  }
  return FileExist(path) ? SelectionState::Unreadable : SelectionState::Absent;
}

}  // namespace

SelectionState LoadSelection(TCadData& store, std::u16string_view path, TempFileReport* report) {
  TempFileReport ignored;
  TempFileReport& r = report ? *report : ignored;
  const bool read = store.OpenTempFile(path, &r);
  store.S_Init();
  return StateAfterReading(store, path, read, r);
}

SelectionState LoadSelection(TCadData& store, std::u16string_view path, TempFileReport& report,
                             const std::function<bool()>& stop, bool& stopped) {
  const bool read = ReadStoppable(store, path, report, stop, stopped);
  store.S_Init();
  return stopped ? SelectionState::Absent : StateAfterReading(store, path, read, report);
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
