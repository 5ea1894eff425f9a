// The looks of colour and line-type codes: the SXF standard's names, colours
// and pitches, and the palette the normal codes are drawn in.
#include <gtest/gtest.h>

#include <vector>

#include "conversion/LineStyles.h"
#include "conversion/SxfRules.h"

namespace {

std::vector<double> Pattern(int32_t code) {
  const auto p = DrawnPattern(code);
  return {p.begin(), p.end()};
}

TEST(LineStyles, SxfColoursHaveTheStandardNamesAndColours) {
  struct Row {
    int32_t code;
    std::u16string_view name;
    uint32_t rgb;
  };
  const Row rows[] = {
      {101, u"黒", PackRgb(0, 0, 0)},
      {102, u"赤", PackRgb(255, 0, 0)},
      {108, u"白", PackRgb(255, 255, 255)},
      {109, u"ディープピンク", PackRgb(192, 0, 128)},
      {116, u"ダークグレー", PackRgb(128, 128, 128)},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(SxfColour(SxfColourNo(r.code)).name, r.name) << r.code;
    EXPECT_EQ(DrawnColour(r.code), r.rgb) << r.code;
  }
  // A user colour has no standard look; a normal one the library's RGB.
  EXPECT_EQ(DrawnColour(130), kUserColourRgb);
  EXPECT_EQ(DrawnColour(10), kUserColourRgb);
  EXPECT_EQ(DrawnColour(2), static_cast<uint32_t>(ColCodeToRGB(2)));
  EXPECT_EQ(DrawnColour(0), kNoColourRgb);
  EXPECT_EQ(DrawnColour(-7), kNoColourRgb);
}

TEST(LineStyles, LineTypesDrawWithTheirPitches) {
  EXPECT_TRUE(Pattern(31).empty());                                    // SXF No. 1, continuous
  EXPECT_EQ(Pattern(38), (std::vector<double>{12, -1.5, 3.5, -1.5}));  // No. 8, chain
  EXPECT_EQ(Pattern(45), (std::vector<double>{6, -1.5, 6, -1.5, 0.25, -1.5, 0.25, -1.5, 0.25, -1.5}));
  EXPECT_TRUE(Pattern(1).empty());
  EXPECT_TRUE(Pattern(12).empty());  // a random line
  EXPECT_TRUE(Pattern(25).empty());  // SXF USER
  // A double-length type is its normal type at twice the pitch.
  for (int32_t n = 2; n <= 5; ++n) {
    const std::vector<double> normal = Pattern(n), doubled = Pattern(n + 14);
    ASSERT_EQ(normal.size(), doubled.size()) << n;
    for (std::size_t i = 0; i < normal.size(); ++i) {
      if (normal[i] != kDotPitch) {
        EXPECT_DOUBLE_EQ(doubled[i], 2 * normal[i]) << n;
      }
    }
  }
}

TEST(LineStyles, RowsAreNamedByWhatTheyConvert) {
  EXPECT_EQ(RowName(2), u"赤");
  EXPECT_EQ(RowName(17), kUserDefinedName);
  EXPECT_EQ(RowName(18), u"実線");
  EXPECT_EQ(RowName(25), u"一点鎖線");
  EXPECT_EQ(RowName(32), u"三点二短鎖線");
  EXPECT_EQ(RowName(33), kUserDefinedName);
  EXPECT_EQ(RowSxfNo(16), 16);
  EXPECT_EQ(RowSxfNo(32), 15);
  EXPECT_EQ(RowSxfNo(33), 0);
}

}  // namespace
