// The background save against SaveTempFile: for each way of filling the
// output buffer, a save running while it fills must leave the same bytes (or
// the same absence of a file) and give the same result as SaveTempFile
// called afterwards; so must a save that gives written blocks back to the
// buffer, which writes the output again only where the stream cannot stand
// for it, holds a few blocks only, and tells what it wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "common/MyFunc.h"
#include "exchange/BackgroundSave.h"
#include "exchange/CadExchange.h"
#include "platform/AtomicFile.h"
#include "platform/AtomicFileSeam.h"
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
  bool streams;               // the stream stands for the output: no rewrite
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

void Nothing(TCadData&) {}

const FillCase kFillCases[] = {
    {"ManyBlocks_Ansi", false, Nothing, [](TCadData& d) { ManyLines(d, 0, kManyLines); }, true},
    {"ManyBlocks_Utf8", true, Nothing, [](TCadData& d) { ManyLines(d, 0, kManyLines); }, true},
    {"AsciiOnly", false, Nothing, [](TCadData& d) { ManyLines(d, 0, kManyLines, u" 10.5 -20 30 40 "); },
     true},
    {"FewLines", false, Nothing, [](TCadData& d) { ManyLines(d, 0, 3); }, true},
    {"NothingWritten_IsHq", false, Nothing, Nothing, false},
    {"BlocksSealedBeforeTheStart", false, [](TCadData& d) { ManyLines(d, 0, kManyLines); },
     [](TCadData& d) { ManyLines(d, kManyLines, kManyLines + 1000); }, true},
    // Lines taken back within the block being filled, as a curve split does.
    {"CutInTheOpenBlock", false, Nothing,
     [](TCadData& d) {
       for (int i = 0; i < kManyLines; i += 1000) {
         ManyLines(d, i, i + 1000);
         d.t_Mem.Cut(d.t_MemN, d.t_MemN - 3);
       }
     },
     true},
    // Lines taken back from a block already sealed.
    {"CutIntoASealedBlock", false, Nothing,
     [](TCadData& d) {
       ManyLines(d, 0, kManyLines);
       d.t_Mem.Cut(d.t_MemN, kManyLines / 2);
       ManyLines(d, 0, 1000);
     },
     false},
    // A character the ANSI code page lacks, in a late block: the whole file
    // goes out as UTF-8 with the mark.
    {"UnrepresentableLate_Ansi", false, Nothing,
     [](TCadData& d) {
       ManyLines(d, 0, kManyLines);
       d.SendMem(u"ch 0 0 1 0 \"한국");
     },
     false},
    // Escape's stop: the buffer is emptied and only closing records follow.
    {"StoppedMidway", false, Nothing,
     [](TCadData& d) {
       ManyLines(d, 0, kManyLines);
       d.StopOutput();
       d.SendMem(u"lg0");
       d.SendMem(u"ly0");
     },
     false},
    {"StoppedAtTheEnd_IsHq", false, Nothing,
     [](TCadData& d) {
       ManyLines(d, 0, kManyLines);
       d.StopOutput();
     },
     false},
    // The owner's count lowered behind the buffer's back.
    {"CountLowered", false, Nothing,
     [](TCadData& d) {
       ManyLines(d, 0, kManyLines);
       d.t_MemN = 1234;
     },
     false},
    {"CountLoweredThenAppended", false, Nothing,
     [](TCadData& d) {
       ManyLines(d, 0, kManyLines);
       d.t_MemN = 150000;
       d.SendMem(u"hq");
     },
     false},
};

class BackgroundSaveBytes : public testing::TestWithParam<FillCase> {};

// The case's output filled first and saved afterwards, the way to compare with.
bool SavedAfterwards(const FillCase& c, TCadData& plain, TempFolder& folder) {
  plain.MojiCode = c.mojiCode;
  c.before(plain);
  c.during(plain);
  return plain.SaveTempFile(folder.Path(u"JWC_TEMP.TXT"));
}

