// Tests of loading and saving whole text files: every encoding and line end
// from fixture files (tests/data/textfile), NUL, empty and malformed files,
// files that cannot be read, and saves that must replace the target whole
// or leave it alone with no temporary file behind.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/AtomicFile.h"
#include "platform/AtomicFileSeam.h"
#include "platform/CodePage.h"
#include "platform/FileIdentity.h"
#include "platform/FileSys.h"
#include "platform/TextFile.h"
#include "platform/TextFileSeam.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

namespace {

using Lines = std::vector<std::u16string>;

std::u16string Fixture(std::string_view name) {
  return Utf8ToUtf16(std::string(R318_TEST_DATA "/textfile/") + std::string(name));
}

// The text of the main fixtures, whatever their encoding and line ends.
const Lines kSample = {u"hq", u"\u65E5\u672C\u8A9E\uFF71\uFF0D\uFF5E\u30BD\u8868\\", u"", u" -5000 0 5000 0",
                       u"last"};

struct LoadRow {
  const char* file;
  TextEncoding encoding;
  Lines lines;
};

const LoadRow kLoadRows[] = {
    {"ansi_crlf.txt", TextEncoding::Ansi, kSample},
    {"ansi_lf.txt", TextEncoding::Ansi, kSample},
    {"ansi_cr.txt", TextEncoding::Ansi, kSample},
    {"ansi_mixed.txt", TextEncoding::Ansi, kSample},
    {"ansi_noend.txt", TextEncoding::Ansi, kSample},
    {"ansi_nul.txt", TextEncoding::Ansi, {u"a", u"b"}},
    {"ansi_invalid.txt", TextEncoding::Ansi, {u"a\uEF81", u"b\uEF81 c", u"\uEF82"}},
    {"utf8_crlf.txt", TextEncoding::Utf8, kSample},
    {"utf8_lf.txt", TextEncoding::Utf8, kSample},
    {"utf8_cr.txt", TextEncoding::Utf8, kSample},
    {"utf8_mixed.txt", TextEncoding::Utf8, kSample},
    {"utf8_noend.txt", TextEncoding::Utf8, kSample},
    {"utf8_nul.txt", TextEncoding::Utf8, {u"a", u"b"}},
    {"utf8_invalid.txt",
     TextEncoding::Utf8,
     {u"a\xFFFD"
      u"b",
      u"\xFFFD", u"c\U0001F600"}},
    {"utf8_bomonly.txt", TextEncoding::Utf8, {}},
    {"utf8_nobom.txt", TextEncoding::Utf8NoMark, {u"\u65E5\u672C"}},
    {"utf16le_crlf.txt", TextEncoding::Utf16LE, kSample},
    {"utf16le_lf.txt", TextEncoding::Utf16LE, kSample},
    {"utf16le_cr.txt", TextEncoding::Utf16LE, kSample},
    {"utf16le_mixed.txt", TextEncoding::Utf16LE, kSample},
    {"utf16le_noend.txt", TextEncoding::Utf16LE, kSample},
    {"utf16le_nul.txt", TextEncoding::Utf16LE, {u"a", u"b"}},
    {"utf16le_odd.txt", TextEncoding::Utf16LE, {u"a", u"b\xFFFD"}},
    {"utf16le_lonesurrogate.txt", TextEncoding::Utf16LE, {u"x\xD83D"}},
    {"utf16le_bomonly.txt", TextEncoding::Utf16LE, {}},
    {"utf16be_crlf.txt", TextEncoding::Utf16BE, kSample},
    {"utf16be_lf.txt", TextEncoding::Utf16BE, kSample},
    {"utf16be_cr.txt", TextEncoding::Utf16BE, kSample},
    {"utf16be_mixed.txt", TextEncoding::Utf16BE, kSample},
    {"utf16be_noend.txt", TextEncoding::Utf16BE, kSample},
    {"utf16be_nul.txt", TextEncoding::Utf16BE, {u"a", u"b"}},
    {"utf16be_odd.txt", TextEncoding::Utf16BE, {u"a", u"\xFFFD"}},
    {"empty.txt", TextEncoding::Ansi, {}},
    {"blank_lines.txt", TextEncoding::Ansi, {u"", u"", u""}},
};

TEST(TextFile_Load, EveryEncodingAndLineEnd) {
  ASSERT_EQ(AnsiCodePageName(), "CP932") << "under Wine run with LC_ALL=ja_JP.UTF-8";
  for (const LoadRow& row : kLoadRows) {
    SCOPED_TRACE(row.file);
    Lines lines = {u"stale"};
    TextEncoding encoding = TextEncoding::Utf16BE;
    ASSERT_TRUE(LoadTextFile(Fixture(row.file), lines, encoding));
    EXPECT_EQ(encoding, row.encoding);
    EXPECT_EQ(lines, row.lines);
  }
}

TEST(TextFile_Load, FailsWithoutCallingTheSink) {
  TempFolder folder;
  std::filesystem::create_directory(folder.Native(u"folder.txt"));
  struct Row {
    const char* name;
    std::u16string path;
  };
  const Row rows[] = {
      {"missing file", folder.Path(u"missing.txt")},
      {"missing folder", folder.Path(u"no/such.txt")},
      {"folder given as file", folder.Path(u"folder.txt")},
      {"empty name", u""},
      {"NUL inside the name", Fixture("ansi_crlf.txt") + std::u16string(1, u'\0')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int calls = 0;
    TextEncoding encoding = TextEncoding::Utf8;
    EXPECT_FALSE(LoadTextLines(row.path, encoding, [&](std::u16string_view) { ++calls; }));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(encoding, TextEncoding::Ansi);
  }
}

TEST(TextFile_Load, LongLinesAndManyLines) {
  TempFolder folder;
  std::string bytes;
  Lines expected;
  for (int i = 0; i < 3000; ++i) {
    std::string line(static_cast<std::size_t>(i % 700), 'a' + static_cast<char>(i % 26));
    std::u16string text(line.begin(), line.end());
    if (i % 3 == 0) {
      line += "\x93\xFA";
      text += u"\u65E5";
    }
    bytes += line + "\r\n";
    expected.push_back(text);
  }
  const std::string huge(1 << 20, 'z');
  bytes += huge;
  expected.emplace_back(huge.begin(), huge.end());
  folder.WriteBytes(u"big.txt", bytes);
  Lines lines;
  TextEncoding encoding;
  ASSERT_TRUE(LoadTextFile(folder.Path(u"big.txt"), lines, encoding));
  EXPECT_EQ(lines, expected);
}

// The simplest possible reader: cut at the first NUL, split at CR LF, CR and
// LF, decode line by line.
Lines SimpleRead(std::string_view bytes, bool utf8) {
  bytes = bytes.substr(0, bytes.find('\0'));
  Lines lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    const bool atEnd = i == bytes.size();
    if (!atEnd && bytes[i] != '\r' && bytes[i] != '\n') continue;
    if (atEnd && start == i) break;
    std::u16string line;
    const std::string_view raw = bytes.substr(start, i - start);
    if (utf8) {
      Utf8ToUtf16(raw, line);
    } else {
      AnsiToUtf16(raw, line);
    }
    lines.push_back(line);
    if (!atEnd && bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return lines;
}

// Random texts with line ends, NULs, controls and multi-byte characters at
// every offset of the loader's eight-byte blocks.
TEST(TextFile_Load, SplitsLikeASimpleReader) {
  const std::string_view ansiPieces[] = {
      "a",        "0123456", "\r",       "\n",   "\r\n", "\t", std::string_view("\0", 1),
      "\x93\xFA", "\xB1",    "\x83\x5C", "\x81", " "};
  const std::string_view utf8Pieces[] = {
      "a",    "0123456",  "\r", "\n", "\r\n", "\t", std::string_view("\0", 1), "\xE6\x97\xA5",
      "\xFF", "\xE3\x81", " "};
  std::mt19937 random(5);
  TempFolder folder;
  for (int round = 0; round < 400; ++round) {
    const bool utf8 = round % 2 == 1;
    std::string bytes;
    const int pieces = static_cast<int>(random() % 60);
    for (int i = 0; i < pieces; ++i) {
      // NUL rarely, so that most texts run to their end.
      std::size_t k = random() % (utf8 ? std::size(utf8Pieces) : std::size(ansiPieces));
      if (k == 6 && random() % 4 != 0) k = 0;
      bytes += utf8 ? utf8Pieces[k] : ansiPieces[k];
    }
    folder.WriteBytes(u"random.txt", (utf8 ? "\xEF\xBB\xBF" : "") + bytes);
    Lines lines;
    TextEncoding encoding;
    ASSERT_TRUE(LoadTextFile(folder.Path(u"random.txt"), lines, encoding));
    const Lines expected = SimpleRead(bytes, utf8);
    ASSERT_EQ(lines, expected) << "round " << round;
    // The same with the file read in small pieces: piece ends fall inside
    // CR LF, multi-byte characters and the byte-order mark.
    for (const std::size_t piece : {1, 2, 3, 5, 8, 13}) {
      Lines pieced;
      ASSERT_TRUE(text_file_seam::LoadTextLinesInPieces(
          folder.Path(u"random.txt"), encoding, [&](std::u16string_view line) { pieced.emplace_back(line); },
          piece));
      ASSERT_EQ(pieced, expected) << "round " << round << ", pieces of " << piece;
    }
  }
}

// The loader reads a file in pieces of 1 MiB: line ends, multi-byte
// characters and NULs on either side of a piece's end come out as from a
// reader of the whole file.
TEST(TextFile_Load, PieceBoundariesChangeNothing) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  const std::string_view tails[] = {"\r\nnext\r\n", "\rnext", "\n\nnext", "\x93\xFA\r\nnext",
                                    std::string_view("ab\0cd\r\n", 7)};
  const std::string_view utf8Tails[] = {"\r\nnext\r\n", "\rnext", "\xE6\x97\xA5\r\nnext"};
  TempFolder folder;
  for (const bool utf8 : {false, true}) {
    const std::string_view mark = utf8 ? "\xEF\xBB\xBF" : "";
    for (int shift = -3; shift <= 2; ++shift) {
      const auto tailSet =
          utf8 ? std::span<const std::string_view>(utf8Tails) : std::span<const std::string_view>(tails);
      for (const std::string_view tail : tailSet) {
        // The tail starts `shift` bytes from the first piece's end.
        std::string bytes(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(kPiece - mark.size()) + shift),
                          'x');
        bytes[100] = '\n';
        bytes += tail;
        folder.WriteBytes(u"piece.txt", std::string(mark) + bytes);
        Lines lines;
        TextEncoding encoding;
        ASSERT_TRUE(LoadTextFile(folder.Path(u"piece.txt"), lines, encoding));
        ASSERT_EQ(lines, SimpleRead(bytes, utf8)) << "shift " << shift << ", utf8 " << utf8;
      }
    }
  }
}

struct SaveRow {
  const char* name;
  TextEncoding encoding;
  Lines lines;
  std::string_view bytes;
  bool representable;
};

// The encoding is told once, as the load settles it, before any line that
// holds a character the choice decides; every line before it is ASCII.
struct SettledRow {
  const char* name;
  std::string bytes;
  TextEncoding expected;
};

TEST(TextFile_Load, TellsTheEncodingOnceBeforeTheLinesItDecides) {
  const SettledRow rows[] = {
      {"AsciiAlone_AtTheEnd", "hq\r\nlg0\r\n 1 2 3 4\r\n", TextEncoding::Ansi},
      {"Empty", "", TextEncoding::Ansi},
      {"Utf8Mark_AtOnce", "\xEF\xBB\xBFhq\r\nch 0 0 1 0 \"\xE6\x97\xA5\r\n", TextEncoding::Utf8},
      {"Utf16Mark_AtOnce", std::string("\xFF\xFEh\0q\0\r\0\n\0", 10), TextEncoding::Utf16LE},
      {"Ansi_AtTheFirstJapanese", "hq\r\nlg0\r\ncn\"$<\x82\x6c\x82\x72>\r\n 1 2 3 4\r\n", TextEncoding::Ansi},
      {"Utf8WithoutMark_AtTheFirstJapanese", "hq\r\nlg0\r\nch 0 0 1 0 \"\xE6\x97\xA5\r\nx\r\n",
       TextEncoding::Utf8NoMark},
      {"AsciiCutAtNul", std::string("hq\r\nlg0\0ly1\r\n", 13), TextEncoding::Ansi},
  };
  TempFolder folder;
  for (const SettledRow& row : rows) {
    folder.WriteBytes(u"settled.txt", row.bytes);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{1} << 20}) {
      int told = 0;
      TextEncoding toldEncoding = TextEncoding::Utf16BE;
      bool nonAsciiBefore = false;
      TextEncoding encoding;
      ASSERT_TRUE(text_file_seam::LoadTextLinesInPieces(
          folder.Path(u"settled.txt"), encoding,
          [&](std::u16string_view line) {
            for (const char16_t c : line) nonAsciiBefore = nonAsciiBefore || (told == 0 && c >= 0x80);
          },
          piece, nullptr,
          [&](TextEncoding e) {
            ++told;
            toldEncoding = e;
          }))
          << row.name;
      EXPECT_EQ(told, 1) << row.name << ", pieces of " << piece;
      EXPECT_EQ(toldEncoding, row.expected) << row.name << ", pieces of " << piece;
      EXPECT_EQ(encoding, row.expected) << row.name << ", pieces of " << piece;
      EXPECT_FALSE(nonAsciiBefore) << row.name << ", pieces of " << piece;
    }
  }
}

