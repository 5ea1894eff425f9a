// Writing the output buffer's bytes to the temp file; see SaveBody.h.
#include "exchange/SaveBody.h"

#include <cstddef>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"

namespace {

// Bytes of the buffer converted to the ANSI code page in one go.
constexpr std::size_t kConvertSlice = std::size_t{256} << 10;

}  // namespace

BodyResult WriteSavedBytes(AtomicFileWriter& file, std::string_view bytes, bool ansi, std::string& scratch) {
  if (!ansi) return file.Write(bytes) ? BodyResult::Written : BodyResult::Failed;
  // Converted a slice of whole lines at a time, so that the converted text
  // stays small and in cache however large the blocks are.
  while (!bytes.empty()) {
    std::size_t cut = bytes.size();
    if (cut > kConvertSlice) {
      const std::size_t lf = bytes.rfind('\n', kConvertSlice);
      if (lf != std::string_view::npos) {
        cut = lf + 1;
      } else {
        // One very long line: cut before a character, never inside one.
        cut = kConvertSlice;
        while ((static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) --cut;
      }
    }
    scratch.clear();
    if (!Utf8ToAnsi(bytes.substr(0, cut), scratch)) return BodyResult::Unrepresentable;
    if (!file.Write(scratch)) return BodyResult::Failed;
    bytes.remove_prefix(cut);
  }
  return BodyResult::Written;
}
