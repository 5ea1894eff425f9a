// The settings file in the dialog's format, apart from any window: window left
// and top, then the 33 list positions (SXF colours No. 1..16 and USER, SXF
// line types No. 1..15 and USER), one decimal integer a line, UTF-8 with a
// mark and CR LF. The batch program reads it; the dialog reads and writes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "conversion/Conversion.h"

struct DialogSettings {
  int32_t left = 50;
  int32_t top = 50;
  SxfMapping mapping;  // every position 0: the host's current colour and line type
};

inline constexpr int kSettingsLineCount = 2 + kListCount;
// A settings line longer than this (in UTF-16 code units) reads as 0.
inline constexpr int kSettingsLineLimit = 4096;

// Takes the values from the lines of a settings file: missing lines keep the
// defaults, lines that are not integers give 0, lines after the 35th are
// ignored. Positions are taken as they stand, even outside their list.
DialogSettings ParseSettingsLines(const std::vector<std::u16string>& lines);
// The 35 lines that represent settings.
std::vector<std::u16string> SettingsLines(const DialogSettings& settings);

// Reads a settings file, at most its first 35 lines and a few thousand
// characters of each (a longer line reads as 0); false, with settings at
// their defaults and error saying why, when the file does not exist or
// cannot be loaded.
bool ReadSettingsFile(std::u16string_view path, DialogSettings& settings, std::error_code* error = nullptr);

// Whether lines are settings as they are written: exactly 35 lines, each a
// decimal integer (a minus sign and digits) that fits 32 bits.
bool IsSettingsText(const std::vector<std::u16string>& lines);

// What keeps lines from being settings text: the first line that is no
// integer, else a wrong number of lines.
struct SettingsFault {
  enum class Kind {
    None,        // settings text
    Empty,       // no line at all
    LineCount,   // lines lines of integers, not 35 (36: more than 35)
    NotInteger,  // line `line` (from 1) is no integer; text: its start
    Binary,      // a NUL character among the lines read: no text at all
  };
  Kind kind = Kind::None;
  int lines = 0;
  int line = 0;
  std::u16string text;  // at most kFaultTextKept code units
  static constexpr std::size_t kFaultTextKept = 40;
};
SettingsFault FindSettingsFault(const std::vector<std::u16string>& lines);

enum class PresetRead {
  Read,         // settings holds the file's values
  Unreadable,   // the file could not be read (error says why)
  NotSettings,  // the file is readable but holds no settings (a read-me, say)
};
// Reads a file the user named as settings: like ReadSettingsFile, but a file
// that is not settings text is refused rather than read as defaults and
// zeros. settings stays at its defaults unless the file is read.
// fault, when given, says what the file holds instead of settings.
PresetRead ReadPresetFile(std::u16string_view path, DialogSettings& settings,
                          std::error_code* error = nullptr, SettingsFault* fault = nullptr);
