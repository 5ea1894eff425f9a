// The background save against SaveTempFile: for each way of filling the
// output buffer, a save running while it fills must leave the same bytes (or
// the same absence of a file) and give the same result as SaveTempFile
// called afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempFolder.h"
#include "common/MyFunc.h"
#include "exchange/BackgroundSave.h"
#include "exchange/CadExchange.h"
#include "platform/CodePage.h"

namespace {

// Lines enough for several of the buffer's large blocks.
constexpr int kManyLines = 250000;

void ManyLines(TCadData& d, int from, int to, std::u16string_view text = u"ch 0 0 1 0 \"寸法 ") {
  for (int i = from; i < to; ++i) d.SendMem(std::u16string(text) + IntToStrS(i));
}

struct FillCase {
  const char* name;
  bool mojiCode;
  void (*before)(TCadData&);  // before the save starts
  void (*during)(TCadData&);  // while it runs
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

void Nothing(TCadData&) {}

const FillCase kFillCases[] = {
    {"ManyBlocks_Ansi", false, Nothing, [](TCadData& d) { ManyLines(d, 0, kManyLines); }},
    {"ManyBlocks_Utf8", true, Nothing, [](TCadData& d) { ManyLines(d, 0, kManyLines); }},
    {"AsciiOnly", false, Nothing, [](TCadData& d) { ManyLines(d, 0, kManyLines, u" 10.5 -20 30 40 "); }},
    {"FewLines", false, Nothing, [](TCadData& d) { ManyLines(d, 0, 3); }},
    {"NothingWritten_IsHq", false, Nothing, Nothing},
    {"BlocksSealedBeforeTheStart", false, [](TCadData& d) { ManyLines(d, 0, kManyLines); },
     [](TCadData& d) { ManyLines(d, kManyLines, kManyLines + 1000); }},
    // A character the ANSI code page lacks, in a late block: the whole file
    // goes out as UTF-8 with the mark.
    {"UnrepresentableLate_Ansi", false, Nothing,
     [](TCadData& d) {
       ManyLines(d, 0, kManyLines);
       d.SendMem(u"ch 0 0 1 0 \"한국");
     }},
    // Escape's stop: the buffer is emptied and only closing records follow.
    {"StoppedMidway", false, Nothing,
     [](TCadData& d) {
       ManyLines(d, 0, kManyLines);
       d.StopOutput();
       d.SendMem(u"lg0");
       d.SendMem(u"ly0");
     }},
    {"StoppedAtTheEnd_IsHq", false, Nothing,
     [](TCadData& d) {
       ManyLines(d, 0, kManyLines);
       d.StopOutput();
     }},
    // The owner's count lowered behind the buffer's back.
    {"CountLowered", false, Nothing,
     [](TCadData& d) {
       ManyLines(d, 0, kManyLines);
       d.t_MemN = 1234;
     }},
    {"CountLoweredThenAppended", false, Nothing,
     [](TCadData& d) {
       ManyLines(d, 0, kManyLines);
       d.t_MemN = 150000;
       d.SendMem(u"hq");
     }},
};

class BackgroundSaveBytes : public testing::TestWithParam<FillCase> {};

TEST_P(BackgroundSaveBytes, SameAsSaveTempFileAfterwards) {
  const FillCase& c = GetParam();
  TempFolder plainFolder, streamFolder;

  TCadData plain;
  plain.MojiCode = c.mojiCode;
  c.before(plain);
  c.during(plain);
  const bool plainSaved = plain.SaveTempFile(plainFolder.Path(u"JWC_TEMP.TXT"));

  TCadData streamed;
  streamed.MojiCode = c.mojiCode;
  c.before(streamed);
  BackgroundSave save(streamed, streamFolder.Path(u"JWC_TEMP.TXT"));
  c.during(streamed);
  const bool streamSaved = save.Finish();

  EXPECT_EQ(streamSaved, plainSaved);
  EXPECT_TRUE(streamSaved);
  const std::string expected = plainFolder.ReadBytes(u"JWC_TEMP.TXT");
  const std::string got = streamFolder.ReadBytes(u"JWC_TEMP.TXT");
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected) << "the files differ";
  EXPECT_EQ(streamFolder.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
  // The buffer is left as it was.
  EXPECT_EQ(streamed.t_MemN, plain.t_MemN);
}

INSTANTIATE_TEST_SUITE_P(Fills, BackgroundSaveBytes, testing::ValuesIn(kFillCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BackgroundSave, MissingFolderFailsAndLeavesNothing) {
  TempFolder folder;
  TCadData d;
  BackgroundSave save(d, folder.Path(u"no such folder/JWC_TEMP.TXT"));
  ManyLines(d, 0, 1000);
  EXPECT_FALSE(save.Finish());
  EXPECT_TRUE(folder.Entries().empty());
}

TEST(BackgroundSave, AbandonedLeavesNoFileAndKeepsTheOldOne) {
  TempFolder folder;
  folder.WriteBytes(u"JWC_TEMP.TXT", "hq\r\n");
  TCadData d;
  {
    BackgroundSave save(d, folder.Path(u"JWC_TEMP.TXT"));
    ManyLines(d, 0, kManyLines);
  }
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
  EXPECT_EQ(folder.ReadBytes(u"JWC_TEMP.TXT"), "hq\r\n");
  // The buffer no longer reports to the abandoned save.
  ManyLines(d, 0, kManyLines);
  d.StopOutput();
}

TEST(BackgroundSave, ReplacesAnExistingFile) {
  TempFolder folder;
  folder.WriteBytes(u"JWC_TEMP.TXT", "old contents\r\n");
  TCadData d;
  BackgroundSave save(d, folder.Path(u"JWC_TEMP.TXT"));
  d.SendMem(u"hd");
  ASSERT_TRUE(save.Finish());
  EXPECT_EQ(folder.ReadBytes(u"JWC_TEMP.TXT"), "hd\r\n");
}

}  // namespace
