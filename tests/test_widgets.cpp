// The widget layer's arithmetic, which the Win32 backend applies on real
// screens: scaling the 96-dpi table to other densities, keeping a window's
// title bar reachable, where a group box's access key sends the focus and
// what takes the focus at all.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/FormLayout.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/headless/HeadlessToolkit.h"

namespace {

using ui::Point;
using ui::Rect;

// ---- scaling

TEST(DpiScaling, Lengths) {
  struct Row {
    int value, dpi, expected;
  };
  // clang-format off
  const Row rows[] = {
      {13, 96, 13},     {455, 96, 455},    // the table's own density: unchanged
      {13, 120, 16},    {22, 120, 28},     // 16.25 down, 27.5 up
      {455, 120, 569},  {12, 120, 15},     // 568.75 up
      {13, 144, 20},    {437, 144, 656},   // halves go up ...
      {-13, 144, -20},  {-1, 144, -2},     // ... and down below zero, as MulDiv
      {1, 144, 2},      {89, 144, 134},
      {13, 192, 26},    {0, 192, 0},
      {3, 72, 2},       {-3, 72, -2},      // coarser than 96
      {7, 0, 7},        {455, -5, 455},    // no density known: the table's
      {INT_MAX, 192, INT_MAX}, {INT_MIN, 192, INT_MIN},  // clamped, never wrapped
  };
  // clang-format on
  for (const Row& r : rows)
    EXPECT_EQ(ui::ScaleForDpi(r.value, r.dpi), r.expected) << r.value << " at " << r.dpi;
}

TEST(DpiScaling, RectsScaleByTheirEdges) {
  struct Row {
    Rect rect;
    int dpi;
    Rect expected;
  };
  const Row rows[] = {
      {{104, 20, 89, 22}, 96, {104, 20, 89, 22}},
      {{104, 20, 89, 22}, 144, {156, 30, 134, 33}},  // right edge 289.5 -> 290
      {{0, 396, 455, 41}, 120, {0, 495, 569, 51}},   // 495 .. 546.25
      {{8, 344, 77, 14}, 120, {10, 430, 96, 18}},    // 10 .. 106.25, 430 .. 447.5
      {{-10, -10, 5, 5}, 144, {-15, -15, 7, 7}},     // -15 .. -7.5 -> -8
      {{216, 8, 233, 365}, 192, {432, 16, 466, 730}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ui::ScaleRect(r.rect, r.dpi), r.expected)
        << r.rect.left << "," << r.rect.top << " at " << r.dpi;
  }
}

// Over the dialog's own table at common densities: every size within a pixel
// of its scaled value, and components that meet at 96 dpi still meet.
TEST(DpiScaling, TheDialogKeepsItsProportions) {
  const ui::FormDesc& desc = form_layout::MainForm();
  for (int dpi : {96, 120, 144, 168, 192, 240, 288}) {
    for (const ui::ComponentDesc& c : desc.components) {
      const Rect s = ui::ScaleRect(c.rect, dpi);
      EXPECT_EQ(s.left, ui::ScaleForDpi(c.rect.left, dpi)) << std::string(c.name.begin(), c.name.end());
      EXPECT_LE(std::abs(s.width - ui::ScaleForDpi(c.rect.width, dpi)), 1);
      EXPECT_LE(std::abs(s.height - ui::ScaleForDpi(c.rect.height, dpi)), 1);
      if (dpi == ui::kTableDpi) {
        EXPECT_EQ(s, c.rect);
      }
    }
    const Rect lists = ui::ScaleRect(ui::FindDesc(desc, u"Panel1")->rect, dpi);
    const Rect buttons = ui::ScaleRect(ui::FindDesc(desc, u"Panel2")->rect, dpi);
    EXPECT_EQ(lists.Bottom(), buttons.top) << dpi;
    EXPECT_EQ(buttons.Bottom(), ui::ScaleForDpi(desc.clientHeight, dpi)) << dpi;
    EXPECT_EQ(buttons.Right(), ui::ScaleForDpi(desc.clientWidth, dpi)) << dpi;
  }
}

// ---- on screen

// Two monitors side by side; the first has its task bar at the bottom.
const Rect kWorkAreas[] = {{0, 0, 1024, 728}, {1024, 0, 1280, 1024}};
constexpr int kCaption = 30, kGrip = 64;

TEST(OnScreen, TitleBarReachable) {
  struct Row {
    const char* what;
    Rect window;
    bool reachable;
  };
  const Row rows[] = {
      {"first run's place", {50, 50, 461, 466}, true},
      {"on the second monitor", {1500, 300, 461, 466}, true},
      {"across both monitors", {900, 100, 461, 466}, true},
      {"lower part below the screen", {50, 600, 461, 466}, true},
      {"title bar in the task bar", {50, 710, 461, 466}, false},
      {"title bar's last row on the work area", {50, 698, 461, 466}, true},
      {"one row above the screen", {50, -1, 461, 466}, false},
      {"grip left on the left edge", {-397, 50, 461, 466}, true},
      {"less than the grip left", {-398, 50, 461, 466}, false},
      {"past the second monitor", {2304 - 63, 50, 461, 466}, false},
      {"a monitor removed", {3000, 2000, 461, 466}, false},
      {"narrow window wholly shown", {984, 100, 40, 40}, true},
      {"narrow window split over two monitors", {1000, 100, 40, 40}, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ui::TitleBarReachable(r.window, kCaption, kGrip, kWorkAreas), r.reachable) << r.what;
  }
  EXPECT_FALSE(ui::TitleBarReachable({50, 50, 461, 466}, kCaption, kGrip, {})) << "no screen at all";
}

TEST(OnScreen, MoveInto) {
  struct Row {
    const char* what;
    Rect window;
    Rect area;
    Point expected;
  };
  const Rect first = kWorkAreas[0], second = kWorkAreas[1];
  const Row rows[] = {
      {"inside: unchanged", {50, 50, 461, 466}, first, {50, 50}},
      {"filling the area exactly", {0, 0, 1024, 728}, first, {0, 0}},
      {"beyond the bottom right", {3000, 2000, 461, 466}, first, {563, 262}},
      {"beyond the top left", {-500, -300, 461, 466}, first, {0, 0}},
      {"partly off the right", {800, 100, 461, 466}, first, {563, 100}},
      {"wider than the area", {100, 100, 1200, 300}, first, {0, 100}},
      {"taller than the area", {100, 500, 300, 900}, first, {100, 0}},
      {"onto a monitor right of the primary", {3000, -50, 461, 466}, second, {1843, 0}},
  };
  for (const Row& r : rows) EXPECT_EQ(ui::MoveInto(r.window, r.area), r.expected) << r.what;
}

// A window moved into an area has its title bar reachable there, wherever it
// was and however large it is.
TEST(OnScreen, MovedWindowsAreReachable) {
  const Rect area = kWorkAreas[0];
  for (int left : {-5000, -461, 0, 500, 1023, 5000}) {
    for (int top : {-5000, -30, 0, 400, 727, 5000}) {
      for (Rect size : {Rect{0, 0, 461, 466}, Rect{0, 0, 2000, 2000}, Rect{0, 0, 64, 40}}) {
        const Rect window{left, top, size.width, size.height};
        const Point p = ui::MoveInto(window, area);
        const Rect moved{p.x, p.y, size.width, size.height};
        EXPECT_TRUE(ui::TitleBarReachable(moved, kCaption, kGrip, std::span(&area, 1)))
            << left << "," << top << " " << size.width;
      }
    }
  }
}

// ---- access keys

TEST(AccessKeys, OfACaption) {
  struct Row {
    std::u16string_view caption;
    char16_t key;
  };
  const Row rows[] = {
      {u"線色変更指定(&C)", u'c'},
      {u"ＯＫ (&Y)", u'y'},
      {u"&x&y", u'x'},
      {u"a&&b", 0},
      {u"a&&&b", u'b'},
      {u"end&", 0},
      {u"&", 0},
      {u"", 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ui::AccessKey(r.caption), r.key) << std::string(r.caption.begin(), r.caption.end());
  }
}

TEST(AccessKeys, GroupCaptionsFocusTheirFirstList) {
  const ui::FormDesc& desc = form_layout::MainForm();
  struct Row {
    char16_t key;
    std::u16string_view target;  // "" for none
  };
  const Row rows[] = {
      {u'c', u"ComboBox1"}, {u'C', u"ComboBox1"}, {u't', u"ComboBox18"}, {u'T', u"ComboBox18"},
      {u'y', u""},          {u'n', u""},          {u'z', u""},           {0, u""},
  };
  for (const Row& r : rows) {
    const ui::ComponentDesc* target = ui::AccessKeyTarget(desc, r.key);
    EXPECT_EQ(target ? target->name : u"", r.target) << static_cast<int>(r.key);
  }
}

// Focus order decides, not table order; a group reaches into nested
// containers; a group with nothing focusable leads nowhere.
TEST(AccessKeys, TargetIsFirstInFocusOrder) {
  using K = ui::Kind;
  const ui::ComponentDesc rows[] = {
      {u"Box", K::GroupBox, u"", {}, u"&Box", 0},     {u"Note", K::Label, u"Box", {}, u"", -1},
      {u"Later", K::ComboBox, u"Inner", {}, u"", 1},  {u"Inner", K::Panel, u"Box", {}, u"", 0},
      {u"Sooner", K::ComboBox, u"Inner", {}, u"", 0}, {u"Empty", K::GroupBox, u"", {}, u"&Empty", 1},
      {u"Caption", K::Label, u"Empty", {}, u"", -1},  {u"Press", K::Button, u"", {}, u"&Press", 2},
  };
  const ui::FormDesc desc{u"F", u"", 10, 10, u"Tahoma", 13, ui::kDefaultColour, 0, rows, {}};
  const ui::ComponentDesc* target = ui::AccessKeyTarget(desc, u'b');
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->name, u"Sooner");
  EXPECT_EQ(ui::AccessKeyTarget(desc, u'e'), nullptr);
  EXPECT_EQ(ui::AccessKeyTarget(desc, u'p'), nullptr);
}

