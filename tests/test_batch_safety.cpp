// The batch program never loses, mangles or misreports the user's file: what
// it refuses to read or replace, that settings positions go through the
// dialog's list rule, that interrupts and failures at every step of the save
// leave the target as it was and no temporary file, that standard output is
// checked, and what the summary says of block references.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BatchFixture.h"
#include "DialogFixture.h"
#include "TempFolder.h"
#include "app/Unit1.h"
#include "cli/BatchRun.h"
#include "conversion/SettingsFile.h"
#include "platform/AtomicFileOs.h"
#include "platform/AtomicFileSeam.h"
#include "platform/CodePage.h"
#include "platform/Interrupt.h"
#include "platform/KeyState.h"
#include "platform/SystemError.h"
#include "platform/ui/headless/HeadlessToolkit.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#else
#include <process.h>
#endif

namespace {

namespace fs = std::filesystem;

class BatchSafety : public BatchFolderTest {
 protected:
  BatchSafety() : BatchFolderTest(kBatchSelection) {}
  void TearDown() override {
    BatchFolderTest::TearDown();
    atomic_file_seam::SetFailHook(nullptr);
  }

  // The folder holds only the selection (and the named extras).
  void ExpectOnly(std::vector<std::string> names) {
    names.push_back("JWC_TEMP.TXT");
    std::sort(names.begin(), names.end());
    std::vector<std::string> entries = dir_.Entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, names);
  }
};

// A settings file with every position 0 but list k at position.
std::string SettingsWith(int k, int32_t position) {
  DialogSettings s;
  MappingPosition(s.mapping, k) = position;
  return dialog_fixture::SettingsBytes(s);
}

}  // namespace

