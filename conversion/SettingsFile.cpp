// Parsing and building the settings file's lines; see SettingsFile.h.
#include "conversion/SettingsFile.h"

#include <algorithm>
#include <cstdint>

#include "common/MyFunc.h"
#include "platform/TextFile.h"

DialogSettings ParseSettingsLines(const std::vector<std::u16string>& lines) {
  DialogSettings s;
  const int n = std::min<int>(static_cast<int>(lines.size()), kSettingsLineCount);
  for (int i = 0; i < n; ++i) {
    const int32_t v = StrToIntZ(lines[static_cast<std::size_t>(i)]);
    if (i == 0) {
      s.left = v;
    } else if (i == 1) {
      s.top = v;
    } else {
      MappingPosition(s.mapping, i - 1) = v;
    }
  }
  return s;
}

std::vector<std::u16string> SettingsLines(const DialogSettings& settings) {
  std::vector<std::u16string> lines;
  lines.reserve(kSettingsLineCount);
  lines.push_back(IntToStrS(settings.left));
  lines.push_back(IntToStrS(settings.top));
  for (int k = 1; k <= kListCount; ++k) {
    lines.push_back(IntToStrS(MappingPosition(settings.mapping, k)));
  }
  return lines;
}

namespace {

// Only the lines the settings use (and maxLines in all), each of a sane
// length: whatever the file holds, reading it costs next to nothing.
bool LoadSettingsLines(std::u16string_view path, std::size_t maxLines, std::vector<std::u16string>& lines,
                       std::error_code* error) {
  TextEncoding encoding;
  TextLoadReport report;
  if (LoadTextLinesBounded(
          path, encoding, [&](std::u16string_view line) { lines.emplace_back(line); }, maxLines,
          kSettingsLineLimit, &report)) {
    return true;
  }
  if (error) *error = report.error;
  return false;
}

// A minus sign and digits, as IntToStrS writes them, within 32 bits.
bool IsDecimalInteger(std::u16string_view s) {
  const bool negative = !s.empty() && s[0] == u'-';
  if (negative) s.remove_prefix(1);
  if (s.empty() || s.size() > 10) return false;
  int64_t v = 0;
  for (const char16_t c : s) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
  }
  return v <= int64_t{INT32_MAX} + (negative ? 1 : 0);
}

}  // namespace

bool ReadSettingsFile(std::u16string_view path, DialogSettings& settings, std::error_code* error) {
  settings = DialogSettings{};
  std::vector<std::u16string> lines;
  if (!LoadSettingsLines(path, kSettingsLineCount, lines, error)) return false;
  settings = ParseSettingsLines(lines);
  return true;
}

bool IsSettingsText(const std::vector<std::u16string>& lines) {
  return lines.size() == kSettingsLineCount &&
         std::all_of(lines.begin(), lines.end(), [](const auto& line) { return IsDecimalInteger(line); });
}

PresetRead ReadPresetFile(std::u16string_view path, DialogSettings& settings, std::error_code* error) {
  settings = DialogSettings{};
  std::vector<std::u16string> lines;
  // One line more than settings have, to tell a longer file.
  if (!LoadSettingsLines(path, kSettingsLineCount + 1, lines, error)) return PresetRead::Unreadable;
  if (!IsSettingsText(lines)) return PresetRead::NotSettings;
  settings = ParseSettingsLines(lines);
  return PresetRead::Read;
}
