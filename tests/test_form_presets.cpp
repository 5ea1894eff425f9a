// The dialog beyond its settings file: the progress label's coalescing, the
// mapping presets of the system menu, and the rows' tooltips.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "app/ProgressThrottle.h"
#include "cli/BatchRun.h"
#include "common/MyFunc.h"
#include "platform/CodePage.h"

namespace {

using namespace dialog_fixture;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::u16string kFinal = u"ファイル生成中です";

std::u16string Pair(int j, int n) { return u"処理中(ESC:中断)：" + IntToStrS(j) + u"／" + IntToStrS(n); }

// A selection of n lines in SXF colour No. 3.
std::string Lines(int n) {
  std::string s = "hq\r\nlc1\r\nlt1\r\nlc103\r\n";
  for (int i = 0; i < n; ++i) s += " 0 0 " + std::to_string(i + 1) + " 0\r\n";
  return s;
}

// ---- coalescing

TEST(ProgressThrottle, PairsOnlyAfterTheIntervalOthersAlways) {
  struct Step {
    int ms;
    std::u16string text;
    bool shown;
  };
  const Step steps[] = {
      {0, Pair(1, 900), true},  // the first always
      {10, Pair(101, 900), false}, {49, Pair(201, 900), false},
      {50, Pair(301, 900), true},                                  // 50 ms after the last shown
      {60, Pair(401, 900), false}, {60, u"何か別の知らせ", true},  // not a pair: never held back
      {70, Pair(501, 900), false},                                 // ... and it restarts the interval
      {110, Pair(601, 900), true}, {100, Pair(701, 900), false},   // a clock that went back: not due
      {111, kFinal, true},                                         // the closing text always
      {111, kFinal, true},
  };
  ProgressThrottle throttle;
  for (const Step& s : steps) {
    EXPECT_EQ(throttle.Pass(s.text, Clock::time_point(std::chrono::milliseconds(s.ms))), s.shown)
        << s.ms << " " << Utf16ToUtf8(s.text);
  }
  EXPECT_TRUE(ProgressThrottle::IsProgressPair(Pair(1, 1)));
  EXPECT_FALSE(ProgressThrottle::IsProgressPair(kFinal));
}

// The pass produces every pair; the label gets the first, then one pair per
// 50 ms of the injected clock, then the closing text.
TEST_F(DialogTest, LabelShowsCoalescedPairsAndTheClosingText) {
  struct Case {
    const char* name;
    int entities;
    Clock::duration tick;         // the clock advances this much per reading
    std::vector<int> shownPairs;  // entity numbers of the pairs the label shows
  };
  const Case cases[] = {
      {"clock 20 ms per pair", 1050, 20ms, {1, 301, 601, 901}},
      {"clock standing still", 1050, 0ms, {1}},
      {"slow pass: every pair", 250, 50ms, {1, 101, 201}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Temp(), Lines(c.entities));
    Clock::time_point now{};
    std::vector<std::u16string> produced;
    ui::HeadlessForm& form = Start([&now, tick = c.tick] {
      const Clock::time_point t = now;
      now += tick;
      return t;
    });
    window_->WatchProgress([&produced](std::u16string_view t) { produced.emplace_back(t); });
    ASSERT_EQ(window_->Store->EntN, c.entities);
    ASSERT_TRUE(form.Click(u"Button1"));

    std::vector<std::u16string> all, shown;
    for (int j = 0; j < c.entities; j += 100) all.push_back(Pair(j + 1, c.entities));
    all.push_back(kFinal);
    for (int j : c.shownPairs) shown.push_back(Pair(j, c.entities));
    shown.push_back(kFinal);
    EXPECT_EQ(produced, all);
    EXPECT_EQ(form.Repaints(u"LabelM"), shown);
    EXPECT_EQ(form.Caption(u"LabelM"), kFinal);
    EXPECT_EQ(ReadBytes(Temp()).substr(0, 4), "hd\r\n");
    window_.reset();
  }
}

// ---- mapping presets

class PresetTest : public DialogTest {
 protected:
  fs::path Preset(const char* name = "client-a.dat") const { return dir_ / "presets" / name; }
  void SetUp() override {
    DialogTest::SetUp();
    fs::create_directories(dir_ / "presets");
    WriteBytes(Temp(), ReadBytes(fs::path(R318_EXAMPLES) / "JWC_TEMP.TXT"));
  }
  // Everything in the program folder and the presets folder, with sizes.
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
      out.push_back(e.path().lexically_relative(dir_).string() +
                    (e.is_regular_file() ? " " + std::to_string(e.file_size()) : ""));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(PresetTest, SystemMenuHoldsExportAndImport) {
  ui::HeadlessForm& form = Start();
  EXPECT_EQ(form.SystemMenu(),
            (std::vector<std::u16string>{u"設定の書き出し(&E)...", u"設定の読み込み(&L)..."}));
  EXPECT_FALSE(form.ChooseSystemMenu(u"NoSuchItem"));
}

TEST_F(PresetTest, ExportWritesTheListsAndWindowAsASettingsFile) {
  WriteBytes(Dat(), DatBytes(10, 20, kZeros));
  ui::HeadlessForm& form = Start();
  ASSERT_TRUE(form.Pick(u"ComboBox3", 5));
  ASSERT_TRUE(form.Pick(u"ComboBox33", 18));
  window_->Form().FindComboBox(u"ComboBox7")->SetItemIndex(-1);
  form.MoveTo(321, 123);
  const std::string temp = ReadBytes(Temp());

  form.AnswerFileDialog(Preset().u16string());
  ASSERT_TRUE(form.ChooseSystemMenu(u"ExportSettings"));
  const Positions lists = With(kZeros, {{3, 5}, {7, -1}, {33, 18}});
  EXPECT_EQ(ReadBytes(Preset()), DatBytes(321, 123, lists));
  ASSERT_EQ(form.FileDialogs().size(), 1u);
  EXPECT_EQ(form.FileDialogs()[0].kind, ui::FileDialogKind::Save);
  EXPECT_EQ(form.FileDialogs()[0].filterName, u"r318 設定 (*.dat)");
  EXPECT_EQ(form.FileDialogs()[0].pattern, u"*.dat");
  EXPECT_EQ(form.FileDialogs()[0].defaultExtension, u"dat");
  EXPECT_TRUE(form.Errors().empty());
  // Nothing else happened: the window is open, the selection and the
  // program's own settings are as they were, the settings arrays unchanged.
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(ReadBytes(Temp()), temp);
  EXPECT_EQ(ReadBytes(Dat()), DatBytes(10, 20, kZeros));
  EXPECT_EQ(window_->Mapping().cl[3], 0);

  // Cancelling the dialog writes nothing.
  fs::remove(Preset());
  ASSERT_TRUE(form.ChooseSystemMenu(u"ExportSettings"));
  EXPECT_FALSE(fs::exists(Preset()));
  EXPECT_TRUE(form.Errors().empty());
}

TEST_F(PresetTest, RoundTripThroughAFileSelectsTheSameListsWithoutMovingTheWindow) {
  ui::HeadlessForm& form = Start();
  form.Click(u"Button3");
  ASSERT_TRUE(form.Pick(u"ComboBox20", 15));
  form.MoveTo(400, 300);
  const Positions exported = Shown(form);
  form.AnswerFileDialog(Preset().u16string());
  ASSERT_TRUE(form.ChooseSystemMenu(u"ExportSettings"));

  for (int k = 1; k <= kListCount; ++k) ASSERT_TRUE(form.Pick(form_layout::ListName(k), 0));
  form.MoveTo(5, 6);
  form.AnswerFileDialog(Preset().u16string());
  ASSERT_TRUE(form.ChooseSystemMenu(u"ImportSettings"));
  EXPECT_EQ(form.FileDialogs().back().kind, ui::FileDialogKind::Open);
  EXPECT_EQ(Shown(form), exported);
  EXPECT_EQ(form.Left(), 5);
  EXPECT_EQ(form.Top(), 6);
  EXPECT_TRUE(form.Errors().empty());
  EXPECT_EQ(ReadBytes(Temp()), ReadBytes(fs::path(R318_EXAMPLES) / "JWC_TEMP.TXT"));
  EXPECT_FALSE(fs::exists(Dat()));  // saved at the close only

  EXPECT_TRUE(form.Click(u"Button2"));
  EXPECT_EQ(ReadBytes(Dat()), DatBytes(5, 6, exported));
}

// The import takes positions as the start does: one outside its list leaves
// the list without a selection, and the close stores -1 for it.
TEST_F(PresetTest, ImportedPositionsOutsideAListLeaveItEmpty) {
  const Positions file = With(kReset, {{1, -1}, {2, 10}, {17, 9}, {18, 19}, {33, -7}, {20, 18}});
  WriteBytes(Preset(), DatBytes(999, 999, file));
  ui::HeadlessForm& form = Start();
  form.AnswerFileDialog(Preset().u16string());
  ASSERT_TRUE(form.ChooseSystemMenu(u"ImportSettings"));
  const Positions shown = With(kReset, {{1, -1}, {2, -1}, {17, 9}, {18, -1}, {33, -1}, {20, 18}});
  EXPECT_EQ(Shown(form), shown);
  EXPECT_EQ(form.Left(), 50);
  EXPECT_TRUE(form.CloseByTitleBar());
  EXPECT_EQ(ReadBytes(Dat()), DatBytes(50, 50, shown));
}

// Only settings as the program writes them are imported: 35 lines of
// decimal integers, after an optional mark. Anything else is refused with a
// message and the lists stay as they were.
TEST_F(PresetTest, ImportTakesOnlySettingsFiles) {
  const std::string body = DatBytes(10, 20, With(kZeros, {{1, 7}, {33, -1}})).substr(3);
  std::string longer = body + "0\r\n";
  std::string lf = body;
  std::erase(lf, '\r');
  struct Case {
    const char* name;
    std::string bytes;
    bool taken;
  };
  const Case cases[] = {
      {"as written, with the mark", "\xEF\xBB\xBF" + body, true},
      {"without the mark", body, true},
      {"LF line ends", lf, true},
      {"a read-me", "r318 presets\r\nCopy these files next to r318.exe.\r\n", false},
      {"four lines",
       "\xEF\xBB\xBF"
       "1\r\n2\r\n7\r\nabc\r\n",
       false},
      {"36 lines", longer, false},
      {"an empty file", "", false},
      {"a hexadecimal line", "$1F\r\n" + body.substr(body.find('\n') + 1), false},
      {"a blank before a number", " 10\r\n" + body.substr(body.find('\n') + 1), false},
      {"beyond 32 bits", "2147483648\r\n" + body.substr(body.find('\n') + 1), false},
  };
  ui::HeadlessForm& form = Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form.Click(u"Button3");
    WriteBytes(Preset(), c.bytes);
    const std::size_t errors = form.Errors().size();
    form.AnswerFileDialog(Preset().u16string());
    ASSERT_TRUE(form.ChooseSystemMenu(u"ImportSettings"));
    if (c.taken) {
      EXPECT_EQ(form.Errors().size(), errors);
      EXPECT_EQ(Shown(form), With(kZeros, {{1, 7}, {33, -1}}));
      continue;
    }
    ASSERT_EQ(form.Errors().size(), errors + 1);
    EXPECT_TRUE(form.Errors().back().starts_with(u"r318 の設定ファイルではないので読み込みませんでした。"))
        << Utf16ToUtf8(form.Errors().back());
    EXPECT_NE(form.Errors().back().find(Preset().u16string()), std::u16string::npos);
    EXPECT_EQ(Shown(form), kReset);
  }
}

TEST_F(PresetTest, UnreadableFileIsReportedAndTheListsStay) {
  struct Case {
    const char* name;
    fs::path path;
  };
  fs::create_directories(dir_ / "presets" / "folder.dat");
  const Case cases[] = {
      {"missing file", Preset("gone.dat")},
      {"a folder", dir_ / "presets" / "folder.dat"},
      {"missing folder", dir_ / "nowhere" / "x.dat"},
  };
  ui::HeadlessForm& form = Start();
  form.Click(u"Button3");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = form.Errors().size();
    form.AnswerFileDialog(c.path.u16string());
    ASSERT_TRUE(form.ChooseSystemMenu(u"ImportSettings"));
    ASSERT_EQ(form.Errors().size(), before + 1);
    const std::u16string& message = form.Errors().back();
    EXPECT_TRUE(message.starts_with(u"設定を読み込めませんでした。")) << Utf16ToUtf8(message);
    EXPECT_NE(message.find(c.path.u16string()), std::u16string::npos);
    // The system's reason closes the message.
    EXPECT_FALSE(message.ends_with(c.path.u16string()));
    EXPECT_EQ(Shown(form), kReset);
    EXPECT_TRUE(form.Visible());
  }
#ifndef _WIN32
  EXPECT_NE(form.Errors()[0].find(u"No such file or directory"), std::u16string::npos)
      << Utf16ToUtf8(form.Errors()[0]);
#endif
}

