// Nothing the host sent is lost without a word: for each kind of selection,
// what the dialog's OK (answering the loss question either way) and the
// batch program (with and without --drop-unwritable) leave in the file, byte
// for byte, and what they tell.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BatchFixture.h"
#include "DialogFixture.h"
#include "StoreFixture.h"
#include "TempFolder.h"
#include "app/Unit1.h"
#include "conversion/Conversion.h"
#include "platform/AtomicFileSeam.h"
#include "platform/CodePage.h"
#include "platform/KeyState.h"
#include "platform/SystemError.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif
#include "platform/ui/headless/HeadlessToolkit.h"

namespace {

using Lines = std::vector<std::u16string_view>;

// The host's selection: the header records the conversion writes back, then
// the entities. The mapping is the first-run one (every SXF value to the
// host's current one), so the records come back as they went.
const Lines kHead = {u"hq", u"lg0", u"ly0", u"lc1", u"lt1"};
const Lines kBack = {u"hd", u"lg0", u"ly0", u"lc1", u"lt1"};
// A selection of texts only: no line colour or type goes out.
const Lines kBackLayer = {u"hd", u"lg0", u"ly0"};

Lines Join(const Lines& a, const Lines& b) {
  Lines all = a;
  all.insert(all.end(), b.begin(), b.end());
  return all;
}

struct Row {
  const char* name;
  std::optional<std::string> selection;  // nullopt: no file at all
  // What converting writes (nullopt: nothing; the file stays as it was).
  std::optional<std::string> converted;
  bool asks;                   // the dialog asks before converting
  std::string_view lost;       // part of the question and of the batch's refusal
  int batchCode = kExitOk;     // without --drop-unwritable
  std::string_view batchSays;  // part of its output or message then
  // The selection holds an SXF colour: the dialog's OK converts it (one
  // without leaves the file as it is and says so).
  bool sxf = false;
};

std::vector<Row> Rows() {
  const auto ansi = [](const Lines& l) { return EncodeLines(l); };
  const auto utf8 = [](const Lines& l) { return EncodeLines(l, FixtureEncoding::Utf8NoBom); };
  const auto utf8Bom = [](const Lines& l) { return EncodeLines(l, FixtureEncoding::Utf8Bom); };
  const Lines text = {u"cn1", u"ch 0 0 1 0 \"配置図 Ａ－１"};
  const Lines textBack = {u"cn1", u"cc0", u"cn\"$<ＭＳ ゴシック>", u"ch 0 0 1 0 \"配置図 Ａ－１"};
  return {
      // Circular solids with fill codes the emitters refuse: the host would
      // erase them, so the dialog asks and the batch refuses.
      {"UnwritableSolids",
       ansi(Join(kHead,
                 {u"lc101", u" 0 0 1 0", u"sc 0 0 5 1 0 0 360 1", u"se 0 0 5 1 0 0 360 2", u" 0 0 2 0"})),
       ansi(Join(kBack, {u"0 0 1 0", u"0 0 2 0"})), true, "1, fill code not supported (entity 2)", kExitFile,
       "--drop-unwritable writes the selection without them", true},
      // z1 of a line of no length must not move onto the next line.
      {"AttrBitsBeforeADroppedLine", ansi(Join(kHead, {u"lc101", u"z1", u" 5 5 5 5", u" 0 0 1 0"})),
       ansi(Join(kBack, {u"0 0 1 0"})), true, "no length", kExitFile, "line: 1, no length", true},
      {"OnlyHostMark", ansi({u"hq"}), std::nullopt, false, "", kExitOk, "nothing to convert"},
      {"HeaderOnly", ansi({u"hq", u"hk 0", u"lg3", u"lyn通り芯", u"ly2", u"#"}), std::nullopt, false, "",
       kExitOk, "nothing to convert"},
      {"NoFile", std::nullopt, std::nullopt, false, "", kExitFile, "no selection"},
      // The text comes back as sent: UTF-8 without a mark stays so.
      {"Utf8WithoutMark", utf8(Join(kHead, text)), utf8(Join(kBackLayer, textBack)), false, "", kExitOk,
       "written to"},
      {"Utf8WithMark", utf8Bom(Join(kHead, text)), utf8Bom(Join(kBackLayer, textBack)), false, "", kExitOk,
       "written to"},
      {"Cp932Japanese", ansi(Join(kHead, text)), ansi(Join(kBackLayer, textBack)), false, "", kExitOk,
       "written to"},
      // Half-width katakana in code page 932 are single bytes that no UTF-8
      // text holds alone.
      {"Cp932HalfWidthKatakana", ansi(Join(kHead, {u"cn1", u"ch 0 0 1 0 \"ｱｲｳ ﾃｽﾄ"})),
       ansi(Join(kBackLayer, {u"cn1", u"cc0", u"cn\"$<ＭＳ ゴシック>", u"ch 0 0 1 0 \"ｱｲｳ ﾃｽﾄ"})), false, "",
       kExitOk, "written to"},
  };
}

// The dialog in a folder holding the selection: OK pressed, the loss
// question (if asked) answered yes or no.
struct DialogRun {
  std::optional<std::string> file;  // nullopt: there is none
  std::vector<std::u16string> questions, errors;
};

DialogRun RunDialog(const Row& row, bool answerYes) {
  TempFolder folder;
  if (row.selection) folder.WriteBytes(u"JWC_TEMP.TXT", *row.selection);
  ui::HeadlessToolkit toolkit;
  DialogRun run;
  {
    TForm1 window(toolkit, folder.Path(u"r318.exe"));
    ui::HeadlessForm& form = *toolkit.LastForm();
    EXPECT_TRUE(form.Show());
    dialog_fixture::WaitForReading(window, form);
    form.AnswerQuestion(answerYes);
    EXPECT_TRUE(form.Click(u"Button1"));
    run.questions = form.Questions();
    run.errors = form.Errors();
  }
  if (std::filesystem::exists(folder.Native(u"JWC_TEMP.TXT"))) run.file = folder.ReadBytes(u"JWC_TEMP.TXT");
  return run;
}

class NothingLost : public ::testing::Test {
 protected:
  void SetUp() override {
    previousEscape_ = SetEscapeSource([] { return false; });
  }
  void TearDown() override { SetEscapeSource(previousEscape_); }
  std::function<bool()> previousEscape_;
};

TEST_F(NothingLost, DialogWritesOrAsksOrLeavesTheFile) {
  for (const Row& row : Rows()) {
    for (const bool yes : {true, false}) {
      SCOPED_TRACE(std::string(row.name) + (yes ? ", answered yes" : ", answered no"));
      const DialogRun run = RunDialog(row, yes);
      EXPECT_TRUE(run.errors.empty());
      ASSERT_EQ(run.questions.size(), row.asks && row.sxf ? 1u : 0u);
      if (row.asks) {
        EXPECT_NE(run.questions[0].find(u"消えます"), std::u16string::npos);
        EXPECT_NE(run.questions[0].find(u"書き込みますか"), std::u16string::npos);
      }
      // No converts nothing; with no question asked, OK converts what there
      // is, if anything would change.
      const bool converts = row.converted && row.sxf && (yes || !row.asks);
      EXPECT_EQ(run.file, converts ? row.converted : row.selection);
    }
  }
}

TEST_F(NothingLost, BatchRefusesOrWritesOrLeavesTheFile) {
  for (const Row& row : Rows()) {
    for (const bool drop : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (drop ? ", --drop-unwritable" : ""));
      TempFolder folder;
      if (row.selection) folder.WriteBytes(u"JWC_TEMP.TXT", *row.selection);
      // The first-run positions, as the dialog's without a settings file.
      std::vector<std::u16string> args = {folder.Path(u"JWC_TEMP.TXT")};
      if (drop) args.insert(args.begin(), u"--drop-unwritable");
      const BatchResult r = Batch(args);
      const bool refused = row.asks && !drop;
      EXPECT_EQ(r.code, refused || !row.selection ? row.batchCode : kExitOk) << r.err;
      // Written without them, the summary still names what was left out.
      const std::string_view says = row.asks && drop ? "cannot be written back: " : row.batchSays;
      EXPECT_TRUE(Has(r.out + r.err, says)) << r.out << r.err;
      if (!row.lost.empty()) {
        EXPECT_TRUE(Has(r.out + r.err, row.lost)) << r.out << r.err;
      }
      const std::optional<std::string> file =
          row.selection ? std::optional(folder.ReadBytes(u"JWC_TEMP.TXT")) : std::nullopt;
      EXPECT_EQ(file, row.converted && !refused ? row.converted : row.selection);
    }
  }
}

