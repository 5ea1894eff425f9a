// The texts of the dialog's message boxes: the question before a conversion
// that would lose entities, and what the operator is told when a
// conversion, a save or a preset did not go through.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <system_error>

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
// Escape stopped the conversion; nothing changed.
std::u16string Stopped();

// The settings file could not be saved; the one there stays as it was.
std::u16string SettingsNotSaved(std::u16string_view path, std::error_code error);
// A preset could not be written or read.
std::u16string PresetNotWritten(std::u16string_view path, std::error_code error);
std::u16string PresetNotRead(std::u16string_view path, std::error_code error);

}  // namespace dialog_messages
