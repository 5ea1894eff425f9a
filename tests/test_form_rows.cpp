// What the dialog shows before OK: each row's SXF look, standard name and
// count; the line below the lists for blocks, SXF-free selections, an SXF
// current value and mappings that make several SXF values one; the window
// while the selection is read; and the preview window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "DialogFixture.h"
#include "StoreFixture.h"
#include "app/DialogMessages.h"
#include "app/FormLayout.h"
#include "common/MyFunc.h"
#include "conversion/Census.h"
#include "conversion/LineStyles.h"
#include "platform/CodePage.h"

namespace {

using namespace dialog_fixture;
namespace fs = std::filesystem;

using Lines = std::vector<std::u16string_view>;

class DialogRows : public DialogTest {
 protected:
  void WriteSelection(const Lines& lines) { WriteBytes(Temp(), EncodeLines(lines)); }
  std::string Selection() const { return ReadBytes(Temp()); }
};

// ---- the rows

TEST_F(DialogRows, EachRowNamesItsSxfValueAndShowsItsLook) {
  ui::HeadlessForm& form = Start();
  for (int k = 1; k <= kListCount; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(form.Caption(form_layout::NameLabelName(k)), RowName(k));
    const ui::Bitmap& look = form.PictureBitmap(form_layout::LookName(k));
    const ui::Rect bounds = form.Bounds(form_layout::LookName(k));
    ASSERT_EQ(look.width, bounds.width);
    ASSERT_EQ(look.height, bounds.height);
    const int32_t no = RowSxfNo(k);
    if (k <= kColourListCount && no != 0) {
      EXPECT_EQ(look.RgbAt(look.width / 2, look.height / 2), SxfColour(no).rgb);
    }
  }
  EXPECT_EQ(form.Caption(form_layout::NameLabelName(2)), u"赤");
  EXPECT_EQ(form.Caption(form_layout::NameLabelName(17)), u"ユーザ定義");
  EXPECT_EQ(form.Caption(form_layout::NameLabelName(25)), u"一点鎖線");  // line type No. 8
  EXPECT_EQ(form.Caption(form_layout::NameLabelName(33)), u"ユーザ定義");
}

// The sample along the middle row of a line-type look: continuous for
// No. 1, broken for every other standard type, each type its own.
TEST_F(DialogRows, LineTypeLooksFollowTheirPitches) {
  ui::HeadlessForm& form = Start();
  std::vector<std::vector<bool>> samples;
  for (int k = kColourListCount + 1; k < kListCount; ++k) {
    const ui::Bitmap& look = form.PictureBitmap(form_layout::LookName(k));
    std::vector<bool> inked;
    for (int x = 0; x < look.width; ++x) inked.push_back(look.RgbAt(x, look.height / 2) == 0);
    samples.push_back(inked);
  }
  ASSERT_EQ(samples.size(), 15u);
  EXPECT_EQ(std::count(samples[0].begin(), samples[0].end(), true), static_cast<long>(samples[0].size()));
  for (std::size_t i = 1; i < samples.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_LT(std::count(samples[i].begin(), samples[i].end(), true), static_cast<long>(samples[i].size()));
    EXPECT_GT(std::count(samples[i].begin(), samples[i].end(), true), 0);
  }
  // Dashed (No. 2) and dashed spaced (No. 3) differ in their gaps.
  EXPECT_NE(samples[1], samples[2]);
}

// Each row's count is the census of what it converts, on every reader
// fixture; rows that hold nothing are dimmed but can still be set.
TEST_F(DialogRows, CountsAreTheCensusOnEveryReaderFixture) {
  for (const fs::directory_entry& file : fs::directory_iterator(fs::path(R318_TEST_DATA) / "reader")) {
    SCOPED_TRACE(file.path().filename().string());
    fs::copy_file(file.path(), Temp(), fs::copy_options::overwrite_existing);
    TCadData store;
    LoadSelection(store, Temp().u16string());
    const SxfCensus census = TakeCensus(store);
    ui::HeadlessForm& form = Start();
    for (int k = 1; k <= kListCount; ++k) {
      const int32_t n = census.rows[static_cast<std::size_t>(k)];
      EXPECT_EQ(form.Caption(form_layout::CountLabelName(k)), dialog_messages::RowCount(n)) << k;
      EXPECT_EQ(form.Dimmed(form_layout::NameLabelName(k)), n == 0) << k;
      EXPECT_EQ(form.Dimmed(form_layout::LabelName(k)), n == 0) << k;
      EXPECT_TRUE(form.Enabled(form_layout::ListName(k)));
    }
    EXPECT_TRUE(form.Click(u"Button2"));
  }
}

TEST(DialogMessages, CountsHaveThousandsSeparators) {
  struct Row {
    int64_t n;
    std::u16string_view text;
  };
  for (const Row& row : {Row{0, u"0"}, Row{999, u"999"}, Row{1000, u"1,000"}, Row{1309075, u"1,309,075"},
                         Row{-1234, u"-1,234"}, Row{INT64_MIN, u"-9,223,372,036,854,775,808"}}) {
    EXPECT_EQ(dialog_messages::Grouped(row.n), row.text);
  }
  EXPECT_EQ(dialog_messages::RowCount(0), u"");
  EXPECT_EQ(dialog_messages::RowCount(12345), u"12,345 個");
}

// ---- the line below the lists, and what OK does with it

struct StatusCase {
  const char* name;
  Lines selection;
  Positions positions;
  std::u16string_view status;
  bool okWrites;  // OK converts (or leaves the file as it is, with a message)
};

const Lines kHostHead = {u"hq", u"lg0", u"ly0", u"lc1", u"lt1"};

std::vector<StatusCase> StatusCases() {
  return {
      {"BlocksOnly",
       {u"hq", u"lg0", u"ly0", u"lc1", u"lt1", u"BL 500 500 部品A"},
       kZeros,
       u"この選択に SXF 線色・線種の図形はありません（OK でも書き換えないので、書き戻せないブロック 1 "
       u"個もそのまま残ります）",
       false},
      {"SxfFree",
       {u"hq", u"lc1", u"lt2", u" 0 0 1 0", u"ci 0 0 5"},
       kReset,
       u"この選択に SXF 線色・線種の図形はありません（OK でも書き換えません）",
       false},
      {"SxfWithABlock",
       {u"hq", u"lc1", u"lt1", u"lc103", u" 0 0 1 0", u"BL 500 500 部品A"},
       kReset,
       u"SXF 線色の図形 1 個・SXF 線種の図形 0 個（書き戻せないブロック 1 個）",
       true},
      // The host's current colour and line type are SXF ones: rows left at
      // "現在…" write them back.
      {"CurrentIsSxf",
       {u"hq", u"lc105", u"lt35", u"lc103", u"lt33", u" 0 0 1 0"},
       kZeros,
       u"SXF 線色の図形 1 個・SXF 線種の図形 1 個\n"
       u"注意：現在線色・現在線種が SXF なので、「現在線色」「現在線種」の行の図形は SXF のまま残ります",
       true},
      {"CurrentColourIsSxf",
       {u"hq", u"lc105", u"lt1", u"lc103", u" 0 0 1 0"},
       kZeros,
       u"SXF 線色の図形 1 個・SXF 線種の図形 0 個\n"
       u"注意：現在線色が「SXF 線色 No.5（黄）」なので、「現在線色」の行の図形は SXF のまま残ります",
       true},
      // First start: every list at "現在…", so several SXF values become one.
      {"FirstStartMakesOne",
       {u"hq", u"lc1", u"lt1", u"lc102", u"lt33", u" 0 0 1 0", u"lc103", u"lt34", u" 0 0 2 0"},
       kZeros,
       u"SXF 線色の図形 2 個・SXF 線種の図形 2 個\n"
       u"注意：SXF 線色 2 種類がすべて「線色1」に、SXF 線種 2 種類がすべて「線種1」になります",
       true},
      {"ResetKeepsThemApart",
       {u"hq", u"lc1", u"lt1", u"lc102", u"lt33", u" 0 0 1 0", u"lc103", u"lt34", u" 0 0 2 0"},
       kReset,
       u"SXF 線色の図形 2 個・SXF 線種の図形 2 個",
       true},
  };
}

TEST_F(DialogRows, StatusSaysWhatOkWillDoAndOkDoesIt) {
  for (const StatusCase& c : StatusCases()) {
    SCOPED_TRACE(c.name);
    WriteSelection(c.selection);
    WriteBytes(Dat(), DatBytes(50, 50, c.positions));
    const std::string before = Selection();
    ui::HeadlessForm& form = Start();
    EXPECT_EQ(form.Caption(u"LabelM"), c.status) << Utf16ToUtf8(form.Caption(u"LabelM"));
    form.AnswerQuestion(true);
    EXPECT_TRUE(form.Click(u"Button1"));
    EXPECT_TRUE(form.Closed());
    if (c.okWrites) {
      EXPECT_EQ(Selection().substr(0, 4), "hd\r\n");
      EXPECT_TRUE(form.Infos().empty());
    } else {
      EXPECT_EQ(Selection(), before);
      ASSERT_EQ(form.Infos().size(), 1u);
      EXPECT_EQ(form.Infos()[0], dialog_messages::NothingToConvert());
      EXPECT_TRUE(form.Questions().empty());
    }
  }
}

// Block references are never written back: OK asks first, like for every
// entity that cannot be written back, and No leaves the file as it was.
TEST_F(DialogRows, BlocksArePartOfTheQuestionBeforeOk) {
  WriteSelection({u"hq", u"lc1", u"lt1", u"lc103", u" 0 0 1 0", u"BL 500 500 部品A", u"BL 0 0 部品B"});
  const std::string before = Selection();
  ui::HeadlessForm& form = Start();
  form.AnswerQuestion(false);
  EXPECT_TRUE(form.Click(u"Button1"));
  ASSERT_EQ(form.Questions().size(), 1u);
  EXPECT_NE(form.Questions()[0].find(u"・ブロック 2 個：ブロックは書き戻さない"), std::u16string::npos)
      << Utf16ToUtf8(form.Questions()[0]);
  EXPECT_EQ(Selection(), before);
  EXPECT_FALSE(window_->OK());
}

// A UTF-16 selection goes back in the code page, unless a text holds a
// character it lacks: the status line says so before OK, naming the text.
TEST_F(DialogRows, StatusTellsWhenTheFileWillTurnToUtf8) {
  const Lines lacking = {u"hq", u"lc1", u"lt1", u"lc103", u" 0 0 1 0", u"ch 0 0 1 0 \"日本\U0001F600"};
  WriteBytes(Temp(), EncodeLines(lacking, FixtureEncoding::Utf16LEBom));
  ui::HeadlessForm& form = Start();
  EXPECT_EQ(form.Caption(u"LabelM"),
            u"SXF 線色の図形 1 個・SXF 線種の図形 0 個\n"
            u"注意：「日本\U0001F600」には " +
                Utf8ToUtf16(AnsiCodePageName()) +
                u" で書けない文字があるので、ファイルを UTF-8 で書き戻します");
  EXPECT_TRUE(form.Click(u"Button1"));
  EXPECT_EQ(Selection().rfind("\xEF\xBB\xBFhd\r\n", 0), 0u);

  const Lines plain = {u"hq", u"lc1", u"lt1", u"lc103", u" 0 0 1 0", u"ch 0 0 1 0 \"日本"};
  WriteBytes(Temp(), EncodeLines(plain, FixtureEncoding::Utf16LEBom));
  ui::HeadlessForm& again = Start();
  EXPECT_EQ(again.Caption(u"LabelM"), u"SXF 線色の図形 1 個・SXF 線種の図形 0 個");
}

// The status follows the lists as they change.
TEST_F(DialogRows, StatusFollowsThePicks) {
  WriteSelection({u"hq", u"lc1", u"lt1", u"lc102", u" 0 0 1 0", u"lc103", u" 0 0 2 0"});
  ui::HeadlessForm& form = Start();
  EXPECT_NE(form.Caption(u"LabelM").find(u"SXF 線色 2 種類がすべて「線色1」になります"),
            std::u16string::npos);
  EXPECT_TRUE(form.Pick(u"ComboBox2", 4));
  EXPECT_EQ(form.Caption(u"LabelM"), u"SXF 線色の図形 2 個・SXF 線種の図形 0 個");
  EXPECT_TRUE(form.Click(u"Button3"));  // the reset positions keep red and green apart
  EXPECT_EQ(form.Caption(u"LabelM"), u"SXF 線色の図形 2 個・SXF 線種の図形 0 個");
}

TEST_F(DialogRows, LargeCountsAreGroupedAndStayOnTheirLine) {
  std::vector<std::u16string> lines = {u"hq", u"lc1", u"lt1", u"lc103", u"lt33"};
  for (int i = 0; i < 1234; ++i) lines.push_back(u" 0 0 " + IntToStrS(i + 1) + u" 0");
  Lines view(lines.begin(), lines.end());
  WriteSelection(view);
  WriteBytes(Dat(), DatBytes(50, 50, kReset));
  ui::HeadlessForm& form = Start();
  EXPECT_EQ(form.Caption(u"LabelM"), u"SXF 線色の図形 1,234 個・SXF 線種の図形 1,234 個");
  EXPECT_EQ(form.Caption(form_layout::CountLabelName(3)), u"1,234 個");
  EXPECT_EQ(form.Caption(form_layout::CountLabelName(20)), u"1,234 個");
}

// ---- while the selection is read

TEST_F(DialogRows, WhileReadingOnlyCancelWorksAndNothingIsWritten) {
  std::vector<std::u16string> lines = {u"hq", u"lc103"};
  for (int i = 0; i < 20000; ++i) lines.push_back(u" 0 0 " + IntToStrS(i + 1) + u" 0");
  WriteSelection(Lines(lines.begin(), lines.end()));
  const std::string before = Selection();
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "Cancel");
    window_ = std::make_unique<TForm1>(toolkit_, Exe().u16string());
    ui::HeadlessForm& form = *toolkit_.LastForm();
    ASSERT_TRUE(form.Show());
    // Nothing the reading posts has run yet: the window is as it shows at once.
    ASSERT_TRUE(window_->Reading());
    EXPECT_EQ(form.Caption(u"LabelM").rfind(u"選択を読み込んでいます", 0), 0u);
    for (std::u16string_view name : {u"ComboBox1", u"ComboBox33", u"Button1", u"Button3", u"Button4"}) {
      EXPECT_FALSE(form.Enabled(name)) << Utf16ToUtf8(name);
    }
    EXPECT_FALSE(form.Click(u"Button1"));
    EXPECT_FALSE(form.Pick(u"ComboBox1", 3));
    EXPECT_TRUE(escape ? form.PressEscape() : form.Click(u"Button2"));
    EXPECT_TRUE(form.Closed());
    EXPECT_FALSE(window_->Reading());
    form.RunPosted();  // what the reading posted before it stopped changes nothing
    EXPECT_EQ(Selection(), before);
    EXPECT_TRUE(fs::exists(Dat()));
    window_.reset();
  }
}

