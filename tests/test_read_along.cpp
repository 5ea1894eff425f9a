// The reading a walk follows (exchange/ReadAlong.h) and the writer's values
// it publishes (exchange/WriterSettings.h): every value the writer depends
// on is copied, given and compared, the closing layer group and layer only
// copied and given; a walk gets every entry of the index whether the reader
// runs beside or inline, inline it is never outdated, and a stop ends the
// reading wherever the reader is.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "exchange/CadExchange.h"
#include "exchange/ReadAlong.h"
#include "exchange/WriterSettings.h"
#include "gen/SelectionGen.h"

namespace {

// A store whose writer values are all set to something other than a fresh
// store's.
void SetValues(TCadData& s) {
  s.CurLGrp = 3, s.CurLay = 4, s.CurCol = 5, s.CurLtp = 6, s.CurWid = 7, s.CurMjs = 2;
  s.CurMjsW = 1.5, s.CurMjsH = 2.5, s.CurMjsD = 0.5, s.CurMjsC = 8;
  s.CurFont = u"Gothic";
  s.WidF = true;
}

}  // namespace

TEST(WriterSettings, EveryValueTheWriterDependsOnIsComparedButTheClosingLayer) {
  struct Row {
    const char* name;
    std::function<void(TCadData&)> change;
    bool utf8 = false, mark = false;  // the encoding the reading will leave
    bool writesAsBefore = false;
  };
  const Row rows[] = {
      {"LayerGroup", [](TCadData& s) { s.CurLGrp = 9; }, false, false, true},
      {"Layer", [](TCadData& s) { s.CurLay = 9; }, false, false, true},
      {"Colour", [](TCadData& s) { s.CurCol = 9; }},
      {"LineType", [](TCadData& s) { s.CurLtp = 9; }},
      {"Width", [](TCadData& s) { s.CurWid = 9; }},
      {"TextStyle", [](TCadData& s) { s.CurMjs = 9; }},
      {"TextWidth", [](TCadData& s) { s.CurMjsW = 9; }},
      {"TextHeight", [](TCadData& s) { s.CurMjsH = 9; }},
      {"TextSpacing", [](TCadData& s) { s.CurMjsD = 9; }},
      {"TextColour", [](TCadData& s) { s.CurMjsC = 9; }},
      {"Font", [](TCadData& s) { s.CurFont = u"Mincho"; }},
      {"WidthsWritten", [](TCadData& s) { s.WidF = false; }},
      {"Utf8", [](TCadData&) {}, true, false},
      {"Utf8WithMark", [](TCadData&) {}, true, true},
  };
  TCadData base;
  SetValues(base);
  const TCadWriterSettings before = TCadWriterSettings::Of(base, false, false);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TCadData changed;
    SetValues(changed);
    row.change(changed);
    const TCadWriterSettings after = TCadWriterSettings::Of(changed, row.utf8, row.mark);
    EXPECT_EQ(after.WritesAs(before), row.writesAsBefore);
    EXPECT_EQ(before.WritesAs(after), row.writesAsBefore);

    // A writer given the values holds every one of them, the encoding and
    // the closing layer included.
    TCadData writer;
    after.ApplyTo(writer);
    EXPECT_TRUE(TCadWriterSettings::Of(writer, writer.MojiCode, writer.MojiBom).WritesAs(after));
    EXPECT_EQ(writer.MojiCode, row.utf8);
    EXPECT_EQ(writer.MojiBom, row.mark);
    EXPECT_EQ(writer.CurLGrp, changed.CurLGrp);
    EXPECT_EQ(writer.CurLay, changed.CurLay);
  }
}

namespace {

struct Followed {
  bool begun = false;
  int32_t walked = 0;  // entries the walk was given, in its last start
  int starts = 0;      // walks begun
  bool read = false;
  int32_t entities = 0;  // the store's, after the reading
  bool widths = false;   // the final values' WidF, as a writer given them holds it
};

// A walk that follows the reading entry by entry and starts again whenever
// it is outdated, as the conversion pass does.
Followed Follow(const std::u16string& path, bool beside) {
  Followed f;
  TCadData store;
  ReadAlong reading(store, nullptr);
  reading.Start(path, beside);
  for (bool outdated = true; outdated;) {
    TCadWriterSettings values;
    f.begun = reading.BeginWalk(values, /*atEnd=*/false);
    if (!f.begun) break;
    ++f.starts;
    f.walked = 0;
    while (reading.Entries(int64_t{f.walked} + 1) > f.walked) ++f.walked;
    outdated = reading.EndWalk();
  }
  TempFileReport report;
  TCadWriterSettings last;
  f.read = reading.Finish(report, last);
  f.entities = store.EntN;
  TCadData writer;
  last.ApplyTo(writer);
  f.widths = writer.WidF;
  return f;
}

std::string Generated(int64_t entities) {
  std::string out;
  GenerateSelection({entities, 3}, out);
  return out;
}

}  // namespace

TEST(ReadAlong, AWalkGetsEveryEntryBesideOrInlineAndInlineIsNeverOutdated) {
  std::string lateWidth = "hq\r\n";
  for (int i = 0; i < 20000; ++i) lateWidth += " " + std::to_string(i) + " 0 1 1\r\n";
  lateWidth += "lw5\r\n 0 0 5 5\r\n";
  struct Row {
    const char* name;
    std::string bytes;
  };
  const Row rows[] = {{"Generated", Generated(30000)}, {"WidthAfter20000Entities", lateWidth}};
  for (const Row& row : rows) {
    TempFolder folder;
    folder.WriteBytes(u"JWC_TEMP.TXT", row.bytes);
    for (const bool beside : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (beside ? " beside" : " inline"));
      const Followed f = Follow(folder.Path(u"JWC_TEMP.TXT"), beside);
      ASSERT_TRUE(f.begun);
      EXPECT_TRUE(f.read);
      EXPECT_GT(f.entities, 20000);
      EXPECT_EQ(f.walked, f.entities);
      if (!beside) {
        EXPECT_EQ(f.starts, 1);
      }
      EXPECT_EQ(f.widths, row.bytes.find("lw") != std::string::npos);
    }
  }
}

TEST(ReadAlong, NothingToWalkInAFileThatCannotBeRead) {
  TempFolder folder;
  for (const bool beside : {false, true}) {
    SCOPED_TRACE(beside ? "beside" : "inline");
    const Followed f = Follow(folder.Path(u"absent.txt"), beside);
    EXPECT_FALSE(f.begun);
    EXPECT_FALSE(f.read);
    EXPECT_EQ(f.entities, 0);
  }
}

// The stop test is asked every few thousand lines; once it says yes, every
// line sees it and the reading ends there, as failed, with an empty report
// and the store reset.
TEST(ReadAlong, AStopEndsTheReadingWithinAFewThousandLines) {
  TempFolder folder;
  folder.WriteBytes(u"JWC_TEMP.TXT", Generated(30000));
  for (const bool beside : {false, true}) {
    SCOPED_TRACE(beside ? "beside" : "inline");
    std::atomic<int> asked{0};
    TCadData store;
    ReadAlong reading(store, [&asked] { return ++asked >= 3; });
    reading.Start(folder.Path(u"JWC_TEMP.TXT"), beside);
    TempFileReport report;
    TCadWriterSettings last;
    EXPECT_FALSE(reading.Finish(report, last));
    EXPECT_TRUE(reading.Stopped());
    EXPECT_EQ(asked.load(), 3);
    EXPECT_FALSE(report.error);
    EXPECT_FALSE(report.anyLine);
    EXPECT_EQ(store.EntN, 0);
  }
}
