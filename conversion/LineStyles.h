// The look of colour and line-type codes, for showing rather than writing:
// the SXF standard names, colours and line-type pitches, and the fixed
// palette and patterns this program draws the host's normal codes in (the
// selection does not say how the host shows them; they are the user's own
// settings there).
//
// Pitches are millimetres on paper: a positive value is a dash, a negative
// one a gap, kDotPitch a dot. An empty pattern is a continuous line.
// Colours are packed as r + g*256 + b*65536, like the drawing's own RGB
// values. Nothing here fails: every code has a look.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "exchange/CodeTables.h"

inline constexpr double kDotPitch = 0.25;

constexpr uint32_t PackRgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

struct SxfColourLook {
  std::string_view sxfName;  // "red": the SXF standard's own name
  std::u16string_view name;  // "赤": what the operator reads
  uint32_t rgb = 0;
};

struct SxfLineTypeLook {
  std::string_view sxfName;  // "chain"
  std::u16string_view name;  // "一点鎖線"
  std::span<const double> pattern;
};

// SXF colour No. no (1..16) and line type No. no (1..15); any other number
// gives the USER look (named "ユーザ定義", drawn in kUserColourRgb and
// continuous, since the selection carries only the code of a user colour or
// line type).
const SxfColourLook& SxfColour(int32_t no);
const SxfLineTypeLook& SxfLineType(int32_t no);

inline constexpr std::u16string_view kUserDefinedName = u"ユーザ定義";
// SXF user colours: the selection has no RGB for them.
inline constexpr uint32_t kUserColourRgb = PackRgb(96, 96, 160);
// Codes of no class (0, negative): the host's pen before any colour.
inline constexpr uint32_t kNoColourRgb = PackRgb(64, 64, 64);

// The RGB a colour code is drawn in: the fixed palette for 1..9, the
// standard colour for SXF No. 1..16, kUserColourRgb for other SXF codes,
// kNoColourRgb for 0 and below.
uint32_t DrawnColour(int32_t code);
// The pattern a line-type code is drawn with: the fixed patterns for 1..9,
// continuous for the random lines 11..15, the patterns of 2..5 at twice
// their pitch for the double-length types 16..19, the standard pitches for
// SXF No. 1..15, continuous for any other code.
std::span<const double> DrawnPattern(int32_t code);

// What the row of list k (1..33) converts, as the operator reads it: the
// standard name of its SXF colour or line type, kUserDefinedName for the
// USER rows.
std::u16string_view RowName(int k);
// The SXF colour (1..16) or line type (1..15) of list k; 0 for the USER rows.
int32_t RowSxfNo(int k);
