// A form of the widget layer as Win32 windows: one top-level window with a
// fixed border, panels of our own class, group boxes, static labels, push
// buttons and drop-down lists, built in creation order from the component
// table. Colours come through WM_CTLCOLOR*, fonts are created once per
// height. A control the system refuses to create is simply missing (lookups
// give nullptr). The form's own system-menu items arrive as WM_SYSCOMMAND;
// tooltips come from one tooltip control with a tool per label or list; file
// dialogs and message boxes are the system's, owned by the form.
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

namespace ui {

namespace {

constexpr wchar_t kFormClass[] = L"R318Form";
constexpr wchar_t kPanelClass[] = L"R318Panel";
constexpr wchar_t kFormProp[] = L"R318Form";
constexpr UINT_PTR kGroupSubclassId = 1;
constexpr int kDropDownCount = 8;  // entries visible when a list drops down
constexpr int kComboEdges = 6;     // a closed list's usual height beyond an entry's
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;

std::wstring Wide(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }

std::u16string Narrow(const wchar_t* s, std::size_t n) { return std::u16string(s, s + n); }

LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK PanelProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK GroupProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

void RegisterClasses(HINSTANCE instance, int iconId) {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = FormProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.hIcon = iconId ? LoadIconW(instance, MAKEINTRESOURCEW(iconId)) : nullptr;
  wc.hIconSm =
      iconId ? static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(iconId), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0))
             : nullptr;
  wc.lpszClassName = kFormClass;
  RegisterClassExW(&wc);
  wc.lpfnWndProc = PanelProc;
  wc.hIcon = wc.hIconSm = nullptr;
  wc.lpszClassName = kPanelClass;
  RegisterClassExW(&wc);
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

  // Messages of the form and of every container in it.
  LRESULT OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool& handled);

 private:
  class Control;
  HFONT Font(int height);
  HBRUSH Brush(uint32_t colour);
  void Build();
  void AddSystemMenu();
  HWND Tooltip();
  void FitLabel(HWND label, const ComponentDesc& c, HWND parent);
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
  bool closing_ = false;
  bool closeRequested_ = false;
  std::vector<std::unique_ptr<Control>> controls_;
  std::unordered_map<HWND, Control*> byHandle_;
  std::map<std::u16string, Control*, std::less<>> byName_;
  std::map<int, HFONT> fonts_;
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
  RECT r{0, 0, desc.clientWidth, desc.clientHeight};
  AdjustWindowRectEx(&r, kFormStyle, FALSE, kFormExStyle);
  hwnd_ = CreateWindowExW(kFormExStyle, kFormClass, Wide(desc.caption).c_str(), kFormStyle, 0, 0,
                          r.right - r.left, r.bottom - r.top, nullptr, nullptr, owner.instance_, nullptr);
  if (!hwnd_) return;
  SetPropW(hwnd_, kFormProp, this);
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
      SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 400);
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
  ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  const bool save = dialog.kind == FileDialogKind::Save;
  ofn.Flags |= save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
  if (!(save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn))) return std::nullopt;
  return Narrow(file.data(), std::wcslen(file.data()));
}

void Win32Form::ShowError(std::u16string_view text) {
  MessageBoxW(hwnd_, Wide(text).c_str(), Wide(desc_.caption).c_str(), MB_OK | MB_ICONERROR);
}

void Win32Form::ShowInfo(std::u16string_view text) {
  MessageBoxW(hwnd_, Wide(text).c_str(), Wide(desc_.caption).c_str(), MB_OK | MB_ICONINFORMATION);
}

bool Win32Form::AskYesNo(std::u16string_view text) {
  return MessageBoxW(hwnd_, Wide(text).c_str(), Wide(desc_.caption).c_str(),
                     MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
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
  auto it = fonts_.find(height);
  if (it != fonts_.end()) return it->second;
  // A negative height asks for the character height, without internal leading.
  HFONT font = CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, Wide(desc_.fontFace).c_str());
  fonts_.emplace(height, font);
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
    HWND h = CreateWindowExW(exStyle, cls, Wide(c->caption).c_str(), style, c->rect.left, c->rect.top,
                             c->rect.width, c->rect.height, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(c->controlId)), instance, nullptr);
    if (!h) continue;
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(Font(EffectiveFontHeight(desc_, *c))), FALSE);
    if (c->kind == Kind::Label && c->align == TextAlign::Left) FitLabel(h, *c, parent);
    if (c->kind == Kind::Panel) SetPropW(h, kFormProp, this);
    if (c->kind == Kind::GroupBox) {
      SetPropW(h, kFormProp, this);
      SetWindowSubclass(h, GroupProc, kGroupSubclassId, 0);
    }
    if (c->kind == Kind::ComboBox) {
      ImmAssociateContext(h, nullptr);  // pick-only: no text input, so no IME
      // The window's height as created also holds the dropped-down entries.
      const LRESULT item = SendMessageW(h, CB_GETITEMHEIGHT, 0, 0);
      const int itemHeight =
          item == CB_ERR || item <= 0 ? c->rect.height - kComboEdges : static_cast<int>(item);
      SetWindowPos(h, nullptr, 0, 0, c->rect.width, c->rect.height + kDropDownCount * itemHeight + 2,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      // The closed list takes the table's height unless its font needs more:
      // a taller font (another system's fallback) must not clip the entry.
      RECT closed{};
      GetWindowRect(h, &closed);
      const int missing = c->rect.height - (closed.bottom - closed.top);
      const LRESULT field = SendMessageW(h, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
      if (missing > 0 && field != CB_ERR) {
        SendMessageW(h, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), static_cast<int>(field) + missing);
      }
    }
    auto control = std::make_unique<Control>(*c, h);
    byHandle_.emplace(h, control.get());
    byName_.emplace(std::u16string(c->name), control.get());
    controls_.push_back(std::move(control));
  }
}

// A caption label grows to its text, as the toolkit's labels size themselves:
// where the system's fonts are wider than the ones the table was measured
// with, the end of the caption stays visible. It never shrinks below the
// table's width nor grows past its container.
void Win32Form::FitLabel(HWND label, const ComponentDesc& c, HWND parent) {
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
  GetClientRect(parent, &room);
  const int width = std::min<int>(size.cx, room.right - c.rect.left);
  if (measured && width > c.rect.width) {
    SetWindowPos(label, nullptr, 0, 0, width, c.rect.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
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
  if (hwnd_) SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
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

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (Win32Form* form = FormOf(hwnd)) {
    bool handled = false;
    const LRESULT r = form->OnMessage(hwnd, msg, wp, lp, handled);
    if (handled) return r;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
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
    if (form && IsDialogMessageW(form, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

}  // namespace ui
