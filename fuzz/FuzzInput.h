// What the fuzz targets share: a file of this process's own for the input,
// and the check that stops the run at a broken invariant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/ScopedTempFolder.h"

namespace fuzz {

// Writes bytes to a file named after the target in a temporary folder of this
// process's own (removed when the process ends normally); its path, or an
// empty path when the file could not be written.
inline std::filesystem::path WriteInput(const char* target, const uint8_t* data, std::size_t size) {
  static const ScopedTempFolder folder;
  const std::filesystem::path path = folder.Root() / (std::string(target) + ".txt");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!folder.Made() || !ScopedTempFolder::WriteFileBytes(path, bytes)) return {};
  return path;
}

inline void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace fuzz