// ---- the focus

// Buttons, lists and pictures with a tab order; never containers, labels
// or anything without one.
TEST(Focus, WhatTakesIt) {
  using K = ui::Kind;
  struct Row {
    K kind;
    int tabOrder;
    bool takes;
  };
  // clang-format off
  const Row rows[] = {
      {K::Button, 0, true},    {K::ComboBox, 3, true},   {K::Picture, 0, true},
      {K::Button, -1, false},  {K::ComboBox, -1, false}, {K::Picture, -1, false},
      {K::Label, 0, false},    {K::Panel, 0, false},     {K::GroupBox, 1, false},
  };
  // clang-format on
  for (const Row& r : rows) {
    const ui::ComponentDesc c{u"C", r.kind, u"", {}, u"", r.tabOrder};
    EXPECT_EQ(ui::TakesFocus(c), r.takes) << static_cast<int>(r.kind) << " tab order " << r.tabOrder;
  }
}

class PictureEvents : public ui::FormEvents {
 public:
  void OnShow() override {}
  void OnClose() override {}
  void OnClick(std::u16string_view) override {}
  void OnFocus(std::u16string_view name) override { focus.emplace_back(name); }
  void OnPicture(std::u16string_view name, const ui::PictureInput& input) override {
    heard.emplace_back(name, input.key);
  }
  std::vector<std::u16string> focus;
  std::vector<std::pair<std::u16string, ui::PictureKey>> heard;
};

