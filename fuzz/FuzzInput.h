// What the fuzz targets share: a file of this process's own for the input,
// and the check that stops the run at a broken invariant.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fuzz {

// Writes bytes to a file named after the target and this process; its path,
// or an empty path when the file could not be written.
inline std::filesystem::path WriteInput(const char* target, const uint8_t* data, std::size_t size) {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      (std::string("r318_fuzz_") + target + "_" + std::to_string(::getpid()) + ".txt");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return {};
  const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0 || !written) return {};
  return path;
}

inline void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace fuzz
