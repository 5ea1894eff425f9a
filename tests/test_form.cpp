// The main window driven headless: its component table, the lists and their
// positions, the settings file in every shape, OK / Cancel / Escape / title
// bar, the reset button, and the selection converted on OK only.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "app/FormLayout.h"
#include "app/SingleInstance.h"
#include "app/Unit1.h"
#include "common/MyFunc.h"
#include "platform/CodePage.h"
#include "platform/KeyState.h"
#include "platform/ui/headless/HeadlessToolkit.h"

namespace fs = std::filesystem;

namespace {

using namespace dialog_fixture;

// ---- the component table

TEST(FormLayout, WindowSettings) {
  // Pins the form's own values; the components in the tests below are checked against this client
  // size and inherit this font height and colour.
  const ui::FormDesc& desc = form_layout::MainForm();
  EXPECT_EQ(desc.caption, u"r318－SXF→通常・線色線種変更");
  EXPECT_EQ(desc.clientWidth, 836);
  EXPECT_EQ(desc.clientHeight, 475);
  EXPECT_EQ(desc.fontFace, u"Tahoma");
  EXPECT_EQ(desc.fontHeight, 13);
  EXPECT_EQ(desc.colour, ui::Rgb(192, 220, 192));
}

// One expected row. An empty parent means the component sits directly on the form, rect is
// relative to the parent, and a tabOrder of -1 marks a component outside the tab order.
struct FixedRow {
  std::u16string_view name;
  ui::Kind kind;
  std::u16string_view parent;
  ui::Rect rect;
  std::u16string_view caption;
  int tabOrder;
  int fontHeight;  // effective
  ui::ButtonRole role;
};

TEST(FormLayout, FixedComponents) {
  using K = ui::Kind;
  using R = ui::ButtonRole;
  // The two top panels share the client height without a gap: Panel1 covers 0 to 434, and Panel2
  // starts at 434 and is 41 high, which ends at 475. Moving one edge means moving the other.
  // Panel1's children expect font height 12 while Panel2 and its buttons expect the form's 13.
  const FixedRow rows[] = {
      {u"Panel2", K::Panel, u"", {0, 434, 836, 41}, u"", 1, 13, R::None},
      {u"Button1", K::Button, u"Panel2", {4, 4, 85, 35}, u"ＯＫ (&Y)", 0, 13, R::Default},
      {u"Button2", K::Button, u"Panel2", {100, 4, 130, 35}, u"キャンセル (&N)", 1, 13, R::Cancel},
      {u"Button3", K::Button, u"Panel2", {320, 4, 121, 35}, u"設定初期化 (&I)", 2, 13, R::None},
      {u"Button4", K::Button, u"Panel2", {452, 4, 121, 35}, u"プレビュー (&P)", 3, 13, R::None},
      {u"Panel1", K::Panel, u"", {0, 0, 836, 434}, u"", 0, 12, R::None},
      {u"LabelM", K::Label, u"Panel1", {1, 376, 834, 56}, u"", -1, 12, R::None},
      {u"GroupBox2", K::GroupBox, u"Panel1", {395, 8, 433, 365}, u"線種変更指定(&T)", 0, 12, R::None},
      {u"GroupBox1", K::GroupBox, u"Panel1", {8, 8, 379, 365}, u"線色変更指定(&C)", 1, 12, R::None},
  };
  const ui::FormDesc& desc = form_layout::MainForm();
  for (const FixedRow& row : rows) {
    SCOPED_TRACE(Utf16ToUtf8(row.name));
    const ui::ComponentDesc* c = ui::FindDesc(desc, row.name);
    // A missing component ends the whole test here, because the lines below dereference the
    // pointer.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, row.kind);
    EXPECT_EQ(c->parent, row.parent);
    EXPECT_EQ(c->rect, row.rect);
    EXPECT_EQ(c->caption, row.caption);
    EXPECT_EQ(c->tabOrder, row.tabOrder);
    // The resolved height is compared, not the stored field, so a component that inherits its font
    // passes as long as the result is right.
    EXPECT_EQ(ui::EffectiveFontHeight(desc, *c), row.fontHeight);
    EXPECT_EQ(c->role, row.role);
  }
  EXPECT_EQ(ui::FindDesc(desc, u"LabelM")->align, ui::TextAlign::Center);
}

// Rows of both groups follow one rule: n-th row 20 pixels below the one before.
TEST(FormLayout, GroupRows) {
  const ui::FormDesc& desc = form_layout::MainForm();
  struct Group {
    std::u16string_view box;
    int firstList, rows, listWidth;
  };
  // List numbers run on through both boxes: GroupBox1 holds 1 to 17 and GroupBox2 18 to 33. The
  // last row of each box is the USER row.
  for (const Group& g : {Group{u"GroupBox1", 1, 17, 89}, Group{u"GroupBox2", 18, 16, 121}}) {
    for (int n = 1; n <= g.rows; ++n) {
      const bool user = n == g.rows;
      // Turns the row within the box into the list number, for example row 3 of GroupBox2 gives 18
      // + 3 - 1 = 20, so ComboBox20 and Label20.
      const int k = g.firstList + n - 1;
      SCOPED_TRACE(k);
      const ui::ComponentDesc* label = ui::FindDesc(desc, u"Label" + IntToStrS(k));
      const ui::ComponentDesc* list = ui::FindDesc(desc, form_layout::ListName(k));
      ASSERT_NE(label, nullptr);
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(label->parent, g.box);
      EXPECT_EQ(list->parent, g.box);
      EXPECT_EQ(list->kind, ui::Kind::ComboBox);
      // The USER rows of both boxes stand at the same height. In GroupBox1 that is also where the
      // rule leads, 24 + 20 * 16 = 344; in GroupBox2 row 16 would fall at 324, so its USER row
      // sits one step lower and leaves a gap.
      const int labelTop = user ? 344 : 24 + 20 * (n - 1);
      const int labelWidth = !user && n <= 9 ? 74 : 77;
      EXPECT_EQ(label->rect, (ui::Rect{8, labelTop, labelWidth, 14}));
      // The list starts 4 pixels above its label and is 22 high against 14, which centres the two
      // on each other: both have their middle at 11 pixels below the list's top.
      EXPECT_EQ(list->rect, (ui::Rect{104, user ? 340 : 20 + 20 * (n - 1), g.listWidth, 22}));
      // Tab orders restart at 0 in each box, which is enough because they only have to differ
      // among siblings.
      EXPECT_EQ(list->tabOrder, n - 1);
      // One-digit numbers get an extra blank after "No." to line up with the two-digit ones, as in
      // "SXF No. 9" and "SXF No.10".
      const std::u16string caption = user     ? u"SXF USER \u3000→"
                                     : n <= 9 ? u"SXF No. " + IntToStrS(n) + u"\u3000→"
                                              : u"SXF No." + IntToStrS(n) + u"\u3000→";
      EXPECT_EQ(label->caption, caption);
      EXPECT_EQ(ui::EffectiveFontHeight(desc, *list), 12);
    }
  }
}

// Every component inside its parent, unique names, ids and tab orders, and
// creation order parents first.
TEST(FormLayout, TableIsConsistent) {
  const ui::FormDesc& desc = form_layout::MainForm();
  std::set<std::u16string_view> names;
  std::set<int> ids;
  // Keyed by parent and order together, since the same tab order under two different parents is no
  // clash.
  std::set<std::pair<std::u16string_view, int>> tabs;
  for (const ui::ComponentDesc& c : desc.components) {
    SCOPED_TRACE(Utf16ToUtf8(c.name));
    // The second member of insert's result is false when the value was already in the set, so a
    // duplicate fails at its second holder.
    EXPECT_TRUE(names.insert(c.name).second);
    EXPECT_TRUE(ids.insert(c.controlId).second);
    // Labels share the value -1, so negative orders stay out of the uniqueness check.
    if (c.tabOrder >= 0) {
      EXPECT_TRUE(tabs.insert({c.parent, c.tabOrder}).second);
    }
    // Rectangles are relative to the parent, so only the parent's width and height matter and its
    // own offset is dropped. Top-level components are measured against the form's client area.
    const ui::Rect parent = c.parent.empty() ? ui::Rect{0, 0, desc.clientWidth, desc.clientHeight}
                                             : ui::Rect{0, 0, ui::FindDesc(desc, c.parent)->rect.width,
                                                        ui::FindDesc(desc, c.parent)->rect.height};
    EXPECT_GE(c.rect.left, 0);
    EXPECT_GE(c.rect.top, 0);
    EXPECT_LE(c.rect.Right(), parent.width);
    EXPECT_LE(c.rect.Bottom(), parent.height);
  }
  const auto order = ui::CreationOrder(desc);
  // CreationOrder leaves out components it cannot reach from the form, so an equal size proves
  // that no row of the table has a wrong or circular parent.
  ASSERT_EQ(order.size(), desc.components.size());
  std::set<std::u16string_view> created;
  for (const ui::ComponentDesc* c : order) {
    // A component is recorded only after its own check, so a parent that comes later in the order,
    // or a component naming itself, fails here.
    EXPECT_TRUE(c->parent.empty() || created.count(c->parent)) << Utf16ToUtf8(c->name);
    created.insert(c->name);
  }
  // The order goes down into a component before moving to its sibling: Panel1 has tab order 0 on
  // the form, GroupBox2 is 0 in Panel1, and ComboBox18 is 0 in GroupBox2. The focus at the start
  // is expected on that same list.
  EXPECT_EQ(order.front()->name, u"Panel1");
  EXPECT_EQ(order[1]->name, u"GroupBox2");
  EXPECT_EQ(order[2]->name, u"ComboBox18");
  // OK and Cancel carry the dialog ids, so that Enter and Escape reach them.
  EXPECT_EQ(ui::FindDesc(desc, u"Button1")->controlId, 1);
  EXPECT_EQ(ui::FindDesc(desc, u"Button2")->controlId, 2);
}

// Panels, group boxes and labels resolve to the form's colour, while buttons and lists keep the
// default colour whatever their parent has.
TEST(FormLayout, Colours) {
  const ui::FormDesc& desc = form_layout::MainForm();
  const uint32_t green = ui::Rgb(192, 220, 192);
  for (std::u16string_view name : {u"Panel1", u"Panel2", u"GroupBox1", u"Label1", u"LabelM"}) {
    EXPECT_EQ(ui::EffectiveColour(desc, *ui::FindDesc(desc, name)), green) << Utf16ToUtf8(name);
  }
  for (std::u16string_view name : {u"Button1", u"ComboBox1"}) {
    EXPECT_EQ(ui::EffectiveColour(desc, *ui::FindDesc(desc, name)), ui::kDefaultColour);
  }
}

// The position in a list is the value kept in the settings file, so the order of entries is part
// of the file format. Inserting an entry in the middle would change the meaning of saved files.
// Valid positions are 0 to 9 for colours and 0 to 18 for line types.
TEST(FormLayout, ListEntries) {
  const std::vector<std::u16string> colours = {u"現在線色", u"線色1", u"線色2", u"線色3", u"線色4",
                                               u"線色5",    u"線色6", u"線色7", u"線色8", u"線色9"};
  const std::vector<std::u16string> lineTypes = {
      u"現在線種",    u"線種1",       u"線種2",       u"線種3",       u"線種4",
      u"線種5",       u"線種6",       u"線種7",       u"線種8",       u"線種9",
      u"ランダム線1", u"ランダム線2", u"ランダム線3", u"ランダム線4", u"ランダム線5",
      u"倍長線種1",   u"倍長線種2",   u"倍長線種3",   u"倍長線種4"};
  for (int k = 1; k <= 33; ++k) {
    const auto entries = form_layout::ListEntries(k);
    EXPECT_EQ(std::vector<std::u16string>(entries.begin(), entries.end()), k <= 17 ? colours : lineTypes)
        << k;
  }
  EXPECT_EQ(form_layout::ListName(7), u"ComboBox7");
}

// Creation order on a small table: parents first, tab order among siblings,
// untabbed components after the tabbed ones, orphans and cycles left out.
TEST(WidgetLayout, CreationOrderAndInheritance) {
  using K = ui::Kind;
  // The rows are deliberately out of order, with children listed before their box, so that table
  // order cannot pass for creation order. A font height of 0 or a colour left out means that the
  // value is inherited.
  const ui::ComponentDesc rows[] = {
      {u"Note", K::Label, u"Box", {}, u"", -1, 0},
      {u"Second", K::ComboBox, u"Box", {}, u"", 1, 0},
      {u"Box", K::GroupBox, u"", {}, u"", 0, 9, ui::Rgb(1, 2, 3)},
      {u"First", K::ComboBox, u"Box", {}, u"", 0, 0},
      {u"Orphan", K::Label, u"Nowhere", {}, u"", -1, 0},
      {u"LoopA", K::Panel, u"LoopB", {}, u"", 0, 0},
      {u"LoopB", K::Panel, u"LoopA", {}, u"", 0, 0},
      {u"Ok", K::Button, u"", {}, u"", 1, 0},
  };
  const ui::FormDesc desc{u"F", u"", 10, 10, u"Tahoma", 13, ui::Rgb(4, 5, 6), 0, rows, {}};
  std::vector<std::u16string_view> names;
  for (const ui::ComponentDesc* c : ui::CreationOrder(desc)) names.push_back(c->name);
  // Note has order -1 and follows its tabbed siblings First and Second, yet still precedes Ok,
  // because the contents of Box are finished before the next top-level component. Orphan, LoopA
  // and LoopB are never reached from the form.
  EXPECT_EQ(names, (std::vector<std::u16string_view>{u"Box", u"First", u"Second", u"Note", u"Ok"}));
  EXPECT_EQ(ui::EffectiveFontHeight(desc, rows[0]), 9);   // from the box
  EXPECT_EQ(ui::EffectiveFontHeight(desc, rows[7]), 13);  // from the form
  EXPECT_EQ(ui::EffectiveColour(desc, rows[0]), ui::Rgb(1, 2, 3));
  EXPECT_EQ(ui::EffectiveColour(desc, rows[5]), ui::Rgb(4, 5, 6));  // a cycle ends at the form
  // Second sits in the coloured Box too, but a list does not inherit the colour.
  EXPECT_EQ(ui::EffectiveColour(desc, rows[1]), ui::kDefaultColour);
}

// ---- the headless lists themselves

TEST(HeadlessWidgets, ListPositionRules) {
  // Minimal event sink that only counts closes, so the widgets can be tested without the real
  // window class behind them.
  struct Ev : ui::FormEvents {
    void OnShow() override {}
    void OnClose() override { ++closes; }
    void OnClick(std::u16string_view) override {}
    int closes = 0;
  } events;
  ui::HeadlessToolkit toolkit;
  auto form = toolkit.CreateForm(form_layout::MainForm(), events);
  ui::ComboBox* list = form->FindComboBox(u"ComboBox1");
  ASSERT_NE(list, nullptr);
  // A lookup needs the right kind as well as the right name: a label asked for as a list gives
  // null, and so does a list asked for as a label.
  EXPECT_EQ(form->FindComboBox(u"Label1"), nullptr);
  EXPECT_EQ(form->FindLabel(u"ComboBox1"), nullptr);
  EXPECT_EQ(form->FindComboBox(u"ComboBox34"), nullptr);
  // A new list is empty and has no selection, which is reported as -1.
  EXPECT_EQ(list->ItemIndex(), -1);
  for (std::u16string_view e : {u"a", u"b", u"c"}) list->Add(e);
  struct Set {
    int to, expected;
  };
  // With three entries the valid positions are 0 to 2. Each invalid value follows a valid one, so
  // the test shows that it clears the selection instead of leaving the old one: after 2, setting 3
  // gives -1, not 2.
  for (Set s : {Set{2, 2}, Set{3, -1}, Set{0, 0}, Set{-1, -1}, Set{1, 1}, Set{-7, -1}}) {
    list->SetItemIndex(s.to);
    EXPECT_EQ(list->ItemIndex(), s.expected) << s.to;
  }
  // Reading past the end yields an empty text, not a failure.
  EXPECT_EQ(list->Item(3), u"");
  list->Clear();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->ItemIndex(), -1);
  form->Close();
  // Closing again is harmless: OnClose is reported once only.
  form->Close();
  EXPECT_EQ(events.closes, 1);
}