// The streamed folder holds the same selection as the plain one, and nothing else.
void ExpectSameSelection(TempFolder& plainFolder, TempFolder& streamFolder) {
  const std::string expected = plainFolder.ReadBytes(u"JWC_TEMP.TXT");
  const std::string got = streamFolder.ReadBytes(u"JWC_TEMP.TXT");
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected) << "the files differ";
  EXPECT_EQ(streamFolder.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

TEST_P(BackgroundSaveBytes, SameAsSaveTempFileAfterwards) {
  const FillCase& c = GetParam();
  TempFolder plainFolder, streamFolder;

  TCadData plain;
  const bool plainSaved = SavedAfterwards(c, plain, plainFolder);

  TCadData streamed;
  streamed.MojiCode = c.mojiCode;
  c.before(streamed);
  BackgroundSave save(streamed, streamFolder.Path(u"JWC_TEMP.TXT"));
  c.during(streamed);
  const bool streamSaved = save.Finish();

  EXPECT_EQ(streamSaved, plainSaved);
  EXPECT_TRUE(streamSaved);
  ExpectSameSelection(plainFolder, streamFolder);
  // The buffer is left as it was.
  EXPECT_EQ(streamed.t_MemN, plain.t_MemN);
}

// The same with the written blocks given back; the bytes the save tells are
// those of the file (before the code page) whenever the stream stood.
TEST_P(BackgroundSaveBytes, ReusingBlocksSameAsSaveTempFileAfterwards) {
  const FillCase& c = GetParam();
  TempFolder plainFolder, streamFolder;

  TCadData plain;
  const bool plainSaved = SavedAfterwards(c, plain, plainFolder);
  std::string plainUtf8;
  plain.t_Mem.ForEachBlock([&](std::string_view block) {
    plainUtf8 += block;
    return true;
  });

  TCadData streamed;
  streamed.MojiCode = c.mojiCode;
  c.before(streamed);
  int rewrites = 0;
  std::string told;
  BackgroundSave::Reuse reuse;
  reuse.rewrite = [&] {
    ++rewrites;
    streamed.StopOutput();
    c.before(streamed);
    c.during(streamed);
    return true;
  };
  reuse.written = [&](std::string_view block) { told += block; };
  BackgroundSave save(streamed, streamFolder.Path(u"JWC_TEMP.TXT"), reuse);
  c.during(streamed);
  const bool streamSaved = save.Finish();

  EXPECT_EQ(streamSaved, plainSaved);
  EXPECT_TRUE(streamSaved);
  EXPECT_EQ(rewrites, c.streams ? 0 : 1);
  if (c.streams) {
    EXPECT_TRUE(told == plainUtf8) << "the bytes told differ from the output";
  }
  ExpectSameSelection(plainFolder, streamFolder);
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

TEST(BackgroundSave, ReusingBlocksHoldsAFewOfThemOnly) {
  TempFolder folder;
  TCadData d;
  BackgroundSave::Reuse reuse;
  reuse.rewrite = [] { return false; };
  BackgroundSave save(d, folder.Path(u"JWC_TEMP.TXT"), reuse);
  std::size_t most = 0;
  for (int i = 0; i < 8 * kManyLines; i += 10000) {
    ManyLines(d, i, i + 10000);
    std::size_t held = 0;
    d.t_Mem.ForEachBlock([&](std::string_view block) {
      held += block.size();
      return true;
    });
    most = std::max(most, held);
  }
  EXPECT_FALSE(d.t_Mem.Whole());
  // The output is about 60 MB; the save holds blocks of 1 MiB, a few at a time.
  EXPECT_LT(most, std::size_t{8} << 20);
  EXPECT_EQ(d.t_Mem.LineUtf8(0), "");
  EXPECT_EQ(d.t_Mem.Line(d.t_MemN - 1), u"ch 0 0 1 0 \"寸法 " + IntToStrS(8 * kManyLines - 1));
  EXPECT_TRUE(save.Finish());
}

TEST(BackgroundSave, ABufferWithLinesGoneIsNotSavedAsIs) {
  TempFolder folder;
  folder.WriteBytes(u"JWC_TEMP.TXT", "hq\r\n");
  TCadData d;
  {
    BackgroundSave::Reuse reuse;
    reuse.rewrite = [] { return false; };
    BackgroundSave save(d, folder.Path(u"out.txt"), reuse);
    ManyLines(d, 0, kManyLines);
    // Abandoned: the buffer keeps only its last blocks.
  }
  ASSERT_FALSE(d.t_Mem.Whole());
  EXPECT_FALSE(d.SaveTempFile(folder.Path(u"JWC_TEMP.TXT")));
  EXPECT_EQ(folder.ReadBytes(u"JWC_TEMP.TXT"), "hq\r\n");
  // Nor streamed by a save that starts late, which writes it again instead.
  int rewrites = 0;
  BackgroundSave::Reuse again;
  again.rewrite = [&] {
    ++rewrites;
    d.StopOutput();
    ManyLines(d, 0, 5);
    return true;
  };
  BackgroundSave late(d, folder.Path(u"JWC_TEMP.TXT"), again);
  EXPECT_TRUE(late.Finish());
  EXPECT_EQ(rewrites, 1);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

TEST(BackgroundSave, ReusingBlocksAStoppedRewriteSavesNothing) {
  TempFolder folder;
  folder.WriteBytes(u"JWC_TEMP.TXT", "hq\r\n");
  TCadData d;
  BackgroundSave::Reuse reuse;
  reuse.rewrite = [] { return false; };
  BackgroundSave save(d, folder.Path(u"JWC_TEMP.TXT"), reuse);
  ManyLines(d, 0, kManyLines);
  d.StopOutput();  // the stream cannot stand for this
  EXPECT_FALSE(save.Finish());
  EXPECT_EQ(folder.ReadBytes(u"JWC_TEMP.TXT"), "hq\r\n");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

// A file that cannot be written fails the save once, with the system's
// reason: no second file, no second pass, and the blocks keep going back.
TEST(BackgroundSave, AFailedWriteFailsOnce) {
  struct Row {
    const char* name;
    atomic_file_seam::Step step;
    bool reusing;
  };
  const Row rows[] = {
      {"WriteReusing", atomic_file_seam::Step::Write, true},
      {"WriteWhole", atomic_file_seam::Step::Write, false},
      {"CreateReusing", atomic_file_seam::Step::Create, true},
      {"RenameReusing", atomic_file_seam::Step::Rename, true},
  };
  static atomic_file_seam::Step failing;
  static int creates;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    folder.WriteBytes(u"JWC_TEMP.TXT", "hq\r\n");
    TCadData d;
    int rewrites = 0;
    BackgroundSave::Reuse reuse;
    if (row.reusing) {
      reuse.rewrite = [&] {
        ++rewrites;
        return true;
      };
    }
    failing = row.step;
    creates = 0;
    atomic_file_seam::SetFailHook([](atomic_file_seam::Step step) {
      if (step == atomic_file_seam::Step::Create) ++creates;
      return step == failing ? EFBIG : 0;
    });
    std::size_t most = 0;
    bool ok = false;
    {
      BackgroundSave save(d, folder.Path(u"JWC_TEMP.TXT"), reuse);
      for (int i = 0; i < 4 * kManyLines; i += 10000) {
        ManyLines(d, i, i + 10000);
        std::size_t held = 0;
        d.t_Mem.ForEachBlock([&](std::string_view block) {
          held += block.size();
          return true;
        });
        most = std::max(most, held);
      }
      ok = save.Finish();
    }
    atomic_file_seam::SetFailHook(nullptr);
    EXPECT_FALSE(ok);
    EXPECT_EQ(LastSaveError().value(), EFBIG);  // the code the seam gave, in the system's category
    EXPECT_EQ(creates, 1);
    EXPECT_EQ(rewrites, 0);
    if (row.reusing) {
      EXPECT_LT(most, std::size_t{8} << 20);
    }
    EXPECT_EQ(folder.ReadBytes(u"JWC_TEMP.TXT"), "hq\r\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
  }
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
