// The conversion pass on loaded stores: colour and line-type classes, the
// text, point and solid colour rules, which attributes go out per kind, curve
// grouping, the progress texts and the Escape stop.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "TempFolder.h"
#include "StoreFixture.h"
#include "conversion/Conversion.h"
#include "exchange/CadExchange.h"
#include "platform/KeyState.h"
#include "platform/TextFile.h"

namespace {

using Lines = std::vector<std::u16string>;

// Distinct choices, so that a wrong list shows as a wrong code. Colour list
// 5 and line-type list 6 choose the host's current value (0 and no selection).
SxfMapping TestMapping() {
  SxfMapping m;
  // Read by position: SXF colour 100 + n takes cl[n], so 103 gives cl[3] = 5 and 116 gives cl[16]
  // = 9. The last entry, cl[17] = 7, serves the user colours, such as 10, 100, 117 and 130 on a
  // line. Changing an entry changes the expected codes in the class, kind and curve tables below.
  m.cl = {0, 2, 8, 5, 6, 0, 5, 1, 2, 5, 4, 4, 3, 6, 5, 2, 9, 7};
  // Line type 30 + n takes tp[n], and tp[16] serves the user types such as 20, 30 and 46. The
  // entries are choices, not codes: tp[3] = 2 goes out as lt2, but tp[11] = 10 goes out as lt11,
  // tp[15] = 12 as lt13 and tp[16] = 17 as lt18.
  m.tp = {0, 1, 4, 2, 5, 7, -1, 2, 6, 8, 6, 10, 8, 8, 8, 12, 17};
  return m;
}

// Holds Escape down for the given calls of EscPressed (0-based), up otherwise.
class EscapeScript {
 public:
  // The installed source captures this, so the object must stay where it was built until its
  // destructor has put the former source back. Installing a source hands back the one before it,
  // which is kept for that purpose.
  explicit EscapeScript(std::function<bool(int call)> down)
      : previous_(SetEscapeSource([this, down] { return down(calls_++); })) {}
  ~EscapeScript() { SetEscapeSource(previous_); }
  // How often the pass has asked so far; the post-increment gives the first question number 0, so
  // after three questions this is 3.
  int Calls() const { return calls_; }

