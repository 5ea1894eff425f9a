// The tool frame (tool/): the one command-line grammar with its messages and
// checks, messages that name only the options a tool has and speak of
// converting only for a converter, and a whole run of the tool most authors
// write (cadtool::Tool) in process: usage, help, version, the refusals, a
// selection of no entity, the work's contract (done, stopped, failed; the
// losses and an empty output judged on what it wrote), an interrupt, the
// save.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "BatchFixture.h"
#include "StoreFixture.h"
#include "TempFolder.h"
#include "exchange/CadEntities.h"
#include "exchange/CadExchange.h"
#include "exchange/CadWalk.h"
#include "platform/Interrupt.h"
#include "tool/ToolSupport.h"
#include "tool/ToolText.h"

namespace {

using cadtool::CommandLine;
using cadtool::CommonOptions;

// A tool's own options of every form, and what a command line set.
struct Declared {
  // The -1 values lie outside what --number, --layer, --col, --scale and --on accept, so a field
  // still at -1 after a parse shows that its option was not given. Zero would not do: it is a
  // valid layer, layer group and number.
  bool flag = false;
  std::u16string text;
  int32_t number = -1, layer = -1, colour = -1;
  double real = -1, scale = -1;
  int32_t group = -1, groupLayer = -1;
};

// Ties each option to a field of d, which Parse later writes through, so d must outlive the
// returned CommandLine. The frame argument selects which of the shared options (-o, --force,
// --drop-unwritable) the line understands besides these.
CommandLine Line(Declared& d, unsigned frame = cadtool::kAllFrameOptions) {
  CommandLine line(frame);
  // Both bounds belong to the range: the table below accepts 30000 and refuses 30001.
  line.Flag("--flag", d.flag).Text("--text", d.text).Number("--number", d.number, 0, 30000);
  line.Layer("--layer", d.layer).Colour("--col", d.colour);
  // --real has no bounds, so its message gives sample numbers, while the bounds of --scale appear
  // in its message. --on fills two fields from one value of two digits.
  line.Real("--real", d.real).Real("--scale", d.scale, 0.001, 1000).GroupLayer("--on", d.group, d.groupLayer);
  return line;
}

}  // namespace

