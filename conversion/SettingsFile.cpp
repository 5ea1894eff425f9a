// Parsing and building the settings file's lines; see SettingsFile.h.
#include "conversion/SettingsFile.h"

#include <algorithm>
#include <cstdint>

#include "common/MyFunc.h"
#include "platform/TextFile.h"

// Converts between the settings file's lines and DialogSettings, and judges whether lines are
// settings text at all. Both directions share one order: left, top, then the list positions from
// 1, so line index 2 is position 1 and index 34 is position 33. Reading has a lenient path,
// ReadSettingsFile, that parses whatever it loads, and a strict one, ReadPresetFile, that runs
// FindSettingsFault before parsing. Both load through LoadSettingsLines, which bounds the work.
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
                       std::error_code* error, bool* nul = nullptr) {
  TextEncoding encoding;
  TextLoadReport report;
  if (LoadTextLinesBounded(
          path, encoding, [&](std::u16string_view line) { lines.emplace_back(line); }, maxLines,
          kSettingsLineLimit, &report)) {
    // Set only on success, as error is only on failure; callers initialise their own flag.
    if (nul) *nul = report.cutAtNul;
    return true;
  }
  if (error) *error = report.error;
  return false;
}

// A minus sign and digits, as IntToStrS writes them, within 32 bits.
bool IsDecimalInteger(std::u16string_view s) {
  const bool negative = !s.empty() && s[0] == u'-';
  if (negative) s.remove_prefix(1);
  // A lone minus sign is refused here as empty. Ten digits are enough for 32 bits and keep v far
  // from overflowing 64; leading zeros count towards the ten.
  if (s.empty() || s.size() > 10) return false;
  int64_t v = 0;
  for (const char16_t c : s) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
  }
  // The negative side reaches one further: -2147483648 passes, 2147483648 does not.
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
  return FindSettingsFault(lines).kind == SettingsFault::Kind::None;
}

SettingsFault FindSettingsFault(const std::vector<std::u16string>& lines) {
  SettingsFault fault;
  const std::size_t n = lines.size();
  // Capped at 36, which stands for any longer list.
  fault.lines = static_cast<int>(std::min<std::size_t>(n, kSettingsLineCount + 1));
  if (n == 0) {
    fault.kind = SettingsFault::Kind::Empty;
    return fault;
  }
  // Contents are checked before the count, so a three-line read-me is reported by its first
  // non-integer line, not by its length. A 36th line is never examined.
  for (std::size_t i = 0; i < n && i < kSettingsLineCount; ++i) {
    if (IsDecimalInteger(lines[i])) continue;
    fault.kind = SettingsFault::Kind::NotInteger;
    fault.line = static_cast<int>(i + 1);
    fault.text = lines[i].substr(0, SettingsFault::kFaultTextKept);
    return fault;
  }
  if (n != kSettingsLineCount) fault.kind = SettingsFault::Kind::LineCount;
  return fault;
}

PresetRead ReadPresetFile(std::u16string_view path, DialogSettings& settings, std::error_code* error,
                          SettingsFault* fault) {
  settings = DialogSettings{};
  std::vector<std::u16string> lines;
  // One line more than settings have, to tell a longer file.
  bool nul = false;
  if (!LoadSettingsLines(path, kSettingsLineCount + 1, lines, error, &nul)) return PresetRead::Unreadable;
  SettingsFault found = FindSettingsFault(lines);
  // A NUL outranks any other finding, even None; the line, text and count already found stay in
  // place.
  if (nul) found.kind = SettingsFault::Kind::Binary;
  // Filled in on success too, with kind None, but left untouched when the file is unreadable.
  if (fault) *fault = found;
  if (found.kind != SettingsFault::Kind::None) return PresetRead::NotSettings;
  settings = ParseSettingsLines(lines);
  return PresetRead::Read;
}