TEST(TextFile_Save, WritesExactBytes) {
  ASSERT_EQ(AnsiCodePageName(), "CP932") << "under Wine run with LC_ALL=ja_JP.UTF-8";
  // clang-format off
  const SaveRow rows[] = {
      {"ANSI with CR LF after every line", TextEncoding::Ansi, {u"hd", u"\u65E5\u672C\uFF71"},
       "hd\r\n\x93\xFA\x96\x7B\xB1\r\n", true},
      {"UTF-8 with its mark", TextEncoding::Utf8, {u"hd", u"\u65E5"}, "\xEF\xBB\xBFhd\r\n\xE6\x97\xA5\r\n", true},
      {"UTF-16 LE with its mark", TextEncoding::Utf16LE, {u"a"}, std::string_view("\xFF\xFE" "a\0\r\0\n\0", 8), true},
      {"UTF-16 BE with its mark", TextEncoding::Utf16BE, {u"a"}, std::string_view("\xFE\xFF\0a\0\r\0\n", 8), true},
      {"ANSI loses the euro sign", TextEncoding::Ansi, {u"\u20AC1"}, "?1\r\n", false},
      {"ANSI loses a pair as one character", TextEncoding::Ansi, {u"\U0001F600"}, "?\r\n", false},
      {"UTF-8 keeps a pair", TextEncoding::Utf8, {u"\U0001F600"}, "\xEF\xBB\xBF\xF0\x9F\x98\x80\r\n", true},
      {"UTF-8 cannot keep a lone surrogate", TextEncoding::Utf8, {u"\xD83D"}, "\xEF\xBB\xBF\xEF\xBF\xBD\r\n", false},
      {"no lines in ANSI is an empty file", TextEncoding::Ansi, {}, "", true},
      {"no lines in UTF-8 is the mark alone", TextEncoding::Utf8, {}, "\xEF\xBB\xBF", true},
      {"one empty line", TextEncoding::Ansi, {u""}, "\r\n", true},
  };
  // clang-format on
  for (const SaveRow& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    bool representable = !row.representable;
    ASSERT_TRUE(SaveTextFile(folder.Path(u"out.txt"), row.lines, row.encoding, &representable));
    EXPECT_EQ(representable, row.representable);
    EXPECT_EQ(folder.ReadBytes(u"out.txt"), row.bytes);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.txt"});
  }
}

