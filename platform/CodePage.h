// Conversions between Unicode and the ANSI code page.
//
// On Windows the ANSI code page is the process's own (CP_ACP). Elsewhere it is
// code page 932 (iconv "CP932"), or the iconv name given in the environment
// variable R318_ANSI_CODEPAGE. Conversions never fail outright: characters
// the code page cannot represent become its default character while the
// result reports the loss, and invalid UTF-8 becomes U+FFFD.
//
// ANSI bytes come back as they were read. A byte that stands for no
// character (an unassigned pair such as 85 40 in code page 932, a lone lead
// byte, a single byte such as A0), or that belongs to a character the code
// page would write back as other bytes (code page 932 reads ED 40 and FA 5C
// both as U+7E8A and writes FA 5C), is read as a stand-in: the code point
// U+EF00 + the byte (U+EF80..U+EFFF), private-use code points that no ANSI
// code page maps to. Written in the ANSI code page, a stand-in becomes its
// byte again, whatever text holds it.
#pragma once

#include <string>
#include <string_view>

// The stand-ins of bytes 0x80..0xFF.
inline constexpr char16_t kRawByteBase = 0xEF00;
inline constexpr bool IsRawByte(char16_t c) { return c >= 0xEF80 && c <= 0xEFFF; }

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
