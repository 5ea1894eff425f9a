// A form of the widget layer as Win32 windows: one top-level window with a
// fixed border (or a sizing border for a resizable form), panels of our own
// class, group boxes, static labels, push buttons, drop-down lists and
// pictures of our own class, built in creation order from the component
// table. Colours come through WM_CTLCOLOR*, fonts are created once per
// height. A control the system refuses to create is simply missing (lookups
// give nullptr). The form's own system-menu items arrive as WM_SYSCOMMAND;
// tooltips come from one tooltip control with a tool per label or list; file
// dialogs and message boxes are the system's, owned by the form.
//
// An owned form is a top-level window whose owner is the main form's window:
// it stays above it, hides while it is minimised and has no task-bar button.
// Closing it only hides it. Tasks posted from other threads wait in a queue
// of the form's, woken by one message at a time, and run from the message
// loop (or a message box's).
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
#include <windowsx.h>

#include <algorithm>
#include <cwchar>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/win32/Win32Screen.h"

namespace ui {

namespace {

constexpr wchar_t kFormClass[] = L"R318Form";
constexpr wchar_t kPanelClass[] = L"R318Panel";
constexpr wchar_t kPictureClass[] = L"R318Picture";
constexpr wchar_t kFormProp[] = L"R318Form";
constexpr UINT_PTR kGroupSubclassId = 1;
constexpr UINT_PTR kFocusSubclassId = 2;
// Wakes the form to run the tasks posted to it.
constexpr UINT kRunPosted = WM_APP + 1;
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
// An owned window goes with its owner: it is neither minimised on its own
// nor shown in the task bar.
constexpr DWORD kOwnedStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kOwnedExStyle = WS_EX_CONTROLPARENT;
constexpr DWORD kResizableStyle = WS_THICKFRAME | WS_MAXIMIZEBOX;

std::wstring Wide(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }

std::u16string Narrow(const wchar_t* s, std::size_t n) { return std::u16string(s, s + n); }

LRESULT CALLBACK ContainerProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK PictureProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK GroupProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
LRESULT CALLBACK FocusProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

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
  // No background brush: WM_PAINT covers every pixel, so nothing flickers.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = PictureProc;
  wc.lpszClassName = kPictureClass;
  RegisterClassExW(&wc);
}

// Runs f, letting nothing escape into the system's message dispatch.
template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (...) {
  }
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
  // ownerWindow: the main form's window for an owned form, else nullptr.
  Win32Form(Win32Toolkit& owner, const FormDesc& desc, FormEvents& events, HWND ownerWindow, bool owned);
  ~Win32Form() override;
  Win32Form(const Win32Form&) = delete;
  Win32Form& operator=(const Win32Form&) = delete;

