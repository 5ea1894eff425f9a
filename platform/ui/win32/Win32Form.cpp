// A form of the widget layer as Win32 windows: one top-level window with a
// fixed border, panels of our own class, group boxes, static labels, push
// buttons and drop-down lists, built in creation order from the component
// table. Colours come through WM_CTLCOLOR*, fonts are created once per
// height. A control the system refuses to create is simply missing (lookups
// give nullptr). The form's own system-menu items arrive as WM_SYSCOMMAND;
// tooltips come from one tooltip control with a tool per label or list; file
// dialogs and message boxes are the system's, owned by the form.
//
// The program is per-monitor DPI aware (its manifest says so): the table's
// 96-dpi rectangles and character heights are scaled to the window's density
// when it is built and again when it moves to a monitor of another density
// (WM_DPICHANGED). The system scales the title bar, the system menu, message
// boxes and file dialogs itself. A saved position whose title bar no screen
// shows is moved onto the nearest monitor's work area.
#include "platform/ui/win32/Win32Toolkit.h"

#include <commctrl.h>
#include <commdlg.h>
#include <imm.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/win32/Win32Screen.h"

namespace ui {

namespace {

constexpr wchar_t kFormClass[] = L"R318Form";
constexpr wchar_t kPanelClass[] = L"R318Panel";
constexpr wchar_t kFormProp[] = L"R318Form";
constexpr UINT_PTR kGroupSubclassId = 1;
constexpr int kDropDownCount = 8;  // entries visible when a list drops down
constexpr int kComboEdges = 6;     // a closed list's usual height beyond an entry's (96 dpi)
constexpr int kDropDownEdges = 2;  // an open list's frame (96 dpi)
constexpr int kTitleGrip = 64;     // title bar a user needs on screen to drag the window (96 dpi)
constexpr int kTipWidth = 400;     // a tooltip's widest line before it wraps (96 dpi)
// Newer systems ask a window for its size at a coming density before
// WM_DPICHANGED; older headers lack the message.
constexpr UINT kGetDpiScaledSize = 0x02E4;
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;

std::wstring Wide(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }

std::u16string Narrow(const wchar_t* s, std::size_t n) { return std::u16string(s, s + n); }

LRESULT CALLBACK ContainerProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK GroupProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

void RegisterClasses(HINSTANCE instance, int iconId) {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = ContainerProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.hIcon = iconId ? LoadIconW(instance, MAKEINTRESOURCEW(iconId)) : nullptr;
  wc.hIconSm =
      iconId ? static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(iconId), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0))
             : nullptr;
  wc.lpszClassName = kFormClass;
  RegisterClassExW(&wc);
  wc.hIcon = wc.hIconSm = nullptr;
  wc.lpszClassName = kPanelClass;
  RegisterClassExW(&wc);
}

