// Drives the real r318.exe from outside, as a user's clicks would, and checks
// what its window shows. Runs under Wine beside the program; every argument
// is one step, executed in order:
//
//   touch FILE         creates FILE (tells a script the driver is running)
//   wait               the window is shown (up to a minute)
//   window             caption, class, fixed border, task-bar entry
//   layout DPI         the client area and every component's rectangle are
//                      the 96-dpi table scaled to DPI, a pixel either way
//                      (labels may grow to their text, lists to their font);
//                      every list's entries are as high as a Tahoma of its
//                      scaled character height and fit beside its arrow
//   dpichange DPI      sends what a move onto a monitor of that density sends
//   pos L T            the window's outer top-left corner
//   pulledin L T       a window saved at L,T no screen shows has been moved
//                      into its nearest monitor's work area, as little as
//                      possible
//   posfile FILE       writes the window's left and top to FILE, one a line
//   lists              33 lists of 10 / 19 entries in order, pick-only
//   captions           label, group and button captions
//   sel P1,...,P33     the lists' positions (-1: no selection)
//   pick K I           selects entry I of list K (as the mouse would)
//   click ID           clicks the button with that control id
//   key escape|enter   the key, as the message loop receives it
//   alt C              Alt and the letter C, as the message loop receives them
//   focus ID           the control with that id has the focus (up to 5 s)
//   tabs ID,...        Tab, pressed once per id, takes the focus to each in turn
//   minimize           minimises the window
//   front              the window is restored and in front (up to 5 s)
//   count N            N windows of the program are open (up to a minute)
//   closeall           closes every window of the program by its title bar
//   close              the title bar's close button
//   gone               the window has closed (up to a minute)
//   sysmenu            opens the system menu (Alt+Space) and leaves it open
//   menuclose          closes an open menu (Escape)
//   export FILE        the preset export: its system-menu item chosen with
//                      its key (Alt+Space, E), the file named in the real
//                      Save dialog
//   import FILE        the preset import, the same way (Alt+Space, L) and
//                      the real Open dialog
//   dialog e|l         opens the export (e) or import (l) file dialog and
//                      leaves it open
//   dialogcancel       cancels the open file dialog
//   tip K N            row K's label and list carry the tooltip that counts
//                      N entities (0: none in the selection)
//   tips N             the tooltip control holds N tools
//   hover K            rests the mouse on row K's label until its tooltip shows
//   post ID            clicks the button with that control id without waiting
//                      for what the click opens (a message box, say)
//   box TEXT           a message box owned by the window shows (up to a
//                      minute), its text holding TEXT; it stays open
//   answer yes|no|ok   answers the open message box, as its button would, and
//                      waits until it closes
//
// Prints each failure and exits 1 if any step failed, 2 on a bad step.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/FormLayout.h"
#include "hover_win.h"
#include "platform/ui/Widgets.h"