TEST(TextFile_Save, RoundTripsThroughLoad) {
  const Lines lines = {u"hq", u"\u65E5\u672C\u8A9E \uFF71\uFF0D", u"", std::u16string(100000, u'x'), u"#"};
  for (const TextEncoding encoding :
       {TextEncoding::Ansi, TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
    SCOPED_TRACE(static_cast<int>(encoding));
    TempFolder folder;
    ASSERT_TRUE(SaveTextFile(folder.Path(u"JWC_TEMP.TXT"), lines, encoding));
    Lines back;
    TextEncoding read;
    ASSERT_TRUE(LoadTextFile(folder.Path(u"JWC_TEMP.TXT"), back, read));
    EXPECT_EQ(read, encoding);
    EXPECT_EQ(back, lines);
  }
}

TEST(TextFile_Save, ReplacesAnExistingFile) {
  TempFolder folder;
  folder.WriteBytes(u"JWC_TEMP.TXT", std::string(5000, 'o'));
  ASSERT_TRUE(SaveTextFile(folder.Path(u"JWC_TEMP.TXT"), {u"hd"}, TextEncoding::Ansi));
  EXPECT_EQ(folder.ReadBytes(u"JWC_TEMP.TXT"), "hd\r\n");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

TEST(TextFile_Save, FailureLeavesNothingBehind) {
  TempFolder folder;
  std::filesystem::create_directory(folder.Native(u"folder"));
  folder.WriteBytes(u"file", "x");
  struct Row {
    const char* name;
    std::u16string path;
  };
  const Row rows[] = {
      {"missing folder", folder.Path(u"missing/JWC_TEMP.TXT")},
      {"folder of the target is a file", folder.Path(u"file/JWC_TEMP.TXT")},
      {"target is a folder", folder.Path(u"folder")},
      {"empty name", u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(SaveTextFile(row.path, {u"hd", u"\u65E5"}, TextEncoding::Utf8));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"file", "folder"}));
    EXPECT_EQ(folder.ReadBytes(u"file"), "x");
    EXPECT_TRUE(std::filesystem::is_empty(folder.Native(u"folder")));
  }
}