// While a message box shows: a key message of a key that was already down
// (its repeats: Escape held to stop the pass, Enter held from OK) is kept
// from the box, so that only a fresh press answers it.
LRESULT CALLBACK KeepRepeatsFromTheBox(int code, WPARAM wParam, LPARAM lParam) {
  if (code == MSGF_DIALOGBOX) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    const bool press = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN ||
                       msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (press && (msg->lParam & (LPARAM{1} << 30)) != 0) return TRUE;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A message box that only the user's answer closes: keys typed and clicks
// made before it shows (while the pass ran, no message was read) are
// dropped, and held keys do not answer it.
int AskInBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
  MSG dropped;
  while (PeekMessageW(&dropped, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
  while (PeekMessageW(&dropped, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
  while (PeekMessageW(&dropped, nullptr, WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK, PM_REMOVE)) {
  }
  HHOOK hook = SetWindowsHookExW(WH_MSGFILTER, KeepRepeatsFromTheBox, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
  if (hook) UnhookWindowsHookEx(hook);
  return answer;
}

}  // namespace

class Win32Form : public Form {
 public:
  Win32Form(Win32Toolkit& owner, const FormDesc& desc, FormEvents& events);
  ~Win32Form() override;

  Label* FindLabel(std::u16string_view name) override;
  ComboBox* FindComboBox(std::u16string_view name) override;
  int Left() const override;
  int Top() const override;
  void SetPosition(int left, int top) override;
  void Close() override;
  std::optional<std::u16string> AskFileName(const FileDialogDesc& dialog) override;
  void ShowError(std::u16string_view text) override;
  void ShowInfo(std::u16string_view text) override;
  bool AskYesNo(std::u16string_view text) override;
  bool SetHint(std::u16string_view component, std::u16string_view text) override;

  void ShowWindowNow(int showCommand);
  HWND Handle() const { return hwnd_; }
  // An Alt+key of the message loop that a group box's caption carries: the
  // focus moves into that group. False for any other message.
  bool FocusByAccessKey(const MSG& msg);

  // Messages of the form and of every container in it.
  LRESULT OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool& handled);

 private:
  class Control;
  // The font of a table character height, at the window's density.
  HFONT Font(int height);
  HBRUSH Brush(uint32_t colour);
  void Build();
  void AddSystemMenu();
  HWND Tooltip();
  // Font and size rules of one control at the window's density.
  void Fit(const Control& control);
  void FitLabel(HWND label, const ComponentDesc& c);
  void FitList(HWND list, const ComponentDesc& c);
  int NaturalFieldHeight(const ComponentDesc& c);
  // The window's size for the table's client area at its density, the
  // top-left corner at (left, top).
  void SizeToClient(int left, int top);
  // Lays the whole form out again at another density; suggested is the
  // system's new place for the window (nullptr: it stays where it is).
  void Rescale(int dpi, const RECT* suggested);
  // Moves the window onto the nearest work area when no screen shows its
  // title bar.
  void KeepOnScreen();
  void Click(int id, HWND from);
  LRESULT ControlColour(HWND child, HDC dc, bool& handled);
  bool EraseBackground(HWND hwnd, HDC dc);
  template <class F>
  void Guarded(F&& f) {
    try {
      f();
    } catch (...) {
      // Nothing may escape into the system's message dispatch.
    }
  }

  Win32Toolkit& owner_;
  const FormDesc& desc_;
  FormEvents& events_;
  HWND hwnd_ = nullptr;
  HWND savedFocus_ = nullptr;
  HWND tooltip_ = nullptr;  // owned by the form: destroyed with it
  int dpi_ = kTableDpi;
  // While SetPosition places the window: the corner a change of density on
  // the way must keep.
  std::optional<POINT> placing_;
  bool closing_ = false;
  bool closeRequested_ = false;
  std::vector<std::unique_ptr<Control>> controls_;
  std::unordered_map<HWND, Control*> byHandle_;
  std::map<std::u16string, Control*, std::less<>> byName_;
  std::map<int, HFONT> fonts_;  // by character height in pixels
  std::map<HFONT, int> naturalFields_;
  std::map<uint32_t, HBRUSH> brushes_;
};

class Win32Form::Control : public Label, public ComboBox {
 public:
  Control(const ComponentDesc& desc, HWND hwnd) : desc_(desc), hwnd_(hwnd) {}
  const ComponentDesc& Desc() const { return desc_; }
  HWND Handle() const { return hwnd_; }

  void SetText(std::u16string_view text) override { SetWindowTextW(hwnd_, Wide(text).c_str()); }
  std::u16string Text() const override {
    std::wstring buf(static_cast<std::size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
    const int n = GetWindowTextW(hwnd_, buf.data(), static_cast<int>(buf.size()));
    return Narrow(buf.data(), static_cast<std::size_t>(n > 0 ? n : 0));
  }
  void Repaint() override {
    InvalidateRect(hwnd_, nullptr, TRUE);
    UpdateWindow(hwnd_);
  }

  void Clear() override { SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0); }
  void Add(std::u16string_view item) override {
    SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
  }
  int Count() const override {
    const LRESULT n = SendMessageW(hwnd_, CB_GETCOUNT, 0, 0);
    return n == CB_ERR ? 0 : static_cast<int>(n);
  }
  std::u16string Item(int index) const override {
    if (index < 0 || index >= Count()) return u"";
    const LRESULT len = SendMessageW(hwnd_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (len == CB_ERR) return u"";
    std::wstring buf(static_cast<std::size_t>(len) + 1, L'\0');
    const LRESULT n =
        SendMessageW(hwnd_, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf.data()));
    return n == CB_ERR ? u"" : Narrow(buf.data(), static_cast<std::size_t>(n));
  }
  int ItemIndex() const override {
    const LRESULT i = SendMessageW(hwnd_, CB_GETCURSEL, 0, 0);
    return i == CB_ERR ? -1 : static_cast<int>(i);
  }
  void SetItemIndex(int index) override {
    // -1 is the list's own "no selection"; any other stranger clears it too.
    const WPARAM i = index >= 0 && index < Count() ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1);
    SendMessageW(hwnd_, CB_SETCURSEL, i, 0);
  }

 private:
  const ComponentDesc& desc_;
  HWND hwnd_;
};

Win32Form::Win32Form(Win32Toolkit& owner, const FormDesc& desc, FormEvents& events)
    : owner_(owner), desc_(desc), events_(events) {
  RegisterClasses(owner.instance_, desc.iconId);
  const SIZE outer = FrameSize(desc.clientWidth, desc.clientHeight, kFormStyle, kFormExStyle, kTableDpi);
  hwnd_ = CreateWindowExW(kFormExStyle, kFormClass, Wide(desc.caption).c_str(), kFormStyle, 0, 0, outer.cx,
                          outer.cy, nullptr, nullptr, owner.instance_, nullptr);
  if (!hwnd_) return;
  SetPropW(hwnd_, kFormProp, this);
  // The density is the window's own: known once it exists on a monitor.
  dpi_ = WindowDpi(hwnd_);
  SizeToClient(0, 0);
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Font(desc.fontHeight)), FALSE);
  Build();
  AddSystemMenu();
}