namespace {

const wchar_t kCaption[] = L"r318－SXF→通常・線色線種変更";
const wchar_t kClass[] = L"R318Form";
constexpr int kListIdBase = 100, kLabelIdBase = 200;

int failures = 0;

void Fail(const char* step, const std::string& what) {
  std::printf("FAIL %s: %s\n", step, what.c_str());
  ++failures;
}

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return "";
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

std::wstring Text(HWND h) {
  wchar_t buf[512] = {};
  GetWindowTextW(h, buf, 512);
  return buf;
}

HWND FindForm() { return FindWindowW(kClass, kCaption); }

struct Search {
  int id;
  HWND found;
};

// A control anywhere below the form, by its id.
HWND Control(HWND form, int id) {
  Search s{id, nullptr};
  EnumChildWindows(
      form,
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        if (GetDlgCtrlID(h) != s->id) return TRUE;
        s->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND List(HWND form, int k) { return Control(form, kListIdBase + k); }

std::vector<std::wstring> Entries(int k) {
  std::vector<std::wstring> e;
  if (k <= 17) {
    e.push_back(L"現在線色");
    for (int n = 1; n <= 9; ++n) e.push_back(L"線色" + std::to_wstring(n));
  } else {
    e.push_back(L"現在線種");
    for (int n = 1; n <= 9; ++n) e.push_back(L"線種" + std::to_wstring(n));
    for (int n = 1; n <= 5; ++n) e.push_back(L"ランダム線" + std::to_wstring(n));
    for (int n = 1; n <= 4; ++n) e.push_back(L"倍長線種" + std::to_wstring(n));
  }
  return e;
}

bool WaitFor(bool shown) {
  for (int i = 0; i < 600; ++i) {
    HWND f = FindForm();
    if (shown ? f && IsWindowVisible(f) : !f) return true;
    Sleep(100);
  }
  return false;
}

void CheckWindow(HWND f) {
  if (Text(f) != kCaption) Fail("window", "caption " + Utf8(Text(f)));
  const LONG style = GetWindowLongW(f, GWL_STYLE);
  if ((style & WS_THICKFRAME) || (style & WS_MAXIMIZEBOX) || !(style & WS_MINIMIZEBOX) ||
      !(style & WS_SYSMENU)) {
    Fail("window", "border and title-bar buttons");
  }
  if (!(GetWindowLongW(f, GWL_EXSTYLE) & WS_EX_APPWINDOW)) Fail("window", "no task-bar entry");
}

void CheckLists(HWND f) {
  for (int k = 1; k <= 33; ++k) {
    const std::string name = "list " + std::to_string(k);
    HWND l = List(f, k);
    if (!l) {
      Fail("lists", name + " missing");
      continue;
    }
    if ((GetWindowLongW(l, GWL_STYLE) & 3) != CBS_DROPDOWNLIST) Fail("lists", name + " is not pick-only");
    const std::vector<std::wstring> want = Entries(k);
    const LRESULT n = SendMessageW(l, CB_GETCOUNT, 0, 0);
    if (n != static_cast<LRESULT>(want.size())) {
      Fail("lists", name + " has " + std::to_string(n) + " entries");
      continue;
    }
    for (std::size_t i = 0; i < want.size(); ++i) {
      wchar_t buf[64] = {};
      if (SendMessageW(l, CB_GETLBTEXTLEN, i, 0) >= 64) {
        Fail("lists", name + " entry too long");
        continue;
      }
      SendMessageW(l, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buf));
      if (want[i] != buf) Fail("lists", name + " entry " + std::to_string(i) + " " + Utf8(buf));
    }
  }
}

// A length of the 96-dpi table at dpi, to the nearest pixel.
int Scaled(int value, int dpi) { return static_cast<int>(std::lround(value * dpi / 96.0)); }

bool Near(long got, int want) { return std::abs(got - want) <= 1; }

std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

// A closed list may be taller than the table says where the font needs it:
// up to this much at 96 dpi (Wine's fonts need 3).
constexpr int kListGrowth = 4;
// Room a list needs beside its entry's text and arrow button (96 dpi): the
// frame and the text's margin.
constexpr int kListMargins = 6;

void CheckLayout(HWND f, int dpi) {
  const ui::FormDesc& desc = form_layout::MainForm();
  RECT client{};
  GetClientRect(f, &client);
  if (!Near(client.right, Scaled(desc.clientWidth, dpi)) ||
      !Near(client.bottom, Scaled(desc.clientHeight, dpi))) {
    Fail("layout", "client " + Describe(client));
  }
  for (const ui::ComponentDesc& c : desc.components) {
    const std::string name = Utf8(std::wstring(c.name.begin(), c.name.end()));
    HWND h = Control(f, c.controlId);
    if (!h) {
      Fail("layout", name + " missing");
      continue;
    }
    RECT r{};
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
    RECT room{};
    GetClientRect(GetParent(h), &room);
    const int right = Scaled(c.rect.Right(), dpi), bottom = Scaled(c.rect.Bottom(), dpi);
    bool ok = Near(r.left, Scaled(c.rect.left, dpi)) && Near(r.top, Scaled(c.rect.top, dpi));
    if (c.kind == ui::Kind::Label) {
      ok = ok && Near(r.bottom, bottom) && r.right >= right - 1 && r.right <= room.right;
    } else if (c.kind == ui::Kind::ComboBox) {
      const long height = r.bottom - r.top;
      ok = ok && Near(r.right, right) && height >= Scaled(c.rect.height, dpi) - 1 &&
           height <= Scaled(c.rect.height + kListGrowth, dpi) + 1;
    } else {
      ok = ok && Near(r.right, right) && Near(r.bottom, bottom);
    }
    if (!ok) Fail("layout", name + " at " + Describe(r));
  }
  // The lists' text: a Tahoma of the scaled character height, as the labels'.
  const ui::ComponentDesc* first = ui::FindDesc(desc, u"ComboBox1");
  HFONT font = CreateFontW(-Scaled(ui::EffectiveFontHeight(desc, *first), dpi), 0, 0, 0, FW_NORMAL, FALSE,
                           FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  const int arrow = GetSystemMetrics(SM_CXVSCROLL);
  for (int k = 1; k <= 33; ++k) {
    const std::string name = "list " + std::to_string(k);
    HWND l = List(f, k);
    if (!l) continue;
    const LRESULT entry = SendMessageW(l, CB_GETITEMHEIGHT, 0, 0);
    const LRESULT field = SendMessageW(l, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    if (entry != tm.tmHeight) {
      Fail("layout",
           name + " entries " + std::to_string(entry) + " high, text " + std::to_string(tm.tmHeight));
    }
    if (field < entry) Fail("layout", name + " field " + std::to_string(field) + " lower than an entry");
    RECT r{};
    GetWindowRect(l, &r);
    for (const std::wstring& text : Entries(k)) {
      SIZE size{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
      if (size.cx + arrow + Scaled(kListMargins, dpi) > r.right - r.left) {
        Fail("layout", name + ": " + Utf8(text) + " does not fit");
      }
    }
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
}

// What the system sends a per-monitor aware window moved onto a monitor of
// another density: the density, and the place it suggests (here: where the
// window is). The rectangle must lie in the program's memory.
void SendDpiChange(HWND f, int dpi) {
  RECT suggested{};
  GetWindowRect(f, &suggested);
  DWORD pid = 0;
  GetWindowThreadProcessId(f, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
  void* remote =
      process ? VirtualAllocEx(process, nullptr, sizeof(suggested), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)
              : nullptr;
  if (!remote || !WriteProcessMemory(process, remote, &suggested, sizeof(suggested), nullptr)) {
    Fail("dpichange", "cannot reach the program's memory");
  } else {
    SendMessageW(f, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote));
  }
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  if (process) CloseHandle(process);
}

// Where a window saved at (left, top) belongs when no screen shows it:
// inside its nearest monitor's work area, moved as little as possible.
void CheckPulledIn(HWND f, int left, int top) {
  RECT r{};
  GetWindowRect(f, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  const RECT saved{left, top, left + width, top + height};
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfoW(MonitorFromRect(&saved, MONITOR_DEFAULTTONEAREST), &mi);
  const RECT& work = mi.rcWork;
  const long x = std::max(std::min<long>(left, work.right - width), work.left);
  const long y = std::max(std::min<long>(top, work.bottom - height), work.top);
  if (r.left != x || r.top != y)
    Fail("pulledin", "at " + Describe(r) + ", not " + std::to_string(x) + "," + std::to_string(y));
}

HWND Focused(HWND f) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  return GetGUIThreadInfo(GetWindowThreadProcessId(f, nullptr), &info) ? info.hwndFocus : nullptr;
}

bool WaitFocus(HWND f, int id) {
  for (int i = 0; i < 50; ++i) {
    HWND h = Focused(f);
    if (h && GetDlgCtrlID(h) == id) return true;
    Sleep(100);
  }
  return false;
}

std::vector<int> Numbers(const std::wstring& list) {
  std::vector<int> out;
  for (std::size_t start = 0; start < list.size();) {
    const std::size_t comma = std::min(list.find(L',', start), list.size());
    out.push_back(_wtoi(list.substr(start, comma - start).c_str()));
    start = comma + 1;
  }
  return out;
}

// A key pressed on the focused control, as the message loop receives it.
void Press(HWND f, UINT down, UINT up, WPARAM vk, LPARAM flags) {
  HWND target = Focused(f);
  if (!target) target = f;
  PostMessageW(target, down, vk, flags | 1);
  PostMessageW(target, up, vk, flags | 0xC0000001);
}

struct Windows {
  std::vector<HWND> found;
};

// Every window of the program: our class and caption.
std::vector<HWND> ProgramWindows() {
  Windows w;
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        wchar_t cls[64] = {};
        GetClassNameW(h, cls, 64);
        if (IsWindowVisible(h) && std::wstring(cls) == kClass && Text(h) == kCaption) {
          reinterpret_cast<Windows*>(p)->found.push_back(h);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&w));
  return w.found;
}

void CheckCaptions(HWND f) {
  struct Row {
    int id;
    std::wstring text;
  };
  std::vector<Row> rows = {{1, L"ＯＫ (&Y)"},
                           {2, L"キャンセル (&N)"},
                           {3, L"設定初期化 (&I)"},
                           {411, L"線色変更指定(&C)"},
                           {412, L"線種変更指定(&T)"},
                           {kLabelIdBase + 17, L"SXF USER 　→"},
                           {kLabelIdBase + 33, L"SXF USER 　→"},
                           // The status line: what the sample selection holds.
                           {300, L"SXF 線色の図形 17 個・SXF 線種の図形 11 個"}};
  for (int n = 1; n <= 16; ++n) {
    const std::wstring caption = (n <= 9 ? L"SXF No. " : L"SXF No.") + std::to_wstring(n) + L"　→";
    rows.push_back({kLabelIdBase + n, caption});
    if (n <= 15) rows.push_back({kLabelIdBase + 17 + n, caption});
  }
  for (const Row& row : rows) {
    HWND h = Control(f, row.id);
    if (!h) {
      Fail("captions", "control " + std::to_string(row.id) + " missing");
    } else if (Text(h) != row.text) {
      Fail("captions", "control " + std::to_string(row.id) + " reads " + Utf8(Text(h)));
    }
  }
  HWND ok = Control(f, 1);
  if (ok && !(GetWindowLongW(ok, GWL_STYLE) & BS_DEFPUSHBUTTON))
    Fail("captions", "OK is not the default button");
}

void CheckSelection(HWND f, const char* desc) {
  std::vector<int> want;
  const std::string s = desc;
  for (std::size_t start = 0;;) {
    const std::size_t comma = s.find(',', start);
    want.push_back(std::atoi(s.substr(start, comma - start).c_str()));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (want.size() != 33) {
    Fail("sel", "needs 33 positions");
    return;
  }
  for (int k = 1; k <= 33; ++k) {
    const LRESULT got = SendMessageW(List(f, k), CB_GETCURSEL, 0, 0);
    if (got != want[static_cast<std::size_t>(k - 1)]) {
      Fail("sel", "list " + std::to_string(k) + " at " + std::to_string(got) + ", not " +
                      std::to_string(want[static_cast<std::size_t>(k - 1)]));
    }
  }
}

void Key(HWND f, WPARAM vk) {
  // The focused control is the first list of the line-type group; the message
  // loop hands the key to IsDialogMessage as it would a real key press.
  HWND target = List(f, 18);
  PostMessageW(target, WM_KEYDOWN, vk, 1);
  PostMessageW(target, WM_KEYUP, vk, 0xC0000001);
}

// Wine keeps menus inside the program's process, so another process cannot
// read the system menu's items; the driver uses the menu as a user does, by
// its keys. The keys reach the program's menu loop through its queue.
void OpenSystemMenu(HWND f) { PostMessageW(f, WM_SYSCOMMAND, SC_KEYMENU, L' '); }

bool WaitMenuShown(bool shown) {
  for (int i = 0; i < 50; ++i) {
    HWND popup = FindWindowW(L"#32768", nullptr);
    if ((popup && IsWindowVisible(popup)) == shown) return true;
    Sleep(100);
  }
  return false;
}

void CloseMenu(HWND f) {
  PostMessageW(f, WM_KEYDOWN, VK_ESCAPE, 1);
  PostMessageW(f, WM_KEYUP, VK_ESCAPE, 0xC0000001);
  PostMessageW(f, WM_KEYDOWN, VK_ESCAPE, 1);
  PostMessageW(f, WM_KEYUP, VK_ESCAPE, 0xC0000001);
}

struct OwnedSearch {
  HWND owner;
  const wchar_t* cls;
  HWND found;
};

// A visible top-level window of that class owned by the form.
HWND Owned(HWND f, const wchar_t* cls, bool mustBeVisible = true) {
  OwnedSearch s{f, cls, nullptr};
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<OwnedSearch*>(p);
        wchar_t name[64] = {};
        GetClassNameW(h, name, 64);
        if (std::wstring(name) != s->cls || GetWindow(h, GW_OWNER) != s->owner) return TRUE;
        s->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&s));
  if (s.found && mustBeVisible && !IsWindowVisible(s.found)) return nullptr;
  return s.found;
}

HWND WaitOwned(HWND f, const wchar_t* cls) {
  for (int i = 0; i < 300; ++i) {
    if (HWND h = Owned(f, cls)) return h;
    Sleep(100);
  }
  return nullptr;
}

// The message text of a message box: its static control with the most text.
HWND FirstStatic(HWND box) {
  Search s{0, nullptr};
  EnumChildWindows(
      box,
      [](HWND h, LPARAM p) -> BOOL {
        wchar_t name[32] = {};
        GetClassNameW(h, name, 32);
        auto* s = reinterpret_cast<Search*>(p);
        if (_wcsicmp(name, L"Static") == 0 &&
            (!s->found || GetWindowTextLengthW(h) > GetWindowTextLengthW(s->found))) {
          s->found = h;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND FirstEdit(HWND parent) {
  Search s{0, nullptr};
  EnumChildWindows(
      parent,
      [](HWND h, LPARAM p) -> BOOL {
        wchar_t name[32] = {};
        GetClassNameW(h, name, 32);
        if (_wcsicmp(name, L"Edit") != 0 || !IsWindowVisible(h)) return TRUE;
        reinterpret_cast<Search*>(p)->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// Chooses the system-menu item, then fills in the file dialog that opens and
// presses its default button, as a user typing the name would.
void PresetThroughDialog(HWND f, const char* step, wchar_t key, const std::wstring& file) {
  OpenSystemMenu(f);
  if (!WaitMenuShown(true)) {
    Fail(step, "the system menu did not open");
    return;
  }
  PostMessageW(f, WM_CHAR, key, 1);
  HWND dialog = WaitOwned(f, L"#32770");
  if (!dialog) {
    Fail(step, "no file dialog owned by the window");
    return;
  }
  Sleep(500);  // let the dialog fill its folder view
  // The name field: the explorer dialog's combo box (cmb13), the older edt1,
  // or else the first edit control.
  HWND name = GetDlgItem(dialog, 0x47c);
  if (!name) name = GetDlgItem(dialog, 0x480);
  if (!name) name = FirstEdit(dialog);
  if (!name) {
    Fail(step, "the dialog has no file-name field");
    return;
  }
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()));
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  for (int i = 0; i < 100 && IsWindow(dialog); ++i) Sleep(100);
  if (IsWindow(dialog)) {
    Fail(step, "the dialog did not close");
    return;
  }
  Sleep(300);  // the item's work follows the dialog
  if (HWND box = Owned(f, L"#32770")) Fail(step, "a message box: " + Utf8(Text(FirstStatic(box))));
}

// The tools of the window's tooltip control: control id -> text. The control
// lives in the program's process, so its messages' buffers are put there.
std::vector<std::pair<int, std::wstring>> Tools(HWND f) {
  std::vector<std::pair<int, std::wstring>> tools;
  HWND tip = Owned(f, TOOLTIPS_CLASSW, false);
  if (!tip) return tools;
  DWORD pid = 0;
  GetWindowThreadProcessId(tip, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return tools;
  constexpr SIZE_T kTextOffset = 1024, kTextChars = 1024;
  char* remote =
      static_cast<char*>(VirtualAllocEx(process, nullptr, kTextOffset + kTextChars * sizeof(wchar_t),
                                        MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (!remote) {
    CloseHandle(process);
    return tools;
  }
  const LRESULT count = SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    WriteProcessMemory(process, remote, &ti, sizeof(ti), nullptr);
    const WPARAM index = static_cast<WPARAM>(i);
    if (!SendMessageW(tip, TTM_ENUMTOOLSW, index, reinterpret_cast<LPARAM>(remote))) continue;
    ReadProcessMemory(process, remote, &ti, sizeof(ti), nullptr);
    ti.lpszText = reinterpret_cast<wchar_t*>(remote + kTextOffset);
    const wchar_t empty[1] = {};
    WriteProcessMemory(process, remote + kTextOffset, empty, sizeof(empty), nullptr);
    WriteProcessMemory(process, remote, &ti, sizeof(ti), nullptr);
    SendMessageW(tip, TTM_GETTEXTW, kTextChars, reinterpret_cast<LPARAM>(remote));
    std::wstring text(kTextChars, L'\0');
    ReadProcessMemory(process, remote + kTextOffset, text.data(), kTextChars * sizeof(wchar_t), nullptr);
    text.resize(wcsnlen(text.c_str(), kTextChars));
    const int id = (ti.uFlags & TTF_IDISHWND) ? GetDlgCtrlID(reinterpret_cast<HWND>(ti.uId)) : -1;
    tools.emplace_back(id, text);
  }
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return tools;
}

void CheckTip(HWND f, int k, int n) {
  const std::wstring want = n > 0 ? L"この選択: " + std::to_wstring(n) + L" 個" : L"この選択にはありません";
  const auto tools = Tools(f);
  for (int id : {kLabelIdBase + k, kListIdBase + k}) {
    bool found = false;
    for (const auto& [toolId, text] : tools) {
      if (toolId != id) continue;
      found = true;
      if (text != want) Fail("tip", "control " + std::to_string(id) + " reads " + Utf8(text));
    }
    if (!found) Fail("tip", "control " + std::to_string(id) + " has no tooltip");
  }
}

// Moves the mouse onto row k's label as a user would, and waits for the
// tooltip to appear.
void Hover(HWND f, int k) {
  HWND label = Control(f, kLabelIdBase + k);
  RECT r{};
  GetWindowRect(label, &r);
  HWND tip = Owned(f, TOOLTIPS_CLASSW, false);
  const auto visibleTip = [tip]() -> HWND { return tip && IsWindowVisible(tip) ? tip : nullptr; };
  if (!HoverUntilTooltip((r.left + r.right) / 2, (r.top + r.bottom) / 2, visibleTip)) {
    Fail("hover", "no tooltip appeared");
  }
}

// The message box the window owns, its text, and the answer to it.
std::wstring WholeText(HWND h) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(h, text.data(), static_cast<int>(text.size()))));
  return text;
}

void CheckBox(HWND f, const std::wstring& want) {
  HWND box = WaitOwned(f, L"#32770");
  if (!box) {
    Fail("box", "no message box");
    return;
  }
  Sleep(300);  // let it paint before a screenshot
  const std::wstring text = WholeText(FirstStatic(box));
  std::printf("box: %s\n", Utf8(text).c_str());
  if (text.find(want) == std::wstring::npos) Fail("box", "the text lacks " + Utf8(want));
}

void Answer(HWND f, const std::wstring& answer) {
  HWND box = Owned(f, L"#32770");
  if (!box) {
    Fail("answer", "no message box");
    return;
  }
  const int id = answer == L"yes" ? IDYES : answer == L"no" ? IDNO : IDOK;
  if (!GetDlgItem(box, id)) Fail("answer", "the box has no button " + Utf8(answer));
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
  for (int i = 0; i < 100 && IsWindow(box); ++i) Sleep(100);
  if (IsWindow(box)) Fail("answer", "the box stays open");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Rectangles in the screen's own pixels, whatever its density.
  SetProcessDPIAware();
  HWND form = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::wstring step = argv[i];
    auto arg = [&](int n) -> const wchar_t* { return i + n < argc ? argv[i + n] : L""; };
    if (step == L"touch") {
      HANDLE h =
          CreateFileW(arg(1), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h == INVALID_HANDLE_VALUE)
        Fail("touch", "cannot create " + Utf8(arg(1)));
      else
        CloseHandle(h);
      i += 1;
      continue;
    }
    if (step == L"wait") {
      if (!WaitFor(true)) {
        Fail("wait", "no window");
        break;
      }
      form = FindForm();
      Sleep(300);  // let the first paint settle
      continue;
    }
    if (step == L"gone") {
      if (!WaitFor(false)) Fail("gone", "window still open");
      continue;
    }
    if (!form || !IsWindow(form)) {
      Fail("driver", "no window for " + Utf8(step));
      break;
    }
    if (step == L"window") {
      CheckWindow(form);
    } else if (step == L"layout") {
      CheckLayout(form, _wtoi(arg(1)));
      i += 1;
    } else if (step == L"dpichange") {
      SendDpiChange(form, _wtoi(arg(1)));
      i += 1;
    } else if (step == L"pulledin") {
      CheckPulledIn(form, _wtoi(arg(1)), _wtoi(arg(2)));
      i += 2;
    } else if (step == L"posfile") {
      RECT r{};
      GetWindowRect(form, &r);
      FILE* out = _wfopen(arg(1), L"wb");
      if (!out) {
        Fail("posfile", "cannot write " + Utf8(arg(1)));
      } else {
        std::fprintf(out, "%ld\n%ld\n", r.left, r.top);
        std::fclose(out);
      }
      i += 1;
    } else if (step == L"alt") {
      // Bit 29: Alt is held.
      Press(form, WM_SYSKEYDOWN, WM_SYSKEYUP, towupper(arg(1)[0]), 0x20000000);
      i += 1;
    } else if (step == L"focus") {
      if (!WaitFocus(form, _wtoi(arg(1)))) {
        HWND h = Focused(form);
        Fail("focus", "on " + std::to_string(h ? GetDlgCtrlID(h) : 0) + ", not " + Utf8(arg(1)));
      }
      i += 1;
    } else if (step == L"tabs") {
      for (int id : Numbers(arg(1))) {
        Press(form, WM_KEYDOWN, WM_KEYUP, VK_TAB, 0);
        if (!WaitFocus(form, id)) {
          HWND h = Focused(form);
          Fail("tabs", "on " + std::to_string(h ? GetDlgCtrlID(h) : 0) + ", not " + std::to_string(id));
          break;
        }
      }
      i += 1;
    } else if (step == L"minimize") {
      ShowWindowAsync(form, SW_MINIMIZE);
      for (int n = 0; n < 50 && !IsIconic(form); ++n) Sleep(100);
      if (!IsIconic(form)) Fail("minimize", "the window stays open");
    } else if (step == L"front") {
      for (int n = 0; n < 50 && (IsIconic(form) || GetForegroundWindow() != form); ++n) Sleep(100);
      if (IsIconic(form)) {
        Fail("front", "still minimised");
      } else if (GetForegroundWindow() != form) {
        Fail("front", "not in front");
      }
    } else if (step == L"count") {
      const std::size_t want = static_cast<std::size_t>(_wtoi(arg(1)));
      std::size_t n = ProgramWindows().size();
      for (int tries = 0; tries < 600 && n != want; ++tries) {
        Sleep(100);
        n = ProgramWindows().size();
      }
      if (n != want) Fail("count", std::to_string(n) + " windows");
      i += 1;
    } else if (step == L"closeall") {
      for (HWND h : ProgramWindows()) PostMessageW(h, WM_CLOSE, 0, 0);
    } else if (step == L"pos") {
      RECT r{};
      GetWindowRect(form, &r);
      const int left = _wtoi(arg(1)), top = _wtoi(arg(2));
      if (r.left != left || r.top != top) {
        Fail("pos", std::to_string(r.left) + "," + std::to_string(r.top));
      }
      i += 2;
    } else if (step == L"lists") {
      CheckLists(form);
    } else if (step == L"captions") {
      CheckCaptions(form);
    } else if (step == L"sel") {
      CheckSelection(form, Utf8(arg(1)).c_str());
      i += 1;
    } else if (step == L"pick") {
      SendMessageW(List(form, _wtoi(arg(1))), CB_SETCURSEL, static_cast<WPARAM>(_wtoi(arg(2))), 0);
      i += 2;
    } else if (step == L"click") {
      HWND b = Control(form, _wtoi(arg(1)));
      if (!b)
        Fail("click", "no button " + Utf8(arg(1)));
      else
        SendMessageW(b, BM_CLICK, 0, 0);
      i += 1;
    } else if (step == L"key") {
      Key(form, std::wstring(arg(1)) == L"escape" ? VK_ESCAPE : VK_RETURN);
      i += 1;
    } else if (step == L"close") {
      PostMessageW(form, WM_CLOSE, 0, 0);
    } else if (step == L"sysmenu") {
      OpenSystemMenu(form);
      if (!WaitMenuShown(true)) Fail("sysmenu", "the system menu did not open");
      Sleep(300);
    } else if (step == L"menuclose") {
      CloseMenu(form);
      if (!WaitMenuShown(false)) Fail("menuclose", "the menu stays open");
    } else if (step == L"export" || step == L"import") {
      const bool save = step == L"export";
      PresetThroughDialog(form, save ? "export" : "import", save ? L'e' : L'l', arg(1));
      i += 1;
    } else if (step == L"dialog") {
      OpenSystemMenu(form);
      if (!WaitMenuShown(true)) Fail("dialog", "the system menu did not open");
      PostMessageW(form, WM_CHAR, arg(1)[0], 1);
      if (!WaitOwned(form, L"#32770")) Fail("dialog", "no file dialog owned by the window");
      Sleep(1000);  // let it fill its folder view
      i += 1;
    } else if (step == L"dialogcancel") {
      HWND dialog = Owned(form, L"#32770");
      if (!dialog) {
        Fail("dialogcancel", "no dialog");
      } else {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        for (int n = 0; n < 100 && IsWindow(dialog); ++n) Sleep(100);
        if (IsWindow(dialog)) Fail("dialogcancel", "the dialog stays open");
      }
    } else if (step == L"tip") {
      CheckTip(form, _wtoi(arg(1)), _wtoi(arg(2)));
      i += 2;
    } else if (step == L"tips") {
      const std::size_t n = Tools(form).size();
      if (n != static_cast<std::size_t>(_wtoi(arg(1)))) Fail("tips", std::to_string(n) + " tools");
      i += 1;
    } else if (step == L"hover") {
      Hover(form, _wtoi(arg(1)));
      i += 1;
    } else if (step == L"post") {
      HWND b = Control(form, _wtoi(arg(1)));
      if (!b)
        Fail("post", "no button " + Utf8(arg(1)));
      else
        PostMessageW(b, BM_CLICK, 0, 0);
      i += 1;
    } else if (step == L"box") {
      CheckBox(form, arg(1));
      i += 1;
    } else if (step == L"answer") {
      Answer(form, arg(1));
      i += 1;
    } else {
      std::printf("bad step %s\n", Utf8(step).c_str());
      return 2;
    }
  }
  return failures ? 1 : 0;
}
