// Reading and converting on one road: for every selection, the pass
// following a reader inline or beside gives what reading first and
// converting afterwards gives: the same file, byte for byte, the same
// report, the same count of written entities. Selections whose writer values
// (the host's current attributes, the width flag, the encoding) settle only
// deep inside the file make the following pass start again. A stop ends the
// reading too and leaves the target as it was.
#include <gtest/gtest.h>

#include <atomic>

#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "TempFolder.h"
#include "conversion/Census.h"
#include "conversion/Conversion.h"
#include "conversion/ConversionWhileReading.h"
#include "exchange/CadEntities.h"
#include "exchange/CadExchange.h"
#include "gen/SelectionGen.h"
#include "platform/FileIdentity.h"

namespace {

using Mode = ConversionWhileReading::Mode;

// Distinct choices, so that a wrong list shows as a wrong code; list 5 and
// line-type list 6 choose the host's current value.
SxfMapping TestMapping() {
  SxfMapping m;
  m.cl = {0, 2, 8, 5, 6, 0, 5, 1, 2, 5, 4, 4, 3, 6, 5, 2, 9, 7};
  m.tp = {0, 1, 4, 2, 5, 7, -1, 2, 6, 8, 6, 10, 8, 8, 8, 12, 17};
  return m;
}

// n line records in SXF colours and line types, some of them curves.
std::string Lines(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    if (i % 50 == 0)
      out += "lc" + std::to_string(101 + i / 50 % 16) + "\r\nlt" + std::to_string(31 + i / 50 % 15) + "\r\n";
    if (i % 7 == 0) out += "pl\r\n";
    out += " " + std::to_string(i) + " 0 " + std::to_string(i + 1) + " 1\r\n";
  }
  return out;
}

std::string Generated(int64_t entities, uint64_t seed) {
  std::string out;
  GenerateSelection({entities, seed}, out);
  return out;
}

// The selections, named; a value of a "late" case settles after the first
// entities have been published to the pass.
struct SelectionCase {
  std::string name;
  std::string bytes;
};

std::vector<SelectionCase> Selections() {
  const std::string many = Lines(9000);
  std::vector<SelectionCase> cases = {
      {"Generated", Generated(30000, 7)},
      {"HeaderOnly", "hq\r\nlg0\r\nly0\r\nlc2\r\n#\r\n"},
      {"Nothing", ""},
      {"CutAtNul", "hq\r\nlc103\r\n 0 0 1 1\r\n" + many + std::string("\0 2 2 3 3\r\n", 11)},
      {"Cp932Mark_LateJapanese", "hq\r\n" + many + "ch 0 0 1 0 \"\x93\xfa\x96\x7b\r\n" + many},
      {"Utf8WithoutMark_LateJapanese", "hq\r\n" + many + "ch 0 0 1 0 \"\xE6\x97\xA5\xE6\x9C\xAC\r\n" + many},
      {"Utf8WithMark", "\xEF\xBB\xBFhq\r\n" + many + "ch 0 0 1 0 \"\xE6\x97\xA5\r\n" + many},
      {"FirstWidth_Late", "hq\r\nlg1\r\nly2\r\n" + many + "lw5\r\n" + many},
      {"FirstColourAndLineType_Late", "hq\r\nlg0\r\n" + many + "lc105\r\nlt36\r\n" + many},
      {"FirstTextStyleAndFont_Late",
       "hq\r\n" + many + "cn0 3 4 1 2\r\ncn\"$<Gothic>\r\nch 0 0 1 0 \"a\r\n" + many + "lw2\r\n" + many},
      {"EverySettingLate_OneAfterTheOther",
       "hq\r\n" + many + "lw1\r\n" + many + "lc105\r\n" + many + "lt36\r\n" + many + "cn$<X>\r\n" + many},
      {"EndsInsideACurve", "hq\r\n" + many + "pl\r\n 0 0 5 5\r\n 5 5 6 6"},
  };
  // The reader's fixtures in every encoding and line end, and the sample.
  for (const char* folder : {R318_TEST_DATA "/reader", R318_EXAMPLES}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".txt" && entry.path().extension() != ".TXT") continue;
      cases.push_back({entry.path().filename().string(), ScopedTempFolder::ReadFileBytes(entry.path())});
    }
  }
  return cases;
}

struct Reference {
  SelectionState state;
  TempFileReport report;
  int32_t entities = 0;
  bool utf8 = false;    // MojiCode
  std::string bytes;    // the saved file, for a selection that may be converted
  int32_t written = 0;  // the entities in it
  std::size_t dropped = 0;
  SxfCensus census;               // of the store read
  std::vector<TCadDropped> lost;  // LostEntities of the store read
};