// A row states only what differs from an untouched command line. The defaults of Row repeat those
// of Declared and CommonOptions, so every accepted row also proves that the options it does not
// mention were left alone.
TEST(ToolOptions, OneGrammarForEveryTool) {
  struct Row {
    const char* name;
    std::vector<std::u16string> args;
    std::string error = {};  // empty: understood
    // A line that gives no INPUT leaves the current folder, ".", as the input.
    std::u16string input = u".", output = {};
    bool force = false, drop = false, help = false, version = false, flag = false;
    std::u16string text = {};
    int32_t number = -1, layer = -1, colour = -1;
    double real = -1, scale = -1;
    int32_t group = -1, groupLayer = -1;
  };
  // Layers and layer groups are single hexadecimal digits, colours and numbers are decimal:
  // --layer c gives 12 and --layer 10 is refused, while --col=103 gives 103. --on=A0 splits into
  // group 10 and layer 0. A word after an option that needs a value is taken as that value even
  // when it begins with a dash, so "--text -x in" sets the text to -x and leaves "in" as the
  // input.
  const Row rows[] = {
      {.name = "Nothing", .args = {}},
      {.name = "InputAfterOptions", .args = {u"--flag", u"sel"}, .input = u"sel", .flag = true},
      {.name = "ValueSeparateOrJoined",
       .args = {u"--text", u"a b", u"--number=30000", u"--layer", u"c", u"--col=103"},
       .text = u"a b",
       .number = 30000,
       .layer = 12,
       .colour = 103},
      {.name = "FrameOptions",
       .args = {u"in", u"-o", u"out", u"--force", u"--drop-unwritable", u"-h", u"--version"},
       .input = u"in",
       .output = u"out",
       .force = true,
       .drop = true,
       .help = true,
       .version = true},
      {.name = "LongOutputJoined", .args = {u"--output=o"}, .output = u"o"},
      {.name = "DashDashEndsOptions", .args = {u"--", u"-odd"}, .input = u"-odd"},
      {.name = "LoneDashIsInput", .args = {u"-"}, .input = u"-"},
      {.name = "LastValueCounts", .args = {u"--layer", u"1", u"--layer=2"}, .layer = 2},
      {.name = "Unknown", .args = {u"--bogus=1"}, .error = "unknown option '--bogus=1'"},
      {.name = "TwoInputs", .args = {u"a", u"b"}, .error = "more than one INPUT given: 'b'"},
      {.name = "MissingValue", .args = {u"--text"}, .error = "option --text needs a value"},
      {.name = "EmptyValue", .args = {u"-o", u""}, .error = "option -o needs a non-empty value"},
      {.name = "ValueOnFlag", .args = {u"--force=yes"}, .error = "option --force takes no value"},
      {.name = "ValueOnOwnFlag", .args = {u"--flag=1"}, .error = "option --flag takes no value"},
      {.name = "FrameValueMissing", .args = {u"in", u"-o"}, .error = "option -o needs a value"},
      {.name = "JoinedEmptyValue", .args = {u"--text="}, .error = "option --text needs a non-empty value"},
      {.name = "ShortOptionJoinsNoValue", .args = {u"-o=x"}, .error = "unknown option '-o=x'"},
      {.name = "ValueMayBeginWithADash", .args = {u"--text", u"-x", u"in"}, .input = u"in", .text = u"-x"},
      {.name = "OptionsAfterDashDashAreInput", .args = {u"--", u"--force"}, .input = u"--force"},
      {.name = "InputBothSidesOfDashDash",
       .args = {u"a", u"--", u"b"},
       .error = "more than one INPUT given: 'b'"},
      {.name = "NumberOutOfRange",
       .args = {u"--number", u"30001"},
       .error = "option --number needs a number from 0 to 30000"},
      {.name = "NumberNotANumber",
       .args = {u"--number=1e3"},
       .error = "option --number needs a number from 0 to 30000"},
      {.name = "LayerInDecimal",
       .args = {u"--layer", u"10"},
       .error = "option --layer needs a hexadecimal digit 0 to F"},
      {.name = "LayerBeyondF",
       .args = {u"--layer=G"},
       .error = "option --layer needs a hexadecimal digit 0 to F"},
      {.name = "ColourTen",
       .args = {u"--col", u"10"},
       .error = "option --col needs a code from 1 on, not 10"},
      {.name = "ColourZero", .args = {u"--col=0"}, .error = "option --col needs a code from 1 on, not 10"},
      {.name = "Reals", .args = {u"--real", u"-12.5", u"--scale=1e2"}, .real = -12.5, .scale = 100},
      {.name = "RealWholeAndTiny", .args = {u"--real=3", u"--scale", u".001"}, .real = 3, .scale = 0.001},
      {.name = "RealWithComma",
       .args = {u"--real", u"1,5"},
       .error = "option --real needs a number, such as 12.5 or -3"},
      {.name = "RealInfinite",
       .args = {u"--real=1e999"},
       .error = "option --real needs a number, such as 12.5 or -3"},
      {.name = "RealNotANumber",
       .args = {u"--real=nan"},
       .error = "option --real needs a number, such as 12.5 or -3"},
      {.name = "RealBelowItsRange",
       .args = {u"--scale", u"0"},
       .error = "option --scale needs a number from 0.001 to 1000"},
      {.name = "GroupAndLayer", .args = {u"--on", u"1f"}, .group = 1, .groupLayer = 15},
      {.name = "GroupAndLayerUpper", .args = {u"--on=A0"}, .group = 10, .groupLayer = 0},
      {.name = "GroupAndLayerOneDigit",
       .args = {u"--on", u"1"},
       .error = "option --on needs two hexadecimal digits, the layer group and the layer (such as 1F)"},
      {.name = "GroupAndLayerThreeDigits",
       .args = {u"--on=10F"},
       .error = "option --on needs two hexadecimal digits, the layer group and the layer (such as 1F)"},
      {.name = "GroupAndLayerNotHex",
       .args = {u"--on", u"1G"},
       .error = "option --on needs two hexadecimal digits, the layer group and the layer (such as 1F)"},
  };

  // Options, common values and error start afresh in each round, so nothing parsed for one row can
  // satisfy the next.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Declared d;
    CommonOptions common;
    std::string error;
    // The CommandLine is a temporary, but its bindings point into d, which lives on for the
    // comparisons below.
    const bool ok = Line(d).Parse(row.args, common, error);
    EXPECT_EQ(error, row.error);
    EXPECT_EQ(ok, row.error.empty());
    // A refused line is judged by its message alone; the values it may have set on the way are not
    // compared.
    if (!ok) continue;
    EXPECT_EQ(common.input, row.input);
    EXPECT_EQ(common.output, row.output);
    EXPECT_EQ(common.force, row.force);
    EXPECT_EQ(common.dropUnwritable, row.drop);
    EXPECT_EQ(common.help, row.help);
    EXPECT_EQ(common.version, row.version);
    EXPECT_EQ(d.flag, row.flag);
    EXPECT_EQ(d.text, row.text);
    EXPECT_EQ(d.number, row.number);
    EXPECT_EQ(d.layer, row.layer);
    EXPECT_EQ(d.colour, row.colour);
    // Exact comparison of doubles is meant: -12.5, 3 and 100 have exact binary forms, and ".001"
    // has to parse to the same double as the literal 0.001.
    EXPECT_EQ(d.real, row.real);
    EXPECT_EQ(d.scale, row.scale);
    EXPECT_EQ(d.group, row.group);
    EXPECT_EQ(d.groupLayer, row.groupLayer);
  }
}