void Win32Form::AddSystemMenu() {
  if (desc_.systemMenu.empty()) return;
  HMENU menu = GetSystemMenu(hwnd_, FALSE);
  if (!menu) return;
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  for (const MenuItemDesc& item : desc_.systemMenu) {
    AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(item.commandId), Wide(item.caption).c_str());
  }
}

HWND Win32Form::Tooltip() {
  if (!tooltip_ && hwnd_) {
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, owner_.instance_, nullptr);
    if (tooltip_) {
      SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, ScaleForDpi(kTipWidth, dpi_));
      SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(Font(desc_.fontHeight)), FALSE);
    }
  }
  return tooltip_;
}

bool Win32Form::SetHint(std::u16string_view component, std::u16string_view text) {
  auto it = byName_.find(component);
  if (it == byName_.end()) return false;
  const Kind kind = it->second->Desc().kind;
  if (kind != Kind::Label && kind != Kind::ComboBox) return false;
  HWND tip = Tooltip();
  if (!tip) return false;
  HWND control = it->second->Handle();
  // A static control lets the mouse through to its parent unless it notifies;
  // the tooltip has to see the mouse over the label itself.
  if (kind == Kind::Label) SetWindowLongW(control, GWL_STYLE, GetWindowLongW(control, GWL_STYLE) | SS_NOTIFY);
  std::wstring wide = Wide(text);
  TTTOOLINFOW ti{};
  ti.cbSize = sizeof(ti);
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = GetParent(control);
  ti.uId = reinterpret_cast<UINT_PTR>(control);
  ti.hinst = owner_.instance_;
  ti.lpszText = wide.data();  // the tooltip keeps a copy
  const bool known = SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti)) != 0;
  ti.lpszText = wide.data();
  if (known) {
    SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    return true;
  }
  return SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)) != 0;
}

std::optional<std::u16string> Win32Form::AskFileName(const FileDialogDesc& dialog) {
  if (!hwnd_) return std::nullopt;
  std::wstring filter = Wide(dialog.filterName);
  filter.push_back(L'\0');
  filter += Wide(dialog.pattern);
  filter.push_back(L'\0');  // the list ends with an empty pair
  const std::wstring extension = Wide(dialog.defaultExtension);
  std::vector<wchar_t> file(32768, L'\0');
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = hwnd_;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  // No entry in the user's recent documents; the dialog itself still
  // remembers the last folder in the user's registry, as every one does.
  ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_DONTADDTORECENT;
  const bool save = dialog.kind == FileDialogKind::Save;
  ofn.Flags |= save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
  if (!(save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn))) return std::nullopt;
  return Narrow(file.data(), std::wcslen(file.data()));
}

void Win32Form::ShowError(std::u16string_view text) {
  AskInBox(hwnd_, Wide(text), Wide(desc_.caption), MB_OK | MB_ICONERROR);
}

void Win32Form::ShowInfo(std::u16string_view text) {
  AskInBox(hwnd_, Wide(text), Wide(desc_.caption), MB_OK | MB_ICONINFORMATION);
}

