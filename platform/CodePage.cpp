// Conversions between UTF-8, UTF-16 and the ANSI code page.
//
// UTF-8 and UTF-16 are converted here, leniently: an invalid UTF-8 sequence
// (its longest valid start, or one byte) and a lone surrogate each become one
// U+FFFD. The ANSI code page is ASCII-compatible (bytes below 0x80 are ASCII
// characters wherever a character starts, and CR and LF are never part of a
// double-byte character), so ASCII is copied here and only the stretches
// around other characters go to the platform's converter.
#include "platform/CodePage.h"

#include <cstdint>
#include <cstring>

#include "platform/CodePageOs.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsTrail(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

}  // namespace

std::size_t AsciiRunEnd(std::string_view s, std::size_t i) {
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  const std::size_t n = s.size();
  for (; n - i >= 8; i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, sizeof w);
    if ((w & kHighBits) != 0) break;
  }
  while (i < n && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

void Utf8ToUtf16(std::string_view utf8, std::u16string& out) {
  // Every byte gives at most one code unit (four bytes give two).
  const std::size_t start = out.size();
  out.resize(start + utf8.size());
  char16_t* dst = out.data() + start;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p != end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      *dst++ = c;
      ++p;
      continue;
    }
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    uint32_t code = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2, code = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3, code = c & 0x0Fu;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;  // no encoded surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4, code = c & 0x07u;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    }
    if (length == 0) {
      *dst++ = kReplacement;
      ++p;
      continue;
    }
    const auto* q = p + 1;
    int taken = 1;
    for (; taken < length && q != end; ++taken, ++q) {
      const unsigned char t = *q;
      const bool ok = taken == 1 ? (t >= low && t <= high) : IsTrail(t);
      if (!ok) break;
      code = (code << 6) | (t & 0x3Fu);
    }
    p = q;
    if (taken < length) {
      *dst++ = kReplacement;
    } else if (code < 0x10000) {
      *dst++ = static_cast<char16_t>(code);
    } else {
      code -= 0x10000;
      *dst++ = static_cast<char16_t>(0xD800 + (code >> 10));
      *dst++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    }
  }
  out.resize(static_cast<std::size_t>(dst - out.data()));
}

void Utf16ToUtf8(std::u16string_view text, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + text.size() * 3);
  char* dst = out.data() + start;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    uint32_t c = text[i];
    if (c < 0x80) {
      *dst++ = static_cast<char>(c);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
      const bool pair = c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
      if (!pair) {
        c = kReplacement;
      } else {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
        ++i;
      }
    }
    if (c < 0x800) {
      *dst++ = static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      *dst++ = static_cast<char>(0xE0 | (c >> 12));
      *dst++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
      *dst++ = static_cast<char>(0xF0 | (c >> 18));
      *dst++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *dst++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    *dst++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  out.resize(static_cast<std::size_t>(dst - out.data()));
}

void AnsiToUtf16(std::string_view bytes, std::u16string& out) {
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    std::size_t j = AsciiRunEnd(bytes, i);
    if (j > i) {
      const std::size_t at = out.size();
      out.resize(at + (j - i));
      for (std::size_t k = i; k < j; ++k) out[at + k - i] = static_cast<unsigned char>(bytes[k]);
      i = j;
    }
    if (i == n) break;
    // A double-byte character may end in an ASCII-range byte, so the
    // stretch runs to the next line end, where a character surely starts.
    while (j < n && bytes[j] != '\n' && bytes[j] != '\r') ++j;
    code_page_os::DecodeAnsi(bytes.substr(i, j - i), out);
    i = j;
  }
}

bool Utf16ToAnsi(std::u16string_view text, std::string& out) {
  bool all = true;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    std::size_t j = i;
    while (j < n && text[j] < 0x80) ++j;
    if (j > i) {
      const std::size_t at = out.size();
      out.resize(at + (j - i));
      for (std::size_t k = i; k < j; ++k) out[at + k - i] = static_cast<char>(text[k]);
      i = j;
    }
    if (i == n) break;
    while (j < n && text[j] >= 0x80) ++j;
    all = code_page_os::EncodeAnsi(text.substr(i, j - i), out) && all;
    i = j;
  }
  return all;
}

bool Utf8ToAnsi(std::string_view utf8, std::string& out) {
  bool all = true;
  std::size_t i = 0;
  const std::size_t n = utf8.size();
  while (i < n) {
    std::size_t j = AsciiRunEnd(utf8, i);
    out.append(utf8.data() + i, j - i);
    i = j;
    if (i == n) break;
    // In UTF-8 every byte below 0x80 starts a character.
    while (j < n && static_cast<unsigned char>(utf8[j]) >= 0x80) ++j;
    all = code_page_os::EncodeUtf8AsAnsi(utf8.substr(i, j - i), out) && all;
    i = j;
  }
  return all;
}

std::string AnsiCodePageName() { return code_page_os::CodePageName(); }
