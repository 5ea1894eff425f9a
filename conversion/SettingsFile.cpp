// Parsing and building the settings file's lines; see SettingsFile.h.
#include "conversion/SettingsFile.h"

#include <algorithm>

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

bool ReadSettingsFile(std::u16string_view path, DialogSettings& settings, std::error_code* error) {
  settings = DialogSettings{};
  std::vector<std::u16string> lines;
  TextEncoding encoding;
  TextLoadReport report;
  // Only the lines the settings use, each of a sane length: whatever the file
  // holds, reading it costs next to nothing.
  if (!LoadTextLinesBounded(
          path, encoding, [&](std::u16string_view line) { lines.emplace_back(line); }, kSettingsLineCount,
          kSettingsLineLimit, &report)) {
    if (error) *error = report.error;
    return false;
  }
  settings = ParseSettingsLines(lines);
  return true;
}