// Checks run after the whole line, in order, and not for --help.
TEST(ToolOptions, ChecksWeighTheParsedValues) {
  // These variables belong to the test, not to the line, and the checks capture them by reference.
  // A check therefore sees what Parse has just stored.
  double from = 0, to = 0;
  std::vector<std::string> ran;
  CommandLine line;
  line.Real("--from", from).Real("--to", to);
  // A check answers with an empty string when it is content; other text becomes the error of
  // Parse. Noting its name in ran lets the test see which checks were called, and in which order.
  line.Check([&] {
    ran.push_back("order");
    return from <= to ? std::string() : std::string("--from must not lie beyond --to");
  });
  line.Check([&] {
    ran.push_back("second");
    return std::string();
  });
  CommonOptions common;
  std::string error;
  // --to comes first here, so a check made while reading --to would have compared 0 with 1 and
  // passed. Only after the whole line is 2 compared with 1. The first failing check ends the
  // parse, which is why "second" is missing from ran.
  EXPECT_FALSE(line.Parse({u"--to", u"1", u"--from=2"}, common, error));
  EXPECT_EQ(error, "--from must not lie beyond --to");
  EXPECT_EQ(ran, std::vector<std::string>{"order"});
  ran.clear();
  // The same CommandLine can be parsed again with other arguments. With 1 and 2 the first check
  // passes, so the second gets its turn.
  EXPECT_TRUE(line.Parse({u"--from=1", u"--to", u"2"}, common, error)) << error;
  EXPECT_EQ(ran, (std::vector<std::string>{"order", "second"}));
  ran.clear();
  // 3 lies beyond --to, so the order check would refuse this line if it ran. That the parse
  // succeeds with ran still empty shows that --help skips the checks.
  EXPECT_TRUE(line.Parse({u"--from=3", u"--help"}, common, error));
  EXPECT_TRUE(ran.empty());
}

// Leaving an option out of the frame mask makes it unknown, exactly like a misspelt one, rather
// than accepted and ignored.
TEST(ToolOptions, AToolHasOnlyTheFrameOptionsItAsksFor) {
  Declared d;
  const CommandLine line = Line(d, cadtool::kForceOption);
  for (const char16_t* option : {u"-o", u"--output", u"--drop-unwritable"}) {
    CommonOptions common;
    std::string error;
    EXPECT_FALSE(line.Parse({option, u"x"}, common, error));
    // rfind with position 0 matches only at the start of the string, so this asks whether the
    // message begins with these words. It also shows that the option is refused before the "x"
    // after it is taken as an input.
    EXPECT_EQ(error.rfind("unknown option", 0), 0u) << error;
  }
  CommonOptions common;
  std::string error;
  // --help and --version are not part of the mask: a line that asks for --force alone still
  // understands both.
  EXPECT_TRUE(line.Parse({u"--force", u"--help", u"--version"}, common, error)) << error;
  // Parse passes the mask on in the common options. The refusal messages read it there later to
  // decide which options they may name.
  EXPECT_EQ(common.offered, unsigned{cadtool::kForceOption});
}

// Required applies to the option declared just before it in the chain, here --lay.
TEST(ToolOptions, ARequiredOptionMustBeGivenUnlessHelpIsAsked) {
  int32_t lay = 0;
  CommandLine line;
  line.Layer("--lay", lay).Required();
  CommonOptions common;
  std::string error;
  // An input alone is a well-formed line, so the missing option is the only reason to refuse it.
  EXPECT_FALSE(line.Parse({u"in"}, common, error));
  EXPECT_EQ(error, "option --lay is needed");
  // Help has to be available to a user who does not yet know which options are needed, so it lifts
  // the requirement.
  EXPECT_TRUE(line.Parse({u"--help"}, common, error));
  EXPECT_TRUE(line.Parse({u"--lay", u"3"}, common, error));
  EXPECT_EQ(lay, 3);
  // The full text for a usage error puts the tool's name before the message and ends with a
  // pointer to --help. Parse itself returns the bare message, without the name.
  EXPECT_EQ(cadtool::UsageError("t", "option --lay is needed"),
            "t: option --lay is needed\nTry 't --help'.\n");
}