TEST_F(BatchSafety, RefusesWhatIsNoSelectionOfTheHost) {
  struct Row {
    const char* name;
    std::string bytes;
    const char* message;  // nullptr: accepted
  };
  const Row rows[] = {
      {"RandomBytes", std::string("\x8f\x01zz\xff\r\n 1 2 3 4\r\n", 13),
       "not a selection file written by the host CAD"},
      {"SettingsFile", SettingsWith(3, 2), "first line is '50'"},
      {"NulInside", std::string("hq\r\n 0 0 1 1\r\n\0 2 2 3 3\r\n", 25), "NUL character"},
      {"EmptyFile", "", nullptr},
      {"AlreadyConverted", "hd\r\n 0 0 1 1\r\n", nullptr},
      {"MarkThenHq", "\xEF\xBB\xBFhq\r\n 0 0 1 1\r\n", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    dir_.WriteBytes(u"sel.txt", row.bytes);
    const BatchResult r = Batch({dir_.Path(u"sel.txt")});
    if (row.message == nullptr && row.bytes.empty()) {
      // Nothing to convert: a success that leaves the file as it is.
      EXPECT_EQ(r.code, kExitOk) << r.err;
      EXPECT_TRUE(Has(r.out, "nothing to convert")) << r.out;
      EXPECT_EQ(dir_.ReadBytes(u"sel.txt"), row.bytes);
      continue;
    }
    if (row.message == nullptr) {
      EXPECT_EQ(r.code, kExitOk) << r.err;
      EXPECT_EQ(dir_.ReadBytes(u"sel.txt").rfind("hd", 0) == 0 ||
                    dir_.ReadBytes(u"sel.txt").rfind("\xEF\xBB\xBFhd", 0) == 0,
                true);
      continue;
    }
    EXPECT_EQ(r.code, kExitFile);
    EXPECT_TRUE(Has(r.err, row.message)) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(dir_.ReadBytes(u"sel.txt"), row.bytes);
  }
  ExpectOnly({"sel.txt"});
}

TEST_F(BatchSafety, ForceConvertsAFileTheHostDidNotWriteButNeverACutOne) {
  dir_.WriteBytes(u"sel.txt", "xyz\r\n 0 0 1 1\r\n");
  BatchResult r = Batch({u"--force", dir_.Path(u"sel.txt")});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(dir_.ReadBytes(u"sel.txt").rfind("hd\r\n", 0), 0u);
  const std::string cut("hq\r\n\0 0 0 1 1\r\n", 15);
  dir_.WriteBytes(u"cut.txt", cut);
  r = Batch({u"--force", dir_.Path(u"cut.txt")});
  EXPECT_EQ(r.code, kExitFile);
  EXPECT_EQ(dir_.ReadBytes(u"cut.txt"), cut);
}

// The dialog's OK leaves a selection that a NUL would cut short untouched,
// as it does one it cannot read.
TEST(DialogSafety, OkLeavesASelectionWithNulUntouched) {
  const std::string cut("hq\r\nlc103\r\n 0 0 1 1\r\n\0 5 5 6 6\r\n", 32);
  TempFolder folder;
  folder.WriteBytes(u"JWC_TEMP.TXT", cut);
  EXPECT_EQ(dialog_fixture::DialogOutput(folder), cut);
}

// A position outside its list converts as the dialog's list without a
// selection does: to the host's current value.
TEST_F(BatchSafety, SettingsPositionsFollowTheDialogsListRule) {
  const int32_t positions[] = {0, 3, 9, -1, 10, 18, 19, 25, 33, 100000, INT32_MAX, INT32_MIN};
  const int lists[] = {3, 17, 20, 33};  // colour No. 3, colour USER, line type No. 3, line type USER
  for (const int k : lists) {
    for (const int32_t position : positions) {
      SCOPED_TRACE("list " + std::to_string(k) + " position " + std::to_string(position));
      const std::string settings = SettingsWith(k, position);
      dir_.WriteBytes(u"my.dat", settings);
      const BatchResult r =
          Batch({u"--settings", dir_.Path(u"my.dat"), u"-o", dir_.Path(u"out.txt"), dir_.Path(u"")});
      ASSERT_EQ(r.code, kExitOk) << r.err;
      EXPECT_EQ(dir_.ReadBytes(u"out.txt"), dialog_fixture::DialogOutput(kBatchSelection, settings));
    }
  }
}

// --settings takes what the dialog's import takes, and refuses the rest
// before anything is read or written.
TEST_F(BatchSafety, SettingsThatAreNoSettingsAreRefused) {
  std::string thirtyFour, thirtySix;
  for (int i = 0; i < 34; ++i) thirtyFour += "1\r\n";
  thirtySix = thirtyFour + "1\r\n1\r\n";
  struct Row {
    const char* name;
    std::string bytes;
    const char* message;  // nullptr: accepted
  };
  const Row rows[] = {
      {"ReadMe", "\xEF\xBB\xBFr318 \xE3\x81\xAE\xE4\xBD\xBF\xE3\x81\x84\xE6\x96\xB9\r\n\r\n1. ...\r\n",
       "line 1 is not an integer ('r318 "},
      {"Empty", "", "it is empty"},
      {"TheSelection", kBatchSelection, "line 1 is not an integer ('hq')"},
      {"Binary", std::string("\x00\x01\x7F\xFF\xFE\x12\r\n\x05", 9), "it holds a NUL character"},
      {"BinaryWithoutNul", "\x01\x02\x90\x1B[2J\r\n", "line 1 is not an integer ('??"},
      {"NulAfterSettings", SettingsWith(3, 2) + std::string(1, '\0'), "it holds a NUL character"},
      {"TooFewLines", thirtyFour, "it holds 34 lines"},
      {"TooManyLines", thirtySix, "it holds more than 35 lines"},
      {"ALineThatIsNoInteger", SettingsWith(3, 2).replace(3 + 4 + 4 + 3 + 3, 1, "x"),
       "line 5 is not an integer ('x')"},
      {"Settings", SettingsWith(3, 2), nullptr},
      {"SettingsWithoutMark", SettingsWith(3, 2).substr(3), nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    dir_.WriteBytes(u"JWC_TEMP.TXT", kBatchSelection);
    dir_.WriteBytes(u"my.dat", row.bytes);
    const BatchResult r = Batch({u"--settings", dir_.Path(u"my.dat"), dir_.Path(u"")});
    if (row.message == nullptr) {
      EXPECT_EQ(r.code, kExitOk) << r.err;
      EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"),
                dialog_fixture::DialogOutput(kBatchSelection, SettingsWith(3, 2)));
      continue;
    }
    EXPECT_EQ(r.code, kExitFile);
    EXPECT_TRUE(Has(r.err, "refusing the settings file '" + Utf16ToUtf8(dir_.Path(u"my.dat")) + "'"))
        << r.err;
    EXPECT_TRUE(Has(r.err, row.message)) << r.err;
    EXPECT_TRUE(Has(r.err, "nothing was written")) << r.err;
    EXPECT_FALSE(Has(r.err, "\x01")) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"), kBatchSelection);
    EXPECT_EQ(dir_.ReadBytes(u"my.dat"), row.bytes);
  }
}

TEST_F(BatchSafety, SettingsFileIsReadWithABound) {
  // A first line far longer than any number reads as 0; lines after the 35th
  // are never used.
  std::string bytes = "\xEF\xBB\xBF" + std::string(1 << 20, '7') + "\r\n";
  for (int i = 2; i <= 35; ++i) bytes += (i == 5 ? "4" : "0") + std::string("\r\n");
  for (int i = 0; i < 1000; ++i) bytes += "9\r\n";
  dir_.WriteBytes(u"big.dat", bytes);
  DialogSettings s;
  ASSERT_TRUE(ReadSettingsFile(dir_.Path(u"big.dat"), s));
  EXPECT_EQ(s.left, 0);
  EXPECT_EQ(s.top, 0);
  EXPECT_EQ(s.mapping.cl[3], 4);
  EXPECT_EQ(s.mapping.tp[16], 0);

  // The same values in UTF-16 with CR, LF and CR LF line ends.
  const std::u16string text = u"12\r34\n-1\r\n7";
  std::string wide = "\xFF\xFE";
  for (const char16_t c : text) wide += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  dir_.WriteBytes(u"wide.dat", wide);
  ASSERT_TRUE(ReadSettingsFile(dir_.Path(u"wide.dat"), s));
  EXPECT_EQ(s.left, 12);
  EXPECT_EQ(s.top, 34);
  EXPECT_EQ(s.mapping.cl[1], -1);
  EXPECT_EQ(s.mapping.cl[2], 7);
}

TEST_F(BatchSafety, NeverConsultsTheEscapeKey) {
  std::string big = "hq\r\n";
  for (int i = 0; i < 450; ++i) big += "lc103\r\n " + std::to_string(i) + " 0 1 1\r\n";
  dir_.WriteBytes(u"JWC_TEMP.TXT", big);
  const BatchResult reference = Batch({u"--reset", u"-o", dir_.Path(u"ref.txt"), dir_.Path(u"")});
  ASSERT_EQ(reference.code, kExitOk);
  SetEscapeSource([] { return true; });
  const BatchResult r = Batch({u"--reset", dir_.Path(u"")});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"), dir_.ReadBytes(u"ref.txt"));
}

TEST_F(BatchSafety, AnInterruptWritesNothing) {
  for (const int status : {130, 143}) {
    SetInterruptStatus(status);
    const BatchResult r = Batch({u"--reset", dir_.Path(u"")});
    EXPECT_EQ(r.code, status);
    EXPECT_TRUE(Has(r.err, "interrupted; nothing was written")) << r.err;
    EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"), kBatchSelection);
    ExpectOnly({});
  }
}

TEST_F(BatchSafety, SummaryNamesTheBlockReferencesNotWrittenBack) {
  dir_.WriteBytes(u"JWC_TEMP.TXT", kBatchSelection + "BL 0 0 door\r\nBL 5 5 window\r\n");
  const BatchResult r = Batch({u"--reset", dir_.Path(u"")});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_TRUE(Has(r.out,
                  "block references: 2 (not written; the host CAD erases them from the drawing unless "
                  "its batch settings exclude blocks)\n"))
      << r.out;
  dir_.WriteBytes(u"JWC_TEMP.TXT", kBatchSelection);
  EXPECT_FALSE(Has(Batch({u"--reset", dir_.Path(u"")}).out, "block references"));
}

namespace {

// Standard output on a full device.
class FullOutput final : public OutputStream {
 public:
  bool Write(std::string_view) override { return false; }
  std::string FailureReason() const override { return "No space left on device"; }
};

}  // namespace

TEST_F(BatchSafety, AFailedWriteToStandardOutputFailsTheRun) {
  struct Row {
    const char* name;
    std::vector<std::u16string> args;
    const char* message;
  };
  const Row rows[] = {
      {"Report", {u"--report", dir_.Path(u"")}, "cannot write the summary to standard output: No space left"},
      {"Dump", {u"--dump", dir_.Path(u"")}, "cannot write the listing to standard output: No space left"},
      {"Help", {u"--help"}, "cannot write to standard output"},
      {"Conversion",
       {u"--reset", u"-o", dir_.Path(u"out.txt"), dir_.Path(u"")},
       "its summary could not be written"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FullOutput out;
    std::string err;
    EXPECT_EQ(RunBatchCommand(row.args, out, err), kExitFile);
    EXPECT_TRUE(Has(err, row.message)) << err;
    EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"), kBatchSelection);
  }
}

TEST_F(BatchSafety, DumpStreamsWhatTheWholeListingHolds) {
  std::string pieces;
  int calls = 0;
  class Collect final : public OutputStream {
   public:
    Collect(std::string& s, int& n) : s_(s), n_(n) {}
    bool Write(std::string_view t) override {
      s_ += t;
      ++n_;
      return true;
    }
    std::string FailureReason() const override { return {}; }
    std::string& s_;
    int& n_;
  } out(pieces, calls);
  std::string big = "hq\r\n";
  for (int i = 0; i < 3000; ++i) big += " " + std::to_string(i) + " 0 1 1\r\n";
  dir_.WriteBytes(u"JWC_TEMP.TXT", big);
  std::string err;
  ASSERT_EQ(RunBatchCommand({u"--dump", dir_.Path(u"")}, out, err), kExitOk) << err;
  EXPECT_GT(calls, 1);  // handed on in pieces, not built whole
  EXPECT_TRUE(Has(pieces, "[entities] 3000\n"));
  EXPECT_TRUE(Has(pieces, "entity 2999: line"));
}

namespace {

#ifdef _WIN32
constexpr int kDiskFull = 112;  // ERROR_DISK_FULL
const std::error_category& SystemErrors() { return std::system_category(); }
#else
constexpr int kDiskFull = ENOSPC;
const std::error_category& SystemErrors() { return std::generic_category(); }
#endif

atomic_file_seam::Step gFailing;
int FailOneStep(atomic_file_seam::Step step) { return step == gFailing ? kDiskFull : 0; }

}  // namespace

// Each step of the save failing leaves the selection as it was, no temporary
// file, and a message with the system's reason.
TEST_F(BatchSafety, AFailureAtEachStepOfTheSaveLeavesTheTargetAsItWas) {
  using atomic_file_seam::Step;
  std::string big = "hq\r\n";  // more than one write buffer of output
  for (int i = 0; i < 40000; ++i) big += "lc103\r\n " + std::to_string(i) + " 0 1 1\r\n";
  // The system's own words, as the message gives them.
  const std::string reason = Utf16ToUtf8(SystemErrorText(std::error_code(kDiskFull, SystemErrors())));
  for (const Step step : {Step::Create, Step::Write, Step::Flush, Step::Sync, Step::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    // A small output is written only when the file is committed.
    const std::string& before = step == Step::Flush ? kBatchSelection : big;
    dir_.WriteBytes(u"JWC_TEMP.TXT", before);
    gFailing = step;
    atomic_file_seam::SetFailHook(FailOneStep);
    const BatchResult r = Batch({u"--reset", dir_.Path(u"")});
    atomic_file_seam::SetFailHook(nullptr);
    EXPECT_EQ(r.code, kExitFile);
    EXPECT_TRUE(Has(r.err, "cannot write")) << r.err;
    EXPECT_TRUE(Has(r.err, reason)) << r.err;
    EXPECT_TRUE(Has(r.err, "the selection is as it was")) << r.err;
    EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"), before);
    ExpectOnly({});
  }
}

// A temporary file that could not be removed carries a name that tells which
// run made it; the next save in the folder removes it once that run is gone.
TEST_F(BatchSafety, LeftoversOfDeadRunsGoAtTheNextSave) {
  using atomic_file_seam::Step;
  gFailing = Step::Rename;
  atomic_file_seam::SetFailHook(
      [](Step step) { return step == Step::Rename || step == Step::Remove ? kDiskFull : 0; });
  EXPECT_EQ(Batch({u"--reset", dir_.Path(u"")}).code, kExitFile);
  atomic_file_seam::SetFailHook(nullptr);
  EXPECT_GT(dir_.Entries().size(), 1u);  // the selection and stray temporary files
  // A leftover of a process that no longer exists, and one of a live one.
#ifdef _WIN32
  const uint32_t live = static_cast<uint32_t>(_getpid());
#else
  const uint32_t live = static_cast<uint32_t>(getppid());
#endif
  const std::u16string dead = atomic_file_os::TempName(u"other.txt", 0x7FFFFFF0u, 1);
  const std::u16string alive = atomic_file_os::TempName(u"other.txt", live, 1);
  dir_.WriteBytes(dead, "x");
  dir_.WriteBytes(alive, "x");
  ASSERT_EQ(Batch({u"--reset", dir_.Path(u"")}).code, kExitOk);
  std::vector<std::string> expected = {"JWC_TEMP.TXT", Utf16ToUtf8(alive)};
#ifdef _WIN32
  expected.pop_back();  // on Windows this process is the live one: its own leftover goes too
#endif
  std::vector<std::string> entries = dir_.Entries();
  std::sort(entries.begin(), entries.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries, expected);
}

TEST(AtomicFileNames, TempNamesAreRecognisedAndNothingElse) {
  uint32_t pid = 0;
  EXPECT_TRUE(atomic_file_os::ParseTempName(atomic_file_os::TempName(u"JWC_TEMP.TXT", 4242, 7), pid));
  EXPECT_EQ(pid, 4242u);
  for (const std::u16string_view name :
       {u"JWC_TEMP.TXT", u".r318-1-2.tmp", u"a.r318-12.tmp", u"a.r318--2.tmp", u"a.r318-1x-2.tmp",
        u"a.r318-1-2.tmpx", u"a.r318-99999999999-1.tmp"}) {
    EXPECT_FALSE(atomic_file_os::ParseTempName(name, pid)) << Utf16ToUtf8(name);
  }
}

// Two runs at once on one target: each has a temporary file of its own, both
// report the truth, and the file in place is one whole output.
TEST_F(BatchSafety, ConcurrentRunsOnOneTargetBothSucceedWhole) {
  std::string big = "hq\r\n";
  for (int i = 0; i < 20000; ++i) big += "lc103\r\n " + std::to_string(i) + " 0 1 1\r\n";
  dir_.WriteBytes(u"JWC_TEMP.TXT", big);
  ASSERT_EQ(Batch({u"--reset", u"-o", dir_.Path(u"ref.txt"), dir_.Path(u"")}).code, kExitOk);
  BatchResult first, second;
  std::thread a([&] { first = Batch({u"--reset", u"-o", dir_.Path(u"out.txt"), dir_.Path(u"")}); });
  std::thread b([&] { second = Batch({u"--reset", u"-o", dir_.Path(u"out.txt"), dir_.Path(u"")}); });
  a.join();
  b.join();
  EXPECT_EQ(first.code, kExitOk) << first.err;
  EXPECT_EQ(second.code, kExitOk) << second.err;
  EXPECT_EQ(dir_.ReadBytes(u"out.txt"), dir_.ReadBytes(u"ref.txt"));
  ExpectOnly({"out.txt", "ref.txt"});
}

#ifndef _WIN32
// FIFOs, devices, sockets and folders are refused without being opened for
// reading in a way that could wait; links are followed and stay links.
TEST_F(BatchSafety, OnlyRegularFilesAreReadOrReplaced) {
  ASSERT_EQ(::mkfifo(fs::path(dir_.Native(u"fifo")).c_str(), 0600), 0);
  fs::create_directories(dir_.Native(u"sub"));
  ASSERT_EQ(::mkfifo(fs::path(dir_.Native(u"sub/JWC_TEMP.TXT")).c_str(), 0600), 0);
  fs::create_directories(dir_.Native(u"empty"));
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string sockPath = dir_.Native(u"sock").string();
  ASSERT_LT(sockPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, sockPath.c_str(), sockPath.size() + 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  struct Row {
    const char* name;
    std::vector<std::u16string> args;
    const char* message;
  };
  const Row rows[] = {
      {"FifoInput", {dir_.Path(u"fifo")}, "it is a FIFO, not a regular file"},
      {"FifoInFolder", {dir_.Path(u"sub")}, "it is a FIFO, not a regular file"},
      {"DeviceInput", {u"/dev/null"}, "it is a device, not a regular file"},
      {"SocketInput", {dir_.Path(u"sock")}, "it is a socket, not a regular file"},
      {"FolderWithoutSelection", {dir_.Path(u"empty")}, "no selection in the folder"},
      {"MissingInput", {dir_.Path(u"absent")}, "No such file or directory"},
      {"FifoSettings", {u"--settings", dir_.Path(u"fifo"), dir_.Path(u"")}, "it is a FIFO"},
      {"FifoOutput", {u"-o", dir_.Path(u"fifo"), dir_.Path(u"")}, "cannot write"},
      {"DeviceOutput", {u"-o", u"/dev/null", dir_.Path(u"")}, "it is a device, not a regular file"},
      {"FolderOutput", {u"-o", dir_.Path(u"empty"), dir_.Path(u"")}, "it is a folder, not a regular file"},
      {"OutputFolderMissing",
       {u"-o", dir_.Path(u"nowhere/out.txt"), dir_.Path(u"")},
       "No such file or directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const BatchResult r = Batch(row.args);
    EXPECT_EQ(r.code, kExitFile);
    EXPECT_TRUE(Has(r.err, row.message)) << r.err;
    EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"), kBatchSelection);
  }
  ::close(sock);
  EXPECT_EQ(fs::status(dir_.Native(u"fifo")).type(), fs::file_type::fifo);
  EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
}

// A selection its owner marked read-only is not replaced, in place or as
// -o, even by a process that could (the superuser).
TEST_F(BatchSafety, AReadOnlyFileIsNotReplaced) {
  for (const bool inPlace : {true, false}) {
    SCOPED_TRACE(inPlace);
    dir_.WriteBytes(u"out.txt", "hq\r\n");
    const fs::path target = dir_.Native(inPlace ? u"JWC_TEMP.TXT" : u"out.txt");
    const std::string before = ScopedTempFolder::ReadFileBytes(target);
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read);
    const BatchResult r = inPlace ? Batch({u"--reset", dir_.Path(u"")})
                                  : Batch({u"--reset", u"-o", dir_.Path(u"out.txt"), dir_.Path(u"")});
    EXPECT_EQ(r.code, kExitFile);
    EXPECT_TRUE(Has(r.err, "the file is read-only; nothing was written")) << r.err;
    EXPECT_EQ(ScopedTempFolder::ReadFileBytes(target), before);
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  }
  ExpectOnly({"out.txt"});
}

TEST_F(BatchSafety, InPlaceKeepsModeAndLinks) {
  for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                               fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
    dir_.WriteBytes(u"JWC_TEMP.TXT", kBatchSelection);
    fs::permissions(dir_.Native(u"JWC_TEMP.TXT"), mode);
    ASSERT_EQ(Batch({u"--reset", dir_.Path(u"")}).code, kExitOk);
    EXPECT_EQ(fs::status(dir_.Native(u"JWC_TEMP.TXT")).permissions(), mode);
  }
  dir_.WriteBytes(u"JWC_TEMP.TXT", kBatchSelection);
  fs::create_directories(dir_.Native(u"real"));
  dir_.WriteBytes(u"real/sel.txt", kBatchSelection);
  fs::create_symlink(dir_.Native(u"real/sel.txt"), dir_.Native(u"link.txt"));
  const BatchResult r = Batch({u"--reset", dir_.Path(u"link.txt")});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_TRUE(fs::is_symlink(dir_.Native(u"link.txt")));
  EXPECT_EQ(dir_.ReadBytes(u"real/sel.txt").rfind("hd\r\n", 0), 0u);
  EXPECT_EQ(fs::directory_iterator(dir_.Native(u"real"))->path().filename(), "sel.txt");
}
#endif

namespace {

// What the seam does to the selection just before the rename (at the last
// sync of the save), as another program would.
std::filesystem::path gSelection;
void (*gChange)(const std::filesystem::path&) = nullptr;
int ChangeAtLastSync(atomic_file_seam::Step step) {
  if (step == atomic_file_seam::Step::Sync && gChange != nullptr) {
    gChange(gSelection);
    gChange = nullptr;
  }
  return 0;
}

void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
  ScopedTempFolder::WriteFileBytes(path, bytes);
}

}  // namespace

// A selection that another program changes after it was read is never
// replaced by the conversion of its old state, nor converted elsewhere.
TEST_F(BatchSafety, ASelectionChangedBeforeTheRenameIsNotWritten) {
  struct Row {
    const char* name;
    void (*change)(const std::filesystem::path&);
    bool inPlace;
    const char* what;
  };
  const Row rows[] = {
      {"ReplacedByARename",
       [](const fs::path& p) {
         WriteAll(fs::path(p).concat(".new"), "hq\r\n 9 9 8 8\r\n");
         fs::rename(fs::path(p).concat(".new"), p);
       },
       true, "another file was put in its place"},
      {"Truncated", [](const fs::path& p) { fs::resize_file(p, 8); }, true, "its size changed"},
      {"OverwrittenInPlace",
       [](const fs::path& p) {
         std::string same = ScopedTempFolder::ReadFileBytes(p);
         same[same.size() - 3] = 'X';
         WriteAll(p, same);
         // The same size and, after a second, another time.
         fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(1));
       },
       true, "its contents were written anew"},
      {"Removed", [](const fs::path& p) { fs::remove(p); }, true, "it is gone"},
      {"ReplacedWhileWritingElsewhere",
       [](const fs::path& p) {
         WriteAll(fs::path(p).concat(".new"), "hq\r\n");
         fs::rename(fs::path(p).concat(".new"), p);
       },
       false, "another file was put in its place"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    dir_.WriteBytes(u"JWC_TEMP.TXT", kBatchSelection);
    gSelection = dir_.Native(u"JWC_TEMP.TXT");
    gChange = row.change;
    atomic_file_seam::SetFailHook(ChangeAtLastSync);
    const BatchResult r = row.inPlace ? Batch({u"--reset", dir_.Path(u"")})
                                      : Batch({u"--reset", u"-o", dir_.Path(u"out.txt"), dir_.Path(u"")});
    atomic_file_seam::SetFailHook(nullptr);
    EXPECT_EQ(r.code, kExitFile);
    EXPECT_TRUE(Has(r.err, "another program changed it while it was read")) << r.err;
    EXPECT_TRUE(Has(r.err, row.what)) << r.err;
    EXPECT_TRUE(Has(r.err, "nothing was written")) << r.err;
    EXPECT_EQ(r.out, "");
    if (fs::exists(gSelection)) {
      EXPECT_NE(dir_.ReadBytes(u"JWC_TEMP.TXT").substr(0, 2), "hd");
    }
    EXPECT_FALSE(fs::exists(dir_.Native(u"out.txt")));
    std::vector<std::string> entries = dir_.Entries();
    EXPECT_LE(entries.size(), 1u) << entries.size();  // no temporary file
  }
}

// The first interrupt that comes as the file is put in place no longer
// undoes anything: the run says what it wrote. From the rename on a second
// one cannot end the process either (it is held); a failed rename lets go.
TEST_F(BatchSafety, AnInterruptAtTheRenameReportsTheWrittenFile) {
  const bool heldBefore = InterruptsHeld();
  atomic_file_seam::SetFailHook([](atomic_file_seam::Step step) {
    if (step == atomic_file_seam::Step::Rename) SetInterruptStatus(143);
    return 0;
  });
  const BatchResult r = Batch({u"--reset", dir_.Path(u"")});
  atomic_file_seam::SetFailHook(nullptr);
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_TRUE(Has(r.out, "written to:")) << r.out;
  EXPECT_FALSE(Has(r.err, "nothing was written")) << r.err;
  EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT").rfind("hd\r\n", 0), 0u);
  EXPECT_TRUE(InterruptsHeld());
  ReleaseInterrupts();
  EXPECT_EQ(InterruptsHeld(), heldBefore);

  SetInterruptStatus(0);
  dir_.WriteBytes(u"JWC_TEMP.TXT", kBatchSelection);
  atomic_file_seam::SetFailHook(
      [](atomic_file_seam::Step step) { return step == atomic_file_seam::Step::Rename ? kDiskFull : 0; });
  EXPECT_EQ(Batch({u"--reset", dir_.Path(u"")}).code, kExitFile);
  atomic_file_seam::SetFailHook(nullptr);
  EXPECT_EQ(InterruptsHeld(), heldBefore);
}

#ifndef _WIN32
// Only provable leftovers go: the pattern's name, a dead run's, a regular
// file, and never a file the command line named.
TEST_F(BatchSafety, LeftoverCleanUpTakesOnlyProvableLeftovers) {
  const std::u16string dead = atomic_file_os::TempName(u"JWC_TEMP.TXT", 0x7FFFFFF0u, 0);
  struct Row {
    const char* name;
    std::vector<std::u16string> args;  // with {dead} standing for the leftover's path
    bool kept;
  };
  const std::u16string leftover = dir_.Path(dead);
  const Row rows[] = {
      {"TheInputItself", {u"--reset", u"-o", dir_.Path(u"out.txt"), leftover}, true},
      {"TheOutputItself", {u"--reset", u"-o", leftover, dir_.Path(u"")}, true},
      {"ABystanderOfTheReading", {u"--report", dir_.Path(u"")}, false},
      {"ABystanderOfTheSave", {u"--reset", dir_.Path(u"")}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    dir_.WriteBytes(u"JWC_TEMP.TXT", kBatchSelection);
    dir_.WriteBytes(dead, kBatchSelection);
    const BatchResult r = Batch(row.args);
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(fs::exists(dir_.Native(dead)), row.kept);
    atomic_file_seam::ForgetNamedFiles();
    fs::remove(dir_.Native(dead));
    fs::remove(dir_.Native(u"out.txt"));
  }
  // A link or a folder of the pattern's name is no save's leftover.
  fs::create_directory(dir_.Native(dead));
  const std::u16string deadLink = atomic_file_os::TempName(u"other.txt", 0x7FFFFFF0u, 1);
  fs::create_symlink(dir_.Native(u"JWC_TEMP.TXT"), dir_.Native(deadLink));
  ASSERT_EQ(Batch({u"--reset", dir_.Path(u"")}).code, kExitOk);
  EXPECT_TRUE(fs::is_directory(dir_.Native(dead)));
  EXPECT_TRUE(fs::is_symlink(dir_.Native(deadLink)));
}

// -o through a link to a name where nothing is yet writes that file, as cp
// does, and keeps the link; a link into a missing folder is refused.
TEST_F(BatchSafety, OutputThroughALinkToNothingYet) {
  fs::create_directories(dir_.Native(u"real"));
  struct Row {
    const char* name;
    fs::path linkTo;
    const char16_t* written;  // nullptr: refused
  };
  const Row rows[] = {
      {"AbsoluteIntoAFolder", dir_.Native(u"real/out.txt"), u"real/out.txt"},
      {"RelativeIntoAFolder", "real/rel.txt", u"real/rel.txt"},
      {"ThroughASecondLink", "second", u"real/far.txt"},
      {"IntoAMissingFolder", dir_.Native(u"nowhere/out.txt"), nullptr},
  };
  fs::create_symlink(dir_.Native(u"real/far.txt"), dir_.Native(u"second"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove(dir_.Native(u"link.txt"));
    fs::create_symlink(row.linkTo, dir_.Native(u"link.txt"));
    const BatchResult r = Batch({u"--reset", u"-o", dir_.Path(u"link.txt"), dir_.Path(u"")});
    EXPECT_TRUE(fs::is_symlink(dir_.Native(u"link.txt")));
    if (row.written == nullptr) {
      EXPECT_EQ(r.code, kExitFile);
      EXPECT_TRUE(Has(r.err, "whose folder does not exist")) << r.err;
      EXPECT_FALSE(fs::exists(dir_.Native(u"nowhere")));
      continue;
    }
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(dir_.ReadBytes(row.written).rfind("hd\r\n", 0), 0u);
  }
  EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"), kBatchSelection);
}
#endif

namespace {

std::string FixtureBytes(const char* name) {
  return ScopedTempFolder::ReadFileBytes(std::filesystem::path(R318_TEST_DATA "/textfile") / name);
}

// The bytes after the quote of each text record ("ch ... \"text").
std::vector<std::string> Texts(const std::string& file) {
  std::vector<std::string> texts;
  for (std::size_t at = file.find("\r\nch "); at != std::string::npos; at = file.find("\r\nch ", at + 1)) {
    const std::size_t quote = file.find('"', at);
    texts.push_back(file.substr(quote + 1, file.find("\r\n", quote) - quote - 1));
  }
  return texts;
}

}  // namespace

// Bytes that code page 932 does not assign (85 40, EB 40, A0, FF), the
// user-defined area (F0 40) and characters of two forms (ED 40, 87 90,
// FA 4A) come back byte for byte, through the twin and the dialog's OK, and
// the file stays in the code page.
TEST_F(BatchSafety, Cp932TextsComeBackByteForByte) {
  ASSERT_EQ(AnsiCodePageName().find("932") != std::string::npos, true) << AnsiCodePageName();
  const std::string selection = FixtureBytes("cp932_unassigned.txt");
  const std::vector<std::string> texts = Texts(selection);
  ASSERT_EQ(texts.size(), 2u);
  dir_.WriteBytes(u"JWC_TEMP.TXT", selection);
  const BatchResult r = Batch({u"--reset", dir_.Path(u"")});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_FALSE(Has(r.out, "UTF-8")) << r.out;
  const std::string twin = dir_.ReadBytes(u"JWC_TEMP.TXT");
  EXPECT_EQ(twin.rfind("hd\r\n", 0), 0u);  // no byte-order mark: still code page 932
  EXPECT_EQ(Texts(twin), texts);
  EXPECT_TRUE(Has(twin,
                  "cn\"$<\x82l\x82r \x83S\x83V\x83"
                  "b\x83N>\r\n"))
      << twin;

  dir_.WriteBytes(u"JWC_TEMP.TXT", selection);
  const std::string dialog = dialog_fixture::DialogOutput(dir_, {u"Button3", u"Button1"});
  EXPECT_EQ(dialog, twin);
}

// Only a character the code page truly lacks (from a UTF-16 selection)
// turns the file to UTF-8, and the summary says so, naming the line.
TEST_F(BatchSafety, AFileTurnsToUtf8OnlyForACharacterTheCodePageLacks) {
  const std::u16string text = u"hq\r\nlc103\r\n 0 0 1 1\r\nch 0 0 1 0 \"\u65E5\U0001F600\r\n";
  std::string utf16 = "\xFF\xFE";
  for (const char16_t c : text) utf16 += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  dir_.WriteBytes(u"JWC_TEMP.TXT", utf16);
  const BatchResult r = Batch({u"--reset", dir_.Path(u"")});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_TRUE(Has(r.out, "written in UTF-8, not in " + AnsiCodePageName() + ": " + AnsiCodePageName() +
                             " cannot hold a character of 'ch 0 0 1 0 \"\u65E5\U0001F600'"))
      << r.out;
  const std::string out = dir_.ReadBytes(u"JWC_TEMP.TXT");
  EXPECT_EQ(out.rfind("\xEF\xBB\xBFhd\r\n", 0), 0u);
  EXPECT_TRUE(Has(out, "\u65E5\U0001F600"));

  // The same selection without that character stays in the code page.
  std::string plain = "\xFF\xFE";
  for (const char16_t c : std::u16string(u"hq\r\nlc103\r\n 0 0 1 1\r\nch 0 0 1 0 \"\u65E5\r\n")) {
    plain += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  }
  dir_.WriteBytes(u"JWC_TEMP.TXT", plain);
  const BatchResult p = Batch({u"--reset", dir_.Path(u"")});
  ASSERT_EQ(p.code, kExitOk) << p.err;
  EXPECT_FALSE(Has(p.out, "UTF-8")) << p.out;
  EXPECT_TRUE(Has(dir_.ReadBytes(u"JWC_TEMP.TXT"), "\"\x93\xFA\r\n"));
}

// The dialog's OK writes only over the file it read: one that another
// program replaced or changed while the window was open (also with the same
// size and time: the hash tells), or one marked read-only, is left as it is
// with a message saying why.
TEST(DialogSafety, OkLeavesASelectionChangedUnderTheWindow) {
  namespace fs = std::filesystem;
  const std::string other = "hq\r\nlc104\r\n 5 5 6 6\r\n";
  struct Row {
    const char* name;
    void (*change)(const fs::path&, const std::string&);
    const char* message;
  };
  const Row rows[] = {
      {"ReplacedByARename",
       [](const fs::path& p, const std::string& bytes) {
         ScopedTempFolder::WriteFileBytes(fs::path(p).concat(".new"), bytes);
         fs::rename(fs::path(p).concat(".new"), p);
       },
       "別のファイルに置き換えられています"},
      {"SameSizeAndTime",
       [](const fs::path& p, const std::string&) {
         const fs::file_time_type time = fs::last_write_time(p);
         std::string same = ScopedTempFolder::ReadFileBytes(p);
         same[same.size() - 4] = '9';
         ScopedTempFolder::WriteFileBytes(p, same);
         fs::last_write_time(p, time);
       },
       "中身が書き換えられています"},
      {"Truncated", [](const fs::path& p, const std::string&) { fs::resize_file(p, 4); },
       "大きさが変わっています"},
      {"ReadOnly",
       [](const fs::path& p, const std::string&) {
         fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       "読み取り専用"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    folder.WriteBytes(u"JWC_TEMP.TXT", kBatchSelection);
    const fs::path path = folder.Native(u"JWC_TEMP.TXT");
    ui::HeadlessToolkit toolkit;
    std::vector<std::u16string> errors;
    std::string before;
    {
      TForm1 window(toolkit, folder.Path(u"r318.exe"));
      ui::HeadlessForm& form = *toolkit.LastForm();
      ASSERT_TRUE(form.Show());
      dialog_fixture::WaitForReading(window, form);
      row.change(path, other);
      before = ScopedTempFolder::ReadFileBytes(path);
      EXPECT_TRUE(form.Click(u"Button1"));
      errors = form.Errors();
    }
    EXPECT_EQ(ScopedTempFolder::ReadFileBytes(path), before);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(Utf8ToUtf16(row.message)), std::u16string::npos) << Utf16ToUtf8(errors[0]);
    EXPECT_NE(errors[0].find(u"何も書き込んでいません"), std::u16string::npos);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  }
}