// Reading first, converting afterwards.
Reference ReadThenConvert(const std::u16string& path, const std::u16string& out) {
  Reference ref;
  TCadData store;
  ref.state = LoadSelection(store, path, &ref.report);
  ref.entities = store.EntN;
  ref.utf8 = store.MojiCode;
  if (!MayConvert(ref.state)) return ref;
  ref.census = TakeCensus(store);
  ref.lost = LostEntities(store);
  const ConversionResult result = RunConversionPass(store, TestMapping(), out, nullptr, nullptr);
  EXPECT_TRUE(result.saved);
  ref.bytes = ScopedTempFolder::ReadFileBytes(std::filesystem::path(out));
  ref.written = CountOutputEntities(store);
  ref.dropped = result.dropped.size();
  return ref;
}

class ConversionWhileReadingTest : public ::testing::TestWithParam<Mode> {};

TEST_P(ConversionWhileReadingTest, SameFileAndReportAsReadingFirst) {
  for (const SelectionCase& selection : Selections()) {
    SCOPED_TRACE(selection.name);
    TempFolder folder;
    folder.WriteBytes(u"JWC_TEMP.TXT", selection.bytes);
    const Reference ref = ReadThenConvert(folder.Path(u"JWC_TEMP.TXT"), folder.Path(u"reference.txt"));

    TCadData store;
    ConversionWhileReading conversion(store, TestMapping(), folder.Path(u"out.txt"), nullptr, GetParam());
    // The visits see each entry once, in order, and the whole index of a
    // selection that is converted; a census taken by them is the store's.
    int32_t visited = 0;
    bool inOrder = true;
    SxfCensusTaker taker;
    conversion.VisitAsRead([&](int32_t from, int32_t to) {
      inOrder = inOrder && from == visited && to > from;
      visited = to;
      taker.Add(store, from, to);
    });
    TempFileReport report;
    const bool read = conversion.Read(folder.Path(u"JWC_TEMP.TXT"), report);
    EXPECT_EQ(read, ref.state != SelectionState::Unreadable && ref.state != SelectionState::Absent);
    EXPECT_TRUE(inOrder);
    if (MayConvert(ref.state)) {
      EXPECT_EQ(visited, ref.entities);
      const SxfCensus census = taker.Result(store.EntN);
      EXPECT_EQ(census.colours, ref.census.colours);
      EXPECT_EQ(census.lineTypes, ref.census.lineTypes);
      EXPECT_EQ(census.rows, ref.census.rows);
      EXPECT_EQ(census.withColour, ref.census.withColour);
    }
    EXPECT_EQ(report.cutAtNul, ref.report.cutAtNul);
    EXPECT_EQ(report.firstLine, ref.report.firstLine);
    EXPECT_EQ(store.EntN, ref.entities);
    EXPECT_EQ(store.MojiCode, ref.utf8);
    EXPECT_FALSE(conversion.Result().stopped);
    if (!MayConvert(ref.state)) {
      EXPECT_FALSE(std::filesystem::exists(folder.Native(u"out.txt")));
      continue;
    }
    ASSERT_TRUE(conversion.Save());
    EXPECT_TRUE(conversion.Result().saved);
    EXPECT_EQ(folder.ReadBytes(u"out.txt"), ref.bytes);
    EXPECT_EQ(conversion.Written(), ref.written);
    EXPECT_EQ(conversion.Result().dropped.size(), ref.dropped);
    const std::vector<TCadDropped> lost = LostEntities(conversion.Result().dropped);
    ASSERT_EQ(lost.size(), ref.lost.size());
    for (std::size_t i = 0; i < lost.size(); ++i) {
      EXPECT_EQ(lost[i].pos, ref.lost[i].pos);
      EXPECT_EQ(lost[i].kind, ref.lost[i].kind);
      EXPECT_EQ(lost[i].why, ref.lost[i].why);
    }
  }
}

