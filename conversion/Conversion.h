// The SXF colour and line-type conversion: the store's life around the dialog
// and the pass that writes the selection back with SXF colours and line types
// replaced by the normal ones the user chose.
//
// Usable without a window: the batch program hands in the 33 positions and a
// progress sink of its own. Nothing here talks to the user; the results say
// what happened (the state of the selection, the entities left out, a stop, a
// failed save) so that the dialog and the batch program can tell it. A failed
// or stopped conversion leaves the host's file as it was.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <system_error>
#include <vector>

#include "conversion/SxfRules.h"

#include "exchange/CadEntities.h"
#include "exchange/CadExchange.h"

// The progress text while the walk runs is this prefix and the pair
// "j／n"; at the end it is kProgressDone.
inline constexpr std::u16string_view kProgressPrefix = u"処理中(ESC:中断)：";
inline constexpr std::u16string_view kProgressDone = u"ファイル生成中です";

// Receives the progress text; the dialog shows it in its label at once.
using ProgressSink = std::function<void(std::u16string_view text)>;

struct ConversionResult {
  int32_t entitiesWalked = 0;  // index entries handled before the end or the stop
  bool stopped = false;        // the stop test stopped the walk; the output holds no entity
  bool saved = false;          // the file was written whole
  std::error_code saveError;   // why it was not, when a save was tried and failed
  // The entities walked that the output leaves out (block references
  // included), in index order.
  std::vector<TCadDropped> dropped;
};

enum class SelectionState {
  Read,        // the file was read whole and holds entities
  Empty,       // the file was read whole but holds no entity: nothing to convert
  Absent,      // there is no file: nothing to convert, and none is to be made
  Unreadable,  // a file is there but could not be read (or memory ran out): it must not be replaced
  CutAtNul,    // a NUL character ended the text early: written back under "hd", the
               // part read would replace the whole selection, so it must not be replaced
};

// Whether converting may write the selection file: only a whole selection
// that holds something. Writing anything else would change the host's
// drawing (its current layer, at least) although nothing was converted.
constexpr bool MayConvert(SelectionState state) { return state == SelectionState::Read; }

// Reads the selection at path into store (appending to what it holds; a
// missing or unreadable file adds nothing) and prepares its writer. report,
// when given, tells what the reading met.
SelectionState LoadSelection(TCadData& store, std::u16string_view path, TempFileReport* report = nullptr);
// The same, asking stop every few thousand lines on the reading's thread;
// when it answers yes the reading ends, the store is reset and stopped is
// set (the state is then Absent: nothing to convert).
SelectionState LoadSelection(TCadData& store, std::u16string_view path, TempFileReport& report,
                             const std::function<bool()>& stop, bool& stopped);

// Writes every entity of store, in index order, with the SXF colours and line
// types mapped, then the host's current layer group and layer, and saves the
// output to outPath. The store must have been prepared by S_Init. The stop
// test is asked at every 100th entity: for the dialog the Escape key held
// down (EscPressed), for the batch program an interrupt. When it answers yes
// the walk stops and nothing is saved: the file at outPath stays as it was.
ConversionResult RunConversionPass(TCadData& store, const SxfMapping& mapping, std::u16string_view outPath,
                                   const ProgressSink& progress, const TCadStopTest& stop = EscPressed);

// The same pass without the save: the converted selection is left in the
// store's output buffer (saved stays false); after a stop the buffer holds
// no entity.
ConversionResult ConvertSelection(TCadData& store, const SxfMapping& mapping, const ProgressSink& progress,
                                  const TCadStopTest& stop = EscPressed);
