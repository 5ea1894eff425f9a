// The texts of the dialog's message boxes: the question before a conversion
// that would lose entities, and what the operator is told when a
// conversion, a save or a preset did not go through.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "conversion/Conversion.h"
#include "conversion/MappingCheck.h"
#include "exchange/CadExchange.h"

namespace dialog_messages {

// The progress line after a conversion that did not hand anything back.
inline constexpr std::u16string_view kStoppedLabel = u"中断しました（図面は元のままです）";
inline constexpr std::u16string_view kNotSavedLabel = u"書き込めませんでした（図面は元のままです）";

// Names how many entities of which kinds cannot be written back and that
// the host would erase them; Yes converts without them, No leaves the
// selection as it was.
std::u16string LossQuestion(std::span<const TCadDropped> lost);

// The converted selection could not be saved: where, the system's reason,
// and that the drawing stays as it was.
std::u16string SaveFailed(std::u16string_view path, std::error_code error);
// Memory ran out while converting; the drawing stays as it was.
std::u16string OutOfMemory();
// At OK the selection file is no longer the one that was read (another
// program replaced or changed it: FileChange flags); nothing is written.
std::u16string SelectionChanged(std::u16string_view path, unsigned change);
// The selection file is marked read-only; nothing is written.
std::u16string SelectionReadOnly(std::u16string_view path);
// Escape stopped the conversion; nothing changed.
std::u16string Stopped();

// The settings file could not be saved; the one there stays as it was.
std::u16string SettingsNotSaved(std::u16string_view path, std::error_code error);
// A preset could not be written or read.
std::u16string PresetNotWritten(std::u16string_view path, std::error_code error);
std::u16string PresetNotRead(std::u16string_view path, std::error_code error);
// The file chosen for import is no settings file; the lists stay as they were.
std::u16string NotAPreset(std::u16string_view path);

// A count with thousands separators: "1,234,567".
std::u16string Grouped(int64_t n);

// What the show found in the selection, for the line below the lists.
struct SelectionFacts {
  SelectionState state = SelectionState::Absent;
  int32_t withColour = 0;    // entities that carry an SXF colour
  int32_t withLineType = 0;  // entities that carry an SXF line type
  int32_t lost = 0;          // entities the emitters refuse (block references apart)
  int32_t blocks = 0;        // block references: never written back
  MappingCheck check;        // what the lists' mapping does now
  // A text the ANSI code page lacks: the file will be written in UTF-8.
  std::u16string utf8Instead;
};

// Whether OK would change anything: a selection without an SXF colour or
// line type is left as it is.
constexpr bool NothingToChange(const SelectionFacts& facts) {
  return facts.withColour == 0 && facts.withLineType == 0;
}

// The lines below the lists before OK ('\n' between them, four at most):
// what the selection holds and what cannot be written back, or why there is
// nothing to convert; then what the mapping does that the operator may not
// mean (an SXF code written back, several SXF values made one).
std::u16string SelectionStatus(const SelectionFacts& facts);
// While the selection is read: how far.
std::u16string ReadingStatus(int32_t entitiesRead);
// The count beside a row: "1,234 個", "" for none.
std::u16string RowCount(int32_t n);
// How a colour or line-type code reads in the lists: "線色5", "現在線色"
// is not a code; SXF codes by number ("SXF 線色 No.5", "SXF 線種（コード 50）").
std::u16string ColourCodeName(int32_t code);
std::u16string LineTypeCodeName(int32_t code);

// OK on a selection that no mapping changes: nothing is written.
std::u16string NothingToConvert();

// The preview's lines below the drawing: what it shows (the focused row, the
// marks) and how to move it.
std::u16string PreviewInfo(int focusedRow, int32_t rowCount, int32_t rowTarget, int32_t entities,
                           int32_t unwritable, const MappingCheck& check);

}  // namespace dialog_messages