TEST_P(ConversionWhileReadingTest, WithoutSaveNothingIsWritten) {
  TempFolder folder;
  folder.WriteBytes(u"JWC_TEMP.TXT", Generated(20000, 3));
  folder.WriteBytes(u"out.txt", "hq\r\n");
  {
    TCadData store;
    ConversionWhileReading conversion(store, TestMapping(), folder.Path(u"out.txt"), nullptr, GetParam());
    TempFileReport report;
    ASSERT_TRUE(conversion.Read(folder.Path(u"JWC_TEMP.TXT"), report));
  }
  EXPECT_EQ(folder.ReadBytes(u"out.txt"), "hq\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root()), {}), 2);
}

// A stop at the first, an early or a late question: the reading ends as
// failed (or the pass, once the reading is over), nothing is saved, and the
// target keeps its bytes. The stop test is asked on the reader's thread and
// by the pass; once it has said yes, neither asks again (one question may be
// under way on the other thread).
TEST_P(ConversionWhileReadingTest, AStopEndsTheReadingAndLeavesTheTarget) {
  TempFolder folder;
  folder.WriteBytes(u"JWC_TEMP.TXT", Generated(30000, 5));
  for (const int stopAt : {0, 1, 40, 250}) {
    SCOPED_TRACE(stopAt);
    folder.WriteBytes(u"out.txt", "hq\r\n");
    std::atomic<int> asked{0};
    TCadData store;
    {
      ConversionWhileReading conversion(
          store, TestMapping(), folder.Path(u"out.txt"), [&asked, stopAt] { return asked++ >= stopAt; },
          GetParam());
      TempFileReport report;
      EXPECT_FALSE(conversion.Read(folder.Path(u"JWC_TEMP.TXT"), report));
      EXPECT_TRUE(conversion.Result().stopped);
      EXPECT_FALSE(report.error);
      EXPECT_FALSE(conversion.Save());
      EXPECT_GE(asked.load(), stopAt + 1);
      EXPECT_LE(asked.load(), stopAt + 2);
    }
    EXPECT_EQ(folder.ReadBytes(u"out.txt"), "hq\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root()), {}), 2);
  }
}

// The reader asks the stop test between entities too: a stop that comes
// inside a long run of attribute records ends the reading there, long
// before the entity after them, and nothing is saved.
TEST_P(ConversionWhileReadingTest, AStopIsSeenAmongAttributeRecords) {
  TempFolder folder;
  // 8192 entities, the second publication, then the run of attribute records.
  std::string flood = "hq\r\n";
  for (int i = 0; i < 8192; ++i) flood += " " + std::to_string(i) + " 0 1 1\r\n";
  for (int i = 0; i < 400000; ++i) flood += i % 2 ? "lc2\r\n" : "lc3\r\n";
  flood += " 0 0 5 5\r\n";
  folder.WriteBytes(u"JWC_TEMP.TXT", flood);
  std::atomic<bool> inRun{false};
  std::atomic<int> askedInRun{0};
  int32_t visited = 0;
  TCadData store;
  {
    ConversionWhileReading conversion(
        store, TestMapping(), folder.Path(u"out.txt"), [&] { return inRun.load() && ++askedInRun > 0; },
        GetParam());
    conversion.VisitAsRead([&](int32_t, int32_t to) {
      visited = to;
      if (to == 8192) inRun = true;
    });
    TempFileReport report;
    EXPECT_FALSE(conversion.Read(folder.Path(u"JWC_TEMP.TXT"), report));
    EXPECT_TRUE(conversion.Result().stopped);
    EXPECT_FALSE(report.error);
    EXPECT_FALSE(conversion.Save());
  }
  EXPECT_TRUE(inRun.load());
  EXPECT_EQ(visited, 8192);  // the entity after the run was never read
  EXPECT_LE(askedInRun.load(), 2);
  EXPECT_EQ(store.EntN, 0);
  EXPECT_FALSE(std::filesystem::exists(folder.Native(u"out.txt")));
}

TEST_P(ConversionWhileReadingTest, WhatTheVisitThrowsComesOutOfRead) {
  TempFolder folder;
  folder.WriteBytes(u"JWC_TEMP.TXT", Generated(20000, 9));
  {
    TCadData store;
    ConversionWhileReading conversion(store, TestMapping(), folder.Path(u"out.txt"), nullptr, GetParam());
    conversion.VisitAsRead([](int32_t from, int32_t) {
      if (from > 10000) throw std::bad_alloc();
    });
    TempFileReport report;
    EXPECT_THROW(conversion.Read(folder.Path(u"JWC_TEMP.TXT"), report), std::bad_alloc);
  }
  EXPECT_FALSE(std::filesystem::exists(folder.Native(u"out.txt")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root()), {}), 1);
}

// Another program changes the selection while it is read (at the first
// question to the stop test, which the reader asks a few thousand lines in):
// the report names the change and nothing of the old selection is put in
// place.
TEST_P(ConversionWhileReadingTest, AChangeWhileReadingIsToldAndNothingIsSaved) {
  namespace fs = std::filesystem;
  struct Row {
    const char* name;
    void (*change)(const fs::path&);
    unsigned expected;  // the flags that must be there
  };
  const Row rows[] = {
      {"Truncated", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); },
       kFileResized | kFileShortRead},
      {"Appended",
       [](const fs::path& p) { std::ofstream(p, std::ios::binary | std::ios::app) << " 1 1 2 2\r\n"; },
       kFileResized},
#ifndef _WIN32
      // Windows lets no one rename over or remove a file open for reading.
      {"ReplacedByARename",
       [](const fs::path& p) {
         ScopedTempFolder::WriteFileBytes(fs::path(p).concat(".new"), Generated(100, 2));
         fs::rename(fs::path(p).concat(".new"), p);
       },
       kFileReplaced},
      {"Removed", [](const fs::path& p) { fs::remove(p); }, kFileGone},
#endif
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    folder.WriteBytes(u"JWC_TEMP.TXT", Generated(30000, 5));
    folder.WriteBytes(u"out.txt", "hq\r\n");
    const fs::path path = folder.Native(u"JWC_TEMP.TXT");
    {
      TCadData store;
      std::atomic<bool> changed{false};
      ConversionWhileReading conversion(
          store, TestMapping(), folder.Path(u"out.txt"),
          [&] {
            if (!changed.exchange(true)) row.change(path);
            return false;
          },
          GetParam());
      TempFileReport report;
      conversion.Read(folder.Path(u"JWC_TEMP.TXT"), report);
      EXPECT_TRUE(changed.load());
      EXPECT_EQ(report.changed & row.expected, row.expected) << report.changed;
      EXPECT_FALSE(conversion.Save());
      EXPECT_FALSE(conversion.Result().saved);
    }
    EXPECT_EQ(folder.ReadBytes(u"out.txt"), "hq\r\n");
    // No temporary file beside the target.
    for (const auto& entry : fs::directory_iterator(folder.Root())) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "out.txt" || name == "JWC_TEMP.TXT" || name == "JWC_TEMP.TXT.new") << name;
    }
  }
}