#ifndef _WIN32
// A full disk, simulated by a file-size limit: the save fails, the old file
// stays as it was and the temporary file is gone.
TEST(TextFile_Save, FullDiskKeepsTheOldFile) {
  TempFolder folder;
  folder.WriteBytes(u"JWC_TEMP.TXT", "old\r\n");
  const Lines lines(20000, std::u16string(100, u'x'));

  struct rlimit previous;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  struct rlimit small = previous;
  small.rlim_cur = 64 * 1024;
  const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = SaveTextFile(folder.Path(u"JWC_TEMP.TXT"), lines, TextEncoding::Ansi);
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(folder.ReadBytes(u"JWC_TEMP.TXT"), "old\r\n");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

TEST(TextFile_Save, KeepsThePermissionsOfTheReplacedFile) {
  TempFolder folder;
  folder.WriteBytes(u"JWC_TEMP.TXT", "old");
  namespace fs = std::filesystem;
  const auto perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(folder.Native(u"JWC_TEMP.TXT"), perms);
  ASSERT_TRUE(SaveTextFile(folder.Path(u"JWC_TEMP.TXT"), {u"hd"}, TextEncoding::Ansi));
  EXPECT_EQ(fs::status(folder.Native(u"JWC_TEMP.TXT")).permissions(), perms);
}
#endif

TEST(AtomicFile, CommitPutsTheBytesInPlace) {
  TempFolder folder;
  AtomicFileWriter writer;
  ASSERT_TRUE(writer.Open(folder.Path(u"out.bin")));
  // More than the writer's buffer, in pieces small and large.
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    const std::string piece(static_cast<std::size_t>(i % 300), static_cast<char>('a' + i % 26));
    ASSERT_TRUE(writer.Write(piece));
    expected += piece;
  }
  const std::string big(1 << 20, 'B');
  ASSERT_TRUE(writer.Write(big));
  expected += big;
  EXPECT_FALSE(std::filesystem::exists(folder.Native(u"out.bin")));  // not before Commit
  ASSERT_TRUE(writer.Commit());
  EXPECT_EQ(folder.ReadBytes(u"out.bin"), expected);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.bin"});
  EXPECT_FALSE(writer.Commit());
  EXPECT_FALSE(writer.Write("late"));
}