// ---- one dialog per program folder

// The lock's name is fixed by the folder alone, so every copy and every
// version of the program started from one folder finds the same lock.
TEST(SingleInstance, LockNameOfAFolder) {
  struct Row {
    std::u16string_view folder;
    std::u16string_view name;
  };
  // The names are written out in full because separately built copies must agree on them. A change
  // in how the name is computed would fail here, and would let two differing copies open a dialog
  // for one folder.
  const Row rows[] = {
      {u"C:\\CAD\\R318\\", u"Local\\r318-363a1d99cf99ea82"},
      {u"D:\\TOOLS\\R318\\", u"Local\\r318-eb7fa79393a1700e"},
      {u"Z:\\TMP\\線色\\", u"Local\\r318-dedb840e53aec34c"},
      {u"", u"Local\\r318-cbf29ce484222325"},
  };
  for (const Row& r : rows) EXPECT_EQ(InstanceLockName(r.folder), r.name);
  // The folder text is taken as it stands: with and without the closing backslash are two
  // different locks, so callers must pass one consistent form.
  EXPECT_NE(InstanceLockName(u"C:\\CAD\\R318\\"), InstanceLockName(u"C:\\CAD\\R318"));
}

// ---- first run, settings contents

TEST_F(DialogTest, FirstRunShowsDefaultsAndSavesThem) {
  // No settings file exists yet, so position and lists come from the built-in defaults: 50, 50 and
  // entry 0 throughout.
  ui::HeadlessForm& form = Start();
  EXPECT_EQ(form.Left(), 50);
  EXPECT_EQ(form.Top(), 50);
  EXPECT_EQ(Shown(form), kZeros);
  EXPECT_EQ(form.Caption(u""), form_layout::kCaption);
  EXPECT_EQ(form.Caption(u"Button1"), u"ＯＫ (&Y)");
  EXPECT_EQ(form.Caption(u"Label10"), u"SXF No.10\u3000→");
  // No selection: the line below the lists says so before OK.
  EXPECT_EQ(form.Caption(u"LabelM"), u"選択ファイル JWC_TEMP.TXT がありません（変換しません）");
  for (int k = 1; k <= 33; ++k) {
    const auto items = form.Items(form_layout::ListName(k));
    EXPECT_EQ(items.size(), k <= 17 ? 10u : 19u);
    EXPECT_EQ(items.front(), k <= 17 ? u"現在線色" : u"現在線種");
  }
  ASSERT_NE(window_->Store, nullptr);
  EXPECT_EQ(window_->Store->EntN, 0);
  EXPECT_TRUE(form.Click(u"Button2"));
  EXPECT_TRUE(form.Closed());
  // The close releases the store, so anything needed from it must be read before the window
  // closes.
  EXPECT_EQ(window_->Store, nullptr);
  // Cancel still writes the settings; it only skips the conversion.
  EXPECT_EQ(ReadBytes(Dat()), DatBytes(50, 50, kZeros));
  EXPECT_FALSE(fs::exists(Temp()));  // Cancel writes no selection
}

