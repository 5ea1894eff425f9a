// Drives the real r318.exe (or the backend's probe, which builds the same
// windows) from outside, as a user's clicks would, and checks what its
// windows show. Runs under Wine beside the program; every argument is one
// step, executed in order. ID is a control's id, in the main window or the
// preview; COLOUR is RRGGBB or one of the system's colours face, graytext,
// windowtext:
//
//   touch FILE         creates FILE (tells a script the driver is running)
//   wait               the window is shown and its OK button enabled, the
//                      selection read (up to a minute each)
//   window             caption, class, fixed border, task-bar entry
//   layout DPI         the client area and every component's rectangle are
//                      the 96-dpi table scaled to DPI, a pixel either way
//                      (left-aligned labels may grow to their text up to
//                      the component beside them, lists to their font); no
//                      label's text is wider than the label or has a line
//                      whose baseline it cuts off; every list's
//                      entries are as high as a Tahoma of its scaled
//                      character height and fit beside its arrow
//   dpichange DPI      sends what a move onto a monitor of that density sends
//   pos L T            the window's outer top-left corner
//   move L T           moves the window's outer top-left corner there
//   pulledin L T       a window saved at L,T no screen shows has been moved
//                      into its nearest monitor's work area, as little as
//                      possible
//   posfile FILE       writes the window's left and top to FILE, one a line
//   lists              33 lists of 10 / 19 entries in order, pick-only
//   captions           label, group and button captions
//   sel P1,...,P33     the lists' positions (-1: no selection)
//   rows N1,...,N33    each row's name, its count of N entities, and its
//                      caption and name dimmed where N is 0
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
//   text ID TEXT       the control reads TEXT
//   enabled ID 0|1     the control is disabled (0) or enabled (1)
//   ink ID dim|normal  the label's text is in the system's grey, or darker
//   choose K I         selects entry I of list K as a pick in its open list
//                      does (the list tells its parent)
//   preview            the preview window, owned by the main window, shows
//                      (up to a minute): sizing border, no task-bar button
//   nopreview          the preview is hidden again (up to 5 s), not destroyed
//   beside right|left|over  where the preview was placed: against the main
//                      window's right or left edge at its top, or at its
//                      corner; within the work area either way
//   previewlayout DPI  the preview's components at DPI (as layout), those that
//                      follow its size keeping their distances to its edges
//   previewclient W H  the preview's client area, a pixel either way
//   resize W H         asks for a preview client area of W x H
//   previewdpichange DPI  what a move onto a monitor of that density sends it
//   previewclose       the preview's title-bar close button
//   raise main|preview brings the window to the front, as a click on it would
//   active main|preview  the window is the active one (up to 5 s)
//   pixel ID X Y COLOUR  the control's pixel (X, Y) on the screen has that
//                      colour (up to 10 s: a picture may be drawn on a thread);
//                      a negative X or Y counts from the right or bottom edge
//   previewmin DPI     the preview's client area is the table's at DPI, a
//                      pixel either way
//   shows ID COLOUR yes|no  some pixel of the control has that colour, or none
//   snap ID            remembers what the control shows
//   changed ID         the control shows other pixels than at its last snap
//                      (up to 10 s)
//   wheel ID N         N notches of the mouse wheel over the control's centre,
//                      sent to the window with the focus, as the system does
//   drag ID DX DY      the left button down at the control's centre, a move by
//                      (DX, DY), the button up
//   dblclick ID        a double click at the control's centre
//   keyto ID KEY       a key to the control: home, left, right, up, down, add,
//                      subtract (the number pad's), plus, minus (typed),
//                      escape, enter, tab, altf4
//   typeahead K,...    keys (escape, enter), each down and up through the
//                      system's keyboard input to the window in front, typed
//                      while the window's thread is held, as keys typed
//                      while the program is busy; then the thread runs on
//                      and finds them all waiting
//   hold KEY           KEY (escape, enter) goes down through the system's
//                      keyboard input, to the window in front, and stays down
//                      (the keyboard's state says so) until released
//   repeat KEY         the held key's auto-repeat: a key-down marked as a
//                      repeat, every 33 ms, to the focused window, until a
//                      message box of the window shows, and 30 times more
//   release KEY        the held key goes up
//   press KEY          a fresh press of KEY, down and up, through the
//                      system's keyboard input
//   nobox              no message box of the window is open (up to 10 s for
//                      an open one to close)
//   reads ID TEXT      the control's text holds TEXT (up to a minute)
//   pause MS           waits MS milliseconds
//   shown              the window shows (up to a minute, looked for every
//                      millisecond), perhaps before it has read the selection
//   ready ID           the control becomes enabled (up to 10 minutes): the
//                      window has read the selection
//   yesifasked         until the window closes (up to 10 minutes), answers
//                      Yes to a message box of it if one shows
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
#include "input_win.h"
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

