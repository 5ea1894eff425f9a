// The texts of the dialog's message boxes: the question before a conversion
// that would lose entities, and what the operator is told when a
// conversion, a save or a preset did not go through.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "conversion/Conversion.h"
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

// The line below the lists before OK: what the selection holds, or why
// there is nothing to convert. withColour / withLineType: the entities that
// carry an SXF colour / line type; lost: those that cannot be written back.
std::u16string SelectionStatus(SelectionState state, int32_t withColour, int32_t withLineType,
                               std::size_t lost);

}  // namespace dialog_messages