// One settings file and what must come of it. shown is the state after loading and saved the state
// written back; the two expectations are separate so that a case can tell a display error from a
// save error.
struct SettingsCase {
  const char* name;
  std::string file;
  int left, top;
  Positions shown;  // -1: the list shows no selection
  Positions saved;  // after Cancel without changes
};

// Builds a settings file from its lines, ending each one, the last included. The defaults give CR
// LF ends and a leading UTF-8 mark; an empty mark leaves the file without one.
std::string Lines(std::initializer_list<std::string_view> lines, std::string_view end = "\r\n",
                  std::string_view mark = "\xEF\xBB\xBF") {
  std::string s(mark);
  for (std::string_view l : lines) {
    s += l;
    s += end;
  }
  return s;
}

// Writes the little-endian mark and then each character with a zero high byte, which is correct
// for ASCII input only.
std::string Utf16LE(std::string_view ascii) {
  std::string s = "\xFF\xFE";
  for (char c : ascii) {
    s += c;
    s += '\0';
  }
  return s;
}

// Must stay above kSettingsCases: globals of one source file are initialised in order of
// definition, and the table copies this string.
const std::string kFullFile = DatBytes(300, 200, kReset);

const SettingsCase kSettingsCases[] = {
    {"TwoLinesGivePositionOnly", Lines({"120", "80"}), 120, 80, kZeros, kZeros},
    {"FullFileRestoresEverything", kFullFile, 300, 200, kReset, kReset},
    {"ExtraLinesIgnored", kFullFile + "7\r\n7\r\n7\r\n7\r\n", 300, 200, kReset, kReset},
    {"OutOfRangeShowsNoSelection", Lines({"0", "0", "-1", "25", "10", "9", "0", "0", "0",  "0",  "0",
                                          "0", "0", "0",  "0",  "0",  "0", "0", "0", "19", "18", "-5"}),
     0, 0, With(kZeros, {{1, -1}, {2, -1}, {3, -1}, {4, 9}, {18, -1}, {19, 18}, {20, -1}}),
     With(kZeros, {{1, -1}, {2, -1}, {3, -1}, {4, 9}, {18, -1}, {19, 18}, {20, -1}})},
    {"NotAnIntegerReadsAsZero", Lines({"abc", "1.5", " 3", "4 ", "$A", "0x2", "+1"}), 0, 0,
     With(kZeros, {{1, 3}, {3, -1}, {4, 2}, {5, 1}}), With(kZeros, {{1, 3}, {3, -1}, {4, 2}, {5, 1}})},
    {"OffScreenPositionRestored", Lines({"-3000", "-2000"}), -3000, -2000, kZeros, kZeros},
    {"LfLineEnds", Lines({"10", "20", "5"}, "\n"), 10, 20, With(kZeros, {{1, 5}}), With(kZeros, {{1, 5}})},
    {"CrLineEndsWithoutMark", Lines({"10", "20", "5"}, "\r", ""), 10, 20, With(kZeros, {{1, 5}}),
     With(kZeros, {{1, 5}})},
    {"Utf16File", Utf16LE("10\r\n20\r\n5\r\n"), 10, 20, With(kZeros, {{1, 5}}), With(kZeros, {{1, 5}})},
    {"EmptyFile", "", 50, 50, kZeros, kZeros},
    {"LastLineWithoutEnd",
     "\xEF\xBB\xBF"
     "7\r\n8",
     7, 8, kZeros, kZeros},
};

