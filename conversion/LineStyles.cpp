// The looks of colour and line-type codes; see LineStyles.h.
#include "conversion/LineStyles.h"

#include <array>

#include "conversion/SxfRules.h"

namespace {

// Turns colour and line-type codes into names, RGB values and dash patterns. Constant tables are
// indexed directly by number, with entry 0 as the fallback, and the functions below only choose a
// table and an index. A drawing code is tested for the host's normal range first; an SXF code is
// then reduced to its standard number and goes through the checked lookups, which answer an
// unknown number with the user entry. The patterns are views of constant arrays in this namespace,
// so they stay valid for the whole run and callers own nothing.
constexpr double D = kDotPitch;

// clang-format off
// SXF line types: dash, -gap, ... in mm, as the standard gives them.
constexpr double kDashed[] = {6, -1.5};
constexpr double kDashedSpaced[] = {6, -6};
constexpr double kLongDashedDotted[] = {12, -1.5, D, -1.5};
constexpr double kLongDashedDoubleDotted[] = {12, -1.5, D, -1.5, D, -1.5};
constexpr double kLongDashedTriplicateDotted[] = {12, -1.5, D, -1.5, D, -1.5, D, -1.5};
constexpr double kDotted[] = {D, -1.5};
constexpr double kChain[] = {12, -1.5, 3.5, -1.5};
constexpr double kChainDoubleDash[] = {12, -1.5, 3.5, -1.5, 3.5, -1.5};
constexpr double kDashedDotted[] = {6, -1.5, D, -1.5};
constexpr double kDoubleDashedDotted[] = {6, -1.5, 6, -1.5, D, -1.5};
constexpr double kDashedDoubleDotted[] = {6, -1.5, D, -1.5, D, -1.5};
constexpr double kDoubleDashedDoubleDotted[] = {6, -1.5, 6, -1.5, D, -1.5, D, -1.5};
constexpr double kDashedTriplicateDotted[] = {6, -1.5, D, -1.5, D, -1.5, D, -1.5};
constexpr double kDoubleDashedTriplicateDotted[] = {6, -1.5, 6, -1.5, D, -1.5, D, -1.5, D, -1.5};

// The position in the table is the SXF number, so moving a row changes the colour a stored code is
// shown in. Entry 0 is the user look, which SxfColour gives for any number outside the standard
// ones.
constexpr SxfColourLook kSxfColours[kSxfColourCount + 1] = {
    {"user", kUserDefinedName, kUserColourRgb},
    {"black", u"黒", PackRgb(0, 0, 0)},
    {"red", u"赤", PackRgb(255, 0, 0)},
    {"green", u"緑", PackRgb(0, 255, 0)},
    {"blue", u"青", PackRgb(0, 0, 255)},
    {"yellow", u"黄", PackRgb(255, 255, 0)},
    {"magenta", u"マゼンタ", PackRgb(255, 0, 255)},
    {"cyan", u"シアン", PackRgb(0, 255, 255)},
    {"white", u"白", PackRgb(255, 255, 255)},
    {"deeppink", u"ディープピンク", PackRgb(192, 0, 128)},
    {"brown", u"茶", PackRgb(192, 128, 64)},
    {"orange", u"オレンジ", PackRgb(255, 128, 0)},
    {"lightgreen", u"ライトグリーン", PackRgb(128, 192, 128)},
    {"lightblue", u"ライトブルー", PackRgb(0, 128, 255)},
    {"lavender", u"ラベンダー", PackRgb(128, 64, 255)},
    {"lightgray", u"ライトグレー", PackRgb(192, 192, 192)},
    {"darkgray", u"ダークグレー", PackRgb(128, 128, 128)},
};

// Ordered by line type number, as the colours are. Entries 0 and 1 both have an empty pattern, so
// a user line type and a continuous one differ in name only.
const SxfLineTypeLook kSxfLineTypes[kSxfLineTypeCount + 1] = {
    {"user", kUserDefinedName, {}},
    {"continuous", u"実線", {}},
    {"dashed", u"破線", kDashed},
    {"dashed spaced", u"跳び破線", kDashedSpaced},
    {"long dashed dotted", u"一点長鎖線", kLongDashedDotted},
    {"long dashed double-dotted", u"二点長鎖線", kLongDashedDoubleDotted},
    {"long dashed triplicate-dotted", u"三点長鎖線", kLongDashedTriplicateDotted},
    {"dotted", u"点線", kDotted},
    {"chain", u"一点鎖線", kChain},
    {"chain double dash", u"二点鎖線", kChainDoubleDash},
    {"dashed dotted", u"一点短鎖線", kDashedDotted},
    {"double-dashed dotted", u"一点二短鎖線", kDoubleDashedDotted},
    {"dashed double-dotted", u"二点短鎖線", kDashedDoubleDotted},
    {"double-dashed double-dotted", u"二点二短鎖線", kDoubleDashedDoubleDotted},
    {"dashed triplicate-dotted", u"三点短鎖線", kDashedTriplicateDotted},
    {"double-dashed triplicate-dotted", u"三点二短鎖線", kDoubleDashedTriplicateDotted},
};

// The normal line types 1..9 as this program draws them (the host's own
// look is the user's setting there): 1 continuous, 2 dashed, 3 long dashed,
// 4 dotted, 5 chain, 6 long chain, 7 double-dotted chain, 8 double chain,
// 9 spaced dashes. The double-length types 16..19 draw 2..5 at twice the pitch.
constexpr double kNormal2[] = {3, -1.5};
constexpr double kNormal3[] = {8, -2};
constexpr double kNormal4[] = {D, -1.5};
constexpr double kNormal5[] = {8, -1.5, D, -1.5};
constexpr double kNormal6[] = {12, -1.5, 3, -1.5};
constexpr double kNormal7[] = {12, -1.5, D, -1.5, D, -1.5};
constexpr double kNormal8[] = {12, -1.5, 3, -1.5, 3, -1.5};
constexpr double kNormal9[] = {4, -4};
constexpr double kDouble2[] = {6, -3};
constexpr double kDouble3[] = {16, -4};
// Doubling leaves a dot at D and widens only the gap, here from 1.5 to 3; a dot of twice the
// length would begin to read as a dash. In kDouble5 the dash and gaps double and the dot stays as
// well.
constexpr double kDouble4[] = {D, -3};
constexpr double kDouble5[] = {16, -3, D, -3};
// clang-format on

const std::span<const double> kNormalPatterns[kLastNormalLineType + 1] = {
    {}, {}, kNormal2, kNormal3, kNormal4, kNormal5, kNormal6, kNormal7, kNormal8, kNormal9,
    {}, {}, {},       {},       {},       {},       kDouble2, kDouble3, kDouble4, kDouble5,
};

}  // namespace