std::wstring Wide(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }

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

// A window's text however long.
std::wstring WholeText(HWND h) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(h, text.data(), static_cast<int>(text.size()))));
  return text;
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

// The window takes the user's choices once its OK button is enabled (the
// program reads the selection after the window shows).
bool WaitReady(HWND f) {
  for (int i = 0; i < 600; ++i) {
    HWND ok = Control(f, 1);
    if (!ok || IsWindowEnabled(ok)) return true;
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

HFONT TableFont(const ui::FormDesc& desc, const ui::ComponentDesc& c, int dpi) {
  return CreateFontW(-Scaled(ui::EffectiveFontHeight(desc, c), dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE,
                     desc.fontFace.empty() ? L"Tahoma" : Wide(desc.fontFace).c_str());
}

// A label's text in the font the table gives it: its widest line, and the
// height down to the last line's baseline (the table makes a one-line label
// as high as its characters, not their descents).
SIZE TextSize(const ui::FormDesc& desc, const ui::ComponentDesc& c, int dpi, const std::wstring& text) {
  HFONT font = TableFont(desc, c, dpi);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SIZE all{0, tm.tmAscent - tm.tmHeight};
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find(L'\n', start), text.size());
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str() + start, static_cast<int>(end - start), &size);
    all.cx = std::max(all.cx, size.cx);
    all.cy += tm.tmHeight;
    start = end + 1;
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return all;
}

// Every component of a form where the table puts it at dpi, a pixel either
// way: a resizable form's components that follow it keep their distances to
// its right and bottom edges. Left-aligned labels may grow to their text, but
// not over the component beside them; no label's text is wider than it, and
// every line of it shows down to its baseline.
void CheckComponents(const char* step, HWND f, const ui::FormDesc& desc, int dpi) {
  RECT client{};
  GetClientRect(f, &client);
  const int tableWidth = Scaled(desc.clientWidth, dpi), tableHeight = Scaled(desc.clientHeight, dpi);
  if (desc.resizable ? client.right < tableWidth - 1 || client.bottom < tableHeight - 1
                     : !Near(client.right, tableWidth) || !Near(client.bottom, tableHeight)) {
    Fail(step, "client " + Describe(client));
  }
  const int dw = desc.resizable ? client.right - tableWidth : 0;
  const int dh = desc.resizable ? client.bottom - tableHeight : 0;
  for (const ui::ComponentDesc& c : desc.components) {
    const std::string name = Utf8(Wide(c.name));
    HWND h = Control(f, c.controlId);
    if (!h) {
      Fail(step, name + " missing");
      continue;
    }
    RECT r{};
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
    int left = Scaled(c.rect.left, dpi), top = Scaled(c.rect.top, dpi);
    int right = Scaled(c.rect.Right(), dpi), bottom = Scaled(c.rect.Bottom(), dpi);
    if (c.follow == ui::Follow::Size) {
      right += dw;
      bottom += dh;
    } else if (c.follow == ui::Follow::Bottom) {
      top += dh;
      bottom += dh;
      right += dw;
    }
    bool ok = Near(r.left, left) && Near(r.top, top);
    if (c.kind == ui::Kind::Label) {
      // Room up to the component beside it on the right, or the container's edge.
      RECT room{};
      GetClientRect(GetParent(h), &room);
      long limit = room.right;
      for (const ui::ComponentDesc& other : desc.components) {
        if (&other == &c || other.parent != c.parent) continue;
        if (other.rect.left >= c.rect.Right() && other.rect.top < c.rect.Bottom() &&
            c.rect.top < other.rect.Bottom()) {
          limit = std::min<long>(limit, Scaled(other.rect.left, dpi));
        }
      }
      const bool grows = c.align == ui::TextAlign::Left;
      ok = ok && Near(r.bottom, bottom) && r.right >= right - 1 && r.right <= limit &&
           (grows || Near(r.right, right));
      const SIZE text = TextSize(desc, c, dpi, WholeText(h));
      if (text.cx > r.right - r.left || text.cy > r.bottom - r.top + 1) {
        Fail(step, name + ": " + Utf8(WholeText(h)) + " takes " + std::to_string(text.cx) + "x" +
                       std::to_string(text.cy) + ", the label " + std::to_string(r.right - r.left) + "x" +
                       std::to_string(r.bottom - r.top));
      }
    } else if (c.kind == ui::Kind::ComboBox) {
      const long height = r.bottom - r.top;
      ok = ok && Near(r.right, right) && height >= Scaled(c.rect.height, dpi) - 1 &&
           height <= Scaled(c.rect.height + kListGrowth, dpi) + 1;
    } else {
      ok = ok && Near(r.right, right) && Near(r.bottom, bottom);
    }
    if (!ok) Fail(step, name + " at " + Describe(r));
  }
}

void CheckLayout(HWND f, int dpi) {
  const ui::FormDesc& desc = form_layout::MainForm();
  CheckComponents("layout", f, desc, dpi);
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
  std::vector<Row> rows = {
      {1, L"ＯＫ (&Y)"},
      {2, L"キャンセル (&N)"},
      {3, L"設定初期化 (&I)"},
      {411, L"線色変更指定(&C)"},
      {412, L"線種変更指定(&T)"},
      {kLabelIdBase + 17, L"SXF USER 　→"},
      {kLabelIdBase + 33, L"SXF USER 　→"},
      {4, L"プレビュー (&P)"},
      // The status line: what the sample selection holds,
      // and what the first run's positions make of it.
      {300,
       L"SXF 線色の図形 17 個・SXF 線種の図形 11 個（書き戻せないブロック 1 個）\n"
       L"注意：SXF 線色 7 種類がすべて「線色1」に、SXF 線種 5 種類がすべて「線種1」になります"}};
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

// ---- the preview window, pictures and what labels show

const wchar_t kPreviewCaption[] = L"r318 プレビュー － OK 後の図面";

// The preview: a window of the program's class with the preview's caption,
// owned by the main window; shown or not.
HWND FindPreview(HWND f) {
  OwnedSearch s{f, kClass, nullptr};
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<OwnedSearch*>(p);
        wchar_t name[64] = {};
        GetClassNameW(h, name, 64);
        if (std::wstring(name) != s->cls || GetWindow(h, GW_OWNER) != s->owner || Text(h) != kPreviewCaption)
          return TRUE;
        s->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// Waits (up to a minute) for the preview to show, and checks what kind of
// window it is.
HWND WaitPreview(HWND f) {
  HWND p = nullptr;
  for (int i = 0; i < 600; ++i) {
    p = FindPreview(f);
    if (p && IsWindowVisible(p)) break;
    Sleep(100);
  }
  if (!p || !IsWindowVisible(p)) {
    Fail("preview", "no preview window owned by the main window");
    return nullptr;
  }
  Sleep(300);  // let the first paint settle
  const LONG style = GetWindowLongW(p, GWL_STYLE);
  if (!(style & WS_THICKFRAME) || !(style & WS_MAXIMIZEBOX) || !(style & WS_SYSMENU))
    Fail("preview", "no sizing border or title-bar buttons");
  if (GetWindowLongW(p, GWL_EXSTYLE) & WS_EX_APPWINDOW) Fail("preview", "a task-bar button of its own");
  return p;
}

// A control of the main window or of the preview, by its id.
HWND AnyControl(HWND f, HWND preview, int id) {
  HWND h = Control(f, id);
  if (!h && preview) h = Control(preview, id);
  return h;
}

// Where the preview was first placed: beside the main window on the right
// or the left, or over it; inside the work area either way.
void CheckBeside(HWND f, HWND p, const std::wstring& where) {
  RECT m{}, r{};
  GetWindowRect(f, &m);
  GetWindowRect(p, &r);
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfoW(MonitorFromWindow(f, MONITOR_DEFAULTTONEAREST), &mi);
  const RECT& work = mi.rcWork;
  bool ok = false;
  if (where == L"right") {
    ok = r.left == m.right;
  } else if (where == L"left") {
    ok = r.right == m.left;
  } else {
    ok = r.left == std::max(std::min(m.left, work.right - (r.right - r.left)), work.left);
  }
  const long top = std::max(std::min(m.top, work.bottom - (r.bottom - r.top)), work.top);
  if (!ok || r.top != top) Fail("beside", "main " + Describe(m) + ", preview " + Describe(r));
  if (r.left < work.left || r.top < work.top || r.right > work.right || r.bottom > work.bottom)
    Fail("beside", "the preview leaves the work area: " + Describe(r));
}

// The client area becomes width x height (the system may keep it larger).
void Resize(HWND p, int width, int height) {
  RECT window{}, client{};
  GetWindowRect(p, &window);
  GetClientRect(p, &client);
  const int outerWidth = width + (window.right - window.left) - client.right;
  const int outerHeight = height + (window.bottom - window.top) - client.bottom;
  SetWindowPos(p, nullptr, 0, 0, outerWidth, outerHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A window's client area as the screen shows it, 0x00RRGGBB top-down.
struct Grab {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height
               ? pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)]
               : 0xFFFFFFFFu;
  }
};

Grab GrabClient(HWND h) {
  Grab g;
  RECT client{};
  GetClientRect(h, &client);
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  g.width = client.right;
  g.height = client.bottom;
  if (g.width <= 0 || g.height <= 0) return g;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = g.width;
  info.bmiHeader.biHeight = -g.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, g.width, g.height, screen, origin.x, origin.y, SRCCOPY);
    GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits);
    g.pixels.assign(p, p + static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
    for (uint32_t& px : g.pixels) px &= 0xFFFFFFu;
    SelectObject(memory, old);
  }
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return g;
}

