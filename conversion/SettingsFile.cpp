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

bool ReadSettingsFile(std::u16string_view path, DialogSettings& settings) {
  settings = DialogSettings{};
  std::vector<std::u16string> lines;
  TextEncoding encoding;
  if (!FileExist(path) || !LoadTextFile(path, lines, encoding)) return false;
  settings = ParseSettingsLines(lines);
  return true;
}
