// The batch program: its command line, its summary, its errors and exit codes,
// that --report and --dump write nothing, and that what it writes is byte for
// byte what the dialog's OK writes for the same list positions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BatchFixture.h"
#include "DialogFixture.h"
#include "TempFolder.h"
#include "conversion/SettingsFile.h"
#include "cli/BatchOptions.h"
#include "cli/BatchRun.h"
#include "platform/CodePage.h"

namespace {

// The shared selection and a block reference, which is read but not written.
const std::string kSelection = kBatchSelection + "BL 0 0 block\r\n";

// The base is constructed with kSelection and the tests find those bytes as JWC_TEMP.TXT in dir_.
// Comparing that file with kSelection after a run therefore shows whether the input was touched.
class BatchTest : public BatchFolderTest {
 protected:
  BatchTest() : BatchFolderTest(kSelection) {}
};

}  // namespace

TEST(BatchOptionsTest, ParsesEveryForm) {
  struct Row {
    const char* name;
    std::vector<std::u16string> args;
    bool ok;
    std::u16string input, settings, output;
    bool reset, report, dump, help;
  };
  // Without a positional argument the input is the current folder, even when options are present:
  // --settings=a.dat alone still gives ".". In the rows with ok false, the values after it are
  // fillers that the loop does not compare.
  const Row rows[] = {
      {"NoArgumentsMeansCurrentFolder", {}, true, u".", u"", u"", false, false, false, false},
      {"InputOnly", {u"sel"}, true, u"sel", u"", u"", false, false, false, false},
      {"SettingsWithValue",
       {u"--settings", u"a.dat", u"in"},
       true,
       u"in",
       u"a.dat",
       u"",
       false,
       false,
       false,
       false},
      {"SettingsWithEquals", {u"--settings=a.dat"}, true, u".", u"a.dat", u"", false, false, false, false},
      {"ShortOutput", {u"-o", u"out.txt", u"in"}, true, u"in", u"", u"out.txt", false, false, false, false},
      {"LongOutputAfterInput",
       {u"in", u"--output", u"o"},
       true,
       u"in",
       u"",
       u"o",
       false,
       false,
       false,
       false},
      {"FlagsTogether", {u"--reset", u"--report", u"--dump"}, true, u".", u"", u"", true, true, true, false},
      {"Help", {u"-h"}, true, u".", u"", u"", false, false, false, true},
      {"DashDashEndsOptions",
       {u"--", u"-odd-name"},
       true,
       u"-odd-name",
       u"",
       u"",
       false,
       false,
       false,
       false},
      {"UnknownOption", {u"--colour"}, false, u"", u"", u"", false, false, false, false},
      {"MissingValue", {u"--settings"}, false, u"", u"", u"", false, false, false, false},
      {"EmptyValue", {u"-o", u""}, false, u"", u"", u"", false, false, false, false},
      {"ValueOnFlag", {u"--report=yes"}, false, u"", u"", u"", false, false, false, false},
      {"TwoInputs", {u"a", u"b"}, false, u"", u"", u"", false, false, false, false},
      {"ResetWithSettings",
       {u"--reset", u"--settings", u"x"},
       false,
       u"",
       u"",
       u"",
       false,
       false,
       false,
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    BatchOptions o;
    std::string error;
    // ASSERT stops at the first row whose verdict is wrong, because the option values below mean
    // nothing after an unexpected parse failure.
    ASSERT_EQ(ParseBatchOptions(row.args, o, error), row.ok) << error;
    // A refused command line must come with a message. The contents of o are not checked in that
    // case.
    if (!row.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(o.input, row.input);
    EXPECT_EQ(o.settingsPath, row.settings);
    EXPECT_EQ(o.outputPath, row.output);
    EXPECT_EQ(o.reset, row.reset);
    EXPECT_EQ(o.report, row.report);
    EXPECT_EQ(o.dump, row.dump);
    EXPECT_EQ(o.help, row.help);
  }
}

TEST_F(BatchTest, ReportCountsEachSxfValueAndWritesNothing) {
  // The folder is passed, not the file. The batch program finds JWC_TEMP.TXT inside it, while the
  // dump test below names the file directly.
  const BatchResult r = Batch({u"--reset", u"--report", dir_.Path(u"")});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.err, "");
  // Reset positions: colour No. 3 -> 3, USER -> 2; line type No. 3 -> 3, USER -> 1.
  const std::string expected =
      "entities read: 7\n"
      "entities written: 6\n"
      "block references: 1 (not written; the host CAD erases them from the drawing unless its batch "
      "settings exclude blocks)\n"
      "SXF colours:\n"
      "  No. 3 (code 103): 3 entities -> colour 3\n"
      "  USER (code 130): 1 entity -> colour 2\n"
      "SXF line types:\n"
      "  USER (code 25): 1 entity -> line type 1\n"
      "  No. 3 (code 33): 2 entities -> line type 3\n"
      "nothing written (--report)\n";
  // Searching for the block as one string fixes the order of its lines and their wording, yet
  // allows other output around it. The seven entities read and six written differ by the one block
  // reference.
  EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
  EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"), kSelection);
}

TEST_F(BatchTest, DumpListsEveryEntityAndWritesNothing) {
  // No --reset is given, so the run gets by without a chosen mapping. The dump shows the values as
  // read: the first line keeps col=103 and ltp=33, where the conversion would give 3 and 3.
  const BatchResult r = Batch({u"--dump", dir_.Path(u"JWC_TEMP.TXT")});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_NE(r.out.find("[entities] 7\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("entity 0: line #0 [ip=0 lg=0 ly=0 col=103 ltp=33 wid=0 attr=0] crv=0 0,0 -> 10,0"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("solid3 #0 [ip=0 lg=0 ly=0 col=10 ltp=25 wid=0 attr=0] rgb=255"), std::string::npos);
  EXPECT_NE(r.out.find("text=\"note\""), std::string::npos);
  EXPECT_NE(r.out.find("block #0"), std::string::npos);
  EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"), kSelection);
}

TEST_F(BatchTest, ConvertsInPlaceAndTellsWhere) {
  // With no -o the result replaces the selection itself, which is why the converted text is read
  // back from JWC_TEMP.TXT.
  const BatchResult r = Batch({u"--reset", dir_.Path(u"")});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_NE(r.out.find("written to: "), std::string::npos);
  const std::string out = dir_.ReadBytes(u"JWC_TEMP.TXT");
  // rfind with position 0 can match only at the start, so this demands that the file begins with
  // the hd line.
  EXPECT_EQ(out.rfind("hd\r\n", 0), 0u) << out;
  // The first line entity traced through the reset positions: colour code 103 becomes lc3, line
  // type code 33 becomes lt3, and its end points 0,0 and 10,0 follow unchanged.
  EXPECT_NE(out.find("lc3\r\nlt3\r\n0 0 10 0\r\n"), std::string::npos) << out;
  // Nothing else is left in the folder: no temporary file, no settings file.
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

TEST_F(BatchTest, ErrorsWriteNothingAndSayWhy) {
  struct Row {
    const char* name;
    std::vector<std::u16string> args;
    int code;
    const char* message;
  };
  // The parent folder does not exist, so the output cannot be created although the selection is
  // readable.
  const std::u16string missingFolder = dir_.Path(u"nowhere/out.txt");
  const Row rows[] = {
      {"MissingInput", {dir_.Path(u"absent")}, kExitFile, "no selection at"},
      {"SettingsFileMissing",
       {u"--settings", dir_.Path(u"none.dat"), dir_.Path(u"")},
       kExitFile,
       "cannot read the settings file"},
      {"SettingsIsAFolder",
       {u"--settings", dir_.Path(u""), dir_.Path(u"")},
       kExitFile,
       "cannot read the settings file"},
      {"OutputFolderMissing", {u"-o", missingFolder, dir_.Path(u"")}, kExitFile, "cannot write"},
      {"UnknownOption", {u"--bogus", dir_.Path(u"")}, kExitUsage, "unknown option"},
  };
  // The rows share one folder. Each iteration ends by checking that the folder is as it began, so
  // a row that wrote something is reported under its own name.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const BatchResult r = Batch(row.args);
    EXPECT_EQ(r.code, row.code);
    EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
    // Messages go to the error stream alone; a failed run leaves standard output empty.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"), kSelection);
    // Listing the folder also catches a leftover temporary file, which comparing the selection
    // would miss.
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
  }
}

TEST_F(BatchTest, HelpPrintsUsage) {
  const BatchResult r = Batch({u"--help"});
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_EQ(r.out.rfind("usage: r318-batch", 0), 0u);
}

// --version prints the version CMake's project() gives, in the GNU form: name
// and version on the first line, one line naming the licence; it wins over
// everything else on the command line and touches no file.
TEST_F(BatchTest, VersionIsTheProjectVersion) {
  // The first element spells out its type so that the type of the braced list can be deduced. The
  // second command line would convert in place if --version, given last, did not take precedence.
  for (const std::vector<std::u16string>& args :
       {std::vector<std::u16string>{u"--version"}, {u"--reset", dir_.Path(u""), u"--version"}}) {
    const BatchResult r = Batch(args);
    EXPECT_EQ(r.code, kExitOk);
    EXPECT_EQ(r.err, "");
    const std::string firstLine = r.out.substr(0, r.out.find('\n'));
    // The two strings are joined by the compiler, so R318_PROJECT_VERSION has to be defined as a
    // quoted string.
    EXPECT_EQ(firstLine, "r318-batch " R318_PROJECT_VERSION);
    std::size_t licenceLines = 0;
    // Counts the matches: each search starts one character past the previous hit. The leading line
    // feed in the pattern means a licence text on the first line would not count.
    for (std::size_t at = 0; (at = r.out.find("\nLicense: ", at)) != std::string::npos; ++at) ++licenceLines;
    EXPECT_EQ(licenceLines, 1u) << r.out;
    EXPECT_NE(r.out.find("\nLicense: MIT\n"), std::string::npos) << r.out;
    EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"), kSelection);
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
  }
  // --version takes no value, so giving it one is a usage error, just as with the flags in the
  // parser test.
  EXPECT_EQ(Batch({u"--version=2"}).code, kExitUsage);
  EXPECT_NE(Batch({u"--help"}).out.find("--version"), std::string::npos);
}

TEST_F(BatchTest, WritesWhatTheDialogWritesForTheSamePositions) {
  // Starting from the reset mapping leaves just the three entries below different. Index 3 of cl
  // belongs to No. 3, while USER sits at cl[17] for colours and at tp[16] for line types.
  DialogSettings picked;
  picked.mapping = ResetMapping();
  picked.mapping.cl[3] = 7;    // SXF No. 3 -> colour 7
  picked.mapping.cl[17] = -1;  // USER left without a selection: host's current colour
  picked.mapping.tp[16] = 12;  // USER line type -> random line 3
  // Both programs get the same settings bytes, so a difference in the output can come only from
  // how they read or apply them.
  const std::string dat = dialog_fixture::SettingsBytes(picked);
  const std::string fromDialog = dialog_fixture::DialogOutput(kSelection, dat);

  dir_.WriteBytes(u"my.dat", dat);
  // The output goes to a separate file, so the selection and the settings file can both be checked
  // for changes afterwards.
  const BatchResult r =
      Batch({u"--settings", dir_.Path(u"my.dat"), u"-o", dir_.Path(u"out.txt"), dir_.Path(u"")});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(dir_.ReadBytes(u"out.txt"), fromDialog);
  EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"), kSelection);
  EXPECT_EQ(dir_.ReadBytes(u"my.dat"), dat);  // never writes a settings file
}

TEST_F(BatchTest, ResetMatchesTheDialogsResetButton) {
  // The dialog gets a folder of its own with the same selection. dir_ thus still holds unconverted
  // input when the batch program runs, and both start from equal bytes.
  TempFolder dialogDir;
  dialogDir.WriteBytes(u"JWC_TEMP.TXT", kSelection);
  const std::string fromDialog = dialog_fixture::DialogOutput(dialogDir, {u"Button3", u"Button1"});
  const BatchResult r = Batch({u"--reset", dir_.Path(u"")});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"), fromDialog);
}