  Label* FindLabel(std::u16string_view name) override;
  ComboBox* FindComboBox(std::u16string_view name) override;
  Picture* FindPicture(std::u16string_view name) override;
  bool SetEnabled(std::u16string_view component, bool enabled) override;
  void Post(std::function<void()> task) override;
  std::unique_ptr<Form> CreateOwnedForm(const FormDesc& desc, FormEvents& events) override;
  void Present() override;
  bool Shown() const override { return hwnd_ && shown_; }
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
  // Messages of a picture.
  LRESULT OnPictureMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool& handled);
  // A control of the form took the keyboard focus.
  void Focused(HWND control);

 private:
  class Control;
  // The font of a table character height, at the window's density.
  HFONT Font(int height);
  HBRUSH Brush(uint32_t colour);
  // The brush of a component's background (the system's dialog colour where
  // no colour applies).
  HBRUSH BackgroundBrush(const ComponentDesc& c);
  void Build();
  void AddSystemMenu();
  HWND Tooltip();
  // Where a component lies now: its table rectangle at the window's density,
  // moved or grown with a resizable form as its Follow says.
  Rect Placed(const ComponentDesc& c) const;
  // Font and size rules of one control at the window's density.
  void Fit(const Control& control);
  // The size rules alone (the font stays).
  void FitSize(const Control& control);
  void FitLabel(const Control& label);
  void FitList(HWND list, const ComponentDesc& c);
  int NaturalFieldHeight(const ComponentDesc& c);
  // Sizes the window for a client area of width x height device pixels, the
  // top-left corner at (left, top).
  void SizeToClient(int left, int top, int width, int height);
  // The client size the form takes at dpi: the table's, or for a resizable
  // form its present size carried over to dpi, at least the table's.
  SIZE ClientAt(int dpi) const;
  // Places the components that follow a resizable form.
  void Layout();
  // Lays the whole form out again at another density; suggested is the
  // system's new place for the window (nullptr: it stays where it is).
  void Rescale(int dpi, const RECT* suggested);
  // Moves the window onto the nearest work area when no screen shows its
  // title bar.
  void KeepOnScreen();
  // An owned form's first place: beside its owner.
  void PlaceBesideOwner();
  // Gives the focus to the first component that takes it, in focus order.
  void FocusFirst();
  // An owned form's close: OnClose, then hidden.
  void HideOwned();
  void Click(int id, HWND from);
  LRESULT ControlColour(HWND child, HDC dc, bool& handled);
  bool EraseBackground(HWND hwnd, HDC dc);
  void PaintPicture(const Control& picture, HDC dc);
  void PictureSized(Control& picture);
  void Tell(const Control& picture, const PictureInput& input);
  // Runs the tasks posted so far.
  void RunPosted();
  // Drops the tasks still waiting and takes no more.
  void StopPosting();
  // Whether the form still tells the application what happens to it.
  bool Live() const { return hwnd_ && !closing_ && !closeRequested_; }

  Win32Toolkit& owner_;
  const FormDesc& desc_;
  FormEvents& events_;
  const bool owned_;
  const DWORD style_, exStyle_;
  HWND hwnd_ = nullptr;
  HWND savedFocus_ = nullptr;
  // The first stop of the focus, disabled when the window showed (the
  // application enables it later), and where the focus went instead: the
  // focus moves on to it when it is enabled, unless the user moved it.
  HWND initialFocus_ = nullptr;
  HWND initialFallback_ = nullptr;
  HWND tooltip_ = nullptr;  // owned by the form: destroyed with it
  int dpi_ = kTableDpi;
  // The client area as last laid out, in device pixels.
  int clientWidth_ = 0, clientHeight_ = 0;
  // While SetPosition places the window: the corner a change of density on
  // the way must keep.
  std::optional<POINT> placing_;
  // While the form sizes itself: the smallest size of a resizable form is
  // not imposed on the way (the frame may still be the old density's).
  bool sizing_ = false;
  bool closing_ = false;
  bool closeRequested_ = false;
  bool shown_ = false;
  bool placed_ = false;  // an owned form was given its first place
  bool hiding_ = false;
  std::vector<std::unique_ptr<Control>> controls_;
  std::unordered_map<HWND, Control*> byHandle_;
  std::map<std::u16string, Control*, std::less<>> byName_;
  std::map<int, HFONT> fonts_;  // by character height in pixels
  std::map<HFONT, int> naturalFields_;
  std::map<uint32_t, HBRUSH> brushes_;
  // Posted tasks. postTarget_ is the window while it takes tasks; any
  // thread reads it under the mutex.
  std::mutex postMutex_;
  HWND postTarget_ = nullptr;
  bool wakePending_ = false;  // a wake-up message is on its way
  std::deque<std::function<void()>> tasks_;
  // False once the form is destroyed: a task that destroyed it stops the rest.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class Win32Form::Control : public Label, public ComboBox, public Picture {
 public:
  Control(Win32Form& form, const ComponentDesc& desc, HWND hwnd) : form_(form), desc_(desc), hwnd_(hwnd) {}
  const ComponentDesc& Desc() const { return desc_; }
  HWND Handle() const { return hwnd_; }

  // Label
  void SetText(std::u16string_view text) override {
    SetWindowTextW(hwnd_, Wide(text).c_str());
    if (desc_.kind == Kind::Label && desc_.align == TextAlign::Left) form_.FitLabel(*this);
  }
  std::u16string Text() const override {
    std::wstring buf(static_cast<std::size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
    const int n = GetWindowTextW(hwnd_, buf.data(), static_cast<int>(buf.size()));
    return Narrow(buf.data(), static_cast<std::size_t>(n > 0 ? n : 0));
  }
  void Repaint() override {
    InvalidateRect(hwnd_, nullptr, TRUE);
    UpdateWindow(hwnd_);
  }
  void SetDimmed(bool dimmed) override {
    if (dimmed == dimmed_) return;
    dimmed_ = dimmed;
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
  bool Dimmed() const { return dimmed_; }

  // ComboBox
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

  // Picture
  int Width() const override {
    RECT r{};
    return GetClientRect(hwnd_, &r) ? r.right : 0;
  }
  int Height() const override {
    RECT r{};
    return GetClientRect(hwnd_, &r) ? r.bottom : 0;
  }
  void SetBitmap(Bitmap bitmap) override {
    bitmap_ = std::move(bitmap);
    InvalidateRect(hwnd_, nullptr, FALSE);
  }
  const Bitmap& Shown() const { return bitmap_; }

  // A picture's state between messages.
  SIZE told{};  // the size the application last heard of (or had at creation)
  bool dragging = false;
  POINT dragFrom{};   // the mouse at the last Drag
  int wheelRest = 0;  // wheel travel short of a notch (fine-grained wheels)

 private:
  Win32Form& form_;
  const ComponentDesc& desc_;
  HWND hwnd_;
  bool dimmed_ = false;
  Bitmap bitmap_;
};

Win32Form::Win32Form(Win32Toolkit& owner, const FormDesc& desc, FormEvents& events, HWND ownerWindow,
                     bool owned)
    : owner_(owner),
      desc_(desc),
      events_(events),
      owned_(owned),
      style_((owned ? kOwnedStyle : kFormStyle) | (desc.resizable ? kResizableStyle : 0)),
      exStyle_(owned ? kOwnedExStyle : kFormExStyle) {
  RegisterClasses(owner.instance_, desc.iconId);
  const SIZE outer = FrameSize(desc.clientWidth, desc.clientHeight, style_, exStyle_, kTableDpi);
  // An owned window starts where its owner is, so that it has the owner's
  // monitor and density from the start.
  RECT at{};
  if (ownerWindow) GetWindowRect(ownerWindow, &at);
  hwnd_ = CreateWindowExW(exStyle_, kFormClass, Wide(desc.caption).c_str(), style_, at.left, at.top, outer.cx,
                          outer.cy, ownerWindow, nullptr, owner.instance_, nullptr);
  if (!hwnd_) return;
  SetPropW(hwnd_, kFormProp, this);
  // The density is the window's own: known once it exists on a monitor.
  dpi_ = WindowDpi(hwnd_);
  const SIZE client = ClientAt(dpi_);
  SizeToClient(at.left, at.top, client.cx, client.cy);
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Font(desc.fontHeight)), FALSE);
  Build();
  AddSystemMenu();
  const std::lock_guard<std::mutex> lock(postMutex_);
  postTarget_ = hwnd_;
}

