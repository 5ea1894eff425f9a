// The code tables; see CodeTables.h.
#include "exchange/CodeTables.h"

#include <charconv>
#include <climits>

#include "common/MyFunc.h"

// "<ＭＳ ゴシック>": full-width M and S, an ordinary blank, katakana "goshikku".
const std::u16string kDefaultFont = u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>";

namespace {

// Normal colour n is 1..9 and list position n; SXF colour No. n is position
// 9 + n; a line type's positions 10..18 skip code 10, the SXF ones start at 19.
constexpr int32_t kSxfColourFirstPosition = kLastNormalColour + 1;
constexpr int32_t kColourPositionToCode = kSxfColourBase + 1 - kSxfColourFirstPosition;        // 91
constexpr int32_t kLastShiftedLineTypePosition = kLastNormalLineType - 1;                      // 18
constexpr int32_t kSxfLineTypeFirstPosition = kLastShiftedLineTypePosition + 1;                // 19
constexpr int32_t kLineTypePositionToCode = kSxfLineTypeBase + 1 - kSxfLineTypeFirstPosition;  // 12

}  // namespace

int32_t ColIndexToCode(int32_t index, int32_t current) {
  if (index <= 0) return current;
  if (index <= kLastNormalColour) return index;
  // Overflow-safe: positions that large are no list entries anyway.
  return index > INT32_MAX - kColourPositionToCode ? INT32_MAX : index + kColourPositionToCode;
}

int32_t LtpIndexToCode(int32_t index, int32_t current) {
  if (index <= 0) return current;
  if (index <= 9) return index;
  if (index <= kLastShiftedLineTypePosition) return index + 1;
  return index > INT32_MAX - kLineTypePositionToCode ? INT32_MAX : index + kLineTypePositionToCode;
}

int32_t ColCodeToRGB(int32_t code) {
  struct Rgb {
    int32_t r, g, b;
  };
  static constexpr Rgb kNormal[kLastNormalColour + 1] = {
      {0, 0, 0},     {0, 192, 192}, {0, 0, 0},     {0, 192, 0},   {192, 192, 0},
      {192, 0, 192}, {0, 0, 255},   {0, 128, 128}, {255, 0, 128}, {255, 128, 255},
  };
  static constexpr Rgb kSxf[kSxfColourCount] = {
      {0, 0, 0},     {255, 0, 0},    {0, 255, 0},     {0, 0, 255},     {255, 255, 0}, {255, 0, 255},
      {0, 255, 255}, {0, 0, 0},      {192, 0, 128},   {192, 128, 64},  {255, 128, 0}, {128, 192, 128},
      {0, 128, 255}, {128, 64, 255}, {192, 192, 192}, {128, 128, 128},
  };
  if (code >= 1 && code <= kLastNormalColour)
    return MakeRGB(kNormal[code].r, kNormal[code].g, kNormal[code].b);
  if (const int32_t no = SxfColourNo(code); no != 0) {
    const Rgb& c = kSxf[no - 1];
    return MakeRGB(c.r, c.g, c.b);
  }
  return 0;
}

std::size_t FormatLayerNumber(int32_t n, char (&out)[8]) {
  const auto r = std::to_chars(out, out + sizeof out, static_cast<uint32_t>(n), 16);
  for (char* p = out; p != r.ptr; ++p) {
    if (*p >= 'a' && *p <= 'f') *p = static_cast<char>(*p - 'a' + 'A');
  }
  return static_cast<std::size_t>(r.ptr - out);
}

std::string LayerText(int32_t n) {
  char digits[8];
  return std::string(digits, FormatLayerNumber(n, digits));
}
