// The drawing data store: initial values, reset and release, list growth,
// lists as ranges, and the colour and line-type code tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ranges>
#include <string>
#include <utility>

#include "StoreFixture.h"
#include "common/MyFunc.h"
#include "exchange/CadExchange.h"

namespace {

// Checks the drawing store by filling a TCadData, either by calls on it or by text lines through
// LoadStore, and then reading its public fields. ExpectInitialValues spells out the starting state
// once, and both the test of a new store and the test of DataInit hold a store to it. The growth
// and range tests rest on the pairing of each list with a separate count field, which Grow
// advances and which also decides where the range ends. The parameterised suites at the end walk
// the index and colour code tables, including values just outside their rows.
void ExpectInitialValues(const TCadData& d) {
  EXPECT_TRUE(d.w_FlgLGrp && d.w_FlgLay && d.w_FlgCol && d.w_FlgLtp && d.w_FlgWid && d.w_FlgMjs &&
              d.w_FlgMbs && d.w_FlgFont && d.w_FlgPCol && d.w_FlgSCol);
  EXPECT_EQ(d.w_IPNo, 0);
  EXPECT_EQ(d.w_LGrp, 0);
  EXPECT_EQ(d.w_Lay, 0);
  EXPECT_EQ(d.w_Wid, 0);
  EXPECT_EQ(d.w_Mbs, 0);
  EXPECT_EQ(d.w_Attr, 0);
  EXPECT_EQ(d.w_CrvNo, 0);
  EXPECT_EQ(d.w_SlCol, 0);
  EXPECT_EQ(d.w_Col, 1);
  EXPECT_EQ(d.w_Ltp, 1);
  EXPECT_EQ(d.w_Mjs, 1);
  EXPECT_EQ(d.w_MjsC, 1);
  EXPECT_EQ(d.w_PtCol, 1);
  EXPECT_EQ(d.w_MjsW, 2.0);
  EXPECT_EQ(d.w_MjsH, 2.0);
  EXPECT_EQ(d.w_MjsD, 0.0);
  EXPECT_EQ(d.w_Font, u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>");
  EXPECT_FALSE(d.w_CrvFl);
  EXPECT_FALSE(d.w_DimFl);
  EXPECT_FALSE(d.MojiCode);
  EXPECT_FALSE(d.Zusun);
  EXPECT_FALSE(d.WidF);
  EXPECT_EQ(d.Jikukaku, 0.0);
  EXPECT_EQ(d.AreaX1, 0.0);
  EXPECT_EQ(d.AreaY1, 0.0);
  EXPECT_EQ(d.AreaX2, 0.0);
  EXPECT_EQ(d.AreaY2, 0.0);
  EXPECT_EQ(d.ZumenFile, u"");
  EXPECT_EQ(d.CurFont, u"");
  for (double scale : d.LGrpScale) EXPECT_EQ(scale, 1.0);
  EXPECT_EQ(d.ZumenXsize, 1189.0);
  EXPECT_EQ(d.ZumenYsize, 841.0);
  // The entries are read from 1 to 10, so k is the index itself and not an offset; the streamed k
  // names the entry that failed.
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(d.Mojisyu[k].MjsW, 3.0) << k;
    EXPECT_EQ(d.Mojisyu[k].MjsH, 3.0) << k;
    EXPECT_EQ(d.Mojisyu[k].MjsD, 0.0) << k;
    EXPECT_EQ(d.Mojisyu[k].MjsC, 2) << k;
  }
  EXPECT_EQ(d.CurLGrp, 0);
  EXPECT_EQ(d.CurLay, 0);
  EXPECT_EQ(d.CurWid, 0);
  EXPECT_EQ(d.CurCol, 1);
  EXPECT_EQ(d.CurLtp, 1);
  EXPECT_EQ(d.CurMjs, 1);
  EXPECT_EQ(d.CurMjsC, 1);
  EXPECT_EQ(d.CurMjsW, 2.0);
  EXPECT_EQ(d.CurMjsH, 2.0);
  EXPECT_EQ(d.CurMjsD, 0.0);
  for (int g = 0; g < 16; ++g) {
    EXPECT_EQ(d.LGrpStat[g], 0);
    EXPECT_EQ(d.LGrpName[g], u"");
  }
  for (int l = 0; l < 256; ++l) {
    EXPECT_EQ(d.LayStat[l], 0);
    EXPECT_EQ(d.LayName[l], u"");
  }
  for (const TCadIndPoint& p : d.IPoints) {
    EXPECT_FALSE(p.flg);
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.y, 0.0);
    EXPECT_EQ(p.sta, 0);
  }
  EXPECT_EQ(d.IPointN, 0);
  const TCadEntLine& sun = d.EntSunLine;
  EXPECT_EQ(sun.att.IPNo, 0);
  EXPECT_EQ(sun.att.LGrp, 0);
  EXPECT_EQ(sun.att.Lay, 0);
  EXPECT_EQ(sun.att.Col, 1);
  EXPECT_EQ(sun.att.Ltp, 1);
  EXPECT_EQ(sun.att.Wid, 0);
  EXPECT_EQ(sun.att.Attr, 0);
  EXPECT_EQ(sun.CrvNo, 0);
  EXPECT_EQ(sun.x1, 0.0);
  EXPECT_EQ(sun.y1, 0.0);
  // The one coordinate that does not start at 0: the default is a horizontal line of length 1,
  // from (0, 0) to (1, 0), and not a point.
  EXPECT_EQ(sun.x2, 1.0);
  EXPECT_EQ(sun.y2, 0.0);
  // Counts and capacities are checked apart because they are independent: after DataFree a list
  // has capacity 0 while its count still holds the old number.
  const int32_t counts[] = {d.EntN,     d.EntLineN, d.EntCircN, d.EntArcN,  d.EntTextN, d.EntPntN,
                            d.EntMarkN, d.EntDimN,  d.EntBlkN,  d.EntSld2N, d.EntSld3N, d.EntSld4N,
                            d.EntSldCN, d.EntSldEN, d.EntSldON, d.EntSldGN, d.t_MemN,   d.t_PLineN};
  for (int32_t count : counts) EXPECT_EQ(count, 0);
  const int32_t capacities[] = {d.EntNo.Capacity(),   d.EntLine.Capacity(), d.EntCirc.Capacity(),
                                d.EntArc.Capacity(),  d.EntText.Capacity(), d.EntPnt.Capacity(),
                                d.EntMark.Capacity(), d.EntDim.Capacity(),  d.EntBlk.Capacity(),
                                d.EntSld2.Capacity(), d.EntSld3.Capacity(), d.EntSld4.Capacity(),
                                d.EntSldC.Capacity(), d.EntSldE.Capacity(), d.EntSldO.Capacity(),
                                d.EntSldG.Capacity(), d.t_Mem.Capacity()};
  for (int32_t capacity : capacities) EXPECT_EQ(capacity, 0);
  // This one is a standard container with its own size, so it is asked for emptiness while
  // t_PLineN is checked among the counts.
  EXPECT_TRUE(d.t_PLine.empty());
  EXPECT_EQ(d.aCol, 0);
  EXPECT_EQ(d.aSCol, 0);
}