 private:
  // Declared ahead of previous_ so that it is already 0 when the initialiser of previous_ installs
  // the source that counts with it.
  int calls_ = 0;
  std::function<bool()> previous_;
};

// The outcome of one pass, seen from three sides: the file it left, the result it returned and the
// texts it showed on the way.
struct PassRun {
  Lines lines;  // the saved file, line by line
  // The same file undecoded, for tests where the encoding mark or an untouched target matters.
  std::string bytes;
  ConversionResult result;
  Lines progress;
};

// What the host left in the file before the conversion: its "nothing done".
constexpr std::string_view kHostFile = "hq\r\n";

// Runs the pass against a target that already holds kHostFile. A pass that saves nothing therefore
// leaves known bytes behind, which the stop tests compare, while a saved pass must replace them.
PassRun Convert(TCadData& store, const SxfMapping& mapping = TestMapping()) {
  TempFile out(kHostFile, ".out");
  store.S_Init();
  PassRun run;
  // The callback receives a view, so the text is copied into the run's own strings before the call
  // returns.
  run.result = RunConversionPass(store, mapping, out.Path16(),
                                 [&run](std::u16string_view t) { run.progress.emplace_back(t); });
  run.bytes = ScopedTempFolder::ReadFileBytes(out.Path());
  TextEncoding encoding;
  // EXPECT rather than ASSERT, because the fatal form needs a function returning void; after a
  // failed load the caller still gets the bytes and the result.
  EXPECT_TRUE(LoadTextFile(out.Path16(), run.lines, encoding));
  return run;
}

Lines Concat(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Widens char by char, so the input must be ASCII: a multi-byte character would come out as
// several wrong units. Japanese texts are therefore written as u"" literals in the tables.
std::u16string U(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The lines as LoadStore takes them.
std::vector<std::u16string_view> Views(const Lines& lines) { return {lines.begin(), lines.end()}; }

// ---- colour and line-type classes of a line

struct ClassCase {
  // Also becomes the test's name through the generator below, so it must be unique and made of
  // letters and digits.
  const char* name;
  int col, ltp;
  const char* lc;  // expected records
  const char* lt;
};

// Covers both sides of the class borders. Colours 101 to 116 go through the mapping while 100 and
// 117 are user colours; line types 31 to 45 go through it while 30 and 46 are user types, and 19
// is still kept where 20 is not.
const ClassCase kClassCases[] = {
    {"NormalCodesKept", 5, 2, "lc5", "lt2"},
    {"ColourZeroKept", 0, 1, "lc0", "lt1"},
    {"NegativeColourKept", -3, 1, "lc-3", "lt1"},
    {"SxfColourNo1", 101, 1, "lc2", "lt1"},
    {"SxfColourNo3", 103, 1, "lc5", "lt1"},
    {"SxfColourNo16", 116, 1, "lc9", "lt1"},
    {"SxfColourOnPositionZeroGivesCurrent", 105, 1, "lc4", "lt1"},
    {"Colour10IsUserOnLines", 10, 1, "lc7", "lt1"},
    {"Colour100IsUser", 100, 1, "lc7", "lt1"},
    {"Colour117IsUser", 117, 1, "lc7", "lt1"},
    {"Colour130IsUser", 130, 1, "lc7", "lt1"},
    {"RandomLineKept", 1, 13, "lc1", "lt13"},
    {"LineType19Kept", 1, 19, "lc1", "lt19"},
    {"LineType20IsUser", 1, 20, "lc1", "lt18"},
    {"LineType25IsUser", 1, 25, "lc1", "lt18"},
    {"LineType30IsUser", 1, 30, "lc1", "lt18"},
    {"SxfLineTypeNo1", 1, 31, "lc1", "lt1"},
    {"SxfLineTypeNo3", 1, 33, "lc1", "lt2"},
    {"SxfLineTypeWithoutSelectionGivesCurrent", 1, 36, "lc1", "lt3"},
    {"SxfLineTypeToRandomLine", 1, 41, "lc1", "lt11"},
    {"SxfLineTypeNo15", 1, 45, "lc1", "lt13"},
    {"LineType46IsUser", 1, 46, "lc1", "lt18"},
};

class ConversionClassTest : public ::testing::TestWithParam<ClassCase> {};

TEST_P(ConversionClassTest, LineGetsMappedColourAndLineType) {
  const ClassCase& c = GetParam();
  const std::u16string lc = u"lc" + U(std::to_string(c.col));
  const std::u16string lt = u"lt" + U(std::to_string(c.ltp));
  // The first lc and lt are the host's current values, the second pair belongs to the line. They
  // differ so that a "current" choice can be told apart: colour 105 finds cl[5] = 0 and gives lc4,
  // line type 36 finds tp[6] = -1 and gives lt3.
  auto store = LoadStore({u"lg0", u"ly0", u"lc4", u"lt3", lc, lt, u"0 0 1 0"});
  const PassRun run = Convert(*store);
  // The line lies on the host's current layer, so no closing lg and ly records follow it.
  EXPECT_EQ(run.lines, (Lines{u"hd", u"lg0", u"ly0", U(c.lc), U(c.lt), u"0 0 1 0"}));
}

INSTANTIATE_TEST_SUITE_P(Classes, ConversionClassTest, ::testing::ValuesIn(kClassCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- one entity per kind: which records go out, and the colour rules

struct KindCase {
  const char* name;
  // May hold more than one entity, as the block reference case does, or attribute records placed
  // between the parts of a dimension.
  std::vector<std::u16string> records;  // after the common header
  Lines expected;                       // after "hd", "lg1", "ly2"
};

// The header gives the host's current attributes, a width record (so widths
// go out) and text style 3 in SXF colour No. 3, style 4 in colour 6.
const Lines kKindHeader = {
    u"hcc 1 2 103 6 5 6 7 8 9 1", u"lg0", u"ly0", u"lc1", u"lt1", u"lw1", u"lg1", u"ly2", u"lw4"};

// Width goes with lines, circles, arcs, marks, dimensions, two-point solids and se solids, but not
// with plain points, texts or the other solids. A mapped text colour turns the style into cn0: cn3
// has colour 103, which becomes cl[3] = 5, giving "cn0 3 3 0 5", and cc falls to 0. On solids lc10
// keeps its RGB value, whereas colour 10 on a line is a user colour.
const KindCase kKindCases[] = {
    {"LineCarriesColourTypeWidth",
     {u"lc103", u"lt33", u"z1", u" -5000 0 5000 0"},
     {u"lc5", u"lt2", u"lw4", u"z1", u"-5000 0 5000 0"}},
    {"Circle", {u"lc7", u"lt2", u"ci 0 0 100"}, {u"lc7", u"lt2", u"lw4", u"ci 0 0 100"}},
    {"Arc", {u"lc116", u"lt45", u"ci 0 0 50 0 90 1 0"}, {u"lc9", u"lt13", u"lw4", u"ci 0 0 50 0 90 1 0"}},
    {"PointNormalColourNoWidth", {u"pn5", u"pt 1 2"}, {u"pn5", u"pt 1 2"}},
    {"PointSxfColour", {u"pn102", u"pt 1 2"}, {u"pn8", u"pt 1 2"}},
    {"PointUserColour", {u"pn200", u"pt 1 2"}, {u"pn7", u"pt 1 2"}},
    {"MarkCarriesWidth", {u"pn103", u"pt 2 2 1.5 45 3"}, {u"pn5", u"lw4", u"pt 2 2 1.5 45 3"}},
    {"TextNormalColourKeepsStyle",
     {u"cn4", u"cc2", u"ch 0 0 1 0 \"図面 タイトル"},
     {u"cn4", u"cc2", u"cn\"$<ＭＳ ゴシック>", u"ch 0 0 1 0 \"図面 タイトル"}},
    {"TextSxfColourGivesFreeStyle",
     {u"cn3", u"cs 0 10 1 0 \"注記"},
     {u"cn0 3 3 0 5", u"cc0", u"cn\"$<ＭＳ ゴシック>", u"cs 0 10 1 0 \"注記"}},
    {"TextUserColourGivesFreeStyle",
     {u"cn0 2.5 2.5 0.5 130", u"cn\"$<ＭＳ 明朝>", u"cv 5 5 0 1 \"ＳＸＦ"},
     {u"cn0 2.5 2.5 0.5 7", u"cc0", u"cn\"$<ＭＳ 明朝>", u"cv 5 5 0 1 \"ＳＸＦ"}},
    {"DimensionLineAndTextColours",
     {u"lc104", u"lt35", u"cn0 2.5 2.5 0 102", u"msg", u"0 0 100 0", u"cs 40 2 20 0 \"100"},
     {u"lc6", u"lt7", u"lw4", u"cn0 2.5 2.5 0 8", u"cc0", u"cn\"$<ＭＳ ゴシック>", u"msg", u"0 0 100 0",
      u"cs 40 2 20 0 \"100"}},
    {"DimensionKeepsBitsGivenBeforeItsGroup",
     {u"lc104", u"lt35", u"cn0 2.5 2.5 0 102", u"z1", u"msg", u"0 0 100 0", u"cs 40 2 20 0 \"100"},
     {u"lc6", u"lt7", u"lw4", u"cn0 2.5 2.5 0 8", u"cc0", u"cn\"$<ＭＳ ゴシック>", u"z1", u"msg",
      u"0 0 100 0", u"cs 40 2 20 0 \"100"}},
    {"DimensionKeepsBitsGivenBeforeItsText",
     {u"lc104", u"lt35", u"cn0 2.5 2.5 0 102", u"msg", u"0 0 100 0", u"z3", u"cs 40 2 20 0 \"100"},
     {u"lc6", u"lt7", u"lw4", u"cn0 2.5 2.5 0 8", u"cc0", u"cn\"$<ＭＳ ゴシック>", u"z3", u"msg",
      u"0 0 100 0", u"cs 40 2 20 0 \"100"}},
    {"BlockReferenceWritesNothing",
     {u"lc103", u"BL 10 10 部品A", u"lc5", u"ci 0 0 1"},
     {u"lc5", u"lt1", u"lw4", u"ci 0 0 1"}},
    {"Solid2OwnRgbWithWidth", {u"lc10 255", u"sl 0 0 10 0"}, {u"lc10 255", u"lw4", u"sl 0 0 10 0"}},
    {"Solid2SxfColour", {u"lc102", u"sl 0 0 10 0"}, {u"lc8", u"lw4", u"sl 0 0 10 0"}},
    {"Solid3NoWidth", {u"lc10 65535", u"sl 0 0 10 0 10 10"}, {u"lc10 65535", u"sl 0 0 10 0 10 10"}},
    {"Solid4NoWidth", {u"lc103", u"sl 0 0 10 0 10 10 0 10"}, {u"lc5", u"sl 0 0 10 0 10 10 0 10"}},
    {"SolidCNoWidth", {u"lc5", u"sc 0 0 5 1 0 0 360 0"}, {u"lc5", u"sc 0 0 5 1 0 0 360 0"}},
    {"SolidDCarriesWidth",
     {u"lc10 16711680", u"se 0 0 5 1 0 0 360 100"},
     {u"lc10 16711680", u"lw4", u"se 0 0 5 1 0 0 360 100"}},
    {"SolidONoWidth", {u"lc130", u"so 0 0 5 1 0 0 360 2"}, {u"lc7", u"so 0 0 5 1 0 0 360 2"}},
    {"SolidGNoWidth", {u"lc101", u"z5", u"sg 0 0 5 1 0 0 360 2"}, {u"lc2", u"z5", u"sg 0 0 5 1 0 0 360 2"}},
};

class ConversionKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(ConversionKindTest, EntityRecordsAndAttributes) {
  const KindCase& c = GetParam();
  Lines input = kKindHeader;
  input.insert(input.end(), c.records.begin(), c.records.end());
  // The views point into input, which therefore has to outlive this call.
  auto store = LoadStore(Views(input));
  const PassRun run = Convert(*store);
  // The entity is on layer group 1, layer 2; the host's current ones are 0.
  EXPECT_EQ(run.lines, Concat({{u"hd", u"lg1", u"ly2"}, c.expected, {u"lg0", u"ly0"}}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ConversionKindTest, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- curve grouping, on lines whose curve numbers the test sets

struct CurveCase {
  const char* name;
  Lines records;              // after "lg0", "ly0", "lc1", "lt1"
  // One number for each line entity, other kinds not counted: the circle case has four records but
  // three numbers.
  std::vector<int> curveNos;  // CrvNo of the lines in store order
  Lines expected;             // after "hd", "lg0", "ly0", "lc1", "lt1"
};

// Neighbouring lines with the same positive number share one pl ... # pair; 0 and negative numbers
// give bare lines. Numbers 5, 5, 6 thus give two pairs, and a circle between lines numbered 5
// closes the first pair and opens another. Zero-length lines are left out, yet their pair stays.
const CurveCase kCurveCases[] = {
    {"ThreeLinesOneCurve",
     {u"0 0 1 0", u"1 0 1 1", u"1 1 0 1"},
     {5, 5, 5},
     {u"pl", u"0 0 1 0", u"1 0 1 1", u"1 1 0 1", u"#"}},
    {"TwoCurvesSideBySide",
     {u"0 0 1 0", u"1 0 1 1", u"1 1 0 1"},
     {5, 5, 6},
     {u"pl", u"0 0 1 0", u"1 0 1 1", u"#", u"pl", u"1 1 0 1", u"#"}},
    {"SingleLineCurve", {u"0 0 1 0"}, {7}, {u"pl", u"0 0 1 0", u"#"}},
    {"CurveInterruptedByCircle",
     {u"0 0 1 0", u"1 0 1 1", u"ci 0 0 5", u"1 1 0 1"},
     {5, 5, 5},
     {u"pl", u"0 0 1 0", u"1 0 1 1", u"#", u"ci 0 0 5", u"pl", u"1 1 0 1", u"#"}},
    {"LinesOutsideCurvesStandAlone",
     {u"0 0 1 0", u"1 0 1 1", u"1 1 0 1"},
     {0, 3, 0},
     {u"0 0 1 0", u"pl", u"1 0 1 1", u"#", u"1 1 0 1"}},
    {"NegativeCurveNumberStandsAlone", {u"0 0 1 0", u"1 0 1 1"}, {-2, -2}, {u"0 0 1 0", u"1 0 1 1"}},
    // The host ends a curve at any attribute record: the pass splits it there.
    {"AttributeChangeSplitsCurve",
     {u"0 0 1 0", u"lc103", u"1 0 1 1"},
     {4, 4},
     {u"pl", u"0 0 1 0", u"#", u"lc5", u"pl", u"1 0 1 1", u"#"}},
    {"ZeroLengthLinesKeepTheBrackets", {u"0 0 0 0", u"1 1 1 1"}, {2, 2}, {u"pl", u"#"}},
};

class ConversionCurveTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(ConversionCurveTest, CurvesBecomePolylines) {
  const CurveCase& c = GetParam();
  Lines input = {u"lg0", u"ly0", u"lc1", u"lt1"};
  input.insert(input.end(), c.records.begin(), c.records.end());
  auto store = LoadStore(Views(input));
  // Fatal on purpose: the loop below indexes EntLine by the size of curveNos, so a table row with
  // too many numbers would write past the loaded lines.
  ASSERT_EQ(store->EntLineN, static_cast<int32_t>(c.curveNos.size()));
  for (std::size_t i = 0; i < c.curveNos.size(); ++i) {
    // Set after loading, so a case can use numbers without pl records in its input, including 0
    // and negative ones.
    store->EntLine[static_cast<int32_t>(i)].CrvNo = c.curveNos[i];
  }
  const PassRun run = Convert(*store);
  EXPECT_EQ(run.lines, Concat({{u"hd", u"lg0", u"ly0", u"lc1", u"lt1"}, c.expected}));
}

INSTANTIATE_TEST_SUITE_P(Curves, ConversionCurveTest, ::testing::ValuesIn(kCurveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Here the numbers come from the reader. The two curves touch in the input, so they must receive
// different numbers or the pass would join them into one pair, and the last line must be left
// without one.
TEST(ConversionCurve, CurveFromTheReaderRoundTrips) {
  auto store = LoadStore({u"lg0", u"ly0", u"lc1", u"lt1", u"pl", u"0 0 1 0", u"1 0 1 1", u"#", u"pl",
                          u"5 5 6 6", u"#", u"0 0 2 2"});
  const PassRun run = Convert(*store);
  EXPECT_EQ(run.lines, (Lines{u"hd", u"lg0", u"ly0", u"lc1", u"lt1", u"pl", u"0 0 1 0", u"1 0 1 1", u"#",
                              u"pl", u"5 5 6 6", u"#", u"0 0 2 2"}));
}

// ---- empty stores, progress and the Escape stop

TEST(ConversionPass, SelectionStates) {
  TempFolder folder;
  const std::filesystem::path dir = folder.Root();
  std::filesystem::create_directories(dir / "folder");
  folder.WriteBytes(u"read.txt", "lg0\r\n0 0 1 1\r\n");
  folder.WriteBytes(u"empty.txt", "");
  folder.WriteBytes(u"header.txt", "hq\r\nhk 0\r\nlg0\r\nly3\r\n#\r\n");
  struct Row {
    const char* name;
    std::filesystem::path path;
    SelectionState state;
    int32_t entities;
  };
  // /proc/self/mem stands for a file that opens but whose first read fails, since nothing is
  // mapped at address 0 on Linux. That separates Unreadable from Absent, where there is no file to
  // open.
  const Row rows[] = {
      {"Read", dir / "read.txt", SelectionState::Read, 1},
      {"EmptyFileHoldsNothing", dir / "empty.txt", SelectionState::Empty, 0},
      {"HeaderOnlyHoldsNothing", dir / "header.txt", SelectionState::Empty, 0},
      {"NoFile", dir / "none.txt", SelectionState::Absent, 0},
      {"FolderIsNoFile", dir / "folder", SelectionState::Absent, 0},
#ifndef _WIN32
      {"ReadingFails", "/proc/self/mem", SelectionState::Unreadable, 0},
#endif
  };
  for (const Row& row : rows) {
    // A fresh store for each row, so entities from the first row cannot show up in the counts of
    // the later ones.
    TCadData store;
    EXPECT_EQ(LoadSelection(store, row.path.u16string()), row.state) << row.name;
    EXPECT_EQ(store.EntN, row.entities) << row.name;
  }
}

TEST(ConversionPass, MissingSelectionGivesHdAndHostLayers) {
  TCadData store;
  LoadSelection(store, u"/nonexistent-r318-folder/JWC_TEMP.TXT");
  EXPECT_EQ(store.EntN, 0);
  TempFile out("", ".out");
  // The pass must accept a null progress callback, and a store without entities still counts as
  // saved.
  const ConversionResult result = RunConversionPass(store, TestMapping(), out.Path16(), nullptr);
  EXPECT_TRUE(result.saved);
  EXPECT_EQ(ScopedTempFolder::ReadFileBytes(out.Path()), "hd\r\nlg0\r\nly0\r\n");
}

TEST(ConversionPass, SelectionWithoutEntitiesShowsOnlyTheFinalText) {
  auto store = LoadStore({u"hq", u"lg3", u"lyb", u"lc2", u"lt1", u"#"});
  const PassRun run = Convert(*store);
  // The host's layer digit is hexadecimal and goes out in upper case, so lyb comes back as lyB.
  // Colour and line type are not written, as no entity needs them.
  EXPECT_EQ(run.lines, (Lines{u"hd", u"lg3", u"lyB"}));
  EXPECT_EQ(run.progress, (Lines{u"ファイル生成中です"}));
  EXPECT_FALSE(run.result.stopped);
}

// 250 points: progress at entities 1, 101 and 201.
std::unique_ptr<TCadData> PointStore(int n, std::u16string_view layer = u"ly0") {
  // The layer under test comes after ly0, so ly0 remains the host's current layer while the points
  // lie on the given one.
  Lines lines = {u"lg0", u"ly0", u"lc1", u"lt1", std::u16string(layer)};
  for (int i = 0; i < n; ++i) lines.push_back(U("pt " + std::to_string(i) + " 0"));
  return LoadStore(Views(lines));
}

TEST(ConversionPass, ProgressEveryHundredEntities) {
  auto store = PointStore(250);
  EscapeScript escape([](int) { return false; });
  const PassRun run = Convert(*store);
  EXPECT_EQ(run.progress, (Lines{u"処理中(ESC:中断)：1／250", u"処理中(ESC:中断)：101／250",
                                 u"処理中(ESC:中断)：201／250", u"ファイル生成中です"}));
  // One question per progress text about entities; the final text comes without one.
  EXPECT_EQ(escape.Calls(), 3);
  EXPECT_EQ(run.result.entitiesWalked, 250);
  // Four records stand ahead of the points: hd, layer group, layer and point colour. The points
  // share these attributes, so nothing is repeated between them.
  ASSERT_EQ(run.lines.size(), 4u + 250u);
  EXPECT_EQ(run.lines.back(), u"pt 249 0");
}

// Question k comes at entity 100 * k + 1, before that entity is handled, so stopAtCall = 2 goes
// with walked = 200 and three progress texts. The final text is expected even after a stop.
struct StopCase {
  const char* name;
  int stopAtCall;             // EscPressed call that sees the key down
  std::u16string_view layer;  // layer record of the entities
  int walked;
  Lines progress;
};

// Wherever the walk stops, the host's file stays as it was: the host reads
// back its own "nothing done", not a part of the selection or a moved layer.
const StopCase kStopCases[] = {
    {"DownAtFirstEntity", 0, u"ly0", 0, {u"処理中(ESC:中断)：1／250", u"ファイル生成中です"}},
    {"DownAtEntity101",
     1,
     u"ly0",
     100,
     {u"処理中(ESC:中断)：1／250", u"処理中(ESC:中断)：101／250", u"ファイル生成中です"}},
    {"DownAtEntity201OtherLayer",
     2,
     u"ly5",
     200,
     {u"処理中(ESC:中断)：1／250", u"処理中(ESC:中断)：101／250", u"処理中(ESC:中断)：201／250",
      u"ファイル生成中です"}},
};

class ConversionStopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(ConversionStopTest, EscapeLeavesTheFileAsItWas) {
  const StopCase& c = GetParam();
  auto store = PointStore(250, c.layer);
  // The key is down for a single question, so the pass has to act on that one answer; asking again
  // later would see it up.
  EscapeScript escape([&c](int call) { return call == c.stopAtCall; });
  const PassRun run = Convert(*store);
  EXPECT_TRUE(run.result.stopped);
  EXPECT_FALSE(run.result.saved);
  EXPECT_EQ(run.result.entitiesWalked, c.walked);
  EXPECT_EQ(run.progress, c.progress);
  EXPECT_EQ(run.bytes, kHostFile);
}

INSTANTIATE_TEST_SUITE_P(Stops, ConversionStopTest, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The 150 chained lines form one curve, and question 1 comes at entity 101, when its pl is open
// and its # not yet due. Unchanged host bytes show that no half-written curve reached the target.
TEST(ConversionPass, EscapeInsideAnOpenCurveLeavesNoBracket) {
  std::string bytes = "lg0\r\nly1\r\nlc1\r\nlt1\r\npl\r\n";
  for (int i = 0; i < 150; ++i) bytes += std::to_string(i) + " 0 " + std::to_string(i + 1) + " 0\r\n";
  bytes += "#\r\n";
  auto store = LoadStoreBytes(bytes);
  EscapeScript escape([](int call) { return call == 1; });
  const PassRun run = Convert(*store);
  EXPECT_TRUE(run.result.stopped);
  EXPECT_EQ(run.bytes, kHostFile);
}

TEST(ConversionPass, UnknownKindIsSkipped) {
  auto store = LoadStore({u"lg0", u"ly0", u"lc1", u"lt1", u"0 0 1 0", u"0 0 2 0"});
  // Overwrites the kind of the first entity in the index with one the pass does not know. The
  // second line must still come out, with its attribute records intact.
  store->EntNo[0].yn = 0;
  const PassRun run = Convert(*store);
  EXPECT_EQ(run.lines, (Lines{u"hd", u"lg0", u"ly0", u"lc1", u"lt1", u"0 0 2 0"}));
}

TEST(ConversionPass, Utf8SelectionComesBackAsUtf8) {
  auto store =
      LoadStore({u"lg0", u"ly0", u"lc1", u"lt1", u"cn1", u"ch 0 0 1 0 \"図"}, FixtureEncoding::Utf8Bom);
  const PassRun run = Convert(*store);
  // Seven bytes are the three of the UTF-8 mark and the four of "hd\r\n". The escape \xBF ends
  // before the h because h is no hexadecimal digit; a letter from a to f there would be swallowed
  // into it.
  EXPECT_EQ(run.bytes.substr(0, 7), "\xEF\xBB\xBFhd\r\n");
}

}  // namespace
