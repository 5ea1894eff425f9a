// The line below the lists before OK: what the selection holds, or why there
// is nothing to convert; during OK it gives way to the progress.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DialogFixture.h"
#include "StoreFixture.h"
#include "TempFolder.h"
#include "app/Unit1.h"
#include "platform/CodePage.h"
#include "platform/KeyState.h"
#include "platform/ui/headless/HeadlessToolkit.h"

namespace {

struct StatusRow {
  const char* name;
  std::optional<std::string> selection;  // nullopt: no file
  std::u16string_view status;
};

std::vector<StatusRow> StatusRows() {
  const auto ansi = [](std::vector<std::u16string_view> l) { return EncodeLines(l); };
  return {
      {"NoFile", std::nullopt, u"選択ファイル JWC_TEMP.TXT がありません（変換しません）"},
      {"CutByANul", std::string("hq\r\n 0 0 1 1\r\n\0 2 2 3 3\r\n", 25),
       u"選択ファイルが途中で切れているので変換しません"},
      {"OnlyHostMark", ansi({u"hq"}), u"選択に図形がありません（変換するものはありません）"},
      {"NormalColoursOnly", ansi({u"hq", u"lc1", u"lt1", u" 0 0 1 0", u"ci 0 0 5"}),
       u"この選択に SXF 線色・線種の図形はありません（OK でも書き換えません）"},
      // A line in SXF colour and type, a circle in an SXF user colour, a
      // text in an SXF colour (text has no line type), a point in a normal one.
      {"SxfColoursAndTypes",
       ansi({u"hq", u"lc103", u"lt33", u" 0 0 1 0", u"lc130", u"lt1", u"ci 0 0 5", u"cn0 2 2 0 105",
             u"ch 0 0 1 0 \"文字", u"pn1", u"pt 0 0"}),
       u"SXF 線色の図形 3 個・SXF 線種の図形 1 個\n"
       u"注意：現在線色・現在線種が SXF なので、「現在線色」「現在線種」の行の図形は SXF のまま残ります"},
      {"WithEntitiesThatCannotBeWrittenBack",
       ansi({u"hq", u"lc103", u"lt1", u" 0 0 1 0", u" 5 5 5 5", u"sc 0 0 5 1 0 0 360 1"}),
       u"SXF 線色の図形 3 個・SXF 線種の図形 0 個（書き戻せない図形 2 個）\n"
       u"注意：現在線色が「SXF 線色 No.3（緑）」なので、「現在線色」の行の図形は SXF のまま残ります"},
  };
}

TEST(DialogStatus, SaysWhatTheSelectionHoldsBeforeOk) {
  const std::function<bool()> previous = SetEscapeSource([] { return false; });
  for (const StatusRow& row : StatusRows()) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    if (row.selection) folder.WriteBytes(u"JWC_TEMP.TXT", *row.selection);
    ui::HeadlessToolkit toolkit;
    TForm1 window(toolkit, folder.Path(u"r318.exe"));
    ui::HeadlessForm& form = *toolkit.LastForm();
    ASSERT_TRUE(form.Show());
    dialog_fixture::WaitForReading(window, form);
    EXPECT_EQ(form.Caption(u"LabelM"), row.status) << Utf16ToUtf8(form.Caption(u"LabelM"));
    // Nothing is painted before OK: the text is simply there when the reading ends.
    EXPECT_TRUE(form.Repaints(u"LabelM").empty());
  }
  SetEscapeSource(previous);
}

#ifndef _WIN32
TEST(DialogStatus, SaysWhenTheSelectionCannotBeRead) {
  TempFolder folder;
  std::filesystem::create_symlink("/proc/self/mem", folder.Native(u"JWC_TEMP.TXT"));
  ui::HeadlessToolkit toolkit;
  TForm1 window(toolkit, folder.Path(u"r318.exe"));
  ui::HeadlessForm& form = *toolkit.LastForm();
  ASSERT_TRUE(form.Show());
  dialog_fixture::WaitForReading(window, form);
  EXPECT_EQ(form.Caption(u"LabelM"), u"選択ファイル JWC_TEMP.TXT を読めません（変換しません）");
}
#endif

}  // namespace
