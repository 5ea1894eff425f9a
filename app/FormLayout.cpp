// The main window's component table, its list entries and the reset table.
// Positions, sizes and character heights are pixels at 96 dpi; the Windows
// backend scales them to the density of the window's monitor.
// Control ids: the buttons take the dialog ids (OK 1, Cancel 2) so that Enter
// and Escape reach them; lists are 100 + k, labels 200 + k.
#include "app/FormLayout.h"

#include <vector>

#include "common/MyFunc.h"
#include "conversion/LineStyles.h"

namespace form_layout {

namespace {

using K = ui::Kind;
using R = ui::ButtonRole;
using A = ui::TextAlign;
using ui::kDefaultColour;

// name, kind, parent, {left, top, width, height}, caption, tab order,
// font height (0 inherits), colour, button role, text alignment, control id
// clang-format off
constexpr ui::ComponentDesc kComponents[] = {
    {u"Panel2", K::Panel, u"", {0, 434, 836, 41}, u"", 1, 0, kLightGreen, R::None, A::Left, 402},
    {u"Button1", K::Button, u"Panel2", {4, 4, 85, 35}, u"ＯＫ (&Y)", 0, 0, kDefaultColour, R::Default, A::Left, 1},
    {u"Button2", K::Button, u"Panel2", {100, 4, 130, 35}, u"キャンセル (&N)", 1, 0, kDefaultColour, R::Cancel, A::Left, 2},
    {u"Button3", K::Button, u"Panel2", {320, 4, 121, 35}, u"設定初期化 (&I)", 2, 0, kDefaultColour, R::None, A::Left, 3},
    {u"Button4", K::Button, u"Panel2", {452, 4, 121, 35}, u"プレビュー (&P)", 3, 0, kDefaultColour, R::None, A::Left, 4},
    {u"Panel1", K::Panel, u"", {0, 0, 836, 434}, u"", 0, 12, kLightGreen, R::None, A::Left, 401},
    {u"LabelM", K::Label, u"Panel1", {1, 376, 834, 56}, u"", -1, 0, kDefaultColour, R::None, A::Center, 300},
    {u"GroupBox2", K::GroupBox, u"Panel1", {395, 8, 433, 365}, u"線種変更指定(&T)", 0, 0, kDefaultColour, R::None, A::Left, 412},
    {u"GroupBox1", K::GroupBox, u"Panel1", {8, 8, 379, 365}, u"線色変更指定(&C)", 1, 0, kDefaultColour, R::None, A::Left, 411},
    {u"Label1", K::Label, u"GroupBox1", {8, 24, 74, 14}, u"SXF No. 1　→", -1, 0, kDefaultColour, R::None, A::Left, 201},
    {u"Label2", K::Label, u"GroupBox1", {8, 44, 74, 14}, u"SXF No. 2　→", -1, 0, kDefaultColour, R::None, A::Left, 202},
    {u"Label3", K::Label, u"GroupBox1", {8, 64, 74, 14}, u"SXF No. 3　→", -1, 0, kDefaultColour, R::None, A::Left, 203},
    {u"Label4", K::Label, u"GroupBox1", {8, 84, 74, 14}, u"SXF No. 4　→", -1, 0, kDefaultColour, R::None, A::Left, 204},
    {u"Label5", K::Label, u"GroupBox1", {8, 104, 74, 14}, u"SXF No. 5　→", -1, 0, kDefaultColour, R::None, A::Left, 205},
    {u"Label6", K::Label, u"GroupBox1", {8, 124, 74, 14}, u"SXF No. 6　→", -1, 0, kDefaultColour, R::None, A::Left, 206},
    {u"Label7", K::Label, u"GroupBox1", {8, 144, 74, 14}, u"SXF No. 7　→", -1, 0, kDefaultColour, R::None, A::Left, 207},
    {u"Label8", K::Label, u"GroupBox1", {8, 164, 74, 14}, u"SXF No. 8　→", -1, 0, kDefaultColour, R::None, A::Left, 208},
    {u"Label9", K::Label, u"GroupBox1", {8, 184, 74, 14}, u"SXF No. 9　→", -1, 0, kDefaultColour, R::None, A::Left, 209},
    {u"Label10", K::Label, u"GroupBox1", {8, 204, 77, 14}, u"SXF No.10　→", -1, 0, kDefaultColour, R::None, A::Left, 210},
    {u"Label11", K::Label, u"GroupBox1", {8, 224, 77, 14}, u"SXF No.11　→", -1, 0, kDefaultColour, R::None, A::Left, 211},
    {u"Label12", K::Label, u"GroupBox1", {8, 244, 77, 14}, u"SXF No.12　→", -1, 0, kDefaultColour, R::None, A::Left, 212},
    {u"Label13", K::Label, u"GroupBox1", {8, 264, 77, 14}, u"SXF No.13　→", -1, 0, kDefaultColour, R::None, A::Left, 213},
    {u"Label14", K::Label, u"GroupBox1", {8, 284, 77, 14}, u"SXF No.14　→", -1, 0, kDefaultColour, R::None, A::Left, 214},
    {u"Label15", K::Label, u"GroupBox1", {8, 304, 77, 14}, u"SXF No.15　→", -1, 0, kDefaultColour, R::None, A::Left, 215},
    {u"Label16", K::Label, u"GroupBox1", {8, 324, 77, 14}, u"SXF No.16　→", -1, 0, kDefaultColour, R::None, A::Left, 216},
    {u"Label17", K::Label, u"GroupBox1", {8, 344, 77, 14}, u"SXF USER 　→", -1, 0, kDefaultColour, R::None, A::Left, 217},
    {u"ComboBox1", K::ComboBox, u"GroupBox1", {104, 20, 89, 22}, u"", 0, 0, kDefaultColour, R::None, A::Left, 101},
    {u"ComboBox2", K::ComboBox, u"GroupBox1", {104, 40, 89, 22}, u"", 1, 0, kDefaultColour, R::None, A::Left, 102},
    {u"ComboBox3", K::ComboBox, u"GroupBox1", {104, 60, 89, 22}, u"", 2, 0, kDefaultColour, R::None, A::Left, 103},
    {u"ComboBox4", K::ComboBox, u"GroupBox1", {104, 80, 89, 22}, u"", 3, 0, kDefaultColour, R::None, A::Left, 104},
    {u"ComboBox5", K::ComboBox, u"GroupBox1", {104, 100, 89, 22}, u"", 4, 0, kDefaultColour, R::None, A::Left, 105},
    {u"ComboBox6", K::ComboBox, u"GroupBox1", {104, 120, 89, 22}, u"", 5, 0, kDefaultColour, R::None, A::Left, 106},
    {u"ComboBox7", K::ComboBox, u"GroupBox1", {104, 140, 89, 22}, u"", 6, 0, kDefaultColour, R::None, A::Left, 107},
    {u"ComboBox8", K::ComboBox, u"GroupBox1", {104, 160, 89, 22}, u"", 7, 0, kDefaultColour, R::None, A::Left, 108},
    {u"ComboBox9", K::ComboBox, u"GroupBox1", {104, 180, 89, 22}, u"", 8, 0, kDefaultColour, R::None, A::Left, 109},
    {u"ComboBox10", K::ComboBox, u"GroupBox1", {104, 200, 89, 22}, u"", 9, 0, kDefaultColour, R::None, A::Left, 110},
    {u"ComboBox11", K::ComboBox, u"GroupBox1", {104, 220, 89, 22}, u"", 10, 0, kDefaultColour, R::None, A::Left, 111},
    {u"ComboBox12", K::ComboBox, u"GroupBox1", {104, 240, 89, 22}, u"", 11, 0, kDefaultColour, R::None, A::Left, 112},
    {u"ComboBox13", K::ComboBox, u"GroupBox1", {104, 260, 89, 22}, u"", 12, 0, kDefaultColour, R::None, A::Left, 113},
    {u"ComboBox14", K::ComboBox, u"GroupBox1", {104, 280, 89, 22}, u"", 13, 0, kDefaultColour, R::None, A::Left, 114},
    {u"ComboBox15", K::ComboBox, u"GroupBox1", {104, 300, 89, 22}, u"", 14, 0, kDefaultColour, R::None, A::Left, 115},
    {u"ComboBox16", K::ComboBox, u"GroupBox1", {104, 320, 89, 22}, u"", 15, 0, kDefaultColour, R::None, A::Left, 116},
    {u"ComboBox17", K::ComboBox, u"GroupBox1", {104, 340, 89, 22}, u"", 16, 0, kDefaultColour, R::None, A::Left, 117},
    {u"Label18", K::Label, u"GroupBox2", {8, 24, 74, 14}, u"SXF No. 1　→", -1, 0, kDefaultColour, R::None, A::Left, 218},
    {u"Label19", K::Label, u"GroupBox2", {8, 44, 74, 14}, u"SXF No. 2　→", -1, 0, kDefaultColour, R::None, A::Left, 219},
    {u"Label20", K::Label, u"GroupBox2", {8, 64, 74, 14}, u"SXF No. 3　→", -1, 0, kDefaultColour, R::None, A::Left, 220},
    {u"Label21", K::Label, u"GroupBox2", {8, 84, 74, 14}, u"SXF No. 4　→", -1, 0, kDefaultColour, R::None, A::Left, 221},
    {u"Label22", K::Label, u"GroupBox2", {8, 104, 74, 14}, u"SXF No. 5　→", -1, 0, kDefaultColour, R::None, A::Left, 222},
    {u"Label23", K::Label, u"GroupBox2", {8, 124, 74, 14}, u"SXF No. 6　→", -1, 0, kDefaultColour, R::None, A::Left, 223},
    {u"Label24", K::Label, u"GroupBox2", {8, 144, 74, 14}, u"SXF No. 7　→", -1, 0, kDefaultColour, R::None, A::Left, 224},
    {u"Label25", K::Label, u"GroupBox2", {8, 164, 74, 14}, u"SXF No. 8　→", -1, 0, kDefaultColour, R::None, A::Left, 225},
    {u"Label26", K::Label, u"GroupBox2", {8, 184, 74, 14}, u"SXF No. 9　→", -1, 0, kDefaultColour, R::None, A::Left, 226},
    {u"Label27", K::Label, u"GroupBox2", {8, 204, 77, 14}, u"SXF No.10　→", -1, 0, kDefaultColour, R::None, A::Left, 227},
    {u"Label28", K::Label, u"GroupBox2", {8, 224, 77, 14}, u"SXF No.11　→", -1, 0, kDefaultColour, R::None, A::Left, 228},
    {u"Label29", K::Label, u"GroupBox2", {8, 244, 77, 14}, u"SXF No.12　→", -1, 0, kDefaultColour, R::None, A::Left, 229},
    {u"Label30", K::Label, u"GroupBox2", {8, 264, 77, 14}, u"SXF No.13　→", -1, 0, kDefaultColour, R::None, A::Left, 230},
    {u"Label31", K::Label, u"GroupBox2", {8, 284, 77, 14}, u"SXF No.14　→", -1, 0, kDefaultColour, R::None, A::Left, 231},
    {u"Label32", K::Label, u"GroupBox2", {8, 304, 77, 14}, u"SXF No.15　→", -1, 0, kDefaultColour, R::None, A::Left, 232},
    {u"Label33", K::Label, u"GroupBox2", {8, 344, 77, 14}, u"SXF USER 　→", -1, 0, kDefaultColour, R::None, A::Left, 233},
    {u"ComboBox18", K::ComboBox, u"GroupBox2", {104, 20, 121, 22}, u"", 0, 0, kDefaultColour, R::None, A::Left, 118},
    {u"ComboBox19", K::ComboBox, u"GroupBox2", {104, 40, 121, 22}, u"", 1, 0, kDefaultColour, R::None, A::Left, 119},
    {u"ComboBox20", K::ComboBox, u"GroupBox2", {104, 60, 121, 22}, u"", 2, 0, kDefaultColour, R::None, A::Left, 120},
    {u"ComboBox21", K::ComboBox, u"GroupBox2", {104, 80, 121, 22}, u"", 3, 0, kDefaultColour, R::None, A::Left, 121},
    {u"ComboBox22", K::ComboBox, u"GroupBox2", {104, 100, 121, 22}, u"", 4, 0, kDefaultColour, R::None, A::Left, 122},
    {u"ComboBox23", K::ComboBox, u"GroupBox2", {104, 120, 121, 22}, u"", 5, 0, kDefaultColour, R::None, A::Left, 123},
    {u"ComboBox24", K::ComboBox, u"GroupBox2", {104, 140, 121, 22}, u"", 6, 0, kDefaultColour, R::None, A::Left, 124},
    {u"ComboBox25", K::ComboBox, u"GroupBox2", {104, 160, 121, 22}, u"", 7, 0, kDefaultColour, R::None, A::Left, 125},
    {u"ComboBox26", K::ComboBox, u"GroupBox2", {104, 180, 121, 22}, u"", 8, 0, kDefaultColour, R::None, A::Left, 126},
    {u"ComboBox27", K::ComboBox, u"GroupBox2", {104, 200, 121, 22}, u"", 9, 0, kDefaultColour, R::None, A::Left, 127},
    {u"ComboBox28", K::ComboBox, u"GroupBox2", {104, 220, 121, 22}, u"", 10, 0, kDefaultColour, R::None, A::Left, 128},
    {u"ComboBox29", K::ComboBox, u"GroupBox2", {104, 240, 121, 22}, u"", 11, 0, kDefaultColour, R::None, A::Left, 129},
    {u"ComboBox30", K::ComboBox, u"GroupBox2", {104, 260, 121, 22}, u"", 12, 0, kDefaultColour, R::None, A::Left, 130},
    {u"ComboBox31", K::ComboBox, u"GroupBox2", {104, 280, 121, 22}, u"", 13, 0, kDefaultColour, R::None, A::Left, 131},
    {u"ComboBox32", K::ComboBox, u"GroupBox2", {104, 300, 121, 22}, u"", 14, 0, kDefaultColour, R::None, A::Left, 132},
    {u"ComboBox33", K::ComboBox, u"GroupBox2", {104, 340, 121, 22}, u"", 15, 0, kDefaultColour, R::None, A::Left, 133},
};
// clang-format on

// The mapping presets, after the system's own items; the ids are the
// WM_SYSCOMMAND commands a Windows test driver sends.
constexpr ui::MenuItemDesc kSystemMenu[] = {
    {kExportItem, u"設定の書き出し(&E)...", kExportCommand},
    {kImportItem, u"設定の読み込み(&L)...", kImportCommand},
};

// What each row shows beside its list, by group: the SXF look (a colour
// swatch, a line-type sample), its standard name and the entities it holds.
// Columns are left edges and widths in the group box; rows share the labels'
// tops.
struct RowColumns {
  // firstList is the list number of the group's top row and rows its row count. Together the two
  // groups cover lists 1 to 17 and 18 to 33 without a gap, which the numbering of names and ids
  // depends on.
  int firstList, rows;
  // In both groups the columns start right of the lists and end inside the box. In the colour
  // group the list ends at 193, the swatch fills 199 to 211, the name 215 to 299 and the count 301
  // to 371, in a box 379 wide.
  int lookLeft, lookWidth;
  int nameLeft, nameWidth;
  int countLeft, countWidth;
};
constexpr RowColumns kRowColumns[] = {
    {1, 17, 199, 12, 215, 84, 301, 70},
    {18, 16, 231, 44, 279, 74, 355, 70},
};
// Two pixels less than the 14 of the labels, so a picture placed one pixel below the label's top
// is centred against it.
constexpr int kLookHeight = 12;

// The fixed rows, then the rows' looks, names and counts (kept alive with
// their names for the program's life).
struct MainTable {
  // Owns the generated names that the entries in components refer to as views; changing, adding or
  // removing a string after the views are taken could leave them dangling.
  std::vector<std::u16string> names;
  std::vector<ui::ComponentDesc> components;
};

// Builds the table on the first call and returns the same object afterwards. The static local is
// initialised once, even with several threads, and being const it keeps the views into names
// valid.
const MainTable& Table() {
  static const MainTable table = [] {
    MainTable t;
    // Room for a look, a name and a count label per list, 99 strings for 33 lists. This saves
    // reallocations; what keeps the views valid is that the whole loop below finishes before the
    // first view is taken.
    t.names.reserve(3 * kListCount);
    for (const RowColumns& g : kRowColumns) {
      for (int n = 1; n <= g.rows; ++n) {
        // n counts rows inside the group and k counts lists across both: row 1 of the second group
        // is list 18 and its row 16 is list 33.
        const int k = g.firstList + n - 1;
        // The three pushes fix the order look, name, count, and the second pass reads them back in
        // the same order; changing one side alone would give the controls each other's names.
        t.names.push_back(LookName(k));
        t.names.push_back(NameLabelName(k));
        t.names.push_back(CountLabelName(k));
      }
    }
    // The fixed controls go in first, so the group boxes that the added rows name as parents
    // already stand in the table.
    t.components.assign(std::begin(kComponents), std::end(kComponents));
    std::size_t next = 0;
    for (const RowColumns& g : kRowColumns) {
      const std::u16string_view box = g.firstList == 1 ? u"GroupBox1" : u"GroupBox2";
      for (int n = 1; n <= g.rows; ++n) {
        const int k = g.firstList + n - 1;
        // The last row of each group is the USER row at 344. For colours the formula gives the
        // same, 24 + 20 * 16 = 344, but for line types row 16 would land at 324, while its label
        // stands at 344, level with the colour group and with one row left empty above it.
        const int top = n == g.rows ? 344 : 24 + 20 * (n - 1);
        // The declarators are evaluated left to right, so the three increments are well ordered
        // here; as arguments of a single function call they would not be.
        const std::u16string_view look = t.names[next++], name = t.names[next++], count = t.names[next++];
        // Each added column has its own block of a hundred ids: list 18 has look 518, name label
        // 618 and count label 718. They stay clear of the fixed controls, whose ids end at 412.
        t.components.push_back({look,
                                K::Picture,
                                box,
                                {g.lookLeft, top + 1, g.lookWidth, kLookHeight},
                                u"",
                                -1,
                                0,
                                kDefaultColour,
                                R::None,
                                A::Left,
                                500 + k});
        t.components.push_back({name,
                                K::Label,
                                box,
                                {g.nameLeft, top, g.nameWidth, 14},
                                RowName(k),
                                -1,
                                0,
                                kDefaultColour,
                                R::None,
                                A::Left,
                                600 + k});
        // The caption starts empty because the count depends on the selection. Right alignment
        // keeps the closing 個 of the rows in one column.
        t.components.push_back({count,
                                K::Label,
                                box,
                                {g.countLeft, top, g.countWidth, 14},
                                u"",
                                -1,
                                0,
                                kDefaultColour,
                                R::None,
                                A::Right,
                                700 + k});
      }
    }
    // Returning t moves or elides the vectors and does not copy the strings, so the views in
    // components still point at the strings in names. A copy here would break them.
    return t;
  }();
  return table;
}

// The preview: the drawing, and below it what it shows and how to move it.
// clang-format off
constexpr ui::ComponentDesc kPreviewComponents[] = {
    {kPreviewPicture, K::Picture, u"", {0, 0, 640, 422}, u"", 0, 0, kDefaultColour, R::None, A::Left, 801, ui::Follow::Size},
    {kPreviewInfo, K::Label, u"", {4, 424, 632, 54}, u"", -1, 0, kDefaultColour, R::None, A::Center, 802, ui::Follow::Bottom},
};
// clang-format on

}  // namespace

const ui::FormDesc& MainForm() {
  // The height of 475 is Panel1's 434 plus Panel2's 41, and the width is that of both panels, so a
  // change to either panel has to be carried over. The first call also builds the table, which
  // lives on with the program.
  static const ui::FormDesc form{
      u"Form1", kCaption, 836, 475, u"Tahoma", 13, kLightGreen, kIconId, Table().components, kSystemMenu,
  };
  return form;
}

const ui::FormDesc& PreviewForm() {
  // The picture takes 422 of the 480 pixels of height, and the info label runs from 424 to 478.
  // The empty braces stand where MainForm passes its menu: this form adds no system-menu items.
  static const ui::FormDesc form{
      u"PreviewForm", kPreviewCaption,    640, 480,  u"Tahoma", 12, ui::kDefaultColour,
      kIconId,        kPreviewComponents, {},  true,
  };
  return form;
}

namespace {

// A run of list entries: text alone when last < first, else text followed by
// each number first..last.
struct EntryRun {
  std::u16string_view text;
  // Both ends are included: {線色, 1, 9} gives nine entries. The pair 0, -1 marks text alone,
  // whereas equal values would still append a number.
  int first;
  int last;
};

// The order here is the order in the lists. The colour lists get ten entries, with 現在線色 at index 0
// and 線色1 to 線色9 at the index equal to their number.
constexpr EntryRun kColourRuns[] = {{u"現在線色", 0, -1}, {u"線色", 1, 9}};
// These expand to 19 entries, 1 + 9 + 5 + 4. An index is not a line-type code: ランダム線1 stands at
// index 10 but LineTypeCodeName reads it from code 11, and 倍長線種1 at index 15 has code 16.
// Inserting or reordering a run shifts the indices after it.
constexpr EntryRun kLineTypeRuns[] = {
    {u"現在線種", 0, -1}, {u"線種", 1, 9}, {u"ランダム線", 1, 5}, {u"倍長線種", 1, 4}};

std::vector<std::u16string> Expand(std::span<const EntryRun> runs) {
  std::vector<std::u16string> out;
  for (const EntryRun& run : runs) {
    if (run.last < run.first) {
      out.emplace_back(run.text);
      continue;
    }
    for (int n = run.first; n <= run.last; ++n) out.push_back(std::u16string(run.text) + IntToStrS(n));
  }
  return out;
}

}  // namespace

// The result must match a name in kComponents: ListName(18) gives ComboBox18, the first line-type
// list. k is not checked, so 34 gives a name with no control behind it.
std::u16string ListName(int k) { return u"ComboBox" + IntToStrS(k); }

std::u16string LabelName(int k) { return u"Label" + IntToStrS(k); }

// Table names its generated controls with this and the next two functions, so a caller that uses
// them gets the names the table holds, even after a prefix is changed here.
std::u16string LookName(int k) { return u"Look" + IntToStrS(k); }

std::u16string NameLabelName(int k) { return u"Name" + IntToStrS(k); }

std::u16string CountLabelName(int k) { return u"Count" + IntToStrS(k); }

std::span<const std::u16string> ListEntries(int k) {
  // Both sets of entries are expanded once, on the first call, and kept for the life of the
  // program, so the returned spans stay valid. The colour lists share one vector and the line-type
  // lists the other.
  static const std::vector<std::u16string> colours = Expand(kColourRuns);
  static const std::vector<std::u16string> lineTypes = Expand(kLineTypeRuns);
  return k <= kColourListCount ? std::span<const std::u16string>(colours)
                               : std::span<const std::u16string>(lineTypes);
}

}  // namespace form_layout
