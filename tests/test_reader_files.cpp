// The temp-file reader on whole files: encodings, line ends, a header as the
// host writes it, and files that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ReaderSummary.h"
#include "StoreFixture.h"
#include "exchange/CadExchange.h"

namespace {

// R318_TEST_DATA is a path fixed at build time. An empty name gives the folder itself, which the
// test of unreadable paths uses.
std::u16string DataPath(const char* name) {
  return (std::filesystem::path(R318_TEST_DATA) / "reader" / name).u16string();
}

// What tests/data/reader/selection-*.txt hold, whatever their encoding.
const char* const kSelectionEntities =
    "L0:-5000,0,5000,0 L1:0,0,10,0 L1:10,0,10,10 L0:10,10,0,10 C:15,25,5 A:0,0,10,0,90,1,0 "
    "T0:\xE5\xAF\xB8\xE6\xB3\x95 \xEF\xBE\x83\xEF\xBD\xBD\xEF\xBE\x84\t\"\xE5\xBC\x95\xE7\x94\xA8\" "
    "P:1,2 M:3,4,1,0,2 D:0,0,100,0/100 B:\xE3\x83\x96\xE3\x83\xAD\xE3\x83\x83\xE3\x82\xAF 1 "
    "S3:0,0,1,0,1,1 S2:0,0,1,1 S4:0,0,1,0,1,1,0,1 SC:0,0,5,1,0,0,360,1 SD:0,0,5,1,0,0,360,2 "
    "SO:0,0,5,1,0,0,360,2.5 SG:0,0,5,1,0,0,360,2.5 L0:1e+06,-3.2783543701953e-05,0,0";

// mojiCode is the value expected in the store after reading. It is true for the UTF-8 row alone;
// both UTF-16 rows expect false, like the code page ones.
struct FileRow {
  const char* name;
  const char* file;
  bool mojiCode;
};

void PrintTo(const FileRow& row, std::ostream* os) { *os << row.name; }

class ReaderFile : public testing::TestWithParam<FileRow> {};

// All rows share one expected summary, so any difference between them comes from the encoding or
// the line ends. Opening is asserted first, since the checks after it index into the arrays it
// fills.
TEST_P(ReaderFile, ReadsTheSameSelection) {
  TCadData store;
  ASSERT_TRUE(store.OpenTempFile(DataPath(GetParam().file)));
  EXPECT_EQ(store.MojiCode, GetParam().mojiCode);
  EXPECT_EQ(Summary(store), kSelectionEntities);
  ExpectStoreInvariant(store);
  EXPECT_EQ(store.CurFont, kDefaultFont);
  EXPECT_EQ(store.CurCol, 2);
  EXPECT_EQ(store.CurMjs, 3);
  EXPECT_EQ(store.IPoints[1].x, 45508.92);
  EXPECT_EQ(store.LGrpScale[15], 250.0);
  // EntLine counts lines only, not entities: index 4 is the fifth line, which is the last entry of
  // the summary.
  EXPECT_EQ(store.EntLine[4].att.IPNo, 7);
  EXPECT_EQ(store.EntLine[4].att.Attr, 1);
  // An entity carries its own attributes. The first line has colour 103 although CurCol is 2.
  EXPECT_EQ(store.EntLine[0].att.Lay, 10);
  EXPECT_EQ(store.EntLine[0].att.Col, 103);
  EXPECT_EQ(store.EntLine[0].att.Ltp, 33);
  EXPECT_EQ(store.EntSld3[0].Color, 65535);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, ReaderFile,
    testing::Values(FileRow{"AnsiCrLf", "selection-cp932-crlf.txt", false},
                    FileRow{"AnsiLf", "selection-cp932-lf.txt", false},
                    FileRow{"AnsiCr", "selection-cp932-cr.txt", false},
                    FileRow{"AnsiWithoutFinalLineEnd", "selection-cp932-noend.txt", false},
                    FileRow{"Utf8WithMark", "selection-utf8bom.txt", true},
                    FileRow{"Utf16LE", "selection-utf16le.txt", false},
                    FileRow{"Utf16BE", "selection-utf16be.txt", false}),
    [](const testing::TestParamInfo<FileRow>& info) { return std::string(info.param.name); });

// A header alone fills the settings and adds no entity.
TEST(ReaderFile, HostHeader) {
  TCadData store;
  ASSERT_TRUE(store.OpenTempFile(DataPath("host-header-lf.txt")));
  EXPECT_EQ(store.EntN, 0);
  EXPECT_EQ(store.CurLGrp, 2);
  EXPECT_EQ(store.CurLay, 6);
  EXPECT_EQ(store.CurCol, 2);
  EXPECT_EQ(store.CurLtp, 1);
  EXPECT_EQ(store.CurMjs, 3);
  EXPECT_EQ(store.CurFont, kDefaultFont);
  EXPECT_EQ(store.Mojisyu[10].MjsC, 2);
  EXPECT_EQ(store.Mojisyu[2].MjsW, 2.5);
  EXPECT_EQ(store.IPointN, 10);
  EXPECT_EQ(store.IPoints[3].sta, 1);
  // IPointN is 10, yet index 12 is filled, so the count is no upper bound for the index. Slots can
  // also have gaps: 3 is set while the flag of 2 is false.
  EXPECT_EQ(store.IPoints[12].x, -39902.7596123089);
  EXPECT_FALSE(store.IPoints[2].flg);
  EXPECT_FALSE(store.WidF);
}

TEST(ReaderFile, MissingFileLeavesStoreAsCreated) {
  const std::u16string missing = DataPath("no-such-file.txt");
  const std::u16string folder = DataPath("");
  for (const std::u16string& path : {missing, folder, std::u16string()}) {
    TCadData store;
    // Set beforehand so that the check after the failed open shows a real reset and not merely the
    // initial value.
    store.MojiCode = true;
    EXPECT_FALSE(store.OpenTempFile(path));
    EXPECT_FALSE(store.MojiCode);
    EXPECT_EQ(store.EntN, 0);
    EXPECT_TRUE(store.w_FlgCol);
    EXPECT_EQ(store.ZumenXsize, 1189.0);
  }
}

struct BytesRow {
  const char* name;
  std::string bytes;
  std::string entities;
};

void PrintTo(const BytesRow& row, std::ostream* os) { *os << row.name; }

class ReaderBytes : public testing::TestWithParam<BytesRow> {};

// Runs the given bytes through the reader and then checks the store's invariant as well, because
// odd input could give the right summary and still leave the arrays inconsistent.
TEST_P(ReaderBytes, Give) {
  auto store = LoadStoreBytes(GetParam().bytes);
  EXPECT_EQ(Summary(*store), GetParam().entities);
  ExpectStoreInvariant(*store);
}

using namespace std::string_literals;

// The s suffix on the NulEndsText row keeps the bytes after \0; a plain literal would be cut there
// and the row would prove nothing. The line before the NUL still counts, while the circle after it
// is ignored. In the half-width katakana row each byte is one character, and its first byte, 0xB6,
// cannot start a UTF-8 sequence, so the file is read as code page 932. The summary is always
// UTF-8, hence three bytes for each of them.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, ReaderBytes,
    testing::Values(BytesRow{"MixedLineEnds", "0 0 1 1\r1 1 2 2\n2 2 3 3\r\n3 3 4 4",
                             "L0:0,0,1,1 L0:1,1,2,2 L0:2,2,3,3 L0:3,3,4,4"},
                    BytesRow{"BlankLinesBetween", "0 0 1 1\r\n\r\n\r\n1 1 2 2\r\n", "L0:0,0,1,1 L0:1,1,2,2"},
                    BytesRow{"NulEndsText", "0 0 1 1\r\n1 1 2 2\0\r\nci 0 0 1\r\n"s, "L0:0,0,1,1 L0:1,1,2,2"},
                    BytesRow{"EmptyFile", "", ""}, BytesRow{"OnlyHostMark", "hq\r\n", ""},
                    BytesRow{"HalfWidthKatakanaInAnsi", "ch 0 0 1 0 \"\xB6\xC0\xB6\xC5\r\n",
                             "T0:\xEF\xBD\xB6\xEF\xBE\x80\xEF\xBD\xB6\xEF\xBE\x85"},
                    BytesRow{"SurrogatePairInUtf8",
                             EncodeLines({u"ch 0 0 1 0 \"\U0001F600!"}, FixtureEncoding::Utf8Bom),
                             "T0:\xF0\x9F\x98\x80!"},
                    BytesRow{"SurrogatePairInUtf16",
                             EncodeLines({u"ch 0 0 1 0 \"\U0001F600!"}, FixtureEncoding::Utf16LEBom, u"\n"),
                             "T0:\xF0\x9F\x98\x80!"},
                    BytesRow{"TabsSeparateInUtf16BE",
                             EncodeLines({u"ci\t1\t2\t3"}, FixtureEncoding::Utf16BEBom), "C:1,2,3"}),
    [](const testing::TestParamInfo<BytesRow>& info) { return std::string(info.param.name); });