TEST(Store, CreateSetsEveryInitialValue) {
  TCadData store;
  ExpectInitialValues(store);
  // Checked here and not in ExpectInitialValues, because DataInit leaves RGB as it was and the
  // shared helper would then fail after a reset.
  for (int32_t v : store.RGB) EXPECT_EQ(v, 0);
}

// The length is in UTF-16 units: two brackets, two full-width letters, one plain space and four
// katakana make nine.
TEST(Store, DefaultFontIsNineCharacters) {
  EXPECT_EQ(kDefaultFont.size(), 9u);
  EXPECT_EQ(kDefaultFont.front(), u'<');
  EXPECT_EQ(kDefaultFont[3], u' ');
  EXPECT_EQ(kDefaultFont.back(), u'>');
}

TEST(Store, DataInitRestoresDefaultsButKeepsRgb) {
  auto store =
      LoadStore({u"hrgb 1 2 3 4 5 6 7 8", u"hzs 10 20", u"hp3 1 2", u"lg3 4", u"lgnName", u"lc10 99", u"cn$x",
                 u"z1", u"pl", u"0 0 1 1", u"msg", u"5 5 6 6", u"ci 0 0 1", u"ch 0 0 1 0 \"t"});
  store->SendMem(u"lc5");
  // Set by hand so that DataInit has something to clear in these fields whatever the loaded lines
  // left there.
  store->t_PLine.push_back({0, 0, 1, 1});
  store->t_PLineN = 1;
  store->aCol = 7;
  // Guards the test itself: if the lines had loaded no entity, the zero counts after the reset
  // would prove nothing.
  ASSERT_GT(store->EntN, 0);
  store->DataInit();
  ExpectInitialValues(*store);
  // The hrgb line gave entry k the value k, with entries counted from 1, so a cleared or shifted
  // table shows at once.
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(store->RGB[k], k);
}