class SettingsTest : public DialogTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsTest, LoadShowAndSaveBack) {
  const SettingsCase& c = GetParam();
  // The file must be in place before Start, which loads it.
  WriteBytes(Dat(), c.file);
  ui::HeadlessForm& form = Start();
  EXPECT_EQ(form.Left(), c.left);
  EXPECT_EQ(form.Top(), c.top);
  EXPECT_EQ(Shown(form), c.shown);
  EXPECT_TRUE(form.Click(u"Button2"));
  // Whatever encoding or line ends came in, the file goes out in the program's one format and with
  // its full set of lines. Positions outside a list are stored as -1, so the bad number itself is
  // not kept.
  EXPECT_EQ(ReadBytes(Dat()), DatBytes(c.left, c.top, c.saved));
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsTest, ::testing::ValuesIn(kSettingsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, SettingsFolderThatIsADirectoryGivesDefaults) {
  // Puts a folder where the settings file belongs, so that both reading and writing it fail.
  fs::create_directories(Dat());
  ui::HeadlessForm& form = Start();
  EXPECT_EQ(form.Left(), 50);
  EXPECT_EQ(Shown(form), kZeros);
  EXPECT_TRUE(form.Click(u"Button2"));
  EXPECT_TRUE(fs::is_directory(Dat()));  // nothing replaced, nothing crashed
}

TEST_F(DialogTest, MissingProgramFolderWritesNothing) {
  // The window is built by hand here because its program path must point into a folder that does
  // not exist.
  window_ = std::make_unique<TForm1>(toolkit_, (dir_ / "gone" / "r318.exe").u16string());
  ui::HeadlessForm& form = *toolkit_.LastForm();
  ASSERT_TRUE(form.Show());
  WaitForReading(*window_, form);
  EXPECT_TRUE(form.Click(u"Button1"));
  EXPECT_TRUE(form.Closed());
  // The save must not create the missing folder, and its failure must not keep the window from
  // closing.
  EXPECT_FALSE(fs::exists(dir_ / "gone"));
}

// ---- the ways to close

struct CloseCase {
  const char* name;
  bool (*act)(ui::HeadlessForm&);
  bool ok;
};

const CloseCase kCloseCases[] = {
    {"OkButton", [](ui::HeadlessForm& f) { return f.Click(u"Button1"); }, true},
    {"EnterPressesOk", [](ui::HeadlessForm& f) { return f.PressEnter(); }, true},
    {"CancelButton", [](ui::HeadlessForm& f) { return f.Click(u"Button2"); }, false},
    {"EscapePressesCancel", [](ui::HeadlessForm& f) { return f.PressEscape(); }, false},
    {"AltYPressesOk", [](ui::HeadlessForm& f) { return f.PressAlt(u'y'); }, true},
    {"AltNPressesCancel", [](ui::HeadlessForm& f) { return f.PressAlt(u'N'); }, false},
    {"TitleBarClose", [](ui::HeadlessForm& f) { return f.CloseByTitleBar(); }, false},
};

class CloseTest : public DialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, ChoicesKeptConversionOnlyOnOk) {
  const CloseCase& c = GetParam();
  const std::string selection = ReadBytes(fs::path(R318_EXAMPLES) / "JWC_TEMP.TXT");
  WriteBytes(Temp(), selection);
  ui::HeadlessForm& form = Start();
  EXPECT_GT(window_->Store->EntN, 0);
  // The answer is set before the close because the question comes up during the conversion, inside
  // act.
  form.AnswerQuestion(true);  // the sample's block reference is not written back
  ASSERT_TRUE(form.Pick(u"ComboBox3", 5));
  // 18 is the last of the 19 line types, just as 9 is the last colour; the pick of 10 below is the
  // first one past the end.
  ASSERT_TRUE(form.Pick(u"ComboBox33", 18));
  EXPECT_FALSE(form.Pick(u"ComboBox1", 10));  // a colour list has no entry 10
  form.MoveTo(333, 222);
  ASSERT_TRUE(c.act(form));
  EXPECT_TRUE(form.Closed());
  EXPECT_EQ(form.CloseCount(), 1);
  EXPECT_EQ(window_->OK(), c.ok);
  const SxfMapping m = window_->Mapping();
  EXPECT_EQ(m.cl[3], 5);
  // Line types count from 1 in their own array, so list k maps to tp[k - 17]: ComboBox33 gives
  // tp[16]. Colour lists use their own number, as with cl[3].
  EXPECT_EQ(m.tp[16], 18);
  // Choices and window position are saved on both OK and Cancel; only the selection file depends
  // on ok.
  EXPECT_EQ(ReadBytes(Dat()), DatBytes(333, 222, With(kZeros, {{3, 5}, {33, 18}})));
  const std::string after = ReadBytes(Temp());
  if (c.ok) {
    // Only the start of the converted file is checked here; OkConvertsTheSampleSelection compares
    // the whole output.
    EXPECT_EQ(after.substr(0, 4), "hd\r\n");
  } else {
    EXPECT_EQ(after, selection);
  }
  EXPECT_FALSE(form.Click(u"Button1"));  // a closed window takes no clicks
}

