// The ANSI code page on Windows: the process's own (CP_ACP), converted by
// MultiByteToWideChar / WideCharToMultiByte. The bytes of invalid sequences
// become their stand-ins one at a time, as elsewhere; encoding uses no best-fit
// look-alikes, so every character that is not in the code page is reported.
#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/CodePage.h"
#include "platform/CodePageOs.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Longest stretch handed to the converters at once (their lengths are int).
constexpr std::size_t kMaxRun = 1 << 20;

// Decodes one stretch that holds no invalid sequence; false otherwise, and
// for stretches too long to hand over at once.
bool DecodeStrict(std::string_view bytes, std::u16string& out) {
  if (bytes.empty()) return true;
  if (bytes.size() > kMaxRun) return false;
  const int size = static_cast<int>(bytes.size());
  // At most one UTF-16 unit per byte in every ANSI code page.
  const std::size_t at = out.size();
  out.resize(at + bytes.size());
  const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), size,
                                    reinterpret_cast<wchar_t*>(out.data() + at), size);
  out.resize(at + static_cast<std::size_t>(std::max(n, 0)));
  return n > 0;
}

// The code page's default character, which stands for what it cannot hold.
const std::string& DefaultChar() {
  static const std::string value = [] {
    CPINFO info;
    if (!GetCPInfo(CP_ACP, &info) || info.DefaultChar[0] == 0) return std::string("?");
    return std::string(reinterpret_cast<const char*>(info.DefaultChar), info.DefaultChar[1] != 0 ? 2 : 1);
  }();
  return value;
}

// Encodes text without lone surrogates; false when some character had to
// become the default character. Long text goes over in pieces; it never
// holds a surrogate pair (those come alone), so no cut splits one.
bool EncodeRun(std::u16string_view text, std::string& out) {
  // UTF-8 takes every character; its converter refuses the flags below.
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  bool all = true;
  // Without surrogates any cut is a character boundary.
  for (std::size_t from = 0; from < text.size(); from += kMaxRun) {
    const std::u16string_view piece = text.substr(from, kMaxRun);
    const auto* wide = reinterpret_cast<const wchar_t*>(piece.data());
    const int size = static_cast<int>(piece.size());
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultPtr = utf8 ? nullptr : &usedDefault;
    const int n = WideCharToMultiByte(CP_ACP, flags, wide, size, nullptr, 0, nullptr, usedDefaultPtr);
    if (n <= 0) {
      out.append(piece.size(), '?');
      all = false;
      continue;
    }
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n));
    WideCharToMultiByte(CP_ACP, flags, wide, size, out.data() + at, n, nullptr, usedDefaultPtr);
    all = all && !usedDefault;
  }
  return all;
}

}  // namespace

namespace code_page_os {

void DecodeAnsi(std::string_view bytes, std::u16string& out) {
  if (DecodeStrict(bytes, out)) return;
  // Some sequence is invalid: go character by character.
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::size_t length = IsDBCSLeadByteEx(CP_ACP, b) && i + 1 < bytes.size() ? 2 : 1;
    if (!DecodeStrict(bytes.substr(i, length), out)) {
      out.push_back(b >= 0x80 ? static_cast<char16_t>(kRawByteBase + b) : kReplacement);
      length = 1;
    }
    i += length;
  }
}

bool EncodeAnsi(std::u16string_view text, std::string& out) {
  // Surrogates go one character at a time, so that a pair the code page
  // lacks becomes one default character, as a lone surrogate does.
  bool all = true;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = i;
    while (j < text.size() && (text[j] < 0xD800 || text[j] > 0xDFFF)) ++j;
    if (j > i) {
      all = EncodeRun(text.substr(i, j - i), out) && all;
      i = j;
    }
    if (i == text.size()) break;
    const bool pair =
        text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    const std::size_t length = pair ? 2 : 1;
    std::string encoded;
    if (pair && EncodeRun(text.substr(i, 2), encoded)) {
      out += encoded;
    } else {
      out += DefaultChar();
      all = false;
    }
    i += length;
  }
  return all;
}

bool EncodeUtf8AsAnsi(std::string_view utf8, std::string& out) {
  thread_local std::u16string text;
  text.clear();
  Utf8ToUtf16(utf8, text);
  return EncodeAnsi(text, out);
}

std::string CodePageName() { return "CP" + std::to_string(GetACP()); }

}  // namespace code_page_os