// Where the extra memory of reading beside is refused, the reader runs inline:
// the same file as reading first, the visits starting again from entry 0.
TEST(ConversionWhileReading, MemoryRefusedBesideIsReadAgainOnOneCore) {
  TempFolder folder;
  folder.WriteBytes(u"JWC_TEMP.TXT", Generated(30000, 11));
  const Reference ref = ReadThenConvert(folder.Path(u"JWC_TEMP.TXT"), folder.Path(u"reference.txt"));
  ASSERT_GT(ref.entities, 20000);
  TCadData store;
  ConversionWhileReading conversion(store, TestMapping(), folder.Path(u"out.txt"), nullptr, Mode::Beside);
  bool refused = false;
  int startsFromZero = 0;
  int32_t visited = 0;
  conversion.VisitAsRead([&](int32_t from, int32_t to) {
    if (from == 0) ++startsFromZero;
    if (!refused && from > 10000) {
      refused = true;
      throw std::bad_alloc();
    }
    visited = to;
  });
  TempFileReport report;
  ASSERT_TRUE(conversion.Read(folder.Path(u"JWC_TEMP.TXT"), report));
  EXPECT_TRUE(refused);
  EXPECT_EQ(startsFromZero, 2);
  EXPECT_EQ(visited, ref.entities);
  EXPECT_FALSE(report.outOfMemory);
  EXPECT_EQ(store.EntN, ref.entities);
  ASSERT_TRUE(conversion.Save());
  EXPECT_EQ(folder.ReadBytes(u"out.txt"), ref.bytes);
  EXPECT_EQ(conversion.Written(), ref.written);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root()), {}), 3);
}

TEST_P(ConversionWhileReadingTest, AMissingFileIsReportedAndNothingWritten) {
  TempFolder folder;
  TCadData store;
  ConversionWhileReading conversion(store, TestMapping(), folder.Path(u"out.txt"), nullptr, GetParam());
  conversion.VisitAsRead([](int32_t, int32_t) { ADD_FAILURE() << "nothing read, nothing to visit"; });
  TempFileReport report;
  EXPECT_FALSE(conversion.Read(folder.Path(u"absent.txt"), report));
  EXPECT_EQ(report.error, std::make_error_code(std::errc::no_such_file_or_directory));
  EXPECT_FALSE(conversion.Result().stopped);
  EXPECT_FALSE(conversion.Save());
  EXPECT_FALSE(std::filesystem::exists(folder.Native(u"out.txt")));
}

INSTANTIATE_TEST_SUITE_P(Modes, ConversionWhileReadingTest,
                         ::testing::Values(Mode::Inline, Mode::Beside, Mode::Auto), [](const auto& info) {
                           switch (info.param) {
                             case Mode::Inline: return std::string("Inline");
                             case Mode::Beside: return std::string("Beside");
                             case Mode::Auto: break;
                           }
                           return std::string("Auto");
                         });

}  // namespace
