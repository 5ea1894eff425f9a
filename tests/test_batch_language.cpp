// r318-batch in the user's language: Japanese messages, summary and help when
// the user reads Japanese, English otherwise; the language from R318_LANG,
// the system or the locale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BatchFixture.h"
#include "StoreFixture.h"
#include "TempFolder.h"
#include "platform/Language.h"
#include "tool/ToolText.h"

namespace {

// The other suites read the English messages, whatever the machine's
// language (under Wine the test command runs in Japanese).
[[maybe_unused]] const bool kEnglishForTheSuite = [] {
  // The call runs while this file's globals are initialised, before main starts a test. The bool
  // exists only to trigger it, so nothing reads its value.
  cadtool::SetMessageLanguage(Language::English);
  return true;
}();

// Runs with the messages in Japanese, then returns to English.
class JapaneseBatch : public BatchFolderTest {
 protected:
  // The selection holds a line under lc103 and lt33, a circle under lc130 and lt1, and one block
  // reference. The counts in the summary test come from these, so a change here changes the text
  // expected there.
  JapaneseBatch()
      : BatchFolderTest(EncodeLines({u"hq", u"lg0", u"ly0", u"lc103", u"lt33", u" 0 0 1 0", u"lc130", u"lt1",
                                     u"ci 0 0 5", u"BL 1 1 \"部品"})) {}
  void SetUp() override {
    BatchFolderTest::SetUp();
    cadtool::SetMessageLanguage(Language::Japanese);
  }
  // GoogleTest calls this even after a failed ASSERT in the body, so a failing Japanese test can't
  // leave the language set for the suites that run after it.
  void TearDown() override {
    cadtool::SetMessageLanguage(Language::English);
    BatchFolderTest::TearDown();
  }
};

TEST_F(JapaneseBatch, SummaryInJapanese) {
  // An empty name makes the argument the folder itself; the run then finds JWC_TEMP.TXT in it, as
  // the first line of the expected summary shows.
  const BatchResult r = Batch({u"--reset", dir_.Path(u"")});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  // Three entities are read, the line, the circle and the block reference, but two are written
  // because the block is not. lc103 becomes colour 3 and lc130 colour 2. Of the line types just
  // lt33 is listed; lt1 gets no row. Without -o the selection's path is also the destination.
  const std::string expected =
      "選択: " + cadtool::ToUtf8(dir_.Path(u"JWC_TEMP.TXT")) +
      "\n"
      "読み込んだ図形: 3 個\n"
      "書き込んだ図形: 2 個\n"
      "ブロック: 1 個（書き戻しません。ホスト CAD のバッチ設定でブロックを消去の対象から外して"
      "いないと、図面から消えます）\n"
      "SXF 線色:\n"
      "  No.3（103）: 1 個 → 線色 3\n"
      "  USER（130）: 1 個 → 線色 2\n"
      "SXF 線種:\n"
      "  No.3（33）: 1 個 → 線種 3\n"
      "書き込み先: " +
      cadtool::ToUtf8(dir_.Path(u"JWC_TEMP.TXT")) + "\n";
  EXPECT_EQ(r.out, expected);
}

// Every kind of message the batch program gives, in Japanese, and each line
// ended once.
TEST_F(JapaneseBatch, MessagesInJapanese) {
  // The line in lossy.txt can be written back and the sc record can't, so the refusal counts one
  // loss and names entity 2. empty.txt has the hq header and no entities, while readme.txt lacks
  // the header.
  dir_.WriteBytes(u"lossy.txt", EncodeLines({u"hq", u" 0 0 1 0", u"sc 0 0 5 1 0 0 360 1"}));
  dir_.WriteBytes(u"empty.txt", EncodeLines({u"hq"}));
  dir_.WriteBytes(u"readme.txt", "read me\r\n");
  struct Row {
    const char* name;
    std::vector<std::u16string> args;
    int code;
    std::string says;
  };
  // Each text is a fragment to be found in the output, not the whole of it. The folder "none" is
  // never created.
  const Row rows[] = {
      {"UnknownOption",
       {u"--colour"},
       kExitUsage,
       "r318-batch: 知らない指定です: '--colour'\n使い方は 'r318-batch --help' で表示されます。\n"},
      {"ResetAndSettings",
       {u"--reset", u"--settings", u"x.dat"},
       kExitUsage,
       "--reset と --settings は一緒に使えません"},
      {"NoSelection", {dir_.Path(u"none")}, kExitFile, "に選択ファイルがありません"},
      {"NotASelection",
       {dir_.Path(u"readme.txt")},
       kExitFile,
       "は変換しません: ホスト CAD の書いた選択ファイルではありません（1 行目が 'read me'）。--force "
       "を指定すると変換します"},
      {"Losses",
       {dir_.Path(u"lossy.txt")},
       kExitFile,
       "は変換しません: 書き戻せない図形が 1 個あり、ホスト CAD で図面から消えてしまいます:\n"
       "  円ソリッド（sc）：1 個、塗りの種類が対応外（図形 2）\n"
       "何も書き込んでいません。--drop-unwritable を指定すると、それらを除いて書き込みます\n"},
      {"NothingToConvert",
       {dir_.Path(u"empty.txt")},
       kExitOk,
       "変換するものはありません: 選択に図形がありません。"},
      {"Report", {u"--report", dir_.Path(u"")}, kExitOk, "何も書き込んでいません（--report）\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const BatchResult r = Batch(row.args);
    EXPECT_EQ(r.code, row.code) << r.out << r.err;
    // Both streams are joined, so a row need not say which one carries its message.
    EXPECT_TRUE(Has(r.out + r.err, row.says)) << r.out << r.err;
    // One line end a line: no CR, no empty line.
    EXPECT_EQ((r.out + r.err).find('\r'), std::string::npos);
    // A message that already ends its line and is given a second line end would show up here.
    EXPECT_EQ((r.out + r.err).find("\n\n"), std::string::npos);
  }
}

TEST_F(JapaneseBatch, HelpInJapanese) {
  const BatchResult r = Batch({u"--help"});
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_TRUE(r.out.starts_with("使い方: r318-batch [--settings ファイル]")) << r.out;
  EXPECT_TRUE(Has(r.out, "--drop-unwritable")) << r.out;
  EXPECT_TRUE(Has(r.out, "終了コード: 0 正常")) << r.out;
  // The same process must now give the English help, so the text has to follow the language set at
  // the time of the call.
  cadtool::SetMessageLanguage(Language::English);
  EXPECT_TRUE(Batch({u"--help"}).out.starts_with("usage: r318-batch [--settings FILE]"));
}

#ifndef _WIN32
// The language: R318_LANG first, then the locale's variables in the order
// the C library reads them.
TEST(UserLanguage, FromTheEnvironment) {
  // A nullptr means the variable is unset, which is not the same as empty.
  struct Row {
    const char* r318Lang;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Language expected;
  };
  // For example, LC_ALL=en_US.UTF-8 beats LANG=ja_JP.UTF-8, yet R318_LANG=en beats
  // LC_ALL=ja_JP.UTF-8. With nothing set the answer is English.
  const Row rows[] = {
      {nullptr, nullptr, nullptr, "ja_JP.UTF-8", Language::Japanese},
      {nullptr, nullptr, nullptr, "C.UTF-8", Language::English},
      {nullptr, nullptr, nullptr, nullptr, Language::English},
      {nullptr, "en_US.UTF-8", nullptr, "ja_JP.UTF-8", Language::English},
      {nullptr, nullptr, "ja_JP.UTF-8", "en_US.UTF-8", Language::Japanese},
      {"en", "ja_JP.UTF-8", nullptr, nullptr, Language::English},
      {"ja", nullptr, nullptr, "C", Language::Japanese},
  };
  const auto set = [](const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  };
  const char* names[] = {"R318_LANG", "LC_ALL", "LC_MESSAGES", "LANG"};
  // The values are copied because a later setenv or unsetenv may invalidate the pointer getenv
  // returned. The flags tell an unset variable from an empty one, which both save as "".
  std::vector<std::string> saved;
  std::vector<bool> had;
  for (const char* n : names) {
    const char* v = std::getenv(n);
    had.push_back(v != nullptr);
    saved.emplace_back(v ? v : "");
  }
  for (const Row& row : rows) {
    set("R318_LANG", row.r318Lang);
    set("LC_ALL", row.lcAll);
    set("LC_MESSAGES", row.lcMessages);
    set("LANG", row.lang);
    // The environment changes between rows, so UserLanguage must read it on each call; a result
    // kept from the first row would fail the second.
    EXPECT_EQ(UserLanguage(), row.expected)
        << (row.r318Lang ? row.r318Lang : "-") << " " << (row.lcAll ? row.lcAll : "-") << " "
        << (row.lcMessages ? row.lcMessages : "-") << " " << (row.lang ? row.lang : "-");
  }
  // EXPECT lets the test go on after a mismatch, so this restore is still reached; an ASSERT in
  // the loop would skip it.
  for (std::size_t i = 0; i < std::size(names); ++i) set(names[i], had[i] ? saved[i].c_str() : nullptr);
}
#endif

}  // namespace