// The preview's drawing has a tab order: it takes the focus and hears keys.
// A row's look has none: the mouse reaches it, keys never do.
TEST(Focus, APictureWithATabOrderHearsKeys) {
  ui::HeadlessToolkit toolkit;
  PictureEvents mainEvents, previewEvents;
  auto main = toolkit.CreateForm(form_layout::MainForm(), mainEvents);
  auto preview = main->CreateOwnedForm(form_layout::PreviewForm(), previewEvents);
  ASSERT_TRUE(toolkit.LastForm()->Show());
  preview->Present();
  auto* shown = static_cast<ui::HeadlessForm*>(preview.get());
  ui::PictureInput key;
  key.type = ui::PictureInput::Type::Key;
  key.key = ui::PictureKey::Home;
  EXPECT_TRUE(shown->Input(form_layout::kPreviewPicture, key));
  EXPECT_EQ(previewEvents.focus, std::vector<std::u16string>{std::u16string(form_layout::kPreviewPicture)});
  ASSERT_EQ(previewEvents.heard.size(), 1u);
  EXPECT_EQ(previewEvents.heard[0].second, ui::PictureKey::Home);

  ui::PictureInput wheel;
  wheel.type = ui::PictureInput::Type::Wheel;
  wheel.wheel = 1;
  EXPECT_FALSE(toolkit.LastForm()->Input(form_layout::LookName(1), key));
  EXPECT_TRUE(toolkit.LastForm()->Input(form_layout::LookName(1), wheel));
  EXPECT_EQ(mainEvents.heard.size(), 1u);
}

}  // namespace