// A tool that does not convert is not told it would: r318-batch is, in
// both languages.
TEST(ToolFrame, MessagesSpeakOfConvertingOnlyForAConverter) {
  TempFolder dir;
  // The file lacks the hq line that opens the selections used elsewhere in these tests, and
  // ReadSelection refuses it.
  dir.WriteBytes(u"notsel.txt", "lg0\r\n 0 0 1 1\r\n");
  // The message language is one setting for the whole process. It is kept here and put back at the
  // end, since later tests would otherwise get Japanese messages. The loop uses EXPECT and not
  // ASSERT, so a failed expectation does not skip the restoring line.
  const Language before = cadtool::MessageLanguage();
  struct Row {
    bool converts;
    Language language;
    const char* says;
    const char* force;
  };
  // Each language is tried with and without converting. The fragments differ only in the verb, so
  // a message that spoke of converting to the wrong kind of tool would miss its fragment.
  for (const Row& row :
       {Row{false, Language::English, "refusing", "; --force takes it anyway"},
        Row{true, Language::English, "refusing", "; --force converts it anyway"},
        Row{false, Language::Japanese, "は処理しません", "。--force を指定すると処理します"},
        Row{true, Language::Japanese, "は変換しません", "。--force を指定すると変換します"}}) {
    SCOPED_TRACE(row.says);
    cadtool::SetMessageLanguage(row.language);
    // The options are not parsed from a command line here. Their default mask already offers
    // --force, as the expected fragments show.
    CommonOptions options;
    options.converts = row.converts;
    cadtool::Failure failure;
    TCadData store;
    EXPECT_FALSE(cadtool::ReadSelection(dir.Path(u"notsel.txt"), options, store, failure));
    EXPECT_NE(failure.message.find(row.says), std::string::npos) << failure.message;
    EXPECT_NE(failure.message.find(row.force), std::string::npos) << failure.message;
    // The loss list is handed in directly, so no sel.txt has to exist. This refusal uses the same
    // verb as that of ReadSelection but is not expected to mention --force.
    EXPECT_FALSE(
        cadtool::CheckLosses({{0, kKindCircle, TCadDrop::NoRadius}}, dir.Path(u"sel.txt"), options, failure));
    EXPECT_NE(failure.message.find(row.says), std::string::npos) << failure.message;
  }
  cadtool::SetMessageLanguage(before);
}

// The frame's refusals name --force and --drop-unwritable only to a tool that has them.
TEST(ToolFrame, MessagesNameOnlyOptionsTheToolHas) {
  TempFolder dir;
  dir.WriteBytes(u"notsel.txt", "lg0\r\n 0 0 1 1\r\n");
  // The position in a loss counts from 0, and the message counts from 1: position 0 is told as
  // "entity 1".
  const std::vector<TCadDropped> lost = {{0, kKindCircle, TCadDrop::NoRadius}};
  for (const unsigned offered : {unsigned{cadtool::kAllFrameOptions}, unsigned{cadtool::kOutputOption}}) {
    // The expectations below compare a search result with this value, so one line demands the
    // option's name when it is offered and its absence when it is not.
    const bool all = offered == cadtool::kAllFrameOptions;
    SCOPED_TRACE(all ? "every frame option" : "-o only");
    CommonOptions options;
    options.offered = offered;
    cadtool::Failure failure;
    TCadData store;
    EXPECT_FALSE(cadtool::ReadSelection(dir.Path(u"notsel.txt"), options, store, failure));
    EXPECT_EQ(failure.message.find("--force") != std::string::npos, all) << failure.message;
    EXPECT_FALSE(cadtool::CheckLosses(lost, dir.Path(u"sel.txt"), options, failure));
    // The list of what would be lost is told in both rounds; only the advice on how to go on
    // depends on the mask.
    EXPECT_NE(failure.message.find("  circle: 1, radius 0 or less (entity 1)\n"), std::string::npos);
    EXPECT_EQ(failure.message.find("--drop-unwritable") != std::string::npos, all) << failure.message;
    // CheckLosses goes by the value of dropUnwritable, not by the mask: the losses pass in the
    // second round too, where the tool offers only -o.
    options.dropUnwritable = true;
    EXPECT_TRUE(cadtool::CheckLosses(lost, dir.Path(u"sel.txt"), options, failure));
  }
}