INSTANTIATE_TEST_SUITE_P(Close, CloseTest, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the focus

// The first line-type list has the focus at the start; the group boxes'
// access keys move it to their first list and change nothing else.
TEST_F(DialogTest, GroupAccessKeysMoveTheFocus) {
  ui::HeadlessForm& form = Start();
  EXPECT_EQ(form.Focused(), u"ComboBox18");
  struct Step {
    char16_t key;
    bool taken;
    std::u16string_view focused;
  };
  // The steps build on each other, each starting from the focus the last one left. Upper and lower
  // case work alike, and a key that no component claims is refused and leaves the focus where it
  // was.
  const Step steps[] = {
      {u'c', true, u"ComboBox1"},  {u't', true, u"ComboBox18"}, {u'C', true, u"ComboBox1"},
      {u'q', false, u"ComboBox1"}, {u'T', true, u"ComboBox18"},
  };
  for (const Step& s : steps) {
    // The cast lets a failure print the letter, since a char16_t has no readable stream output.
    EXPECT_EQ(form.PressAlt(s.key), s.taken) << static_cast<char>(s.key);
    EXPECT_EQ(form.Focused(), s.focused) << static_cast<char>(s.key);
  }
  EXPECT_FALSE(form.Closed());
  EXPECT_EQ(Shown(form), kZeros);
}

// ---- reset button, lists refilled, the converted sample

TEST_F(DialogTest, ResetSelectsTheTableAndCancelSavesIt) {
  // Starts from values that differ from the reset table's file, so the click has something to
  // overwrite and the old value 9 can be looked for afterwards.
  WriteBytes(Dat(), DatBytes(10, 10, With(kZeros, {{5, 9}, {30, 18}})));
  ui::HeadlessForm& form = Start();
  EXPECT_TRUE(form.Click(u"Button3"));
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(Shown(form), kReset);
  EXPECT_EQ(window_->Mapping().cl[5], 9);  // the settings arrays change only at close
  // Entry 0 is the current colour, so entry 8 is colour 8. This shows that the reset moves
  // selections and leaves the entries in place.
  EXPECT_EQ(form.Items(u"ComboBox2")[8], u"線色8");
  EXPECT_EQ(form.Items(u"ComboBox22")[7], u"線種7");
  EXPECT_TRUE(form.Click(u"Button2"));
  EXPECT_EQ(ReadBytes(Dat()), DatBytes(10, 10, kReset));
}

TEST_F(DialogTest, ResetThenOneChangeSavesTheChange) {
  ui::HeadlessForm& form = Start();
  EXPECT_TRUE(form.Click(u"Button3"));
  // A second click must not disturb the result of the first.
  EXPECT_TRUE(form.Click(u"Button3"));
  ASSERT_TRUE(form.Pick(u"ComboBox20", 15));
  EXPECT_TRUE(form.CloseByTitleBar());
  EXPECT_EQ(ReadBytes(Dat()), DatBytes(50, 50, With(kReset, {{20, 15}})));
}

TEST_F(DialogTest, ListsAreRefilledWhateverTheyHeld) {
  // Built without Start because the list has to be filled between construction and Show.
  window_ = std::make_unique<TForm1>(toolkit_, Exe().u16string());
  ui::HeadlessForm& form = *toolkit_.LastForm();
  ui::ComboBox* list = window_->Form().FindComboBox(u"ComboBox1");
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < 12; ++i) list->Add(u"x");
  ASSERT_TRUE(form.Show());
  WaitForReading(*window_, form);
  // The 12 foreign entries are gone, not added to: 10 remain, where appending would have given 22.
  EXPECT_EQ(form.Items(u"ComboBox1").size(), 10u);
  EXPECT_EQ(form.Items(u"ComboBox1")[1], u"線色1");
  EXPECT_FALSE(form.Show());  // shown once
}