// A write that fails leaves nothing behind: no partial file, no temporary
// file, and a file that was there stays whole.
TEST_F(PresetTest, FailedWriteIsReportedAndLeavesNoPartialFile) {
  fs::create_directories(dir_ / "presets" / "taken.dat");
  WriteBytes(Preset("kept.dat"), "old contents\r\n");
  ui::HeadlessForm& form = Start();
  form.Click(u"Button3");
  const std::vector<std::string> before = Files();
  for (const fs::path& target : {dir_ / "nowhere" / "x.dat", dir_ / "presets" / "taken.dat"}) {
    SCOPED_TRACE(target.string());
    const std::size_t errors = form.Errors().size();
    form.AnswerFileDialog(target.u16string());
    ASSERT_TRUE(form.ChooseSystemMenu(u"ExportSettings"));
    ASSERT_EQ(form.Errors().size(), errors + 1);
    EXPECT_TRUE(form.Errors().back().starts_with(u"設定を書き出せませんでした。"));
    EXPECT_NE(form.Errors().back().find(target.u16string()), std::u16string::npos);
    // The system's reason closes the message.
    EXPECT_FALSE(form.Errors().back().ends_with(target.u16string())) << Utf16ToUtf8(form.Errors().back());
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Shown(form), kReset);
  }
  EXPECT_EQ(ReadBytes(Preset("kept.dat")), "old contents\r\n");
}