namespace {

// A selection as the host writes it, with a text, a curve and, in the
// second, a circle of no radius.
const std::string kSelection =
    "hq\r\nlg0\r\nly0\r\nlc2\r\nlt1\r\n#\r\n"
    "pl\r\n 0 0 10 0\r\n 10 0 10 10\r\n#\r\n"
    "ch 0 0 1 0 \"note\r\n"
    "ci 5 5 2\r\n";
// The polyline counts as two lines, then come the text and the circle of radius 2, so the circle
// of radius 0 is the fifth entity. The messages below name it as "entity 5". kSelection has to
// stay defined above this line, because namespace-scope objects are initialised in the order they
// are written.
const std::string kWithLoss = kSelection + "ci 1 1 0\r\n";

// text-to-layer, in process: every text to layer group 1, layer 2.
const cadtool::Tool kTextTool("text-to-layer", "1.0", "usage: text-to-layer [INPUT]\n");

// The attributes have to be changed before WriteInOrder, which sends the entities as they stand in
// the store. StopRequested is passed along so that an interrupt can end the walk early, and the
// walk's result goes back to the frame, which judges the losses by it.
TCadWalkResult MoveTexts(TCadData& store, std::string& summary) {
  ChangeAttributes(store, [](const TCadConstEntity& e) { return e.kind == kKindText; },
                   {.LGrp = 1, .Lay = 2});
  summary = "texts moved\n";
  return WriteInOrder(store, cadtool::StopRequested);
}

// The base class puts kSelection into the test's folder as JWC_TEMP.TXT before the test begins.
// Tests that need another selection overwrite that file first.
class ToolRunTest : public BatchFolderTest {
 protected:
  ToolRunTest() : BatchFolderTest(kSelection) {}
  BatchResult Run(std::vector<std::u16string> args) {
    BatchResult r;
    // StringOutput collects what the tool prints in r.out, apart from the messages in r.err, so a
    // test can check the two streams separately.
    cadtool::StringOutput out(r.out);
    r.code = kTextTool.Run(args, out, r.err, MoveTexts);
    return r;
  }
};

}  // namespace

TEST_F(ToolRunTest, WritesTheSelectionBackInPlaceAndSaysSo) {
  // The argument is the folder, not the file: the tool finds JWC_TEMP.TXT in it, and without -o it
  // writes back to the same place.
  const BatchResult r = Run({dir_.Path(u"")});
  ASSERT_EQ(r.code, cadtool::kExitOk) << r.err;
  // The report has a fixed order: the selection read, the summary from the work, then the file
  // written.
  EXPECT_EQ(r.out, "selection: " + cadtool::ToUtf8(dir_.Path(u"JWC_TEMP.TXT")) +
                       "\ntexts moved\nwritten to: " + cadtool::ToUtf8(dir_.Path(u"JWC_TEMP.TXT")) + "\n");
  // In the host's order, the curve as one polyline, the text on 1-2.
  EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"),
            EncodeLines({u"hd", u"lg0", u"ly0", u"lc2", u"lt1", u"pl", u"0 0 10 0", u"10 0 10 10", u"#",
                         u"lg1", u"ly2", u"cn1", u"cc0", u"cn\"$<ＭＳ ゴシック>", u"ch 0 0 1 0 \"note",
                         u"lg0", u"ly0", u"ci 5 5 2"}));
  // Saving must leave no temporary file beside the selection.
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