TEST(AtomicFile, RewindStartsAgain) {
  TempFolder folder;
  AtomicFileWriter writer;
  ASSERT_TRUE(writer.Open(folder.Path(u"out.txt")));
  ASSERT_TRUE(writer.Write(std::string(300000, 'x')));
  ASSERT_TRUE(writer.Rewind());
  ASSERT_TRUE(writer.Write("hq\r\n"));
  ASSERT_TRUE(writer.Commit());
  EXPECT_EQ(folder.ReadBytes(u"out.txt"), "hq\r\n");
}

TEST(AtomicFile, AbortAndDestructionLeaveTheOldFile) {
  TempFolder folder;
  folder.WriteBytes(u"out.txt", "old");
  {
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(folder.Path(u"out.txt")));
    ASSERT_TRUE(writer.Write(std::string(400000, 'n')));
#ifdef __linux__
    EXPECT_EQ(folder.Entries().size(), 1u);  // the temporary file has no name yet
#else
    EXPECT_EQ(folder.Entries().size(), 2u);  // the temporary file beside the target
#endif
  }
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.txt"});
  AtomicFileWriter writer;
  ASSERT_TRUE(writer.Open(folder.Path(u"out.txt")));
  ASSERT_TRUE(writer.Write("new"));
  writer.Abort();
  EXPECT_FALSE(writer.Commit());
  EXPECT_EQ(folder.ReadBytes(u"out.txt"), "old");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.txt"});
}