// A mapping set up in the dialog serves the batch program as it is.
TEST_F(PresetTest, ExportedFileDrivesTheBatchProgramLikeTheDialog) {
  fs::copy_file(fs::path(R318_TEST_DATA) / "form" / "mapping.dat", Dat());
  ui::HeadlessForm& form = Start();
  form.AnswerFileDialog(Preset().u16string());
  ASSERT_TRUE(form.ChooseSystemMenu(u"ExportSettings"));
  const fs::path batchOut = dir_ / "batch.txt";
  std::string out, err;
  ASSERT_EQ(
      RunBatchCommand({u"--settings", Preset().u16string(), u"-o", batchOut.u16string(), Temp().u16string()},
                      out, err),
      kExitOk)
      << err;
  form.AnswerQuestion(true);  // the sample's block reference is left out by both
  EXPECT_TRUE(form.Click(u"Button1"));
  EXPECT_EQ(ReadBytes(batchOut), ReadBytes(Temp()));
  EXPECT_EQ(ReadBytes(Temp()), ReadBytes(fs::path(R318_TEST_DATA) / "form" / "JWC_TEMP.expected.TXT"));
}

// ---- tooltips

TEST_F(DialogTest, RowTooltipsCountTheEntitiesOfTheSelection) {
  WriteBytes(Temp(),
             "hq\r\nlc1\r\nlt1\r\n 0 0 9 9\r\n"           // normal colour and line type: no row
             "lc103\r\nlt33\r\n 0 0 1 1\r\n 0 0 2 2\r\n"  // SXF colour No. 3, line type No. 3
             "lc130\r\nlt25\r\nci 0 0 5\r\n"              // user colour and user line type
             "lc140\r\nlt60\r\nci 0 0 6\r\n"              // other user codes: the same USER rows
             "lc116\r\nlt1\r\nci 0 0 7\r\n");             // SXF colour No. 16 on a normal line type
  ui::HeadlessForm& form = Start();
  ASSERT_EQ(window_->Store->EntN, 6);
  std::vector<std::u16string> expected(34, u"この選択にはありません");
  expected[3] = u"この選択: 2 個";
  expected[16] = u"この選択: 1 個";
  expected[17] = u"この選択: 2 個";
  expected[20] = u"この選択: 2 個";
  expected[33] = u"この選択: 2 個";
  for (int k = 1; k <= kListCount; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(form.Hint(form_layout::ListName(k)), expected[static_cast<std::size_t>(k)]);
    EXPECT_EQ(form.Hint(form_layout::LabelName(k)), expected[static_cast<std::size_t>(k)]);
  }
  // Captions and entries stay as they are.
  EXPECT_EQ(form.Caption(u"Label3"), u"SXF No. 3\u3000→");
  EXPECT_EQ(form.Items(u"ComboBox3").size(), 10u);
}

TEST_F(DialogTest, WithoutASelectionEveryRowSaysSo) {
  ui::HeadlessForm& form = Start();
  for (int k = 1; k <= kListCount; ++k) {
    EXPECT_EQ(form.Hint(form_layout::LabelName(k)), u"この選択にはありません") << k;
  }
  EXPECT_EQ(form.Hint(u"LabelM"), u"");
}

}  // namespace
