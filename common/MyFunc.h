// The shared helpers: number forms of the temp file, 0-based string slicing,
// character classes, file tests and the Escape key.
//
// Two rules run through them: conversions from text never fail but give 0 for
// anything that is not a number, and positions are 0-based with -1 for "not
// found". Strings are UTF-16 code units; lengths and indexes count code units.
// Nothing here depends on the locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The integer that s denotes in full (decimal, or hexadecimal after "$", "x",
// "X", "0x", "0X"), else 0.
int32_t StrToIntZ(std::u16string_view s);
// Decimal text of i.
std::u16string IntToStrS(int32_t i);
// The real that s denotes in full (full stop as the only separator), else 0.
double StrToFloatZ(std::u16string_view s);
// General form with at most 15 significant digits: "10", "0.05", "1E-5", "1E15".
std::u16string FloatToStrS(double x);
// Distance between two points, worked out in extended precision.
double Dist2P(double x1, double y1, double x2, double y2);

int32_t SLen(std::u16string_view s);
// Character i of s as a string; precondition 0 <= i < SLen(s).
std::u16string SChar(std::u16string_view s, int32_t i);
// 0-based index of sub in s; -1 when absent or when either is empty.
int32_t SPos(std::u16string_view sub, std::u16string_view s);
// s from index i to the end (i < 0 counts as 0).
std::u16string SMid(std::u16string_view s, int32_t i);
// At most n characters of s from index i (i < 0 counts as 0; n < 0 gives "").
std::u16string SMidN(std::u16string_view s, int32_t i, int32_t n);
// s without blanks, ideographic spaces (U+3000) and characters below U+0020.
std::u16string DelSpc(std::u16string_view s);
// Whether DelSpc(s) would keep anything, without building it.
bool HasNonSpc(std::u16string_view s);
// True for U+0020..U+007E and the half-width katakana U+FF61..U+FF9F.
bool IsHankaku(std::u16string_view s);
// 1 for a leading high surrogate, 2 for a low one, else 0; s must not be empty.
int32_t SurrogateKind(std::u16string_view s);

// Whether a file (not a folder) of that name exists; false for "".
bool FileExist(std::u16string_view name);
// Deletes the file; false for "" and for any failure.
bool FileDel(std::u16string_view name);
// Whether the Escape key is held down at this moment.
bool EscPressed();

// r + g*256 + b*65536 on the full 32-bit values, no clamping.
int32_t MakeRGB(int32_t r, int32_t g, int32_t b);

// Allocation-free forms for the hot paths of the reader and the writers.
// They follow exactly the rules of the functions above.

// Largest text FormatFloat or FormatInt can produce.
inline constexpr std::size_t kNumberTextMax = 32;
// Writes FloatToStrS(x) as ASCII into out; returns its length.
std::size_t FormatFloat(double x, char* out);
// Writes IntToStrS(i) as ASCII into out; returns its length.
std::size_t FormatInt(int32_t i, char* out);
// The same forms as UTF-8 strings, for messages and summaries.
std::string NumText(int32_t i);
std::string NumText(double x);
// Strict scanners: true and the value when s is a number in full.
bool ScanInt(std::u16string_view s, int32_t& value);
bool ScanFloat(std::u16string_view s, double& value);