// A long file is synced as it is written; a sync that fails on the way fails
// the save, since the system tells a failed write-back only once.
TEST(AtomicFile, ASyncThatFailsOnTheWayFailsTheSave) {
  TempFolder folder;
  folder.WriteBytes(u"out.txt", "old");
  atomic_file_seam::SetFailHook([](atomic_file_seam::Step step) {
    return step == atomic_file_seam::Step::Sync ? static_cast<int>(std::errc::io_error) : 0;
  });
  AtomicFileWriter writer;
  ASSERT_TRUE(writer.Open(folder.Path(u"out.txt")));
  const std::string piece(1 << 20, 's');
  bool written = true;
  for (int i = 0; i < 24 && written; ++i) written = writer.Write(piece);
  const bool committed = writer.Commit();
  atomic_file_seam::SetFailHook(nullptr);
  EXPECT_FALSE(committed);
  EXPECT_TRUE(writer.Error());
#ifdef __linux__
  EXPECT_FALSE(written);  // the writing stopped at the failed sync
#endif
  EXPECT_EQ(folder.ReadBytes(u"out.txt"), "old");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.txt"});
}

TEST(AtomicFile, WritersOfOneTargetDoNotCollide) {
  TempFolder folder;
  AtomicFileWriter first, second;
  ASSERT_TRUE(first.Open(folder.Path(u"out.txt")));
  ASSERT_TRUE(second.Open(folder.Path(u"out.txt")));
  ASSERT_TRUE(first.Write("first"));
  ASSERT_TRUE(second.Write("second"));
  ASSERT_TRUE(first.Commit());
  ASSERT_TRUE(second.Commit());
  EXPECT_EQ(folder.ReadBytes(u"out.txt"), "second");
}

TEST(AtomicFile, OpenFailsWhereNoFileCanBeMade) {
  TempFolder folder;
  AtomicFileWriter writer;
  EXPECT_FALSE(writer.Open(folder.Path(u"missing/out.txt")));
  EXPECT_FALSE(writer.Write("x"));
  EXPECT_FALSE(writer.Commit());
  EXPECT_TRUE(folder.Entries().empty());
}

}  // namespace

