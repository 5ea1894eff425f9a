// Test helper: a loaded TCadData from a few record lines.
//
// LoadStore(lines) writes the lines to a temporary file in the chosen encoding
// and line end (CP932 bytes and CR LF by default, as the host writes them),
// reads it with OpenTempFile and deletes the file. LoadStoreBytes does the
// same for exact bytes, for tests of marks, line ends and malformed input.
// A file that cannot be written fails the running test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TempFolder.h"
#include "exchange/CadExchange.h"
#include "platform/CodePage.h"

enum class FixtureEncoding {
  Ansi,        // the ANSI code page, no mark (what the host writes)
  Utf8Bom,     // EF BB BF then UTF-8
  Utf8NoBom,   // UTF-8 without a mark: read as UTF-8 once it holds a multi-byte character
  Utf16LEBom,  // FF FE then UTF-16 LE
  Utf16BEBom,  // FE FF then UTF-16 BE
};

// A file in a temporary folder of its own, deleted with the object.
class TempFile {
 public:
  explicit TempFile(std::string_view bytes, std::string_view suffix = ".txt")
      : path_(folder_.Native(u"fixture" + std::u16string(suffix.begin(), suffix.end()))) {
    folder_.WriteBytes(path_.filename().u16string(), bytes);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::u16string Path16() const { return path_.u16string(); }

 private:
  TempFolder folder_;
  std::filesystem::path path_;
};

// The bytes of lines, each followed by lineEnd, in encoding.
inline std::string EncodeLines(const std::vector<std::u16string_view>& lines,
                               FixtureEncoding encoding = FixtureEncoding::Ansi,
                               std::u16string_view lineEnd = u"\r\n") {
  std::u16string text;
  for (std::u16string_view line : lines) {
    text += line;
    text += lineEnd;
  }
  std::string bytes;
  switch (encoding) {
    case FixtureEncoding::Ansi: Utf16ToAnsi(text, bytes); break;
    case FixtureEncoding::Utf8Bom:
      bytes = "\xEF\xBB\xBF";
      Utf16ToUtf8(text, bytes);
      break;
    case FixtureEncoding::Utf8NoBom: Utf16ToUtf8(text, bytes); break;
    case FixtureEncoding::Utf16LEBom:
    case FixtureEncoding::Utf16BEBom: {
      const bool le = encoding == FixtureEncoding::Utf16LEBom;
      bytes = le ? "\xFF\xFE" : "\xFE\xFF";
      for (char16_t c : text) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        bytes += le ? lo : hi;
        bytes += le ? hi : lo;
      }
      break;
    }
  }
  return bytes;
}

// A fresh store that has read exactly these bytes as its temp file.
inline std::unique_ptr<TCadData> LoadStoreBytes(std::string_view bytes) {
  TempFile file(bytes);
  auto store = std::make_unique<TCadData>();
  EXPECT_TRUE(store->OpenTempFile(file.Path16()));
  return store;
}

// A fresh store that has read these record lines.
inline std::unique_ptr<TCadData> LoadStore(const std::vector<std::u16string_view>& lines,
                                           FixtureEncoding encoding = FixtureEncoding::Ansi,
                                           std::u16string_view lineEnd = u"\r\n") {
  return LoadStoreBytes(EncodeLines(lines, encoding, lineEnd));
}
