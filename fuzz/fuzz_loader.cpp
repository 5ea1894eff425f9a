// Fuzzes the text loader: any bytes as a file, read whole and read in small
// pieces. Besides crashes and undefined behaviour it traps when the two
// readings differ in encoding or in any line, so piece ends inside CR LF,
// multi-byte characters or the byte-order mark cannot change what is read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/TextFileDetail.h"

namespace {

const std::filesystem::path& InputPath() {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("r318_fuzz_loader_" + std::to_string(::getpid()) + ".txt");
  return path;
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

struct Reading {
  TextEncoding encoding = TextEncoding::Ansi;
  std::vector<std::u16string> lines;
};

Reading Load(std::size_t piece) {
  Reading r;
  Check(text_file_detail::LoadTextLinesInPieces(
      InputPath().u16string(), r.encoding,
      [&r](std::u16string_view line) { r.lines.emplace_back(line); }, piece));
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The first byte picks the piece size; the rest is the file.
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 16;
  std::FILE* f = std::fopen(InputPath().c_str(), "wb");
  if (f == nullptr) return 0;
  const bool written = std::fwrite(data + 1, 1, size - 1, f) == size - 1;
  if (std::fclose(f) != 0 || !written) return 0;
  const Reading whole = Load(size + 16);
  const Reading pieced = Load(piece);
  Check(whole.encoding == pieced.encoding);
  Check(whole.lines == pieced.lines);
  return 0;
}