TEST_F(ToolRunTest, UsageHelpAndVersion) {
  struct Row {
    const char* name;
    std::vector<std::u16string> args;
    int code;
    std::string out, err;
  };
  // Help and version go to the output with exit code 0. A usage error goes to the messages with
  // code 2 and leaves the output empty.
  const Row rows[] = {
      {"Help", {u"--help"}, 0, "usage: text-to-layer [INPUT]\n", ""},
      {"Version", {u"--version"}, 0, "text-to-layer 1.0\n", ""},
      {"Unknown",
       {u"--lgrp", u"1"},
       2,
       "",
       "text-to-layer: unknown option '--lgrp'\nTry 'text-to-layer --help'.\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const BatchResult r = Run(row.args);
    EXPECT_EQ(r.code, row.code);
    EXPECT_EQ(r.out, row.out);
    EXPECT_EQ(r.err, row.err);
    EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"), kSelection);
  }
}

TEST_F(ToolRunTest, RefusesWhatCannotBeWrittenBackUnlessAsked) {
  // The selection now holds the circle of radius 0, which can be read but not written back.
  dir_.WriteBytes(u"JWC_TEMP.TXT", kWithLoss);
  BatchResult r = Run({dir_.Path(u"")});
  // The refusal comes before the save, so the file must still have its old bytes, with the circle
  // in it.
  EXPECT_EQ(r.code, cadtool::kExitFile);
  EXPECT_NE(r.err.find("1 entity cannot be written back"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("  circle: 1, radius 0 or less (entity 5)\n"), std::string::npos) << r.err;
  EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"), kWithLoss);

  // The same selection with leave to drop the circle, written to another file by -o. The loss is
  // now reported in the summary on the output instead of in the error messages.
  r = Run({u"--drop-unwritable", u"-o", dir_.Path(u"out.txt"), dir_.Path(u"")});
  ASSERT_EQ(r.code, cadtool::kExitOk) << r.err;
  EXPECT_NE(r.out.find("cannot be written back: 1 (the host CAD erases them from the drawing)\n"
                       "  circle: 1, radius 0 or less (entity 5)\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(dir_.ReadBytes(u"out.txt").find("ci 1 1 0"), std::string::npos);
}

TEST_F(ToolRunTest, LeavesASelectionOfNoEntityAsItIs) {
  // Only the header and a layer setting, with no entity after them.
  const std::string empty = "hq\r\nlg3\r\nly2\r\n#\r\n";
  dir_.WriteBytes(u"JWC_TEMP.TXT", empty);
  const BatchResult r = Run({dir_.Path(u"")});
  EXPECT_EQ(r.code, cadtool::kExitOk) << r.err;
  EXPECT_NE(r.out.find("the selection holds no entity; nothing written"), std::string::npos) << r.out;
  // Success without a save: the bytes have to be untouched, not rewritten in an equivalent form.
  EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"), empty);
}

// What the host erases, in the words every summary uses: a tool's and
// r318-batch's lines for block references and losses are the same.
TEST_F(ToolRunTest, TellsWhatTheHostErasesInTheBatchProgramsWords) {
  // The block reference follows the circle, so the circle keeps its place as entity 5, where the
  // search below ends.
  const std::string selection = kWithLoss + "BL 1 1 blk\r\n";
  // Cuts out the part both programs must share, from the block line up to but not including
  // "(entity 5)". It returns an empty string when either mark is missing. Two empty strings would
  // compare equal, so the tool's part is first compared with the literal text.
  const auto leftOut = [](const std::string& out) {
    const std::size_t from = out.find("block references:");
    const std::size_t to = out.find("(entity 5)\n");
    return from == std::string::npos || to == std::string::npos ? std::string() : out.substr(from, to - from);
  };
  dir_.WriteBytes(u"JWC_TEMP.TXT", selection);
  const BatchResult tool = Run({u"--drop-unwritable", dir_.Path(u"")});
  ASSERT_EQ(tool.code, cadtool::kExitOk) << tool.err;
  // The tool has just written its result over the selection, so the input is put back before the
  // batch program runs on it.
  dir_.WriteBytes(u"JWC_TEMP.TXT", selection);
  const BatchResult batch = Batch({u"--drop-unwritable", dir_.Path(u"")});
  ASSERT_EQ(batch.code, cadtool::kExitOk) << batch.err;
  EXPECT_EQ(
      leftOut(tool.out),
      "block references: 1 (not written; the host CAD erases them from the drawing unless its batch "
      "settings exclude blocks)\ncannot be written back: 1 (the host CAD erases them from the drawing)\n"
      "  circle: 1, radius 0 or less ")
      << tool.out;
  EXPECT_EQ(leftOut(tool.out), leftOut(batch.out)) << batch.out;
}

// Another program changes the selection while the work runs: the frame
// takes the file again just before the rename and does not replace it.
TEST_F(ToolRunTest, ASelectionChangedMeanwhileIsNotReplaced) {
  const std::u16string file = dir_.Path(u"JWC_TEMP.TXT");
  BatchResult r;
  cadtool::StringOutput out(r.out);
  // The work runs after the file has been read and before it is saved, so a write from inside it
  // stands for the other program. The added line makes the content differ from what was read.
  r.code = kTextTool.Run({dir_.Path(u"")}, out, r.err, [&](TCadData& store, std::string& summary) {
    dir_.WriteBytes(u"JWC_TEMP.TXT", kSelection + " 1 1 2 2\r\n");
    return MoveTexts(store, summary);
  });
  EXPECT_EQ(r.code, cadtool::kExitFile);
  EXPECT_NE(r.err.find("another program changed it while it was read"), std::string::npos) << r.err;
  // Even the line naming the selection is missing: a run that ends in a refused save prints
  // nothing to the output.
  EXPECT_EQ(r.out, "");
  // The other program's content has to survive, and the next line checks that the file prepared
  // for the rename is gone.
  EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"), kSelection + " 1 1 2 2\r\n");
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

namespace {

// A road of a tool's own that writes through the frame's steps and notes
// which the frame took, in order.
class NotingRoad final : public cadtool::Tool::Road {
 public:
  // Each overridden step adds its name here, so the finished string shows both which steps ran and
  // their order.
  std::string steps;
  bool prepared = true;

  // A step that returns false ends the run, and the text it leaves in failure.message is the
  // reason given to the user.
  bool Prepare(cadtool::Failure& failure) override {
    steps += "prepare ";
    if (!prepared) failure.message = "no settings";
    return prepared;
  }
  bool Read(std::u16string_view file, std::u16string_view target, TCadData& store,
            TempFileReport& report) override {
    steps += "read ";
    return Road::Read(file, target, store, report);
  }
  cadtool::Tool::Result Write(TCadData& store) override {
    steps += "write ";
    // A road of its own sends the hd line itself before the entities. Work passed as a function,
    // such as MoveTexts, does not, although its output begins with hd too.
    store.SendMem(u"hd");
    return WriteInOrder(store, cadtool::StopRequested);
  }
  bool Save(TCadData& store, std::u16string_view target) override {
    steps += "save ";
    return Road::Save(store, target);
  }
  // The result is null when the selection held no entity and Write was therefore not called, so a
  // road must test the pointer before using it.
  std::string Summary(const TCadData&, const cadtool::Tool::Result* result,
                      std::span<const TCadDropped>) override {
    steps += result != nullptr ? "summary" : "summary-of-nothing";
    return "told\n";
  }
};

}  // namespace

TEST_F(ToolRunTest, AToolsOwnRoadRunsInTheFramesOrder) {
  struct Row {
    const char* name;
    std::string selection;
    bool prepared;
    std::vector<std::u16string> args;
    std::string steps;
    int code;
  };
  const std::string empty = "hq\r\nlg3\r\nly2\r\n#\r\n";
  // The place where a run breaks off is what counts. A refused loss shows "write" but not "save",
  // because the losses are known only after the walk and are judged before the file is touched.
  // With --help not even the preparation runs.
  const Row rows[] = {
      {"Written", kSelection, true, {}, "prepare read write save summary", cadtool::kExitOk},
      {"NoEntity", empty, true, {}, "prepare read summary-of-nothing", cadtool::kExitOk},
      {"PreparationFails", kSelection, false, {}, "prepare ", cadtool::kExitFile},
      {"LossRefused", kWithLoss, true, {}, "prepare read write ", cadtool::kExitFile},
      {"Help", kSelection, true, {u"--help"}, "", cadtool::kExitOk},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    dir_.WriteBytes(u"JWC_TEMP.TXT", row.selection);
    NotingRoad road;
    road.prepared = row.prepared;
    std::vector<std::u16string> args = row.args;
    // The folder goes last, after any options of the row, as the INPUT of the line.
    args.push_back(dir_.Path(u""));
    BatchResult r;
    cadtool::StringOutput out(r.out);
    r.code = kTextTool.Run(args, out, r.err, road);
    EXPECT_EQ(r.code, row.code) << r.err;
    EXPECT_EQ(road.steps, row.steps);
    // The first output line names the selection, so the road's own summary starts after the first
    // line break; "told\n" is five characters long. Help is left out, since it takes no steps and
    // prints only the usage.
    if (row.code == cadtool::kExitOk && !row.steps.empty()) {
      EXPECT_EQ(r.out.substr(r.out.find('\n') + 1, 5), "told\n") << r.out;
    }
  }
}

// The work's contract: done, stopped or failed; the losses and the empty
// output judged on what it wrote.
struct ContractCase {
  const char* name;
  std::string selection;
  // Gets the store as read and a summary to fill, and answers with the walk's result, Failed or
  // Stopped.
  std::function<cadtool::Tool::Result(TCadData&, std::string&)> work;
  bool emptyIntended;
  int code;
  std::string err;                           // a part of the messages; empty: none
  std::vector<std::u16string_view> written;  // the output's lines; empty: the selection as it was
};

// GoogleTest calls this to show a parameter, so a failing case is reported by its name and not by
// the raw bytes of the struct.
void PrintTo(const ContractCase& c, std::ostream* os) { *os << c.name; }

// Leaves out the entities whose kind is kind.
auto WithoutKind(int32_t kind) {
  // The kind is captured by value, because the closure runs long after this call has returned. The
  // predicate tells WriteInOrder which entities to send: true keeps one, false leaves it out
  // without counting it as a loss.
  return [kind](TCadData& store, std::string&) -> cadtool::Tool::Result {
    return WriteInOrder(store, cadtool::StopRequested,
                        [kind](const TCadConstEntity& e) { return e.kind != kind; });
  };
}

// The table depends on kSelection and kWithLoss being initialised already, so it must stay below
// them. The cases show how exit codes come about: Failed with 3 exits with 3, Failed with 0 or
// with no code exits with kExitFile, and Stopped exits with 130 when no signal has set another
// status.
const ContractCase kContractCases[] = {
    {"Failed",
     kSelection,
     [](TCadData&, std::string&) { return cadtool::Tool::Failed("no frame found; nothing was written", 3); },
     false,
     3,
     "text-to-layer: no frame found; nothing was written\n",
     {}},
    {"FailedWithCodeZeroStillFails",
     kSelection,
     [](TCadData&, std::string&) { return cadtool::Tool::Failed("went wrong", 0); },
     false,
     cadtool::kExitFile,
     "text-to-layer: went wrong\n",
     {}},
    {"FailedAfterWriting",
     kSelection,
     [](TCadData& store, std::string&) -> cadtool::Tool::Result {
       // A complete output has been produced by now, yet the answer on the next line decides:
       // Failed after writing leaves the file as it was.
       WriteInOrder(store, cadtool::StopRequested);
       return cadtool::Tool::Failed("changed its mind");
     },
     false,
     cadtool::kExitFile,
     "changed its mind",
     {}},
    {"StoppedForItsOwnReason",
     kSelection,
     [](TCadData&, std::string&) { return cadtool::Tool::Stopped(); },
     false,
     130,
     "interrupted; nothing was written",
     {}},
    // SIGTERM while the walk writes: the walk stops, the run ends as the signal says.
    {"StoppedByATerminateSignal",
     kSelection,
     [](TCadData& store, std::string&) -> cadtool::Tool::Result {
       // 143 is 128 plus 15, the usual exit status for SIGTERM. It is set before the walk starts,
       // so StopRequested already answers yes when the walk asks.
       SetInterruptStatus(143);
       return WriteInOrder(store, cadtool::StopRequested);
     },
     false,
     143,
     "interrupted; nothing was written",
     {}},
    {"NoEntityWrittenIsRefused",
     kSelection,
     [](TCadData&, std::string&) { return cadtool::Tool::Result{}; },
     false,
     cadtool::kExitFile,
     "the output holds no entity, and the host CAD would erase the whole selection",
     {}},
    {"EverythingLeftOutIsRefused",
     kSelection,
     [](TCadData& store, std::string&) -> cadtool::Tool::Result {
       // Refusing every entity leaves an output with a header and no entity, which is not saved
       // unless the tool has declared that it means it.
       return WriteInOrder(store, cadtool::StopRequested, [](const TCadConstEntity&) { return false; });
     },
     false,
     cadtool::kExitFile,
     "the output holds no entity",
     {}},
    {"EverythingLeftOutWhenMeant",
     kSelection,
     [](TCadData& store, std::string&) -> cadtool::Tool::Result {
       // The same work as in the case above; only emptyResultIntended differs, and the header
       // lines alone are then written.
       return WriteInOrder(store, cadtool::StopRequested, [](const TCadConstEntity&) { return false; });
     },
     true,
     cadtool::kExitOk,
     "",
     {u"hd", u"lg0", u"ly0"}},
    // The circle of no radius is the work's to leave out: no loss then.
    {"UnwritableLeftOutIsNoLoss",
     kWithLoss,
     WithoutKind(kKindCircle),
     false,
     cadtool::kExitOk,
     "",
     {u"hd", u"lg0", u"ly0", u"lc2", u"lt1", u"pl", u"0 0 10 0", u"10 0 10 10", u"#", u"cn1", u"cc0",
      u"cn\"$<ＭＳ ゴシック>", u"ch 0 0 1 0 \"note"}},
    {"UnwritableWrittenIsALoss",
     kWithLoss,
     WithoutKind(kKindText),
     false,
     cadtool::kExitFile,
     "1 entity cannot be written back",
     {}},
};

class ToolContract : public BatchFolderTest, public testing::WithParamInterface<ContractCase> {
 protected:
  // GetParam is a static member, so it can be called here although the WithParamInterface base is
  // constructed only after BatchFolderTest.
  ToolContract() : BatchFolderTest(GetParam().selection) {}
};

TEST_P(ToolContract, NothingIsWrittenUnlessTheWorkIsDoneAndItsOutputWhole) {
  const ContractCase& c = GetParam();
  cadtool::Tool tool("text-to-layer", "1.0", "usage\n");
  // The flag belongs to the tool and not to a run, so each case builds its own tool instead of
  // using the shared constant one.
  tool.emptyResultIntended = c.emptyIntended;
  BatchResult r;
  cadtool::StringOutput out(r.out);
  r.code = tool.Run({dir_.Path(u"")}, out, r.err, c.work);
  EXPECT_EQ(r.code, c.code) << r.err;
  // A case without an expected message demands complete silence, not merely the absence of a
  // certain text.
  if (c.err.empty()) {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  // An empty list means the run was refused: the file keeps its bytes and the output says nothing,
  // not even a summary the work may have filled.
  if (c.written.empty()) {
    EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"), c.selection);
    EXPECT_EQ(r.out, "");
  } else {
    EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"), EncodeLines(c.written));
    EXPECT_NE(r.out.find("written to:"), std::string::npos) << r.out;
  }
  // Holds for both outcomes: neither a save nor a refusal leaves a second file behind.
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Works, ToolContract, testing::ValuesIn(kContractCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolRunTest, AnInterruptLeavesTheSelectionAsItWas) {
  // 130 is 128 plus 2, the usual exit status for SIGINT. The status is set before the run begins,
  // and the run has to end with that same number as its exit code.
  SetInterruptStatus(130);
  const BatchResult r = Run({dir_.Path(u"")});
  EXPECT_EQ(r.code, 130);
  EXPECT_NE(r.err.find("interrupted; nothing was written"), std::string::npos) << r.err;
  EXPECT_EQ(dir_.ReadBytes(u"JWC_TEMP.TXT"), kSelection);
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
}
