// The SXF colour and line-type conversion: the store's life around the dialog
// and the pass that writes the selection back with SXF colours and line types
// replaced by the normal ones the user chose.
//
// Usable without a window: the batch program hands in the 33 positions and a
// progress sink of its own. Nothing here reports an error to the user: a
// selection that cannot be read leaves the store empty, a failed save leaves
// no partial file (the store's SaveTempFile), and the result says what
// happened for callers that want to know.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "conversion/SxfRules.h"

class TCadData;
struct TempFileReport;

// The progress text while the walk runs is this prefix and the pair
// "j／n"; at the end it is kProgressDone.
inline constexpr std::u16string_view kProgressPrefix = u"処理中(ESC:中断)：";
inline constexpr std::u16string_view kProgressDone = u"ファイル生成中です";

// Receives the progress text; the dialog shows it in its label at once.
using ProgressSink = std::function<void(std::u16string_view text)>;
// Asked every 100 entities whether the walk is to stop: for the dialog the
// Escape key held down, for the batch program an interrupt.
using StopTest = std::function<bool()>;
// The dialog's stop test: the Escape key is down at that moment.
bool EscapeHeld();

struct ConversionResult {
  int32_t entitiesWalked = 0;  // index entries handled before the end or the stop
  bool stopped = false;        // the stop test stopped the walk; the output holds no entity
  bool saved = false;          // the file was written whole
};

enum class SelectionState {
  Read,        // the file was read (it may hold no entity)
  Absent,      // there was no file: converting writes a new one
  Unreadable,  // a file is there but could not be read (or memory ran out): it must not be replaced
  CutAtNul,    // a NUL character ended the text early: written back under "hd", the
               // part read would replace the whole selection, so it must not be replaced
};

// Whether converting may write over the selection file.
constexpr bool MayConvert(SelectionState state) {
  return state == SelectionState::Read || state == SelectionState::Absent;
}

// Reads the selection at path into store (appending to what it holds; a
// missing or unreadable file adds nothing) and prepares its writer. report,
// when given, tells what the reading met.
SelectionState LoadSelection(TCadData& store, std::u16string_view path, TempFileReport* report = nullptr);

// Writes every entity of store, in index order, with the SXF colours and line
// types mapped, then the host's current layer group and layer, and saves the
// output to outPath. The store must have been prepared by S_Init. The stop
// test (by default Escape held down) is asked at every 100th entity; when it
// answers yes the walk stops and the output is emptied, so the saved file
// returns no entity and no "hd" to the host, only the closing layer records
// (or "hq").
ConversionResult RunConversionPass(TCadData& store, const SxfMapping& mapping, std::u16string_view outPath,
                                   const ProgressSink& progress, const StopTest& stop = EscapeHeld);

// The same pass without the save: the converted selection is left in the
// store's output buffer (saved stays false).
ConversionResult ConvertSelection(TCadData& store, const SxfMapping& mapping, const ProgressSink& progress,
                                  const StopTest& stop = EscapeHeld);