// Without the mark, text that is UTF-8 throughout is read as UTF-8, and
// written back so, without a mark; bytes that cannot be UTF-8 anywhere in
// the file make it code page 932.
TEST(ReaderBytes, Utf8WithoutMarkIsReadAsUtf8) {
  // E3 81 82 is U+3042 in UTF-8. MojiCode and MojiBom are separate: the first tells the encoding,
  // the second whether a mark was present.
  auto store = LoadStoreBytes("ch 0 0 1 0 \"\xE3\x81\x82\r\n");
  EXPECT_TRUE(store->MojiCode);
  EXPECT_FALSE(store->MojiBom);
  ASSERT_EQ(store->EntTextN, 1);
  EXPECT_EQ(store->EntText[0].st, u"\u3042");
  // 82 A0 is the same character in code page 932, but 0x82 cannot start a UTF-8 sequence, so the
  // whole file changes encoding, including its first line. That text then reads as other
  // characters, so only the second is compared. The first text ends in 0x82, a lead byte in code
  // page 932, right before the line end; the count of 2 shows that the line end is not swallowed.
  auto mixed = LoadStoreBytes("ch 0 0 1 0 \"\xE3\x81\x82\r\nch 0 0 1 0 \"\x82\xA0\r\n");
  EXPECT_FALSE(mixed->MojiCode);
  ASSERT_EQ(mixed->EntTextN, 2);
  EXPECT_EQ(mixed->EntText[1].st, u"\u3042");
}

}  // namespace