std::unique_ptr<Form> Win32Form::CreateOwnedForm(const FormDesc& desc, FormEvents& events) {
  return std::make_unique<Win32Form>(owner_, desc, events, hwnd_, true);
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
  *alive_ = false;
  StopPosting();
  if (owner_.last_ == this) owner_.last_ = nullptr;
  // What its controls do while they go tells the application nothing.
  closing_ = true;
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

HBRUSH Win32Form::BackgroundBrush(const ComponentDesc& c) {
  const uint32_t colour = EffectiveColour(desc_, c);
  return colour == kDefaultColour ? GetSysColorBrush(COLOR_BTNFACE) : Brush(colour);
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
        // Like the toolkit's labels: one line, clipped at the table's width;
        // a centred one breaks its lines at '\n' (and wraps a line too long).
        // A right-aligned one ends in an ellipsis rather than wrap.
        switch (c->align) {
          case TextAlign::Left: style |= SS_LEFTNOWORDWRAP; break;
          case TextAlign::Center: style |= SS_CENTER; break;
          case TextAlign::Right: style |= SS_RIGHT | SS_ENDELLIPSIS; break;
        }
        break;
      case Kind::Button:
        cls = L"BUTTON";
        style |= WS_TABSTOP | (c->role == ButtonRole::Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
      case Kind::ComboBox:
        cls = WC_COMBOBOXW;
        style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
        break;
      case Kind::Picture:
        cls = kPictureClass;
        if (TakesFocus(*c)) style |= WS_TABSTOP;
        break;
    }
    const Rect r = Placed(*c);
    HWND h = CreateWindowExW(exStyle, cls, Wide(c->caption).c_str(), style, r.left, r.top, r.width, r.height,
                             parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c->controlId)), instance,
                             nullptr);
    if (!h) continue;
    if (c->kind == Kind::Panel || c->kind == Kind::Picture) SetPropW(h, kFormProp, this);
    if (c->kind == Kind::GroupBox) {
      SetPropW(h, kFormProp, this);
      SetWindowSubclass(h, GroupProc, kGroupSubclassId, 0);
    }
    // A push button tells nobody of the focus it takes (BS_NOTIFY would,
    // but also turns a quick second click into a double click).
    if (c->kind == Kind::Button)
      SetWindowSubclass(h, FocusProc, kFocusSubclassId, reinterpret_cast<DWORD_PTR>(this));
    if (c->kind == Kind::ComboBox) ImmAssociateContext(h, nullptr);  // pick-only: no text input, so no IME
    auto control = std::make_unique<Control>(*this, *c, h);
    if (c->kind == Kind::Picture) {
      RECT client{};
      GetClientRect(h, &client);
      control->told = SIZE{client.right, client.bottom};
    }
    Fit(*control);
    byHandle_.emplace(h, control.get());
    byName_.emplace(std::u16string(c->name), control.get());
    controls_.push_back(std::move(control));
  }
}

