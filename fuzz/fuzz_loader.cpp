// Fuzzes the text loader: any bytes as a file, read whole and read in small
// pieces. Besides crashes and undefined behaviour it traps when the two
// readings differ in encoding or in any line, so piece ends inside CR LF,
// multi-byte characters or the byte-order mark cannot change what is read.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "platform/TextFileSeam.h"

namespace {

using fuzz::Check;

struct Reading {
  TextEncoding encoding = TextEncoding::Ansi;
  std::vector<std::u16string> lines;
};

Reading Load(const std::filesystem::path& path, std::size_t piece) {
  Reading r;
  Check(text_file_seam::LoadTextLinesInPieces(
      path.u16string(), r.encoding, [&r](std::u16string_view line) { r.lines.emplace_back(line); }, piece));
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The first byte picks the piece size; the rest is the file.
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 16;
  const std::filesystem::path path = fuzz::WriteInput("loader", data + 1, size - 1);
  if (path.empty()) return 0;
  const Reading whole = Load(path, size + 16);
  const Reading pieced = Load(path, piece);
  Check(whole.encoding == pieced.encoding);
  Check(whole.lines == pieced.lines);
  return 0;
}
