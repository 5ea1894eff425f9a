// The host's colour and line-type code space in one place: which codes are
// normal and which SXF, the dialog-list positions that stand for codes (the
// writers' mode argument), the RGB value of a colour code, the solid's
// own-RGB colour, the default font, and the one-digit form of layer groups
// and layers. The store, the writer, the appenders, the re-emission and the
// SXF mapping rules all build on it.
//
// Nothing here fails: every integer maps to a code, a value or a form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// ---- the writers' and setters' mode argument
inline constexpr int32_t kModeCode = 0;      // the value is a host code (as is any value but 1)
inline constexpr int32_t kModePosition = 1;  // the value is a dialog-list position, turned into a code

// ---- colour codes: 1..9 normal, 101..116 SXF No. 1..16, any other value above 9 SXF USER
inline constexpr int32_t kLastNormalColour = 9;
inline constexpr int32_t kSolidOwnRgb = 10;     // on a solid: its own RGB value (TCadEntSld2::Color ...)
inline constexpr int32_t kSxfColourBase = 100;  // SXF colour No. n is code 100 + n
inline constexpr int32_t kSxfColourCount = 16;

// ---- line-type codes: 1..9 normal, 11..15 random, 16..19 double-length,
// 31..45 SXF No. 1..15, any other value above 19 SXF USER
inline constexpr int32_t kLastNormalLineType = 19;
inline constexpr int32_t kSxfLineTypeBase = 30;  // SXF line type No. n is code 30 + n
inline constexpr int32_t kSxfLineTypeCount = 15;

// A colour code above 9 is an SXF colour (on a solid, 10 is its own RGB
// instead); a line-type code above 19 an SXF line type.
constexpr bool IsSxfColour(int32_t code) { return code > kLastNormalColour; }
constexpr bool IsSxfLineType(int32_t code) { return code > kLastNormalLineType; }

// The SXF number of an SXF code: 1..16 (colours) or 1..15 (line types) for
// the numbered ones, 0 for SXF USER.
constexpr int32_t SxfColourNo(int32_t code) {
  return code > kSxfColourBase && code <= kSxfColourBase + kSxfColourCount ? code - kSxfColourBase : 0;
}
constexpr int32_t SxfLineTypeNo(int32_t code) {
  return code > kSxfLineTypeBase && code <= kSxfLineTypeBase + kSxfLineTypeCount ? code - kSxfLineTypeBase
                                                                                 : 0;
}

// ---- dialog-list positions and codes
// A colour list's position as a code: 0 or less the host's current colour
// (current), 1..9 the normal colours, 10 and above the SXF colours (10 is
// No. 1, code 101).
int32_t ColIndexToCode(int32_t index, int32_t current);
// A line-type list's position as a code: 0 or less the host's current line
// type, 1..9 normal, 10..18 the random and double-length types (11..19), 19
// and above the SXF line types (19 is No. 1, code 31).
int32_t LtpIndexToCode(int32_t index, int32_t current);
// The RGB value (r + g*256 + b*65536) of a normal or numbered SXF colour
// code; 0 for every other code.
int32_t ColCodeToRGB(int32_t code);

// ---- the default font: "<ＭＳ ゴシック>" with an ordinary blank
extern const std::u16string kDefaultFont;

// ---- layer groups and layers: one hexadecimal digit in the host's records
// The host's form of a layer group or layer: upper-case hexadecimal without
// padding ("A" for 10); a negative value gives the eight digits of its
// two's complement. Returns the digits written to out.
std::size_t FormatLayerNumber(int32_t n, char (&out)[8]);
std::string LayerText(int32_t n);
// One hexadecimal digit of either case (0-9, A-F, a-f) as 0..15; false for
// anything else, which leaves n as it was.
constexpr bool ParseLayerNumber(std::u16string_view text, int32_t& n) {
  if (text.size() != 1) return false;
  const char16_t c = text[0];
  if (c >= u'0' && c <= u'9') {
    n = c - u'0';
  } else if (c >= u'a' && c <= u'f') {
    n = c - u'a' + 10;
  } else if (c >= u'A' && c <= u'F') {
    n = c - u'A' + 10;
  } else {
    return false;
  }
  return true;
}
