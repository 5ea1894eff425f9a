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
#include <vector>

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

namespace {

// Encodes a stretch of non-ASCII UTF-16, each stand-in as its byte.
bool EncodeWithStandIns(std::u16string_view text, std::string& out) {
  bool all = true;
  std::size_t from = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (!IsRawByte(text[k])) continue;
    if (k > from) all = code_page_os::EncodeAnsi(text.substr(from, k - from), out) && all;
    out.push_back(static_cast<char>(text[k] - kRawByteBase));
    from = k + 1;
  }
  if (from < text.size()) all = code_page_os::EncodeAnsi(text.substr(from), out) && all;
  return all;
}

// The stand-in that the UTF-8 at p (left bytes) holds, or 0: U+EF80..U+EFFF
// are EE BE 80 .. EE BF BF.
unsigned RawByteAt(const unsigned char* p, std::size_t left) {
  if (left < 3 || p[0] != 0xEE || (p[1] != 0xBE && p[1] != 0xBF) || !IsTrail(p[2])) return 0;
  return 0x80u + (p[1] == 0xBF ? 0x40u : 0u) + (p[2] & 0x3Fu);
}

// Whether text, encoded again, gives exactly bytes.
bool RoundTrips(std::u16string_view text, std::string_view bytes) {
  thread_local std::string again;
  again.clear();
  return EncodeWithStandIns(text, again) && again == bytes;
}

// One character at a time: the first length (1 to 4 bytes) that reads as
// one character, kept when it writes back as the same bytes and otherwise
// as the stand-ins of its bytes; a byte that starts none becomes its
// stand-in.
void DecodeByCharacter(std::string_view bytes, std::u16string& out) {
  std::u16string one;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    std::size_t taken = 0;
    for (std::size_t length = 1; length <= 4 && i + length <= bytes.size() && taken == 0; ++length) {
      const std::string_view candidate = bytes.substr(i, length);
      one.clear();
      code_page_os::DecodeAnsi(candidate, one);
      const bool single = one.size() == 1 || (one.size() == 2 && one[0] >= 0xD800 && one[0] <= 0xDBFF);
      if (!single || IsRawByte(one[0]) || one[0] == kReplacement) continue;
      if (RoundTrips(one, candidate)) {
        out += one;
      } else {
        // A character of two forms, in the form not written: its bytes
        // stand for themselves.
        for (const char c : candidate) {
          const auto byte = static_cast<unsigned char>(c);
          out.push_back(byte < 0x80 ? byte : static_cast<char16_t>(kRawByteBase + byte));
        }
      }
      taken = length;
    }
    if (taken == 0) {
      out.push_back(static_cast<char16_t>(kRawByteBase + b));
      taken = 1;
    }
    i += taken;
  }
}

// The characters the code page reads from more than one byte form (code
// page 932: U+7E8A from ED 40 and FA 5C): a text holding one is read again a
// character at a time, so that the form not written keeps its bytes. Found
// once, by reading every single byte and every pair of a lead byte and a
// trail byte in one go and writing them back in another.
class TwoForms {
 public:
  static const TwoForms& Get() {
    static const TwoForms forms;
    return forms;
  }
  bool Holds(std::u16string_view text) const {
    for (const char16_t c : text) {
      if (c >= 0x80 && marked_[c]) return true;
    }
    return false;
  }

 private:
  TwoForms() {
    std::string singles;
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
      singles += static_cast<char>(byte);
      singles += '\n';
    }
    Mark(singles);
    // Pairs only of the bytes that are no character alone: the lead bytes.
    std::u16string alone;
    code_page_os::DecodeAnsi(singles, alone);
    std::string pairs;
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
      if (!IsRawByte(alone[2 * (lead - 0x80)])) continue;
      for (unsigned trail = 0x40; trail <= 0xFF; ++trail) {
        pairs += static_cast<char>(lead);
        pairs += static_cast<char>(trail);
        pairs += '\n';
      }
    }
    Mark(pairs);
  }

  // Marks the characters that lines of all (one character each, or no
  // character) read as and do not come back as.
  void Mark(const std::string& all) {
    std::u16string read;
    code_page_os::DecodeAnsi(all, read);
    std::string back;
    EncodeWithStandIns(read, back);
    // Line by line: a line read as one character that comes back as other
    // bytes marks that character.
    std::size_t from = 0, readFrom = 0, backFrom = 0;
    while (from < all.size()) {
      const std::size_t to = all.find('\n', from);
      const std::size_t readTo = read.find(u'\n', readFrom);
      const std::size_t backTo = back.find('\n', backFrom);
      if (readTo == std::u16string::npos || backTo == std::string::npos) break;
      const std::u16string_view character(read.data() + readFrom, readTo - readFrom);
      if (character.size() == 1 && !IsRawByte(character[0]) && character[0] != kReplacement &&
          std::string_view(back).substr(backFrom, backTo - backFrom) !=
              std::string_view(all).substr(from, to - from)) {
        marked_[character[0]] = true;
      }
      from = to + 1;
      readFrom = readTo + 1;
      backFrom = backTo + 1;
    }
  }

  std::vector<bool> marked_ = std::vector<bool>(0x10000, false);
};

}  // namespace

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
    const std::string_view stretch = bytes.substr(i, j - i);
    const std::size_t at = out.size();
    code_page_os::DecodeAnsi(stretch, out);
    // Bytes of no character are stand-ins already; a character of two
    // forms may have come from the form not written: the text is read again
    // a character at a time.
    if (TwoForms::Get().Holds(std::u16string_view(out).substr(at))) {
      out.resize(at);
      DecodeByCharacter(stretch, out);
    }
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
    all = EncodeWithStandIns(text.substr(i, j - i), out) && all;
    i = j;
  }
  return all;
}

bool Utf8ToAnsi(std::string_view utf8, std::string& out) {
  bool all = true;
  std::size_t i = 0;
  const std::size_t n = utf8.size();
  const auto* const bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  while (i < n) {
    std::size_t j = AsciiRunEnd(utf8, i);
    out.append(utf8.data() + i, j - i);
    i = j;
    if (i == n) break;
    // In UTF-8 every byte below 0x80 starts a character; a stand-in is
    // written as its byte.
    std::size_t from = i;
    while (j < n && bytes[j] >= 0x80) {
      const unsigned raw = RawByteAt(bytes + j, n - j);
      if (raw == 0) {
        ++j;
        continue;
      }
      if (j > from) all = code_page_os::EncodeUtf8AsAnsi(utf8.substr(from, j - from), out) && all;
      out.push_back(static_cast<char>(raw));
      j += 3;
      from = j;
    }
    if (j > from) all = code_page_os::EncodeUtf8AsAnsi(utf8.substr(from, j - from), out) && all;
    i = j;
  }
  return all;
}

std::string AnsiCodePageName() { return code_page_os::CodePageName(); }