namespace {

// ---- a file without a mark: UTF-8 or the ANSI code page

struct DetectRow {
  const char* name;
  std::string_view bytes;
  TextEncoding encoding;
  Lines lines;  // none: as the ANSI code page decodes the bytes
};

// Real code page 932 texts stay code page 932: their bytes are no UTF-8.
// UTF-8 is taken only when the whole text is UTF-8 with a multi-byte
// character in it; a single stray byte anywhere makes the file ANSI.
const DetectRow kDetectRows[] = {
    {"AsciiOnly", "hq\r\nlg0\r\n", TextEncoding::Ansi, {u"hq", u"lg0"}},
    {"Cp932Kanji", "ch \"\x94\x7A\x92\x75\x90\x7D\r\n", TextEncoding::Ansi, {u"ch \"配置図"}},
    {"Cp932FontRecord",
     "cn\"$<\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E>\r\n",
     TextEncoding::Ansi,
     {u"cn\"$<ＭＳ ゴシック>"}},
    {"Cp932HalfWidthKatakana", "ch \"\xB1\xB2\xB3\r\n", TextEncoding::Ansi, {u"ch \"ｱｲｳ"}},
    {"Utf8Kanji",
     "ch \"\xE9\x85\x8D\xE7\xBD\xAE\xE5\x9B\xB3\r\n",
     TextEncoding::Utf8NoMark,
     {u"ch \"配置図"}},
    {"Utf8TwoAndFourBytes",
     "\xC3\xA9\r\n\xF0\x9F\x98\x80\r\n",
     TextEncoding::Utf8NoMark,
     {u"é", u"\U0001F600"}},
    {"Utf8ThenCp932", "\xE6\x97\xA5\r\n\x93\xFA\r\n", TextEncoding::Ansi, {}},
    {"Utf8CutAtTheEnd", "\xE6\x97\xA5\xE6\x97", TextEncoding::Ansi, {}},
    {"OverlongForm", "\xC0\x80\r\n", TextEncoding::Ansi, {}},
    {"Surrogate", "\xED\xA0\x80\r\n", TextEncoding::Ansi, {}},
    {"AboveTheLastCharacter", "\xF4\x90\x80\x80\r\n", TextEncoding::Ansi, {}},
    // The text ends at a NUL: what follows it does not count.
    {"Utf8BeforeANul", std::string_view("\xE6\x97\xA5\r\n\0\x93", 7), TextEncoding::Utf8NoMark, {u"日"}},
};

TEST(TextFile_Load, Utf8WithoutMarkOnlyWhenTheWholeTextIsUtf8) {
  ASSERT_EQ(AnsiCodePageName(), "CP932") << "under Wine run with LC_ALL=ja_JP.UTF-8";
  TempFolder folder;
  for (const DetectRow& row : kDetectRows) {
    SCOPED_TRACE(row.name);
    folder.WriteBytes(u"detect.txt", row.bytes);
    // Piece ends fall inside characters and between the first high byte and
    // the rest of the text.
    for (const std::size_t piece : {1, 2, 3, 5, 4096}) {
      Lines lines;
      TextEncoding encoding = TextEncoding::Utf16BE;
      ASSERT_TRUE(text_file_seam::LoadTextLinesInPieces(
          folder.Path(u"detect.txt"), encoding, [&](std::u16string_view line) { lines.emplace_back(line); },
          piece));
      EXPECT_EQ(encoding, row.encoding) << "pieces of " << piece;
      EXPECT_EQ(lines, row.lines.empty() ? SimpleRead(row.bytes, false) : row.lines) << "pieces of " << piece;
    }
  }
}

// Saved as read: no mark is added to a UTF-8 file that had none.
TEST(TextFile_Save, Utf8WithoutMarkHasNoMark) {
  TempFolder folder;
  ASSERT_TRUE(SaveTextFile(folder.Path(u"out.txt"), {u"日本", u"a"}, TextEncoding::Utf8NoMark));
  EXPECT_EQ(folder.ReadBytes(u"out.txt"), "\xE6\x97\xA5\xE6\x9C\xAC\r\na\r\n");
}

}  // namespace

// ---- a file another program changes while it is read

// The loader tells what changed, in the file it holds open, under its name,
// or in the bytes it read against the size at the open; a file left alone
// reports nothing, and its fingerprint still holds afterwards.
TEST(TextFileChanges, WhatAnotherProgramDidIsTold) {
  namespace fs = std::filesystem;
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\r\n";
  struct Row {
    const char* name;
    void (*change)(const fs::path&);
    unsigned expected;
  };
  const Row rows[] = {
      {"LeftAlone", [](const fs::path&) {}, kFileUnchanged},
      {"Truncated", [](const fs::path& p) { fs::resize_file(p, 100); }, kFileResized | kFileShortRead},
      {"Appended",
       [](const fs::path& p) {
         ScopedTempFolder::WriteFileBytes(p, ScopedTempFolder::ReadFileBytes(p) + "more\r\n");
       },
       kFileResized},
#ifndef _WIN32
      // Windows lets no one rename over or remove a file open for reading;
      // a write time set on a file open elsewhere is left to the systems
      // that stage it exactly.
      {"RewrittenInPlaceSameSize",
       [](const fs::path& p) {
         std::string same = ScopedTempFolder::ReadFileBytes(p);
         same[same.size() - 3] = 'X';
         ScopedTempFolder::WriteFileBytes(p, same);
         fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(1));
       },
       kFileRewritten},
      {"ReplacedByARename",
       [](const fs::path& p) {
         ScopedTempFolder::WriteFileBytes(fs::path(p).concat(".new"), "other\r\n");
         fs::rename(fs::path(p).concat(".new"), p);
       },
       kFileReplaced | kFileResized},
      {"Removed", [](const fs::path& p) { fs::remove(p); }, kFileGone},
#endif
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder dir;
    dir.WriteBytes(u"sel.txt", text);
    const fs::path path = dir.Native(u"sel.txt");
    int lines = 0;
    TextEncoding encoding;
    TextLoadReport report;
    ASSERT_TRUE(text_file_seam::LoadTextLinesInPieces(
        dir.Path(u"sel.txt"), encoding,
        [&](std::u16string_view) {
          if (++lines == 3) row.change(path);
        },
        64, &report, {}, /*hashBytes=*/true));
    // Which of the flags a change raises varies with the clock's grain;
    // the ones that must be there are.
    EXPECT_EQ(report.changed & row.expected, row.expected) << report.changed;
    if (row.expected == kFileUnchanged) {
      EXPECT_EQ(report.changed, kFileUnchanged);
      EXPECT_TRUE(report.file.hashed);
      EXPECT_EQ(CheckFileAsRead(dir.Path(u"sel.txt"), report.file), kFileUnchanged);
    }
  }
}

