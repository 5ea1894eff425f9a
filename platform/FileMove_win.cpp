// MoveFileExW with MOVEFILE_REPLACE_EXISTING replaces the target in one step.
#include <windows.h>

#include <string>

#include "platform/FileMove.h"

bool ReplaceFileWith(std::u16string_view from, std::u16string_view to) {
  if (from.empty() || to.empty()) return false;
  const std::wstring f(from.begin(), from.end());
  const std::wstring t(to.begin(), to.end());
  return MoveFileExW(f.c_str(), t.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