// Between DataFree and DataInit the counts speak of elements that are gone: EntLineN is still 1
// and EntN still 2, for the line and the circle, while both capacities are 0. Code that indexes by
// count has to wait for DataInit.
TEST(Store, DataFreeReleasesListsAndKeepsCounts) {
  auto store = LoadStore({u"0 0 1 1", u"ci 0 0 1"});
  store->DataFree();
  EXPECT_EQ(store->EntLine.Capacity(), 0);
  EXPECT_EQ(store->EntNo.Capacity(), 0);
  EXPECT_EQ(store->EntLineN, 1);
  EXPECT_EQ(store->EntN, 2);
  store->DataInit();
  EXPECT_EQ(store->EntN, 0);
}

struct GrowthRow {
  int32_t count;
  int32_t capacity;
};

class StoreGrowth : public testing::TestWithParam<GrowthRow> {};

TEST_P(StoreGrowth, CapacityInStepsOfThousand) {
  TCadData store;
  for (int32_t i = 0; i < GetParam().count; ++i) {
    // Grow returns the new element by reference and advances the count passed to it, which is why
    // the test never increments EntLineN itself.
    TCadEntLine& line = store.EntLine.Grow(store.EntLineN);
    EXPECT_EQ(line.x1, 0.0);
    EXPECT_EQ(line.CrvNo, 0);
    // Written after the zero checks; the index serves as a mark that the second loop looks for.
    line.x1 = i;
  }
  EXPECT_EQ(store.EntLineN, GetParam().count);
  EXPECT_EQ(store.EntLine.Capacity(), GetParam().capacity);
  for (int32_t i = 0; i < GetParam().count; ++i) {
    // FAIL leaves the test at the first wrong element, so a broken list of 150001 elements gives
    // one message instead of thousands.
    if (store.EntLine[i].x1 != i) FAIL() << "element " << i << " lost its value";
  }
}

// The rows sit on both sides of each step: 0 elements take no block, 1000 still fit the first, and
// element 1001 opens a second, giving 2000. By the same rule 150001 elements need 151 blocks, or
// 151000.
INSTANTIATE_TEST_SUITE_P(Counts, StoreGrowth,
                         testing::Values(GrowthRow{0, 0}, GrowthRow{1, 1000}, GrowthRow{999, 1000},
                                         GrowthRow{1000, 1000}, GrowthRow{1001, 2000}, GrowthRow{2001, 3000},
                                         // past the first blocks into several shared slabs
                                         GrowthRow{150001, 151000}));

TEST(Store, ElementsDoNotMoveWhenListGrows) {
  TCadData store;
  // The reference is held across 29999 further calls of Grow, which is valid just because a full
  // block stays where it is and a new one is added. A list that copied its elements to a larger
  // array would leave it dangling.
  TCadEntText& first = store.EntText.Grow(store.EntTextN);
  first.st = u"first";
  // Long texts, so that every element owns heap memory the list must free.
  for (int i = 1; i < 30000; ++i) store.EntText.Grow(store.EntTextN).st = u"text of element " + IntToStrS(i);
  EXPECT_EQ(&store.EntText[0], &first);
  EXPECT_EQ(store.EntText[0].st, u"first");
  EXPECT_EQ(store.EntText[29999].st, u"text of element 29999");
}

// The lists of a store share its slabs: lists growing in turn keep their
// elements apart, and one cleared alone grows again from zero elements.
TEST(Store, ListsGrowingInTurnKeepTheirElements) {
  TCadData store;
  for (int32_t i = 0; i < 120000; ++i) {
    store.EntLine.Grow(store.EntLineN).x1 = i;
    store.EntNo.Grow(store.EntN).no = i;
    // Every third pass adds a dimension, so 120000 passes give 40000 of them, and the last, index
    // 39999, was made at i = 39999 * 3 = 119997.
    if (i % 3 == 0) store.EntDim.Grow(store.EntDimN).txt.st = u"dimension " + IntToStrS(i);
  }
  for (int32_t i = 0; i < 120000; ++i) {
    if (store.EntLine[i].x1 != i || store.EntNo[i].no != i) FAIL() << "element " << i << " lost its value";
  }
  EXPECT_EQ(store.EntDim[39999].txt.st, u"dimension 119997");
  // The count lives outside the list, so it is set to 0 together with Clear; Grow then starts from
  // the first element again.
  store.EntLine.Clear();
  store.EntLineN = 0;
  // The first 5000 elements held their own index before, so a 0 here shows that a regrown element
  // starts from its initial value and not from old contents.
  for (int32_t i = 0; i < 5000; ++i) EXPECT_EQ(store.EntLine.Grow(store.EntLineN).x1, 0.0);
  EXPECT_EQ(store.EntNo[119999].no, 119999);
  store.DataInit();
  EXPECT_EQ(store.EntLine.Capacity(), 0);
  EXPECT_EQ(store.EntLine.Grow(store.EntLineN).x1, 0.0);
}