TEST_F(DialogTest, OkConvertsTheSampleSelection) {
  fs::copy_file(fs::path(R318_EXAMPLES) / "JWC_TEMP.TXT", Temp());
  fs::copy_file(fs::path(R318_TEST_DATA) / "form" / "mapping.dat", Dat());
  ui::HeadlessForm& form = Start();
  EXPECT_EQ(form.Left(), 120);
  EXPECT_EQ(form.Top(), 80);
  // Read before the click, because the close sets Store to null.
  const int32_t n = window_->Store->EntN;
  form.AnswerQuestion(true);
  EXPECT_TRUE(form.Click(u"Button1"));
  ASSERT_EQ(form.Questions().size(), 1u);
  EXPECT_NE(form.Questions()[0].find(u"・ブロック 1 個"), std::u16string::npos);
  EXPECT_EQ(ReadBytes(Temp()), ReadBytes(fs::path(R318_TEST_DATA) / "form" / "JWC_TEMP.expected.TXT"));
  // mapping.dat is already in the format the program writes, and nothing was changed, so saving
  // must reproduce it byte for byte.
  EXPECT_EQ(ReadBytes(Dat()), ReadBytes(fs::path(R318_TEST_DATA) / "form" / "mapping.dat"));
  // The label is repainted twice, once for the first progress pair and once for the closing text.
  EXPECT_EQ(form.Repaints(u"LabelM"),
            (std::vector<std::u16string>{u"処理中(ESC:中断)：1／" + IntToStrS(n), u"ファイル生成中です"}));
}