// Only the hash tells a file written anew with the same size and time.
TEST(TextFileChanges, TheHashTellsWhatTheClockMisses) {
  namespace fs = std::filesystem;
  TempFolder dir;
  dir.WriteBytes(u"sel.txt", "hq\r\n 0 0 1 1\r\n");
  TextEncoding encoding;
  TextLoadReport report;
  ASSERT_TRUE(LoadTextLines(
      dir.Path(u"sel.txt"), encoding, [](std::u16string_view) {}, &report, {}, true));
  const fs::file_time_type time = fs::last_write_time(dir.Native(u"sel.txt"));
  dir.WriteBytes(u"sel.txt", "hq\r\n 0 0 1 2\r\n");
  fs::last_write_time(dir.Native(u"sel.txt"), time);
  FileIdentity now;
  std::error_code error;
  ASSERT_TRUE(IdentifyFile(dir.Path(u"sel.txt"), now, error));
  if (now.modified != report.file.identity.modified)
    GTEST_SKIP() << "the file system does not keep the time given";
  FileFingerprint unhashed = report.file;
  unhashed.hashed = false;
  EXPECT_EQ(CheckFileAsRead(dir.Path(u"sel.txt"), unhashed), kFileUnchanged);
  EXPECT_EQ(CheckFileAsRead(dir.Path(u"sel.txt"), report.file), kFileHashDiffers);
  EXPECT_EQ(CheckFileAsRead(dir.Path(u"gone.txt"), report.file), kFileGone);
}

TEST(TextFileChanges, TheHashDoesNotDependOnThePieces) {
  std::string bytes;
  std::mt19937 random(7);
  for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>(random()));
  ByteHash whole;
  whole.Feed(bytes.data(), bytes.size());
  for (const std::size_t piece : {1u, 3u, 31u, 32u, 33u, 999u}) {
    ByteHash pieces;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      pieces.Feed(bytes.data() + at, std::min(piece, bytes.size() - at));
    }
    EXPECT_EQ(pieces.Value(), whole.Value()) << piece;
  }
  ByteHash other;
  bytes[500] ^= 1;
  other.Feed(bytes.data(), bytes.size());
  EXPECT_NE(other.Value(), whole.Value());
}

// Each part of a file's identity that differs is told on its own, and
// nothing under the name is told as gone whatever it was.
TEST(TextFileChanges, EachPartOfTheIdentityThatDiffersIsTold) {
  const FileIdentity was{.device = 8, .file = 4711, .size = 1000, .modified = 1700000000};
  struct Row {
    const char* name;
    FileIdentity now;
    unsigned expected;
  };
  // clang-format off
  const Row rows[] = {
      {"Same",                {8, 4711, 1000, 1700000000},  kFileUnchanged},
      {"OtherDevice",         {9, 4711, 1000, 1700000000},  kFileReplaced},
      {"OtherInode",          {8, 4712, 1000, 1700000000},  kFileReplaced},
      {"OtherSize",           {8, 4711, 999, 1700000000},   kFileResized},
      {"EmptiedToNothing",    {8, 4711, 0, 1700000000},     kFileResized},
      {"OtherTime",           {8, 4711, 1000, 1700000001},  kFileRewritten},
      {"TimeSetBack",         {8, 4711, 1000, 1699999999},  kFileRewritten},
      {"SizeAndTime",         {8, 4711, 1200, 1700000005},  kFileResized | kFileRewritten},
      {"AnotherFileAltogether", {3, 12, 50, 1},             kFileReplaced | kFileResized | kFileRewritten},
      {"Gone",                {8, 4711, -1, 1700000000},    kFileGone},
      {"GoneNothingAlike",    {0, 0, -1, 0},                kFileGone},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CompareFiles(was, row.now), row.expected);
  }
}