// Every list is a range over the elements its count field counts: read
// and written in place, across blocks, and with the standard algorithms.
TEST(Store, ListsAreRangesOverWhatTheirCountCounts) {
  static_assert(std::random_access_iterator<TCadList<TCadEntLine>::iterator>);
  static_assert(std::random_access_iterator<TCadList<TCadEntLine>::const_iterator>);
  static_assert(std::ranges::random_access_range<const TCadList<TCadEntSldC>>);
  TCadData store;
  EXPECT_TRUE(store.EntLine.empty());
  EXPECT_EQ(store.EntLine.begin(), store.EntLine.end());
  for (int32_t i = 0; i < 2500; ++i) store.EntLine.Grow(store.EntLineN).x1 = i;
  // Goes through an appender, unlike the lines above, which were grown in their own list without
  // an entry in EntNo.
  store.A_Circle(0, 0, 1);
  EXPECT_EQ(store.EntLine.size(), 2500);
  EXPECT_EQ(store.EntNo.size(), 1);  // the index counts what the appender added
  EXPECT_EQ(store.EntSldE.size(), 0);

  double sum = 0;
  int32_t i = 0;
  // as_const selects the const iterators, while the later loop that writes y2 uses the mutable
  // ones.
  for (const TCadEntLine& line : std::as_const(store).EntLine) {
    if (line.x1 != i++) FAIL() << "element " << i - 1 << " out of order";
    sum += line.x1;
  }
  EXPECT_EQ(i, 2500);
  // The sum of 0 to 2499 is 3123750, which a double holds exactly, so plain equality is right
  // here.
  EXPECT_EQ(sum, 2499.0 * 2500 / 2);
  for (TCadEntLine& line : store.EntLine) line.y2 = line.x1 * 2;
  EXPECT_EQ(store.EntLine[1999].y2, 3998);
  EXPECT_EQ(
      std::count_if(store.EntLine.begin(), store.EntLine.end(), [](const auto& l) { return l.x1 >= 1000; }),
      1500);
  const auto last = store.EntLine.end() - 1;
  EXPECT_EQ(last->x1, 2499);
  EXPECT_EQ(last - store.EntLine.begin(), 2499);
  // Offset 1001 from the beginning lies in the second block of a thousand, so the iterator has to
  // cross a block border in one jump.
  EXPECT_EQ(store.EntLine.begin()[1001].x1, 1001);

  // The count decides: lowered, the range is shorter; set beyond what the
  // list holds, it ends where the elements end.
  store.EntLineN = 10;
  EXPECT_EQ(std::distance(store.EntLine.begin(), store.EntLine.end()), 10);
  store.EntLineN = 1 << 30;
  EXPECT_EQ(store.EntLine.size(), store.EntLine.Capacity());
  // A negative count gives an empty range, not one whose end lies before its beginning.
  store.EntLineN = -5;
  EXPECT_TRUE(store.EntLine.empty());
}

TEST(Store, CopyEntAttrCopiesAllSeven) {
  TCadData store;
  TCadEntAttr target{};
  // Seven different values, so that two swapped fields cannot pass unseen.
  store.CopyEntAttr(target, TCadEntAttr{7, 3, 2, 103, 33, 4, 17});
  EXPECT_EQ(target.IPNo, 7);
  EXPECT_EQ(target.LGrp, 3);
  EXPECT_EQ(target.Lay, 2);
  EXPECT_EQ(target.Col, 103);
  EXPECT_EQ(target.Ltp, 33);
  EXPECT_EQ(target.Wid, 4);
  EXPECT_EQ(target.Attr, 17);
}

struct CodeRow {
  int32_t index;
  int32_t code;
};

class StoreColIndex : public testing::TestWithParam<CodeRow> {};

