// rename(2) replaces the target atomically within one file system.
#include <cstdio>

#include "platform/FileMove.h"
#include "platform/FileSys.h"

bool ReplaceFileWith(std::u16string_view from, std::u16string_view to) {
  if (from.empty() || to.empty()) return false;
  return std::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}