// The same question in Japanese for every kind of loss, with counts.
TEST_F(NothingLost, QuestionNamesKindsCountsAndReasons) {
  TempFolder folder;
  folder.WriteBytes(u"JWC_TEMP.TXT",
                    EncodeLines(Join(kHead, {u"lc101", u"ci 0 0 0", u"ci 1 1 0", u"ch 0 0 0 0 \"a",
                                             u"so 0 0 5 1 0 0 360 7", u" 0 0 1 0"})));
  ui::HeadlessToolkit toolkit;
  TForm1 window(toolkit, folder.Path(u"r318.exe"));
  ui::HeadlessForm& form = *toolkit.LastForm();
  ASSERT_TRUE(form.Show());
  dialog_fixture::WaitForReading(window, form);
  EXPECT_TRUE(form.PressEnter());  // OK, then Enter again answers No
  ASSERT_EQ(form.Questions().size(), 1u);
  const std::u16string& q = form.Questions()[0];
  EXPECT_NE(q.find(u"次の 4 個の図形"), std::u16string::npos) << Utf16ToUtf8(q);
  EXPECT_NE(q.find(u"・円 2 個：半径が 0 以下"), std::u16string::npos);
  EXPECT_NE(q.find(u"・文字 1 個：文字の向きと大きさが 0"), std::u16string::npos);
  EXPECT_NE(q.find(u"・円環ソリッド（so） 1 個：内側の半径が範囲外"), std::u16string::npos);
  EXPECT_TRUE(form.Closed());
  EXPECT_FALSE(window.OK());
}