void Win32Form::Fit(const Control& control) {
  const ComponentDesc& c = control.Desc();
  if (c.kind != Kind::Picture) {
    SendMessageW(control.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font(EffectiveFontHeight(desc_, c))),
                 FALSE);
  }
  FitSize(control);
}

void Win32Form::FitSize(const Control& control) {
  const ComponentDesc& c = control.Desc();
  if (c.kind == Kind::Label && c.align == TextAlign::Left) FitLabel(control);
  if (c.kind == Kind::ComboBox) FitList(control.Handle(), c);
}

// A left-aligned label grows to the text it shows, as the toolkit's labels
// size themselves: where the system's fonts are wider than the ones the table
// was measured with, the end of a caption stays visible. It never shrinks
// below the table's width, and grows only into free room: up to the nearest
// component beside it on the right in the table (a row's list, the next
// column of the table), else up to its container's edge. So the "SXF No."
// captions may grow towards their lists, but a row's name never covers its
// count. Centred and right-aligned labels keep the table's width.
void Win32Form::FitLabel(const Control& label) {
  const ComponentDesc& c = label.Desc();
  HWND h = label.Handle();
  const std::wstring text = Wide(label.Text());
  const Rect r = Placed(c);
  int width = r.width;
  if (!text.empty()) {
    HDC dc = GetDC(h);
    if (!dc) return;
    HGDIOBJ old = SelectObject(dc, Font(EffectiveFontHeight(desc_, c)));
    SIZE size{};
    const BOOL measured = GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    RECT room{};
    GetClientRect(GetParent(h), &room);
    int limit = room.right;
    for (const ComponentDesc& other : desc_.components) {
      if (&other == &c || other.parent != c.parent) continue;
      const bool beside = other.rect.left >= c.rect.Right() && other.rect.top < c.rect.Bottom() &&
                          c.rect.top < other.rect.Bottom();
      if (beside) limit = std::min(limit, Placed(other).left);
    }
    if (measured) width = std::max<int>(r.width, std::min<int>(size.cx, limit - r.left));
  }
  RECT now{};
  GetWindowRect(h, &now);
  if (now.right - now.left != width || now.bottom - now.top != r.height) {
    SetWindowPos(h, nullptr, 0, 0, width, r.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The closed list takes the table's height unless its font needs more: a
// taller font (another system's fallback) must not clip the entry. The
// window's height as set also holds the dropped-down entries.
void Win32Form::FitList(HWND list, const ComponentDesc& c) {
  const Rect r = Placed(c);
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

Picture* Win32Form::FindPicture(std::u16string_view name) {
  auto it = byName_.find(name);
  return it != byName_.end() && it->second->Desc().kind == Kind::Picture ? it->second : nullptr;
}

bool Win32Form::SetEnabled(std::u16string_view component, bool enabled) {
  auto it = byName_.find(component);
  if (it == byName_.end()) return false;
  HWND h = it->second->Handle();
  // The focus leaves a control about to be disabled for the next one, or
  // the keyboard would reach nothing.
  HWND focus = GetFocus();
  if (!enabled && focus && (focus == h || IsChild(h, focus))) {
    HWND next = GetNextDlgTabItem(hwnd_, h, FALSE);
    SetFocus(next && next != h ? next : hwnd_);
  }
  EnableWindow(h, enabled ? TRUE : FALSE);
  if (enabled && h == initialFocus_) {
    initialFocus_ = nullptr;
    HWND now = GetFocus();
    if (now && now == initialFallback_) {
      SetFocus(h);
    } else if (!now && savedFocus_ == initialFallback_) {
      savedFocus_ = h;  // the window is inactive: the focus comes back there
    }
  }
  return true;
}

// One wake-up message stands for all the tasks posted until it is read, so
// that a thread posting often cannot fill the window's message queue. Should
// the system refuse the message, the next Post tries again.
void Win32Form::Post(std::function<void()> task) {
  std::function<void()> dropped;  // destroyed after the lock is let go
  const std::lock_guard<std::mutex> lock(postMutex_);
  if (!postTarget_) {
    dropped = std::move(task);
    return;
  }
  tasks_.push_back(std::move(task));
  if (!wakePending_) wakePending_ = PostMessageW(postTarget_, kRunPosted, 0, 0) != FALSE;
}

void Win32Form::RunPosted() {
  std::deque<std::function<void()>> batch;
  {
    const std::lock_guard<std::mutex> lock(postMutex_);
    batch.swap(tasks_);
    wakePending_ = false;
  }
  // Only locals from here on: a task may destroy the form, and the rest were
  // then waiting when it was destroyed.
  const std::shared_ptr<bool> alive = alive_;
  for (auto& task : batch) {
    if (!*alive) return;
    if (task) Guarded(task);
  }
}

void Win32Form::StopPosting() {
  std::deque<std::function<void()>> dropped;
  const std::lock_guard<std::mutex> lock(postMutex_);
  postTarget_ = nullptr;
  dropped.swap(tasks_);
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

void Win32Form::SizeToClient(int left, int top, int width, int height) {
  sizing_ = true;
  SIZE outer = FrameSize(width, height, style_, exStyle_, dpi_);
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
  sizing_ = false;
  GetClientRect(hwnd_, &client);
  clientWidth_ = client.right;
  clientHeight_ = client.bottom;
}

SIZE Win32Form::ClientAt(int dpi) const {
  const int width = ScaleForDpi(desc_.clientWidth, dpi), height = ScaleForDpi(desc_.clientHeight, dpi);
  if (!desc_.resizable || clientWidth_ <= 0 || clientHeight_ <= 0 || dpi_ <= 0) return SIZE{width, height};
  return SIZE{std::max(width, MulDiv(clientWidth_, dpi, dpi_)),
              std::max(height, MulDiv(clientHeight_, dpi, dpi_))};
}

Rect Win32Form::Placed(const ComponentDesc& c) const {
  Rect r = ScaleRect(c.rect, dpi_);
  if (!desc_.resizable || c.follow == Follow::None || clientWidth_ <= 0) return r;
  // The distances to the right and bottom edges stay as the table has them.
  const int dw = clientWidth_ - ScaleForDpi(desc_.clientWidth, dpi_);
  const int dh = clientHeight_ - ScaleForDpi(desc_.clientHeight, dpi_);
  return Followed(r, c.follow, dw, dh);
}

void Win32Form::Layout() {
  for (const auto& control : controls_) {
    const ComponentDesc& c = control->Desc();
    if (c.follow == Follow::None) continue;
    const Rect r = Placed(c);
    SetWindowPos(control->Handle(), nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
    FitSize(*control);
    // A centred or right-aligned text moves with the width: all of it is
    // drawn again, not only what the new size uncovered.
    if (c.kind == Kind::Label) InvalidateRect(control->Handle(), nullptr, TRUE);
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
  const SIZE client = ClientAt(dpi);
  dpi_ = dpi;
  // The old fonts stay selected into the controls until each has its new one.
  std::map<int, HFONT> old;
  old.swap(fonts_);
  naturalFields_.clear();
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Font(desc_.fontHeight)), FALSE);
  SizeToClient(corner.x, corner.y, client.cx, client.cy);
  for (const auto& control : controls_) {
    const Rect r = Placed(control->Desc());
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

// Closing the main form goes through the message loop, so a button's click
// handling has finished before the window and its controls are destroyed.
// An owned form is only hidden, which can be done at once.
void Win32Form::Close() {
  if (owned_) {
    HideOwned();
    return;
  }
  if (!hwnd_ || closeRequested_) return;
  closeRequested_ = true;
  PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void Win32Form::HideOwned() {
  if (!hwnd_ || !shown_ || hiding_) return;
  hiding_ = true;
  Guarded([this] { events_.OnClose(); });
  shown_ = false;
  const bool active = GetActiveWindow() == hwnd_;
  ShowWindow(hwnd_, SW_HIDE);
  // The owner takes the keyboard back, as after a dialog.
  if (active) {
    if (HWND ownerWindow = GetWindow(hwnd_, GW_OWNER)) SetActiveWindow(ownerWindow);
  }
  hiding_ = false;
}

void Win32Form::ShowWindowNow(int showCommand) {
  if (!hwnd_) return;
  Guarded([this] { events_.OnShow(); });
  shown_ = true;
  ShowWindow(hwnd_, showCommand);
  UpdateWindow(hwnd_);
  FocusFirst();
}

// The focus starts where the focus order starts. A component the show left
// disabled (the selection still being read) gets it once it is enabled;
// until then the first enabled one has it.
void Win32Form::FocusFirst() {
  HWND first = nullptr;
  for (const auto& control : controls_) {
    if (TakesFocus(control->Desc())) {
      first = control->Handle();
      break;
    }
  }
  if (first && IsWindowEnabled(first)) {
    SetFocus(first);
    return;
  }
  if (HWND next = GetNextDlgTabItem(hwnd_, nullptr, FALSE)) SetFocus(next);
  initialFocus_ = first;
  initialFallback_ = GetFocus();
}

void Win32Form::Present() {
  if (!owned_ || !hwnd_) return;
  if (!shown_) {
    Guarded([this] { events_.OnShow(); });
    if (!hwnd_) return;
    shown_ = true;
    if (!placed_) {
      placed_ = true;
      PlaceBesideOwner();
    }
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
  } else if (IsIconic(hwnd_)) {
    ShowWindow(hwnd_, SW_RESTORE);
  }
  SetForegroundWindow(hwnd_);
  SetActiveWindow(hwnd_);
  HWND focus = GetFocus();
  if (!focus || !IsChild(hwnd_, focus)) {
    if (HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE)) SetFocus(first);
  }
}

// Beside the owner on the right where its monitor's work area has room for
// the whole window, else on the left, else over it; brought into the work
// area as little as possible either way.
void Win32Form::PlaceBesideOwner() {
  HWND ownerWindow = GetWindow(hwnd_, GW_OWNER);
  if (!ownerWindow) return;
  const RECT o = PlacedRect(ownerWindow);
  RECT me{};
  GetWindowRect(hwnd_, &me);
  const int width = me.right - me.left, height = me.bottom - me.top;
  const Rect area = NearestWorkArea(Rect{o.left, o.top, o.right - o.left, o.bottom - o.top});
  int left = o.left;
  if (o.right + width <= area.Right()) {
    left = o.right;
  } else if (o.left - width >= area.left) {
    left = o.left - width;
  }
  const Point p = MoveInto(Rect{left, o.top, width, height}, area);
  SetPosition(p.x, p.y);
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
  if (!target) {
    // Escape closes an owned window that has no cancel button.
    if (owned_ && id == IDCANCEL) Close();
    return;
  }
  if (!IsWindowEnabled(target->Handle())) return;
  Guarded([this, target] { events_.OnClick(target->Desc().name); });
}

void Win32Form::Focused(HWND control) {
  // The user chose where the focus is.
  if (control != initialFallback_) initialFocus_ = nullptr;
  auto it = byHandle_.find(control);
  if (it == byHandle_.end() || !Live()) return;
  const Control* c = it->second;
  Guarded([this, c] { events_.OnFocus(c->Desc().name); });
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
  if (c.kind == Kind::ComboBox) return 0;
  const bool dimmed = c.kind == Kind::Label && it->second->Dimmed();
  if (colour == kDefaultColour && !dimmed) return 0;
  handled = true;
  SetTextColor(dc, GetSysColor(dimmed ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
  if (colour == kDefaultColour) {
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  SetBkColor(dc, static_cast<COLORREF>(colour));
  return reinterpret_cast<LRESULT>(Brush(colour));
}

// The form and its panels paint their colour, or the system's dialog colour
// where none applies (their class has no brush of its own); a group box
// without a colour keeps the system's look.
bool Win32Form::EraseBackground(HWND hwnd, HDC dc) {
  HBRUSH brush = nullptr;
  if (hwnd == hwnd_) {
    brush = desc_.colour == kDefaultColour ? GetSysColorBrush(COLOR_BTNFACE) : Brush(desc_.colour);
  } else {
    auto it = byHandle_.find(hwnd);
    if (it == byHandle_.end()) return false;
    const ComponentDesc& c = it->second->Desc();
    if (c.kind != Kind::Panel && EffectiveColour(desc_, c) == kDefaultColour) return false;
    brush = BackgroundBrush(c);
  }
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, brush);
  return true;
}

// The bitmap from the top-left corner, one pixel for one, and the
// container's colour where it does not reach.
void Win32Form::PaintPicture(const Control& picture, HDC dc) {
  RECT client{};
  GetClientRect(picture.Handle(), &client);
  const Bitmap& b = picture.Shown();
  const bool whole =
      b.width > 0 && b.height > 0 &&
      b.pixels.size() >= static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height);
  const int w = whole ? b.width : 0, h = whole ? b.height : 0;
  if (whole) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0, static_cast<UINT>(h),
                      b.pixels.data(), &info, DIB_RGB_COLORS);
  }
  HBRUSH brush = BackgroundBrush(picture.Desc());
  if (w < client.right) {
    const RECT right{w, 0, client.right, client.bottom};
    FillRect(dc, &right, brush);
  }
  if (h < client.bottom) {
    const RECT below{0, h, std::min<LONG>(w, client.right), client.bottom};
    FillRect(dc, &below, brush);
  }
}

void Win32Form::PictureSized(Control& picture) {
  RECT client{};
  GetClientRect(picture.Handle(), &client);
  if (client.right == picture.told.cx && client.bottom == picture.told.cy) return;
  picture.told = SIZE{client.right, client.bottom};
  PictureInput resized;
  resized.type = PictureInput::Type::Resized;
  Tell(picture, resized);
}

void Win32Form::Tell(const Control& picture, const PictureInput& input) {
  if (!Live()) return;
  Guarded([this, &picture, &input] { events_.OnPicture(picture.Desc().name, input); });
}

namespace {

// The keys a focused picture hears; the others keep their dialog meaning.
PictureKey KeyOf(WPARAM virtualKey) {
  switch (virtualKey) {
    case VK_HOME: return PictureKey::Home;
    case VK_LEFT: return PictureKey::Left;
    case VK_RIGHT: return PictureKey::Right;
    case VK_UP: return PictureKey::Up;
    case VK_DOWN: return PictureKey::Down;
    default: return PictureKey::None;
  }
}

}  // namespace

LRESULT Win32Form::OnPictureMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  auto it = byHandle_.find(hwnd);
  if (it == byHandle_.end()) return 0;
  Control& picture = *it->second;
  const bool focusable = TakesFocus(picture.Desc());
  const POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  PictureInput input;
  input.x = at.x;
  input.y = at.y;
  switch (msg) {
    case WM_PAINT: {
      handled = true;
      PAINTSTRUCT ps;
      if (HDC dc = BeginPaint(hwnd, &ps)) {
        PaintPicture(picture, dc);
        EndPaint(hwnd, &ps);
      }
      return 0;
    }
    case WM_PRINTCLIENT:
      handled = true;
      PaintPicture(picture, reinterpret_cast<HDC>(wp));
      return 0;
    case WM_ERASEBKGND: handled = true; return 1;
    case WM_SIZE: PictureSized(picture); return 0;
    case WM_GETDLGCODE:
      if (!focusable) return 0;
      handled = true;
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: Focused(hwnd); return 0;
    case WM_LBUTTONDOWN:
      handled = true;
      if (focusable) SetFocus(hwnd);
      SetCapture(hwnd);
      picture.dragging = true;
      picture.dragFrom = at;
      return 0;
    case WM_MOUSEMOVE:
      if (!picture.dragging || GetCapture() != hwnd || !(wp & MK_LBUTTON)) return 0;
      handled = true;
      input.dx = at.x - picture.dragFrom.x;
      input.dy = at.y - picture.dragFrom.y;
      if (input.dx == 0 && input.dy == 0) return 0;
      picture.dragFrom = at;
      input.type = PictureInput::Type::Drag;
      Tell(picture, input);
      return 0;
    case WM_LBUTTONUP:
      handled = true;
      if (picture.dragging) {
        picture.dragging = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED: picture.dragging = false; return 0;
    case WM_LBUTTONDBLCLK:
      handled = true;
      if (focusable) SetFocus(hwnd);
      input.type = PictureInput::Type::DoubleClick;
      Tell(picture, input);
      return 0;
    case WM_MOUSEWHEEL: {
      handled = true;
      picture.wheelRest += GET_WHEEL_DELTA_WPARAM(wp);
      const int notches = picture.wheelRest / WHEEL_DELTA;
      picture.wheelRest -= notches * WHEEL_DELTA;
      if (notches == 0) return 0;
      POINT client = at;  // the wheel's point is on the screen
      ScreenToClient(hwnd, &client);
      input.x = client.x;
      input.y = client.y;
      input.type = PictureInput::Type::Wheel;
      input.wheel = notches;
      Tell(picture, input);
      return 0;
    }
    case WM_KEYDOWN:
      input.key = KeyOf(wp);
      if (!focusable || input.key == PictureKey::None) return 0;
      handled = true;
      input.x = input.y = 0;
      input.type = PictureInput::Type::Key;
      Tell(picture, input);
      return 0;
    case WM_CHAR:
      // '+' and '-' as the keyboard types them, the number pad's included.
      if (!focusable || (wp != L'+' && wp != L'-')) return 0;
      handled = true;
      input.x = input.y = 0;
      input.type = PictureInput::Type::Key;
      input.key = wp == L'+' ? PictureKey::Plus : PictureKey::Minus;
      Tell(picture, input);
      return 0;
    default: return 0;
  }
}

LRESULT Win32Form::OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  switch (msg) {
    case WM_COMMAND:
      switch (HIWORD(wp)) {
        case BN_CLICKED:
          handled = true;
          Click(LOWORD(wp), reinterpret_cast<HWND>(lp));
          break;
        case CBN_SELCHANGE: {
          // Only a pick of the user's: CB_SETCURSEL sends nothing.
          auto it = byHandle_.find(reinterpret_cast<HWND>(lp));
          if (it == byHandle_.end() || it->second->Desc().kind != Kind::ComboBox || !Live()) break;
          handled = true;
          const Control* list = it->second;
          Guarded([this, list] { events_.OnChange(list->Desc().name); });
          break;
        }
        case CBN_SETFOCUS: Focused(reinterpret_cast<HWND>(lp)); break;
        default: break;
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
      const SIZE client = ClientAt(dpi);
      *reinterpret_cast<SIZE*>(lp) = FrameSize(client.cx, client.cy, style_, exStyle_, dpi);
      return TRUE;
    }
    case WM_SIZE:
      // A minimised window keeps its layout. While the form sizes itself
      // (a change of density), its caller lays everything out afterwards.
      if (wp == SIZE_MINIMIZED) return 0;
      clientWidth_ = LOWORD(lp);
      clientHeight_ = HIWORD(lp);
      if (desc_.resizable && !sizing_) Layout();
      return 0;
    case WM_GETMINMAXINFO: {
      // A resizable form is never smaller than its table at its density.
      RECT window{}, client{};
      if (!desc_.resizable || sizing_ || IsIconic(hwnd_) || !GetWindowRect(hwnd_, &window) ||
          !GetClientRect(hwnd_, &client) || client.right <= 0 || client.bottom <= 0) {
        return 0;
      }
      auto* info = reinterpret_cast<MINMAXINFO*>(lp);
      info->ptMinTrackSize.x =
          ScaleForDpi(desc_.clientWidth, dpi_) + (window.right - window.left) - client.right;
      info->ptMinTrackSize.y =
          ScaleForDpi(desc_.clientHeight, dpi_) + (window.bottom - window.top) - client.bottom;
      handled = true;
      return 0;
    }
    case kRunPosted:
      handled = true;
      RunPosted();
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
      if (owned_) {
        HideOwned();
        return 0;
      }
      if (!closing_) {
        closing_ = true;
        Guarded([this] { events_.OnClose(); });
      }
      DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      // An owned form's window goes with its owner's; only the main form's
      // ends the program.
      handled = true;
      StopPosting();
      RemovePropW(hwnd_, kFormProp);
      hwnd_ = nullptr;
      shown_ = false;
      if (!owned_) PostQuitMessage(0);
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

LRESULT CALLBACK PictureProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCDESTROY) {
    RemovePropW(hwnd, kFormProp);
  } else if (Win32Form* form = FormOf(hwnd)) {
    bool handled = false;
    const LRESULT r = form->OnPictureMessage(hwnd, msg, wp, lp, handled);
    if (handled) return r;
  }
  // Before the form knows the picture: its first paint comes later.
  if (msg == WM_ERASEBKGND) return 1;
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

// A push button that took the focus tells its form (form: the reference
// data); the button itself behaves as ever.
LRESULT CALLBACK FocusProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR form) {
  if (msg == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, FocusProc, kFocusSubclassId);
    return DefSubclassProc(hwnd, msg, wp, lp);
  }
  const LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
  if (msg == WM_SETFOCUS) reinterpret_cast<Win32Form*>(form)->Focused(hwnd);
  return r;
}

// The wheel turns what is under the mouse: the system sends it to the
// window with the focus, so a turn over a picture of this thread goes to
// that picture instead (and never to a list that happens to have the focus).
void RouteWheel(MSG& msg) {
  if (msg.message != WM_MOUSEWHEEL) return;
  const POINT at{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  HWND under = WindowFromPoint(at);
  if (!under || under == msg.hwnd || GetWindowThreadProcessId(under, nullptr) != GetCurrentThreadId()) return;
  wchar_t cls[32] = {};
  if (GetClassNameW(under, cls, 32) && std::wcscmp(cls, kPictureClass) == 0) msg.hwnd = under;
}

}  // namespace

Win32Toolkit::Win32Toolkit(HINSTANCE instance, int showCommand)
    : instance_(instance), showCommand_(showCommand) {}

std::unique_ptr<Form> Win32Toolkit::CreateForm(const FormDesc& desc, FormEvents& events) {
  auto form = std::make_unique<Win32Form>(*this, desc, events, nullptr, false);
  last_ = form.get();
  return form;
}

int Win32Toolkit::Run() {
  if (!last_ || !last_->Handle()) return 1;
  last_->ShowWindowNow(showCommand_);
  MSG msg;
  // Ends with the main form's window (WM_QUIT); owned forms only hide.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    RouteWheel(msg);
    // The dialog keys belong to the form, main or owned, whose window the
    // message is for.
    HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    Win32Form* form = root ? FormOf(root) : nullptr;
    if (form && form->Handle() != root) form = nullptr;
    // Before IsDialogMessage, which would look for a group box's access key
    // among the group's siblings rather than inside it.
    if (form && form->FocusByAccessKey(msg)) continue;
    if (form && IsDialogMessageW(root, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

}  // namespace ui
