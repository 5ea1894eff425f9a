// The ANSI code page on POSIX systems, through iconv: CP932 unless the
// environment variable R318_ANSI_CODEPAGE names another. A name iconv does not
// know, or a code page that is not ASCII-compatible, falls back to CP932; if
// even that is missing, non-ASCII bytes decode to their stand-ins and other
// non-ASCII characters encode to '?'. Converters are opened once per thread.
#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>

#include "platform/CodePage.h"
#include "platform/CodePageOs.h"

namespace {

constexpr char kDefaultCodePage[] = "CP932";
constexpr char kDefaultChar = '?';
constexpr char16_t kReplacement = 0xFFFD;
const char* const kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Whether the code page maps every byte 0x01..0x7F to the same ASCII code.
bool IsAsciiCompatible(const char* name) {
  iconv_t cd = iconv_open(kUtf16, name);
  if (cd == kNoConverter) return false;
  char in[127];
  char16_t decoded[128] = {};
  for (int i = 0; i < 127; ++i) in[i] = static_cast<char>(i + 1);
  char* inp = in;
  std::size_t inLeft = sizeof in;
  char* outp = reinterpret_cast<char*>(decoded);
  std::size_t outLeft = sizeof decoded;
  const std::size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1) || inLeft != 0) return false;
  if (outLeft != sizeof decoded - 127 * sizeof(char16_t)) return false;
  for (int i = 0; i < 127; ++i) {
    if (decoded[i] != static_cast<char16_t>(i + 1)) return false;
  }
  return true;
}

const std::string& ChosenCodePage() {
  static const std::string name = [] {
    const char* wanted = std::getenv("R318_ANSI_CODEPAGE");
    if (wanted != nullptr && *wanted != '\0' && IsAsciiCompatible(wanted)) return std::string(wanted);
    return std::string(kDefaultCodePage);
  }();
  return name;
}

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != kNoConverter) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Ok() const { return cd_ != kNoConverter; }
  iconv_t Get() const { return cd_; }
  void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

 private:
  iconv_t cd_;
};

Converter& Decoder() {
  thread_local Converter c(kUtf16, ChosenCodePage().c_str());
  return c;
}
Converter& Utf16Encoder() {
  thread_local Converter c(ChosenCodePage().c_str(), kUtf16);
  return c;
}
Converter& Utf8Encoder() {
  thread_local Converter c(ChosenCodePage().c_str(), "UTF-8");
  return c;
}

// Length of the UTF-8 character or broken sequence that starts s.
std::size_t Utf8Unit(const char* s, std::size_t left) {
  std::size_t n = 1;
  while (n < left && n < 4 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
  return n;
}

// Length in bytes of the UTF-16 character (a pair or one unit) that starts s.
std::size_t Utf16Unit(const char* s, std::size_t left) {
  char16_t first = 0, second = 0;
  std::memcpy(&first, s, sizeof first);
  if (left >= 4) std::memcpy(&second, s + 2, sizeof second);
  const bool pair = first >= 0xD800 && first <= 0xDBFF && second >= 0xDC00 && second <= 0xDFFF;
  return std::min<std::size_t>(left, pair ? 4 : 2);
}

// Runs an encoder over in, appending to out; an input unit it cannot take
// (step tells how long) becomes the default character. False on any loss.
bool Encode(Converter& conv, const char* in, std::size_t inLeft, std::string& out,
            std::size_t (*step)(const char*, std::size_t)) {
  bool all = true;
  std::size_t at = out.size();
  out.resize(at + inLeft + 16);
  char* inp = const_cast<char*>(in);
  while (inLeft > 0) {
    char* outp = out.data() + at;
    std::size_t outLeft = out.size() - at;
    const std::size_t r = iconv(conv.Get(), &inp, &inLeft, &outp, &outLeft);
    at = static_cast<std::size_t>(outp - out.data());
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2 + 16);
      continue;
    }
    all = false;
    if (at == out.size()) out.resize(out.size() * 2 + 16);
    out[at++] = kDefaultChar;
    const std::size_t skip = step(inp, inLeft);
    inp += skip;
    inLeft -= skip;
    conv.Reset();
  }
  out.resize(at);
  return all;
}

}  // namespace

namespace code_page_os {

void DecodeAnsi(std::string_view bytes, std::u16string& out) {
  Converter& conv = Decoder();
  std::size_t at = out.size();
  out.resize(at + bytes.size() + 8);
  if (!conv.Ok()) {
    for (const char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      out[at++] = b < 0x80 ? static_cast<char16_t>(b) : static_cast<char16_t>(kRawByteBase + b);
    }
    out.resize(at);
    return;
  }
  char* inp = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* outp = reinterpret_cast<char*>(out.data() + at);
    std::size_t outLeft = (out.size() - at) * sizeof(char16_t);
    const std::size_t r = iconv(conv.Get(), &inp, &inLeft, &outp, &outLeft);
    at = static_cast<std::size_t>(reinterpret_cast<char16_t*>(outp) - out.data());
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2 + 8);
      continue;
    }
    // An invalid or truncated sequence: its first byte stands for itself,
    // then go on with the next.
    if (at == out.size()) out.resize(out.size() * 2 + 8);
    const auto b = static_cast<unsigned char>(*inp);
    out[at++] = b >= 0x80 ? static_cast<char16_t>(kRawByteBase + b) : kReplacement;
    ++inp;
    --inLeft;
    conv.Reset();
  }
  out.resize(at);
  conv.Reset();
}

bool EncodeAnsi(std::u16string_view text, std::string& out) {
  Converter& conv = Utf16Encoder();
  if (!conv.Ok()) {
    out.append(text.size(), kDefaultChar);
    return false;
  }
  return Encode(conv, reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t), out,
                Utf16Unit);
}

bool EncodeUtf8AsAnsi(std::string_view utf8, std::string& out) {
  Converter& conv = Utf8Encoder();
  if (!conv.Ok()) {
    std::size_t i = 0;
    while (i < utf8.size()) {
      out.push_back(kDefaultChar);
      i += Utf8Unit(utf8.data() + i, utf8.size() - i);
    }
    return false;
  }
  return Encode(conv, utf8.data(), utf8.size(), out, Utf8Unit);
}

std::string CodePageName() { return ChosenCodePage(); }

}  // namespace code_page_os