const SxfColourLook& SxfColour(int32_t no) { return kSxfColours[no >= 1 && no <= kSxfColourCount ? no : 0]; }

// The range test keeps the index inside the table: 15 gives the last standard type, while 16, 0
// and negative numbers all give entry 0. The reference is to a static entry, so it may be kept.
const SxfLineTypeLook& SxfLineType(int32_t no) {
  return kSxfLineTypes[no >= 1 && no <= kSxfLineTypeCount ? no : 0];
}

// The normal colours are the ones the library gives their codes
// (ColCodeToRGB); the SXF ones the standard's, white included (the library
// gives 0 for No. 8).
uint32_t DrawnColour(int32_t code) {
  if (code >= 1 && code <= kLastNormalColour) return static_cast<uint32_t>(ColCodeToRGB(code));
  // Asked before the SXF branch, so that zero and negative codes get the neutral pen colour and
  // not the user colour that SxfColour would fall back to.
  if (code <= 0) return kNoColourRgb;
  // Every positive code above the normal range ends here. No further check is needed, since
  // SxfColour turns any number it does not know into the user look.
  return SxfColour(SxfColourNo(code)).rgb;
}

std::span<const double> DrawnPattern(int32_t code) {
  // The code itself is the index, so this test must agree with the size of kNormalPatterns. Code
  // 17 gives kDouble3, {16, -4}; codes 1 and 10 to 15 have empty entries and are drawn continuous.
  if (code >= 1 && code <= kLastNormalLineType) return kNormalPatterns[code];
  if (IsSxfLineType(code)) return SxfLineType(SxfLineTypeNo(code)).pattern;
  return {};
}

// The rows are two runs, colours first and line types after them, each closed by its user row.
// With 17 colour rows, row 20 is line type 3, while rows 17 and 33 match neither test and give 0,
// as does any k outside the lists.
int32_t RowSxfNo(int k) {
  if (k >= 1 && k <= kSxfColourCount) return k;
  if (k > kColourListCount && k <= kColourListCount + kSxfLineTypeCount) return k - kColourListCount;
  return 0;
}

std::u16string_view RowName(int k) {
  const int32_t no = RowSxfNo(k);
  if (no == 0) return kUserDefinedName;
  // The number alone does not tell the group, so k is tested again: rows 3 and 20 both have number
  // 3, but the first is the green colour and the second the spaced dashed line.
  return k <= kColourListCount ? SxfColour(no).name : SxfLineType(no).name;
}
