// The widget layer: the little of a window toolkit that the dialog needs.
//
// A form is described as data (a table of ComponentDesc rows) and built by a
// backend in one loop: the Win32 backend makes real windows, the headless one
// keeps the same state in memory for tests. The application reaches the
// components only by name, through the Form interface, so one dialog source
// serves both. Nothing here fails loudly: a lookup of an unknown name gives
// nullptr, and setting a list position that the list does not have leaves it
// without a selection.
//
// The table is in pixels at 96 dpi; a backend on a finer screen scales it
// (ScaleRect, ScaleForDpi) and keeps the window reachable on the screens it
// has (TitleBarReachable, MoveInto). Those rules are plain arithmetic here, so
// that they are tested without a screen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Raster.h"

namespace ui {

enum class Kind {
  Panel,     // a flat container with its own colour
  GroupBox,  // a framed container with a caption
  Label,     // static text
  Button,    // a push button
  ComboBox,  // a pick-only drop-down list with the input method editor off
  Picture,   // a bitmap the application paints (a swatch, a drawing); with a tab
             // order it takes the focus and hears keys, the mouse always
};

enum class ButtonRole {
  None,
  Default,  // Enter presses it
  Cancel,   // Escape presses it
};

// A centred label breaks its text at line breaks ('\n'); the others show one line.
enum class TextAlign { Left, Center, Right };

// How a component follows the size of a resizable form.
enum class Follow {
  None,    // keeps its place and size
  Size,    // keeps its distances to the right and bottom edges: grows with the form
  Bottom,  // keeps its distance to the bottom edge and to the right edge: moves down, grows wider
};

// Packed as r + g*256 + b*65536, like the drawing's own RGB values.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }
// The toolkit's default look for the kind (window face, button face, list white).
inline constexpr uint32_t kDefaultColour = 0xFFFFFFFFu;

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// One component of a form. The parent is named; "" is the form itself.
struct ComponentDesc {
  std::u16string_view name;
  Kind kind = Kind::Label;
  std::u16string_view parent;
  Rect rect;  // in the parent's client coordinates, pixels at 96 dpi
  std::u16string_view caption;
  int tabOrder = -1;                 // among the siblings; -1 for components that take no focus
  int fontHeight = 0;                // character height in pixels; 0 inherits the parent's
  uint32_t colour = kDefaultColour;  // kDefaultColour inherits a container's colour
  ButtonRole role = ButtonRole::None;
  TextAlign align = TextAlign::Left;
  int controlId = 0;  // the id a Windows test driver finds the control by
  Follow follow = Follow::None;
};

// An item appended to the window's system menu (the title-bar menu), after a
// separator that sets the form's own items apart from the system's.
struct MenuItemDesc {
  std::u16string_view name;
  std::u16string_view caption;
  // The command the menu sends (WM_SYSCOMMAND on Win32): below 0xF000 and a
  // multiple of 16, since the system keeps the low four bits for itself.
  int commandId = 0;
};

// The main window and its components.
struct FormDesc {
  std::u16string_view name;
  std::u16string_view caption;
  int clientWidth = 0, clientHeight = 0;  // fixed: the window cannot be resized
  std::u16string_view fontFace;
  int fontHeight = 0;
  uint32_t colour = kDefaultColour;
  int iconId = 0;  // resource id of the window's icon (Win32)
  std::span<const ComponentDesc> components;
  std::span<const MenuItemDesc> systemMenu;  // none: the system's items only
  // A resizable window has a sizing border and a maximise button; the
  // client size above is its first and its smallest.
  bool resizable = false;
};

enum class FileDialogKind { Save, Open };

// The system's file dialog: one filter, and the extension that a typed name
// without one gets.
struct FileDialogDesc {
  FileDialogKind kind = FileDialogKind::Open;
  std::u16string_view filterName;        // "r318 設定 (*.dat)"
  std::u16string_view pattern;           // "*.dat"
  std::u16string_view defaultExtension;  // "dat", without the dot
};

// Keys a focused picture hears (the others move the focus or reach the
// form's buttons, as everywhere).
enum class PictureKey { None, Home, Plus, Minus, Left, Right, Up, Down };

// What the user did to a picture.
struct PictureInput {
  enum class Type {
    Resized,      // its size in pixels changed (a change of density, a resized form)
    Wheel,        // the mouse wheel turned over it: wheel notches, away from the user positive
    Drag,         // the mouse moved with the left button down: by (dx, dy) since the last Drag
    DoubleClick,  // the left button, twice
    Key,          // a key while it has the focus
  };
  Type type = Type::Resized;
  int x = 0, y = 0;  // the mouse in the picture's pixels (Wheel, Drag, DoubleClick)
  int dx = 0, dy = 0;
  int wheel = 0;
  PictureKey key = PictureKey::None;
};

// What the application hears from its form.
class FormEvents {
 public:
  virtual ~FormEvents() = default;
  // Before the window becomes visible (an owned form: each time it is
  // presented while hidden).
  virtual void OnShow() = 0;
  // Once, while the window is still visible, whatever closed it (an owned
  // form: each time it is closed, which hides it).
  virtual void OnClose() = 0;
  virtual void OnClick(std::u16string_view buttonName) = 0;
  // An item of the form's system menu was chosen.
  virtual void OnMenu(std::u16string_view itemName) { (void)itemName; }
  // The user picked an entry of a list (a position set by the application
  // says nothing).
  virtual void OnChange(std::u16string_view listName) { (void)listName; }
  // The keyboard focus moved to a component of the form.
  virtual void OnFocus(std::u16string_view componentName) { (void)componentName; }
  virtual void OnPicture(std::u16string_view pictureName, const PictureInput& input) {
    (void)pictureName;
    (void)input;
  }
};

class Label {
 public:
  virtual ~Label() = default;
  virtual void SetText(std::u16string_view text) = 0;
  virtual std::u16string Text() const = 0;
  // Paints the label now, without waiting for the message loop.
  virtual void Repaint() = 0;
  // The text in the system's grey (a row that holds nothing), or back in
  // its usual colour.
  virtual void SetDimmed(bool dimmed) = 0;
};

class ComboBox {
 public:
  virtual ~ComboBox() = default;
  virtual void Clear() = 0;
  virtual void Add(std::u16string_view item) = 0;
  virtual int Count() const = 0;
  virtual std::u16string Item(int index) const = 0;  // "" outside 0..Count()-1
  // 0-based position of the selected entry, -1 when there is none.
  virtual int ItemIndex() const = 0;
  // A position outside 0..Count()-1 leaves the list without a selection.
  virtual void SetItemIndex(int index) = 0;
};

class Picture {
 public:
  virtual ~Picture() = default;
  // Its size in device pixels: the table's at the window's density, or what
  // a resizable form gave it. A Resized input tells of a change.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Shows bitmap from the top-left corner, pixel for pixel, until the next
  // one; what it does not cover shows the form's colour.
  virtual void SetBitmap(Bitmap bitmap) = 0;
};

class Form {
 public:
  virtual ~Form() = default;
  // nullptr when there is no such component or it is of another kind.
  virtual Label* FindLabel(std::u16string_view name) = 0;
  virtual ComboBox* FindComboBox(std::u16string_view name) = 0;
  virtual Picture* FindPicture(std::u16string_view name) = 0;
  // A disabled component shows grey and takes neither clicks nor the focus.
  // False for an unknown component.
  virtual bool SetEnabled(std::u16string_view component, bool enabled) = 0;
  // Runs task on the form's thread, from its message loop, after what runs
  // now; any thread may call it. Tasks still waiting when the form is
  // destroyed are dropped.
  virtual void Post(std::function<void()> task) = 0;
  // A second window owned by this one (it stays above it and goes with it),
  // built like the toolkit's forms and hidden until Present. Closing it (its
  // title bar, Close, Escape where it has no cancel button) runs OnClose and
  // hides it; the object lives on until the owner destroys it.
  virtual std::unique_ptr<Form> CreateOwnedForm(const FormDesc& desc, FormEvents& events) = 0;
  // Shows an owned form (OnShow first when it was hidden) and brings it to
  // the front. The main form is shown by its toolkit.
  virtual void Present() = 0;
  virtual bool Shown() const = 0;
  // The window's outer top-left corner in screen pixels.
  virtual int Left() const = 0;
  virtual int Top() const = 0;
  // Places that corner. On a system with screens, a place where no screen
  // shows the title bar becomes the nearest place where one does.
  virtual void SetPosition(int left, int top) = 0;
  // Closes the window; OnClose runs once, however often this is called.
  virtual void Close() = 0;
  // The system's Save or Open dialog, owned by the window (modal): the full
  // path chosen, or nothing when the user cancelled.
  virtual std::optional<std::u16string> AskFileName(const FileDialogDesc& dialog) = 0;
  // A modal message box with an error sign, captioned like the window.
  virtual void ShowError(std::u16string_view text) = 0;
  // The same with an information sign.
  virtual void ShowInfo(std::u16string_view text) = 0;
  // A modal question with a warning sign and the buttons Yes and No; No is
  // the default (Enter answers it). True for Yes.
  virtual bool AskYesNo(std::u16string_view text) = 0;
  // The tooltip shown while the mouse rests on a label or list; false for an
  // unknown component.
  virtual bool SetHint(std::u16string_view component, std::u16string_view text) = 0;
};

class Toolkit {
 public:
  virtual ~Toolkit() = default;
  // Builds the form from its description desc; events must outlive the form.
  virtual std::unique_ptr<Form> CreateForm(const FormDesc& desc, FormEvents& events) = 0;
};

// The order in which a backend creates the components: parents before their
// children, and siblings by tab order (components without one after those
// with one, in table order), so that creation order is also focus order.
// Components whose parent is not in the table are left out.
std::vector<const ComponentDesc*> CreationOrder(const FormDesc& desc);

// The character height that applies to a component: its own, or the nearest
// container's, or the form's.
int EffectiveFontHeight(const FormDesc& desc, const ComponentDesc& component);

// The background colour a component shows. Containers and labels take their
// own, or the nearest container's, or the form's; buttons and lists keep the
// toolkit's look unless they set one. kDefaultColour when none applies.
uint32_t EffectiveColour(const FormDesc& desc, const ComponentDesc& component);

// The row of that name; nullptr when absent.
const ComponentDesc* FindDesc(const FormDesc& desc, std::u16string_view name);

// Whether the focus stops at the component: a button, a list or a picture
// with a tab order.
bool TakesFocus(const ComponentDesc& component);

// ---- access keys

// The access key of a caption: the character after a single '&', ASCII
// letters in lower case; 0 when there is none ("&&" shows a literal '&').
char16_t AccessKey(std::u16string_view caption);

// Where the focus goes when the access key of a group box's caption is
// pressed: the first component inside the group (at any depth) that takes
// the focus, in focus order. nullptr when no group box carries that key
// (case does not matter for ASCII letters) or it holds nothing focusable.
// Buttons are pressed by their own keys and are not looked at.
const ComponentDesc* AccessKeyTarget(const FormDesc& desc, char16_t key);

// ---- screens of other densities

// The unit of the component table: pixels at 96 dots per inch.
inline constexpr int kTableDpi = 96;

// A length of the table (pixels at 96 dpi) at dpi, rounded to the nearest
// pixel with halves away from zero, as the system's MulDiv rounds, so that a
// length and its negative scale alike. A dpi of 0 or less counts as 96.
int ScaleForDpi(int value, int dpi);

// A rectangle of the table at dpi. Each edge is scaled on its own and the
// size is what lies between them: components that meet at 96 dpi still meet,
// and a size is at most one pixel off its own scaled value.
Rect ScaleRect(const Rect& rect, int dpi);

// Where a component that follows its form goes when the form's client area
// is dw wider and dh taller than its table says (sizes never below zero).
Rect Followed(Rect rect, Follow follow, int dw, int dh);

// ---- keeping a window on screen (all in screen pixels)

// Whether the user can reach the title bar of a window whose outer rectangle
// is window: the top captionHeight rows lie within the height of one of the
// work areas, and at least grip pixels of their width (all of it for a
// narrower window) within that area's width.
bool TitleBarReachable(const Rect& window, int captionHeight, int grip, std::span<const Rect> workAreas);

// The top-left corner that brings window into area, moving it as little as
// possible: unchanged when it lies inside; a window wider or taller than the
// area is aligned with the area's left or top edge, so its title bar shows.
Point MoveInto(const Rect& window, const Rect& area);

}  // namespace ui