TEST_P(StoreColIndex, GivesCode) {
  // lc5 and lt7 set different current values, so a fallback to the wrong one of the two would
  // show.
  auto store = LoadStore({u"lc5", u"lt7"});
  EXPECT_EQ(store->ColIndexToCode(GetParam().index), GetParam().code);
}

// An index below 1 gives the current colour, here 5. From 1 to 9 the code is the index, and from
// 10 on 91 is added: 10 gives 101 and 25 gives 116. INT32_MAX comes back unchanged, since adding
// to it would overflow.
INSTANTIATE_TEST_SUITE_P(Rows, StoreColIndex,
                         testing::Values(CodeRow{INT32_MIN, 5}, CodeRow{-1, 5}, CodeRow{0, 5}, CodeRow{1, 1},
                                         CodeRow{9, 9}, CodeRow{10, 101}, CodeRow{25, 116}, CodeRow{26, 117},
                                         CodeRow{INT32_MAX, INT32_MAX}));

class StoreLtpIndex : public testing::TestWithParam<CodeRow> {};

TEST_P(StoreLtpIndex, GivesCode) {
  auto store = LoadStore({u"lc5", u"lt7"});
  EXPECT_EQ(store->LtpIndexToCode(GetParam().index), GetParam().code);
}

// Here the offset changes twice: indices 10 to 18 gain 1, so 18 gives 19, and from 19 on they gain
// 12, so 19 gives 31 and 34 gives 46. INT32_MAX again stays as it is.
INSTANTIATE_TEST_SUITE_P(Rows, StoreLtpIndex,
                         testing::Values(CodeRow{INT32_MIN, 7}, CodeRow{0, 7}, CodeRow{1, 1}, CodeRow{9, 9},
                                         CodeRow{10, 11}, CodeRow{14, 15}, CodeRow{15, 16}, CodeRow{18, 19},
                                         CodeRow{19, 31}, CodeRow{33, 45}, CodeRow{34, 46},
                                         CodeRow{INT32_MAX, INT32_MAX}));

struct RgbRow {
  int32_t code;
  int32_t r, g, b;
};

class StoreColRgb : public testing::TestWithParam<RgbRow> {};

TEST_P(StoreColRgb, GivesRgb) {
  const RgbRow& row = GetParam();
  // Red is in the lowest byte and blue in the third: code 109 with 192, 0, 128 gives 192 + 128 *
  // 65536 = 8388800.
  EXPECT_EQ(TCadData::ColCodeToRGB(row.code), row.r + row.g * 256 + row.b * 65536);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoreColRgb,
    testing::Values(RgbRow{1, 0, 192, 192}, RgbRow{2, 0, 0, 0}, RgbRow{3, 0, 192, 0}, RgbRow{4, 192, 192, 0},
                    RgbRow{5, 192, 0, 192}, RgbRow{6, 0, 0, 255}, RgbRow{7, 0, 128, 128},
                    RgbRow{8, 255, 0, 128}, RgbRow{9, 255, 128, 255}, RgbRow{101, 0, 0, 0},
                    RgbRow{102, 255, 0, 0}, RgbRow{103, 0, 255, 0}, RgbRow{104, 0, 0, 255},
                    RgbRow{105, 255, 255, 0}, RgbRow{106, 255, 0, 255}, RgbRow{107, 0, 255, 255},
                    RgbRow{108, 0, 0, 0}, RgbRow{109, 192, 0, 128}, RgbRow{110, 192, 128, 64},
                    RgbRow{111, 255, 128, 0}, RgbRow{112, 128, 192, 128}, RgbRow{113, 0, 128, 255},
                    RgbRow{114, 128, 64, 255}, RgbRow{115, 192, 192, 192}, RgbRow{116, 128, 128, 128}));

// A code without a row gives 0, at both ends of each run of codes and at the limits of the type.
// Codes 2, 101 and 108 are black too, so a 0 does not tell a caller that the code is unknown.
INSTANTIATE_TEST_SUITE_P(WithoutRow, StoreColRgb,
                         testing::Values(RgbRow{0, 0, 0, 0}, RgbRow{10, 0, 0, 0}, RgbRow{100, 0, 0, 0},
                                         RgbRow{117, 0, 0, 0}, RgbRow{-1, 0, 0, 0},
                                         RgbRow{INT32_MIN, 0, 0, 0}, RgbRow{INT32_MAX, 0, 0, 0}));

}  // namespace