// ---- the preview

// A square solid in SXF colour No. 3 fills the middle of the preview.
const Lines kSolid = {u"hq",    u"lc1",         u"lt1", u"lc103", u"sl 0 0 100 0 100 100 0 100",
                      u"lc102", u" 0 0 100 100"};

ui::HeadlessForm& OpenPreview(ui::HeadlessForm& form) {
  EXPECT_TRUE(form.Click(form_layout::kPreviewButton));
  ui::HeadlessForm* preview = form.OwnedForm(u"PreviewForm");
  EXPECT_NE(preview, nullptr);
  preview->RunPosted();
  return *preview;
}

uint32_t Middle(const ui::HeadlessForm& preview) {
  const ui::Bitmap& b = preview.PictureBitmap(form_layout::kPreviewPicture);
  return b.RgbAt(b.width / 2 + 10, b.height / 2 + 10);
}

TEST_F(DialogRows, PreviewShowsTheResultAndFollowsTheLists) {
  WriteSelection(kSolid);
  WriteBytes(Dat(), DatBytes(50, 50, kReset));  // No. 3 -> 線色3
  ui::HeadlessForm& form = Start();
  ui::HeadlessForm& preview = OpenPreview(form);
  EXPECT_TRUE(preview.Visible());
  EXPECT_EQ(preview.Caption(u""), u"r318 プレビュー － OK 後の図面");
  const ui::Bitmap& b = preview.PictureBitmap(form_layout::kPreviewPicture);
  EXPECT_EQ(b.width, preview.Bounds(form_layout::kPreviewPicture).width);
  EXPECT_EQ(Middle(preview), DrawnColour(3));
  EXPECT_EQ(b.RgbAt(0, 0), kPaperRgb);

  // A pick repaints with the new colour; several picks paint once.
  const int before = preview.PictureUpdates(form_layout::kPreviewPicture);
  EXPECT_TRUE(form.Pick(u"ComboBox3", 7));
  EXPECT_TRUE(form.Pick(u"ComboBox3", 6));
  EXPECT_EQ(preview.RunPosted(), 1);
  EXPECT_EQ(preview.PictureUpdates(form_layout::kPreviewPicture), before + 1);
  EXPECT_EQ(Middle(preview), DrawnColour(6));

  // The focused row is named below the drawing.
  EXPECT_NE(preview.Caption(form_layout::kPreviewInfo).find(u"SXF No.3（緑）→ 線色6：太線の 1 個"),
            std::u16string::npos)
      << Utf16ToUtf8(preview.Caption(form_layout::kPreviewInfo));
  EXPECT_TRUE(form.Focus(u"Button2"));
  preview.RunPosted();
  EXPECT_NE(preview.Caption(form_layout::kPreviewInfo).find(u"OK 後の図面：図形 2 個。"),
            std::u16string::npos);

  // A larger window is drawn whole again; Escape closes it, the button opens it again.
  EXPECT_TRUE(preview.Resize(800, 600));
  preview.RunPosted();
  EXPECT_EQ(preview.PictureBitmap(form_layout::kPreviewPicture).width, 800);
  EXPECT_EQ(Middle(preview), DrawnColour(6));
  EXPECT_TRUE(preview.PressEscape());
  EXPECT_FALSE(preview.Visible());
  EXPECT_FALSE(form.Closed());
  EXPECT_TRUE(form.PressAlt(u'p'));
  EXPECT_TRUE(preview.Visible());
  EXPECT_TRUE(form.Click(u"Button2"));
  EXPECT_EQ(ReadBytes(Temp()), EncodeLines(kSolid));
}

TEST_F(DialogRows, PreviewZoomsAndMovesAndShowsAllAgain) {
  WriteSelection(kSolid);
  ui::HeadlessForm& form = Start();
  ui::HeadlessForm& preview = OpenPreview(form);
  const auto paperAt = [&preview](int x, int y) {
    return preview.PictureBitmap(form_layout::kPreviewPicture).RgbAt(x, y) == kPaperRgb;
  };
  EXPECT_TRUE(paperAt(2, 2));
  ui::PictureInput wheel;
  wheel.type = ui::PictureInput::Type::Wheel;
  wheel.wheel = 8;
  wheel.x = 320;
  wheel.y = 220;
  EXPECT_TRUE(preview.Input(form_layout::kPreviewPicture, wheel));
  preview.RunPosted();
  EXPECT_FALSE(paperAt(2, 2));  // zoomed into the solid
  ui::PictureInput home;
  home.type = ui::PictureInput::Type::Key;
  home.key = ui::PictureKey::Home;
  EXPECT_TRUE(preview.Input(form_layout::kPreviewPicture, home));
  preview.RunPosted();
  EXPECT_TRUE(paperAt(2, 2));
  EXPECT_TRUE(form.Click(u"Button2"));
}

}  // namespace