bool Win32Form::AskYesNo(std::u16string_view text) {
  return AskInBox(hwnd_, Wide(text), Wide(desc_.caption), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

Win32Form::~Win32Form() {
  if (owner_.last_ == this) owner_.last_ = nullptr;
  if (hwnd_ && IsWindow(hwnd_)) {
    RemovePropW(hwnd_, kFormProp);
    DestroyWindow(hwnd_);
  }
  for (auto& [h, font] : fonts_) DeleteObject(font);
  for (auto& [c, brush] : brushes_) DeleteObject(brush);
}

HFONT Win32Form::Font(int height) {
  const int pixels = ScaleForDpi(height, dpi_);
  auto it = fonts_.find(pixels);
  if (it != fonts_.end()) return it->second;
  // A negative height asks for the character height, without internal leading.
  HFONT font = CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, Wide(desc_.fontFace).c_str());
  fonts_.emplace(pixels, font);
  return font;
}

HBRUSH Win32Form::Brush(uint32_t colour) {
  auto it = brushes_.find(colour);
  if (it != brushes_.end()) return it->second;
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(colour));
  brushes_.emplace(colour, brush);
  return brush;
}

void Win32Form::Build() {
  HINSTANCE instance = owner_.instance_;
  for (const ComponentDesc* c : CreationOrder(desc_)) {
    HWND parent = hwnd_;
    if (!c->parent.empty()) {
      auto it = byName_.find(c->parent);
      if (it == byName_.end()) continue;
      parent = it->second->Handle();
    }
    const wchar_t* cls = L"STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    switch (c->kind) {
      case Kind::Panel:
        cls = kPanelClass;
        style |= WS_CLIPCHILDREN;
        exStyle = WS_EX_CONTROLPARENT;
        break;
      case Kind::GroupBox:
        cls = L"BUTTON";
        style |= BS_GROUPBOX | WS_CLIPCHILDREN;
        exStyle = WS_EX_CONTROLPARENT;
        break;
      case Kind::Label:
        // Like the toolkit's labels: one line, clipped at the table's width.
        style |= c->align == TextAlign::Center ? SS_CENTER : SS_LEFTNOWORDWRAP;
        break;
      case Kind::Button:
        cls = L"BUTTON";
        style |= WS_TABSTOP | (c->role == ButtonRole::Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
      case Kind::ComboBox:
        cls = WC_COMBOBOXW;
        style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
        break;
    }
    const Rect r = ScaleRect(c->rect, dpi_);
    HWND h = CreateWindowExW(exStyle, cls, Wide(c->caption).c_str(), style, r.left, r.top, r.width, r.height,
                             parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c->controlId)), instance,
                             nullptr);
    if (!h) continue;
    if (c->kind == Kind::Panel) SetPropW(h, kFormProp, this);
    if (c->kind == Kind::GroupBox) {
      SetPropW(h, kFormProp, this);
      SetWindowSubclass(h, GroupProc, kGroupSubclassId, 0);
    }
    if (c->kind == Kind::ComboBox) ImmAssociateContext(h, nullptr);  // pick-only: no text input, so no IME
    auto control = std::make_unique<Control>(*c, h);
    Fit(*control);
    byHandle_.emplace(h, control.get());
    byName_.emplace(std::u16string(c->name), control.get());
    controls_.push_back(std::move(control));
  }
}

void Win32Form::Fit(const Control& control) {
  const ComponentDesc& c = control.Desc();
  HWND h = control.Handle();
  SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(Font(EffectiveFontHeight(desc_, c))), FALSE);
  if (c.kind == Kind::Label && c.align == TextAlign::Left) FitLabel(h, c);
  if (c.kind == Kind::ComboBox) FitList(h, c);
}