// A refused save, as the system says it: access denied.
#ifdef _WIN32
constexpr int kDenied = ERROR_ACCESS_DENIED;
const std::error_code kDeniedCode(kDenied, std::system_category());
#else
constexpr int kDenied = EACCES;
const std::error_code kDeniedCode(kDenied, std::generic_category());
#endif

// OK in a folder that cannot be written: the operator reads why, and that the
// drawing stays as it was; the close then keeps the old settings file and
// says so too.
TEST_F(NothingLost, FailedSavesAreToldAndLeaveBothFiles) {
  using atomic_file_seam::Step;
  TempFolder folder;
  const std::string selection = EncodeLines(Join(kHead, {u"lc101", u" 0 0 1 0"}));
  const std::string settings =
      "\xEF\xBB\xBF"
      "120\r\n80\r\n";
  folder.WriteBytes(u"JWC_TEMP.TXT", selection);
  folder.WriteBytes(u"r318.dat", settings);
  ui::HeadlessToolkit toolkit;
  std::vector<std::u16string> errors;
  {
    TForm1 window(toolkit, folder.Path(u"r318.exe"));
    ui::HeadlessForm& form = *toolkit.LastForm();
    ASSERT_TRUE(form.Show());
    dialog_fixture::WaitForReading(window, form);
    atomic_file_seam::SetFailHook([](Step step) { return step == Step::Create ? kDenied : 0; });
    EXPECT_TRUE(form.Click(u"Button1"));
    atomic_file_seam::SetFailHook(nullptr);
    errors = form.Errors();
    EXPECT_EQ(form.Caption(u"LabelM"), u"書き込めませんでした（図面は元のままです）");
  }
  EXPECT_EQ(folder.ReadBytes(u"JWC_TEMP.TXT"), selection);
  EXPECT_EQ(folder.ReadBytes(u"r318.dat"), settings);
  ASSERT_EQ(errors.size(), 2u);
  const std::u16string reason = SystemErrorText(kDeniedCode);
  ASSERT_FALSE(reason.empty());
  EXPECT_TRUE(errors[0].starts_with(u"変換した図形を書き込めませんでした。")) << Utf16ToUtf8(errors[0]);
  EXPECT_NE(errors[0].find(folder.Path(u"JWC_TEMP.TXT")), std::u16string::npos);
  EXPECT_NE(errors[0].find(reason), std::u16string::npos) << Utf16ToUtf8(errors[0]);
  EXPECT_NE(errors[0].find(u"図面は変更されていません"), std::u16string::npos);
  EXPECT_TRUE(errors[1].starts_with(u"設定ファイルを保存できませんでした。")) << Utf16ToUtf8(errors[1]);
  EXPECT_NE(errors[1].find(reason), std::u16string::npos);
}

}  // namespace
