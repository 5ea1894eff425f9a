// Conversions between Unicode and the ANSI code page.
//
// On Windows the ANSI code page is the process's own (CP_ACP). Elsewhere it is
// code page 932 (iconv "CP932"), or the iconv name given in the environment
// variable R318_ANSI_CODEPAGE. Conversions never fail outright: invalid input
// becomes U+FFFD, and characters the code page cannot represent become its
// default character while the result reports the loss.
#pragma once

#include <string>
#include <string_view>

// Where the run of ASCII bytes of s that starts at i ends (eight bytes at a
// time while eight remain).
std::size_t AsciiRunEnd(std::string_view s, std::size_t i);

// Decodes ANSI bytes and appends the UTF-16 text to out.
void AnsiToUtf16(std::string_view bytes, std::u16string& out);
// Encodes UTF-16 text and appends the ANSI bytes to out; false when some
// character could not be represented.
bool Utf16ToAnsi(std::u16string_view text, std::string& out);
// Encodes UTF-8 text (as the output buffer holds it) and appends the ANSI
// bytes to out; false when some character could not be represented.
bool Utf8ToAnsi(std::string_view utf8, std::string& out);

// The name of the ANSI code page in use, for messages ("CP932", "1252", ...).
std::string AnsiCodePageName();

// UTF-8 <-> UTF-16, lenient: invalid sequences and lone surrogates become
// U+FFFD. Both append to out.
void Utf8ToUtf16(std::string_view utf8, std::u16string& out);
void Utf16ToUtf8(std::u16string_view text, std::string& out);

inline std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  Utf8ToUtf16(utf8, out);
  return out;
}
inline std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  Utf16ToUtf8(text, out);
  return out;
}