// A caption label grows to its text, as the toolkit's labels size themselves:
// where the system's fonts are wider than the ones the table was measured
// with, the end of the caption stays visible. It never shrinks below the
// table's width nor grows past its container.
void Win32Form::FitLabel(HWND label, const ComponentDesc& c) {
  const std::wstring text = Wide(c.caption);
  if (text.empty()) return;
  HDC dc = GetDC(label);
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, Font(EffectiveFontHeight(desc_, c)));
  SIZE size{};
  const BOOL measured = GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  RECT room{};
  GetClientRect(GetParent(label), &room);
  const Rect r = ScaleRect(c.rect, dpi_);
  const int width = std::min<int>(size.cx, room.right - r.left);
  if (measured && width > r.width) {
    SetWindowPos(label, nullptr, 0, 0, width, r.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The closed list takes the table's height unless its font needs more: a
// taller font (another system's fallback) must not clip the entry. The
// window's height as set also holds the dropped-down entries.
void Win32Form::FitList(HWND list, const ComponentDesc& c) {
  const Rect r = ScaleRect(c.rect, dpi_);
  // The entries' height follows the font the list was just given.
  const LRESULT item = SendMessageW(list, CB_GETITEMHEIGHT, 0, 0);
  const int itemHeight =
      item == CB_ERR || item <= 0 ? r.height - ScaleForDpi(kComboEdges, dpi_) : static_cast<int>(item);
  SetWindowPos(list, nullptr, 0, 0, r.width,
               r.height + kDropDownCount * itemHeight + ScaleForDpi(kDropDownEdges, dpi_),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const LRESULT field = SendMessageW(list, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  if (field == CB_ERR) return;
  RECT closed{};
  GetWindowRect(list, &closed);
  const int missing = r.height - (closed.bottom - closed.top);
  // The field's height as a new list with this font has it: a field set once
  // may keep its height through a change of font.
  const int wanted = std::max(static_cast<int>(field) + missing, NaturalFieldHeight(c));
  if (wanted != field) SendMessageW(list, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), wanted);
}

int Win32Form::NaturalFieldHeight(const ComponentDesc& c) {
  HFONT font = Font(EffectiveFontHeight(desc_, c));
  auto it = naturalFields_.find(font);
  if (it != naturalFields_.end()) return it->second;
  int height = 0;
  if (HWND probe = CreateWindowExW(0, WC_COMBOBOXW, L"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 10, 100, hwnd_,
                                   nullptr, owner_.instance_, nullptr)) {
    SendMessageW(probe, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const LRESULT field = SendMessageW(probe, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    height = field == CB_ERR ? 0 : static_cast<int>(field);
    DestroyWindow(probe);
  }
  naturalFields_.emplace(font, height);
  return height;
}

Label* Win32Form::FindLabel(std::u16string_view name) {
  auto it = byName_.find(name);
  return it != byName_.end() && it->second->Desc().kind == Kind::Label ? it->second : nullptr;
}

ComboBox* Win32Form::FindComboBox(std::u16string_view name) {
  auto it = byName_.find(name);
  return it != byName_.end() && it->second->Desc().kind == Kind::ComboBox ? it->second : nullptr;
}

// A minimised window reports its restored place, which is what the next
// start should show, not the system's parking position far off screen.
static RECT PlacedRect(HWND hwnd) {
  RECT r{};
  if (!IsIconic(hwnd)) {
    GetWindowRect(hwnd, &r);
    return r;
  }
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(wp);
  GetWindowPlacement(hwnd, &wp);
  r = wp.rcNormalPosition;
  // The normal position is in work-area coordinates; move it to the screen's.
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  if (GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi)) {
    OffsetRect(&r, mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top);
  }
  return r;
}

int Win32Form::Left() const { return hwnd_ ? PlacedRect(hwnd_).left : 0; }

int Win32Form::Top() const { return hwnd_ ? PlacedRect(hwnd_).top : 0; }

void Win32Form::SetPosition(int left, int top) {
  if (!hwnd_) return;
  // On another monitor the window may take that monitor's density on the way;
  // the corner stays where it was asked to be.
  placing_ = POINT{left, top};
  SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  KeepOnScreen();
  placing_.reset();
}

void Win32Form::KeepOnScreen() {
  // A move onto another monitor may rescale the window, after which it is
  // checked again; twice is enough, as the second place is on that monitor.
  for (int pass = 0; pass < 2; ++pass) {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    POINT client{0, 0};
    ClientToScreen(hwnd_, &client);
    const Rect window{r.left, r.top, r.right - r.left, r.bottom - r.top};
    const int titleBar = client.y - r.top;  // the frame above the client area
    if (TitleBarReachable(window, titleBar, ScaleForDpi(kTitleGrip, dpi_), WorkAreas())) return;
    const Point p = MoveInto(window, NearestWorkArea(window));
    placing_ = POINT{p.x, p.y};
    SetWindowPos(hwnd_, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Win32Form::SizeToClient(int left, int top) {
  const int width = ScaleForDpi(desc_.clientWidth, dpi_);
  const int height = ScaleForDpi(desc_.clientHeight, dpi_);
  SIZE outer = FrameSize(width, height, kFormStyle, kFormExStyle, dpi_);
  SetWindowPos(hwnd_, nullptr, left, top, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  // The frame as drawn is what counts: where it differs from the one the
  // system announced for the density, the client area still gets its size.
  RECT client{};
  GetClientRect(hwnd_, &client);
  if (client.right != width || client.bottom != height) {
    outer.cx += width - client.right;
    outer.cy += height - client.bottom;
    SetWindowPos(hwnd_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Win32Form::Rescale(int dpi, const RECT* suggested) {
  if (dpi <= 0) return;
  RECT now{};
  GetWindowRect(hwnd_, &now);
  POINT corner{now.left, now.top};
  if (placing_) {
    corner = *placing_;
  } else if (suggested) {
    corner = POINT{suggested->left, suggested->top};
  }
  if (dpi == dpi_) {
    SetWindowPos(hwnd_, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  dpi_ = dpi;
  // The old fonts stay selected into the controls until each has its new one.
  std::map<int, HFONT> old;
  old.swap(fonts_);
  naturalFields_.clear();
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Font(desc_.fontHeight)), FALSE);
  SizeToClient(corner.x, corner.y);
  for (const auto& control : controls_) {
    const Rect r = ScaleRect(control->Desc().rect, dpi_);
    SetWindowPos(control->Handle(), nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
    Fit(*control);
  }
  if (tooltip_) {
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, ScaleForDpi(kTipWidth, dpi_));
    SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(Font(desc_.fontHeight)), FALSE);
  }
  for (auto& [pixels, font] : old) DeleteObject(font);
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// Closing goes through the message loop, so a button's click handling has
// finished before the window and its controls are destroyed.
void Win32Form::Close() {
  if (!hwnd_ || closeRequested_) return;
  closeRequested_ = true;
  PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void Win32Form::ShowWindowNow(int showCommand) {
  if (!hwnd_) return;
  Guarded([this] { events_.OnShow(); });
  ShowWindow(hwnd_, showCommand);
  UpdateWindow(hwnd_);
  if (HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE)) SetFocus(first);
}

bool Win32Form::FocusByAccessKey(const MSG& msg) {
  if (msg.message != WM_SYSCHAR || !hwnd_ || closeRequested_ || closing_) return false;
  if (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd)) return false;
  const ComponentDesc* target = AccessKeyTarget(desc_, static_cast<char16_t>(msg.wParam));
  if (!target) return false;
  auto it = byName_.find(target->name);
  if (it == byName_.end()) return false;
  HWND h = it->second->Handle();
  if (!IsWindowVisible(h) || !IsWindowEnabled(h)) return false;
  SetFocus(h);
  return true;
}

void Win32Form::Click(int id, HWND from) {
  if (closeRequested_ || closing_) return;
  const Control* target = nullptr;
  for (const auto& c : controls_) {
    if (c->Desc().kind != Kind::Button) continue;
    // The dialog keys arrive as IDOK / IDCANCEL from IsDialogMessage.
    const bool byRole = (id == IDOK && c->Desc().role == ButtonRole::Default) ||
                        (id == IDCANCEL && c->Desc().role == ButtonRole::Cancel);
    if (c->Handle() == from || byRole || (!from && c->Desc().controlId == id)) {
      target = c.get();
      break;
    }
  }
  if (!target || !IsWindowEnabled(target->Handle())) return;
  Guarded([this, target] { events_.OnClick(target->Desc().name); });
}

LRESULT Win32Form::ControlColour(HWND child, HDC dc, bool& handled) {
  auto it = byHandle_.find(child);
  if (it == byHandle_.end()) return 0;
  const ComponentDesc& c = it->second->Desc();
  uint32_t colour = EffectiveColour(desc_, c);
  if (c.kind == Kind::Button) {
    // Around a push button shows its container's colour.
    const ComponentDesc* parent = FindDesc(desc_, c.parent);
    colour = parent ? EffectiveColour(desc_, *parent) : desc_.colour;
  }
  if (colour == kDefaultColour || c.kind == Kind::ComboBox) return 0;
  handled = true;
  SetBkColor(dc, static_cast<COLORREF>(colour));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  return reinterpret_cast<LRESULT>(Brush(colour));
}

bool Win32Form::EraseBackground(HWND hwnd, HDC dc) {
  uint32_t colour = desc_.colour;
  if (hwnd != hwnd_) {
    auto it = byHandle_.find(hwnd);
    if (it == byHandle_.end()) return false;
    colour = EffectiveColour(desc_, it->second->Desc());
  }
  if (colour == kDefaultColour) return false;
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, Brush(colour));
  return true;
}

LRESULT Win32Form::OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  switch (msg) {
    case WM_COMMAND:
      if (HIWORD(wp) == BN_CLICKED) {
        handled = true;
        Click(LOWORD(wp), reinterpret_cast<HWND>(lp));
      }
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: return ControlColour(reinterpret_cast<HWND>(lp), reinterpret_cast<HDC>(wp), handled);
    case WM_ERASEBKGND: handled = EraseBackground(hwnd, reinterpret_cast<HDC>(wp)); return handled ? 1 : 0;
    default: break;
  }
  if (hwnd != hwnd_) return 0;
  switch (msg) {
    case WM_SYSCOMMAND:
      for (const MenuItemDesc& item : desc_.systemMenu) {
        if ((wp & 0xFFF0) != static_cast<WPARAM>(item.commandId)) continue;
        handled = true;
        if (!closeRequested_ && !closing_) Guarded([this, &item] { events_.OnMenu(item.name); });
        return 0;
      }
      return 0;
    case DM_GETDEFID:
      for (const auto& c : controls_) {
        if (c->Desc().kind == Kind::Button && c->Desc().role == ButtonRole::Default) {
          handled = true;
          return MAKELRESULT(c->Desc().controlId, DC_HASDEFID);
        }
      }
      return 0;
    case WM_DPICHANGED:
      handled = true;
      Rescale(LOWORD(wp), reinterpret_cast<const RECT*>(lp));
      return 0;
    case kGetDpiScaledSize: {
      // The size at the coming density, so that the system's suggested place
      // for it already fits.
      handled = true;
      const int dpi = static_cast<int>(wp);
      *reinterpret_cast<SIZE*>(lp) =
          FrameSize(ScaleForDpi(desc_.clientWidth, dpi), ScaleForDpi(desc_.clientHeight, dpi), kFormStyle,
                    kFormExStyle, dpi);
      return TRUE;
    }
    case WM_ACTIVATE:
      // Keep the focused control across deactivation, as dialogs do.
      if (LOWORD(wp) == WA_INACTIVE) {
        savedFocus_ = GetFocus();
      } else if (savedFocus_ && IsWindow(savedFocus_)) {
        SetFocus(savedFocus_);
        handled = true;
      }
      return 0;
    case WM_CLOSE:
      handled = true;
      if (!closing_) {
        closing_ = true;
        Guarded([this] { events_.OnClose(); });
      }
      DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      handled = true;
      RemovePropW(hwnd_, kFormProp);
      hwnd_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default: return 0;
  }
}

namespace {

Win32Form* FormOf(HWND hwnd) { return static_cast<Win32Form*>(GetPropW(hwnd, kFormProp)); }

// The form and its panels: both hand every message to the form first.
LRESULT CALLBACK ContainerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (Win32Form* form = FormOf(hwnd)) {
    bool handled = false;
    const LRESULT r = form->OnMessage(hwnd, msg, wp, lp, handled);
    if (handled) return r;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK GroupProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  if (msg == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, GroupProc, kGroupSubclassId);
    RemovePropW(hwnd, kFormProp);
  } else if (Win32Form* form = FormOf(hwnd)) {
    bool handled = false;
    const LRESULT r = form->OnMessage(hwnd, msg, wp, lp, handled);
    if (handled) return r;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace

Win32Toolkit::Win32Toolkit(HINSTANCE instance, int showCommand)
    : instance_(instance), showCommand_(showCommand) {}

std::unique_ptr<Form> Win32Toolkit::CreateForm(const FormDesc& desc, FormEvents& events) {
  auto form = std::make_unique<Win32Form>(*this, desc, events);
  last_ = form.get();
  return form;
}

int Win32Toolkit::Run() {
  if (!last_ || !last_->Handle()) return 1;
  last_->ShowWindowNow(showCommand_);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    HWND form = last_ ? last_->Handle() : nullptr;
    // Before IsDialogMessage, which would look for a group box's access key
    // among the group's siblings rather than inside it.
    if (form && last_->FocusByAccessKey(msg)) continue;
    if (form && IsDialogMessageW(form, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

}  // namespace ui