std::string Hex(uint32_t colour) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06X", colour & 0xFFFFFFu);
  return buf;
}

// RRGGBB, or the system's colour of a dialog's face, of dimmed text or of
// text: face, graytext, windowtext.
uint32_t ColourArg(const std::wstring& arg) {
  const int index = arg == L"face"         ? COLOR_BTNFACE
                    : arg == L"graytext"   ? COLOR_GRAYTEXT
                    : arg == L"windowtext" ? COLOR_WINDOWTEXT
                                           : -1;
  if (index < 0) return static_cast<uint32_t>(std::wcstoul(arg.c_str(), nullptr, 16));
  const COLORREF c = GetSysColor(index);
  return static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
}

// Polls (up to 10 s: the picture may be drawn on another thread) until
// test(grab) holds; the last grab.
template <class Test>
Grab WaitGrab(HWND h, Test test) {
  Grab g;
  for (int i = 0; i < 100; ++i) {
    g = GrabClient(h);
    if (test(g)) break;
    Sleep(100);
  }
  return g;
}

bool Shows(const Grab& g, uint32_t colour) {
  return std::find(g.pixels.begin(), g.pixels.end(), colour) != g.pixels.end();
}

int Grey(uint32_t rgb) {
  return static_cast<int>(((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3;
}

// How dark a label's text is drawn: the darkest pixel's grey level (0 black,
// 255 white); 255 for a label that shows nothing but its background. The
// edges of glyphs blend into the background, so only the darkest pixel
// tells the text's colour.
int Darkest(const Grab& g) {
  int darkest = 255;
  for (uint32_t px : g.pixels) darkest = std::min(darkest, Grey(px));
  return darkest;
}

// Each row's name (the table's), its count ("N 個", nothing for 0) and,
// for a row that holds nothing, its caption and name dimmed.
void CheckRows(HWND f, const std::wstring& counts) {
  const ui::FormDesc& desc = form_layout::MainForm();
  const std::vector<int> n = Numbers(counts);
  if (n.size() != 33) {
    Fail("rows", "needs 33 counts");
    return;
  }
  for (int k = 1; k <= 33; ++k) {
    const std::string row = "row " + std::to_string(k);
    const int count = n[static_cast<std::size_t>(k - 1)];
    const ui::ComponentDesc* nameDesc = ui::FindDesc(desc, form_layout::NameLabelName(k));
    HWND name = Control(f, 600 + k), number = Control(f, 700 + k), caption = Control(f, kLabelIdBase + k);
    if (!nameDesc || !name || !number || !caption || !Control(f, 500 + k)) {
      Fail("rows", row + ": a component is missing");
      continue;
    }
    if (Text(name) != Wide(nameDesc->caption)) Fail("rows", row + " named " + Utf8(Text(name)));
    const std::wstring want = count > 0 ? std::to_wstring(count) + L" 個" : L"";
    if (Text(number) != want) Fail("rows", row + " counts " + Utf8(Text(number)));
    const int grey = Grey(ColourArg(L"graytext"));
    for (HWND label : {name, caption}) {
      const int darkest = Darkest(GrabClient(label));
      if ((darkest >= grey - 8) != (count == 0))
        Fail("rows",
             row + (count == 0 ? " not dimmed" : " dimmed") + " (darkest " + std::to_string(darkest) + ")");
    }
  }
}

// The centre of a control in screen pixels.
POINT Centre(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A key for a control, as the program's message loop receives it from the
// keyboard: named keys go down and up, '+' and '-' come typed.
bool KeyTo(HWND h, const std::wstring& key) {
  struct Named {
    const wchar_t* name;
    WPARAM vk;
  };
  static const Named keys[] = {
      {L"home", VK_HOME},    {L"left", VK_LEFT}, {L"right", VK_RIGHT},       {L"up", VK_UP},
      {L"down", VK_DOWN},    {L"add", VK_ADD},   {L"subtract", VK_SUBTRACT}, {L"escape", VK_ESCAPE},
      {L"enter", VK_RETURN}, {L"tab", VK_TAB},
  };
  if (key == L"altf4") {
    // Bit 29: Alt is held.
    PostMessageW(h, WM_SYSKEYDOWN, VK_F4, 0x20000001);
    PostMessageW(h, WM_SYSKEYUP, VK_F4, static_cast<LPARAM>(0xE0000001u));
    return true;
  }
  if (key == L"plus" || key == L"minus") {
    PostMessageW(h, WM_CHAR, key == L"plus" ? L'+' : L'-', 1);
    return true;
  }
  for (const Named& k : keys) {
    if (key != k.name) continue;
    const UINT scan = MapVirtualKeyW(static_cast<UINT>(k.vk), MAPVK_VK_TO_VSC);
    PostMessageW(h, WM_KEYDOWN, k.vk, 1 | static_cast<LPARAM>(scan) << 16);
    PostMessageW(h, WM_KEYUP, k.vk, static_cast<LPARAM>(0xC0000001u | scan << 16));
    return true;
  }
  return false;
}

// ---- keys typed ahead, held and repeated

WORD KeyCode(const std::wstring& key) {
  return key == L"escape" ? VK_ESCAPE : key == L"enter" ? VK_RETURN : 0;
}

// A key event through the system's keyboard input: it goes to the window in
// front and changes the keyboard's state, as a finger on the key does.
void KeyEvent(WORD vk, bool up) {
  keybd_event(static_cast<BYTE>(vk), static_cast<BYTE>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)),
              up ? KEYEVENTF_KEYUP : 0, 0);
}

// Types the keys while the window's thread is held, so that all of them wait
// in its queue before it reads the first: what a program busy with a pass
// finds after the user typed ahead. They come as the keyboard's do, for the
// window that has the focus when they are read (a message box that the
// first key opens, say), not for the one that had it when they were typed.
void TypeAhead(HWND f, const std::wstring& keys) {
  std::vector<WORD> codes;
  for (std::size_t start = 0; start <= keys.size();) {
    const std::size_t comma = std::min(keys.find(L',', start), keys.size());
    const WORD vk = KeyCode(keys.substr(start, comma - start));
    if (!vk) {
      Fail("typeahead", "no key " + Utf8(keys.substr(start, comma - start)));
      return;
    }
    codes.push_back(vk);
    start = comma + 1;
  }
  const DWORD threadId = GetWindowThreadProcessId(f, nullptr);
  if (GetWindowThreadProcessId(GetForegroundWindow(), nullptr) != threadId) {
    Fail("typeahead", "the window is not in front");
    return;
  }
  HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE, threadId);
  if (!thread || SuspendThread(thread) == static_cast<DWORD>(-1)) {
    Fail("typeahead", "cannot hold the window's thread");
    if (thread) CloseHandle(thread);
    return;
  }
  // The context is there only once the thread has really stopped.
  CONTEXT context{};
  context.ContextFlags = CONTEXT_CONTROL;
  GetThreadContext(thread, &context);
  for (WORD vk : codes) {
    KeyEvent(vk, false);
    KeyEvent(vk, true);
  }
  ResumeThread(thread);
  CloseHandle(thread);
}

// Auto-repeats of a held key until a message box of the window shows, and
// a second's worth after: the box must not take them for an answer. They are
// posted, marked as repeats (bit 30), to the focused window: Wine takes the
// keyboard's state from the X server's whenever a window gets the focus, and
// the X server knows nothing of a key held through keybd_event, so a repeat
// sent that way after the box shows would come as a fresh press.
void RepeatUntilBox(HWND f, WORD vk) {
  const LPARAM repeat = 1 | static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16 | LPARAM{1} << 30;
  int after = -1;
  for (int n = 0; n < 1800 && after != 0; ++n) {
    HWND target = Focused(f);
    PostMessageW(target ? target : f, WM_KEYDOWN, vk, repeat);
    Sleep(33);
    if (after > 0) {
      --after;
    } else if (after < 0 && Owned(f, L"#32770")) {
      after = 30;
    }
  }
  if (after != 0) Fail("repeat", "no message box while the key repeated");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Rectangles in the screen's own pixels, whatever its density.
  SetProcessDPIAware();
  HWND form = nullptr;
  HWND preview = nullptr;
  std::vector<std::pair<int, Grab>> snaps;  // by control id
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
      if (!WaitReady(form)) Fail("wait", "the OK button stays disabled");
      Sleep(300);  // let the first paint settle
      continue;
    }
    if (step == L"gone") {
      if (!WaitFor(false)) Fail("gone", "window still open");
      continue;
    }
    if (step == L"shown") {
      // Within a few milliseconds of the window's showing, the reading
      // perhaps still going on.
      for (int n = 0; n < 60000 && !(form = FindForm(), form && IsWindowVisible(form)); ++n) Sleep(1);
      if (!form || !IsWindowVisible(form)) Fail("shown", "no window");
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
    } else if (step == L"move") {
      // As a drag of the title bar would.
      SetWindowPos(form, nullptr, _wtoi(arg(1)), _wtoi(arg(2)), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      i += 2;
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
    } else if (step == L"rows") {
      CheckRows(form, arg(1));
      i += 1;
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
    } else if (step == L"preview") {
      preview = WaitPreview(form);
    } else if (step == L"nopreview") {
      HWND p = FindPreview(form);
      for (int n = 0; n < 50 && p && IsWindowVisible(p); ++n) Sleep(100);
      if (!p) {
        Fail("nopreview", "the preview window was destroyed");
      } else if (IsWindowVisible(p)) {
        Fail("nopreview", "the preview stays open");
      }
    } else if (step == L"beside") {
      if (preview) CheckBeside(form, preview, arg(1));
      i += 1;
    } else if (step == L"previewlayout") {
      if (preview) CheckComponents("previewlayout", preview, form_layout::PreviewForm(), _wtoi(arg(1)));
      i += 1;
    } else if (step == L"previewdpichange") {
      if (preview) SendDpiChange(preview, _wtoi(arg(1)));
      i += 1;
    } else if (step == L"resize") {
      if (preview) Resize(preview, _wtoi(arg(1)), _wtoi(arg(2)));
      i += 2;
    } else if (step == L"previewclient") {
      RECT client{};
      if (preview) GetClientRect(preview, &client);
      if (!Near(client.right, _wtoi(arg(1))) || !Near(client.bottom, _wtoi(arg(2))))
        Fail("previewclient", Describe(client));
      i += 2;
    } else if (step == L"previewmin") {
      RECT client{};
      if (preview) GetClientRect(preview, &client);
      const ui::FormDesc& desc = form_layout::PreviewForm();
      const int dpi = _wtoi(arg(1));
      if (!Near(client.right, Scaled(desc.clientWidth, dpi)) ||
          !Near(client.bottom, Scaled(desc.clientHeight, dpi)))
        Fail("previewmin", Describe(client));
      i += 1;
    } else if (step == L"previewclose") {
      if (preview) PostMessageW(preview, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else if (step == L"raise") {
      // As a click on its title bar would.
      HWND h = std::wstring(arg(1)) == L"preview" ? preview : form;
      if (!h || !SetForegroundWindow(h)) Fail("raise", "cannot bring " + Utf8(arg(1)) + " forward");
      i += 1;
    } else if (step == L"active") {
      HWND want = std::wstring(arg(1)) == L"preview" ? preview : form;
      for (int n = 0; n < 50 && GetForegroundWindow() != want; ++n) Sleep(100);
      if (!want || GetForegroundWindow() != want) Fail("active", "not " + Utf8(arg(1)));
      i += 1;
    } else if (step == L"text") {
      HWND h = AnyControl(form, preview, _wtoi(arg(1)));
      if (!h) {
        Fail("text", "no control " + Utf8(arg(1)));
      } else if (WholeText(h) != arg(2)) {
        Fail("text", "control " + Utf8(arg(1)) + " reads " + Utf8(WholeText(h)));
      }
      i += 2;
    } else if (step == L"enabled") {
      HWND h = AnyControl(form, preview, _wtoi(arg(1)));
      const bool want = _wtoi(arg(2)) != 0;
      if (!h || (IsWindowEnabled(h) != FALSE) != want)
        Fail("enabled", "control " + Utf8(arg(1)) + (want ? " disabled" : " enabled"));
      i += 2;
    } else if (step == L"pixel") {
      HWND h = AnyControl(form, preview, _wtoi(arg(1)));
      // Negative coordinates count from the right and bottom edges.
      const int x = _wtoi(arg(2)), y = _wtoi(arg(3));
      const auto at = [x, y](const Grab& g) {
        return g.At(x < 0 ? g.width + x : x, y < 0 ? g.height + y : y);
      };
      const uint32_t want = ColourArg(arg(4));
      const Grab g = h ? WaitGrab(h, [&](const Grab& g) { return at(g) == want; }) : Grab{};
      if (at(g) != want)
        Fail("pixel", Utf8(arg(1)) + " at " + Utf8(arg(2)) + "," + Utf8(arg(3)) + " is " + Hex(at(g)));
      i += 4;
    } else if (step == L"shows") {
      HWND h = AnyControl(form, preview, _wtoi(arg(1)));
      const uint32_t colour = ColourArg(arg(2));
      const bool want = std::wstring(arg(3)) != L"no";
      const Grab g = h ? WaitGrab(h, [&](const Grab& g) { return Shows(g, colour) == want; }) : Grab{};
      if (!h || Shows(g, colour) != want)
        Fail("shows", Utf8(arg(1)) + (want ? " lacks " : " still shows ") + Utf8(arg(2)));
      i += 3;
    } else if (step == L"ink") {
      // Dimmed text is never darker than the system's grey text; text in
      // the usual colour is darker than that.
      HWND h = AnyControl(form, preview, _wtoi(arg(1)));
      const bool dim = std::wstring(arg(2)) == L"dim";
      const int grey = Grey(ColourArg(L"graytext"));
      const auto inked = [&](const Grab& g) {
        const int darkest = Darkest(g);
        return dim ? darkest >= grey - 8 && darkest < Grey(g.At(0, 0)) : darkest < grey - 8;
      };
      const Grab g = h ? WaitGrab(h, inked) : Grab{};
      if (!h || !inked(g))
        Fail("ink",
             Utf8(arg(1)) + " darkest " + std::to_string(Darkest(g)) + ", grey text " + std::to_string(grey));
      i += 2;
    } else if (step == L"snap") {
      HWND h = AnyControl(form, preview, _wtoi(arg(1)));
      if (!h) Fail("snap", "no control " + Utf8(arg(1)));
      snaps.emplace_back(_wtoi(arg(1)), h ? GrabClient(h) : Grab{});
      i += 1;
    } else if (step == L"changed") {
      const int id = _wtoi(arg(1));
      HWND h = AnyControl(form, preview, id);
      auto snap = std::find_if(snaps.rbegin(), snaps.rend(), [id](const auto& s) { return s.first == id; });
      if (!h || snap == snaps.rend()) {
        Fail("changed", "no snap of " + Utf8(arg(1)));
      } else {
        const Grab before = snap->second;
        const Grab g = WaitGrab(h, [&](const Grab& g) { return g.pixels != before.pixels; });
        if (g.pixels == before.pixels) Fail("changed", Utf8(arg(1)) + " shows what it showed");
      }
      i += 1;
    } else if (step == L"wheel") {
      // To the window with the focus, as the system sends it, at the
      // control's centre.
      HWND h = AnyControl(form, preview, _wtoi(arg(1)));
      HWND target = Focused(form);
      if (!h || !target) {
        Fail("wheel", "no control or no focus");
      } else {
        const POINT at = Centre(h);
        PostMessageW(target, WM_MOUSEWHEEL, MAKEWPARAM(0, _wtoi(arg(2)) * WHEEL_DELTA),
                     MAKELPARAM(at.x, at.y));
      }
      i += 2;
    } else if (step == L"drag" || step == L"dblclick") {
      HWND h = AnyControl(form, preview, _wtoi(arg(1)));
      if (!h) {
        Fail(step == L"drag" ? "drag" : "dblclick", "no control " + Utf8(arg(1)));
      } else {
        RECT r{};
        GetClientRect(h, &r);
        const int x = r.right / 2, y = r.bottom / 2;
        if (step == L"dblclick") {
          PostMessageW(h, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
          PostMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        } else {
          const int dx = _wtoi(arg(2)), dy = _wtoi(arg(3));
          PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
          PostMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + dx, y + dy));
          PostMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(x + dx, y + dy));
        }
      }
      i += step == L"drag" ? 3 : 1;
    } else if (step == L"keyto") {
      HWND h = AnyControl(form, preview, _wtoi(arg(1)));
      if (!h || !KeyTo(h, arg(2))) Fail("keyto", "no control " + Utf8(arg(1)) + " or key " + Utf8(arg(2)));
      i += 2;
    } else if (step == L"typeahead") {
      TypeAhead(form, arg(1));
      i += 1;
    } else if (step == L"hold" || step == L"release" || step == L"press" || step == L"repeat") {
      const WORD vk = KeyCode(arg(1));
      if (!vk) {
        Fail("key", "no key " + Utf8(arg(1)));
      } else if (step == L"repeat") {
        RepeatUntilBox(form, vk);
      } else {
        if (step != L"release") KeyEvent(vk, false);
        if (step != L"hold") KeyEvent(vk, true);
      }
      i += 1;
    } else if (step == L"nobox") {
      HWND box = Owned(form, L"#32770");
      for (int n = 0; n < 100 && box && IsWindow(box); ++n) Sleep(100);
      if (box && IsWindow(box)) Fail("nobox", "a message box stays open: " + Utf8(WholeText(FirstStatic(box))));
    } else if (step == L"reads") {
      HWND h = AnyControl(form, preview, _wtoi(arg(1)));
      for (int n = 0; n < 600 && h && WholeText(h).find(arg(2)) == std::wstring::npos; ++n) Sleep(100);
      if (!h || WholeText(h).find(arg(2)) == std::wstring::npos)
        Fail("reads", "control " + Utf8(arg(1)) + " reads " + (h ? Utf8(WholeText(h)) : "nothing"));
      i += 2;
    } else if (step == L"ready") {
      HWND h = AnyControl(form, preview, _wtoi(arg(1)));
      for (int n = 0; n < 6000 && h && !IsWindowEnabled(h); ++n) Sleep(100);
      if (!h || !IsWindowEnabled(h)) Fail("ready", "control " + Utf8(arg(1)) + " stays disabled");
      i += 1;
    } else if (step == L"yesifasked") {
      for (int n = 0; n < 60000 && IsWindow(form); ++n) {
        HWND box = Owned(form, L"#32770");
        if (box && GetDlgItem(box, IDYES)) {
          Answer(form, L"yes");
          break;
        }
        Sleep(10);
      }
    } else if (step == L"pause") {
      Sleep(static_cast<DWORD>(_wtoi(arg(1))));
      i += 1;
    } else if (step == L"choose") {
      // What a pick in the open list sends: the entry selected, and the
      // list's notice to its parent.
      HWND l = List(form, _wtoi(arg(1)));
      if (!l) {
        Fail("choose", "no list " + Utf8(arg(1)));
      } else {
        SendMessageW(l, CB_SETCURSEL, static_cast<WPARAM>(_wtoi(arg(2))), 0);
        SendMessageW(GetParent(l), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(l), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(l));
      }
      i += 2;
    } else {
      std::printf("bad step %s\n", Utf8(step).c_str());
      return 2;
    }
  }
  return failures ? 1 : 0;
}