// A stop leaves the host's file as it was, and the operator is told so.
TEST_F(DialogTest, EscapeHeldWhenOkIsPressedLeavesTheSelectionAndSaysSo) {
  const fs::path sample = fs::path(R318_EXAMPLES) / "JWC_TEMP.TXT";
  fs::copy_file(sample, Temp());
  ui::HeadlessForm& form = Start();
  // Makes Escape look held down from here on, so the conversion finds it pressed and stops. It is
  // set after Start so that opening the window is not affected.
  SetEscapeSource([] { return true; });
  form.AnswerQuestion(true);
  // The click itself still succeeds; the stop shows in the untouched file, the message and the
  // label.
  EXPECT_TRUE(form.Click(u"Button1"));
  EXPECT_EQ(ReadBytes(Temp()), ReadBytes(sample));
  ASSERT_EQ(form.Infos().size(), 1u);
  EXPECT_NE(form.Infos()[0].find(u"中断"), std::u16string::npos);
  EXPECT_NE(form.Infos()[0].find(u"変更されていません"), std::u16string::npos);
  // A stop the operator asked for is reported as information, not as an error.
  EXPECT_TRUE(form.Errors().empty());
  EXPECT_EQ(form.Caption(u"LabelM"), u"中断しました（図面は元のままです）");
}

#ifndef _WIN32
// A selection file that is there but cannot be read must survive OK: the
// empty store's output would replace the user's selection by nothing.
TEST_F(DialogTest, UnreadableSelectionIsNotReplaced) {
  fs::create_symlink("/proc/self/mem", Temp());  // a file whose reading fails
  ui::HeadlessForm& form = Start();
  EXPECT_TRUE(form.Click(u"Button1"));
  // Replacing the file would have put a regular file in place of the link, so a surviving link
  // proves that nothing was written over it.
  EXPECT_TRUE(fs::is_symlink(Temp()));
  // No progress text appeared, so the conversion did not start. The settings are saved all the
  // same.
  EXPECT_TRUE(form.Repaints(u"LabelM").empty());
  EXPECT_EQ(ReadBytes(Dat()), DatBytes(50, 50, kZeros));
}
#endif

}  // namespace
