// Poses the real r318.exe for the user guide's pictures and tells the
// screenshot script where to cut: each call runs one step on the open window
// and prints the screen rectangle (left top width height) that shows it.
//
//   wait          the window is shown; prints the window
//   drop K        opens list K; prints the window with the open list
//   undrop K      closes list K again
//   tooltip K     rests the mouse on row K's label until its tooltip shows;
//                 prints the window with the tooltip (exit 3: no tooltip)
//   sysmenu [N]   opens the system menu and moves its highlight N items up
//                 from the first (round to the last ones); prints the window
//                 with the menu
//   preview K N X L
//                 once the selection is read, Alt+P opens the preview and
//                 list K gets the focus; the wheel turns N notches towards
//                 the point X thousandths of the picture's width from its
//                 left edge, at half its height; the left arrow is pressed L
//                 times; prints the preview window
//   unpreview     closes the preview with Escape
//
// The program runs in Wine's virtual desktop "shots" (explorer /desktop=shots);
// this helper joins that desktop first, or it would not see the window.
// Exits 1 when the step cannot be done, 2 on a bad command line.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "hover_win.h"
#include "input_win.h"

namespace {

const wchar_t kCaption[] = L"r318－SXF→通常・線色線種変更";
const wchar_t kClass[] = L"R318Form";
const wchar_t kPreviewCaption[] = L"r318 プレビュー － OK 後の図面";
constexpr int kListIdBase = 100, kLabelIdBase = 200, kPreviewPicture = 801;

HWND FindForm() { return FindWindowW(kClass, kCaption); }

HWND WaitForForm() {
  bool joined = false;
  for (int i = 0; i < 600; ++i) {
    // The desktop exists once explorer has made it.
    if (!joined) {
      HDESK desktop = OpenDesktopW(L"shots", 0, FALSE, GENERIC_ALL);
      joined = desktop && SetThreadDesktop(desktop);
    }
    HWND f = joined ? FindForm() : nullptr;
    if (f && IsWindowVisible(f)) return f;
    Sleep(100);
  }
  return nullptr;
}

struct Search {
  int id;
  HWND found;
};

BOOL CALLBACK FindById(HWND h, LPARAM p) {
  auto* s = reinterpret_cast<Search*>(p);
  if (GetDlgCtrlID(h) != s->id) return TRUE;
  s->found = h;
  return FALSE;
}

HWND List(HWND form, int k) {
  Search s{kListIdBase + k, nullptr};
  EnumChildWindows(form, FindById, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

RECT Union(RECT a, HWND h) {
  RECT b{};
  GetWindowRect(h, &b);
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

void Print(RECT r) { std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top); }

RECT WindowRect(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

// A visible top-level window of the class in the form's process, up to the
// given time.
// A visible top-level window of class cls in form's process, or nullptr.
HWND FindPopup(HWND form, const wchar_t* cls) {
  DWORD formProcess = 0;
  GetWindowThreadProcessId(form, &formProcess);
  for (HWND h = FindWindowExW(nullptr, nullptr, cls, nullptr); h;
       h = FindWindowExW(nullptr, h, cls, nullptr)) {
    DWORD process = 0;
    GetWindowThreadProcessId(h, &process);
    if (process == formProcess && IsWindowVisible(h)) return h;
  }
  return nullptr;
}

HWND WaitForPopup(HWND form, const wchar_t* cls, int tenths) {
  for (int i = 0; i < tenths; ++i) {
    if (HWND h = FindPopup(form, cls)) return h;
    Sleep(100);
  }
  return nullptr;
}

bool WaitForFocus(HWND form, HWND control) {
  for (int i = 0; i < 50; ++i) {
    if (Focused(form) == control) return true;
    Sleep(100);
  }
  return false;
}

// The preview opened with Alt+P, then list K given the focus as a click
// on it would (the preview stays open beside the window), so that the
// preview shows that row's entities in front; then zoomed and moved as by the wheel and the arrow keys.
int Preview(HWND form, int k, int notches, int permille, int left) {
  HWND first = List(form, 1), row = List(form, k);
  for (int i = 0; i < 600 && first && !IsWindowEnabled(first); ++i) Sleep(100);  // reading
  if (!first || !row || !IsWindowEnabled(first)) {
    std::printf("the lists are not ready\n");
    return 1;
  }
  Press(form, WM_SYSKEYDOWN, WM_SYSKEYUP, 'P', 0x20000000);  // bit 29: Alt is held
  HWND preview = nullptr;
  for (int i = 0; i < 50 && !preview; ++i) {
    preview = FindWindowW(kClass, kPreviewCaption);
    if (!preview || !IsWindowVisible(preview)) preview = nullptr, Sleep(100);
  }
  Search s{kPreviewPicture, nullptr};
  if (preview) EnumChildWindows(preview, FindById, reinterpret_cast<LPARAM>(&s));
  if (!s.found) {
    std::printf("the preview did not open\n");
    return 1;
  }
  // The focus given as a click on the list would, without opening it.
  const DWORD self = GetCurrentThreadId(), owner = GetWindowThreadProcessId(form, nullptr);
  AttachThreadInput(self, owner, TRUE);
  SetForegroundWindow(form);
  SetFocus(row);
  AttachThreadInput(self, owner, FALSE);
  if (!WaitForFocus(form, row)) {
    std::printf("list %d did not get the focus\n", k);
    return 1;
  }
  RECT client{};
  GetClientRect(s.found, &client);
  POINT at{client.right * permille / 1000, client.bottom / 2};
  ClientToScreen(s.found, &at);
  for (int i = 0; i < notches; ++i) {
    PostMessageW(s.found, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(at.x, at.y));
  }
  for (int i = 0; i < left; ++i) {
    PostMessageW(s.found, WM_KEYDOWN, VK_LEFT, 1);
    PostMessageW(s.found, WM_KEYUP, VK_LEFT, 0xC0000001);
  }
  Sleep(1500);  // drawn once the posted input is taken
  Print(WindowRect(preview));
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Rectangles in the screen's own pixels at any density, as the picture has them.
  SetProcessDPIAware();
  if (argc < 2) return 2;
  const std::wstring step = argv[1];
  const int k = argc > 2 ? _wtoi(argv[2]) : 0;
  HWND form = WaitForForm();
  if (!form) {
    std::printf("no window\n");
    return 1;
  }
  if (step == L"wait") {
    Sleep(500);  // let the first paint settle
    Print(WindowRect(form));
    return 0;
  }
  if ((step == L"drop" || step == L"undrop" || step == L"tooltip") && (k < 1 || k > 33)) return 2;
  if (step == L"drop" || step == L"undrop") {
    HWND list = List(form, k);
    SendMessageW(list, CB_SHOWDROPDOWN, step == L"drop", 0);
    if (step == L"drop") {
      // The open list is a top-level window of its own.
      HWND open = WaitForPopup(form, L"ComboLBox", 30);
      if (!open) {
        std::printf("the list did not open\n");
        return 1;
      }
      Sleep(300);
      Print(Union(WindowRect(form), open));
    }
    return 0;
  }
  if (step == L"tooltip") {
    // Row K's label, reached by the mouse as a user would.
    Search s{kLabelIdBase + k, nullptr};
    EnumChildWindows(form, FindById, reinterpret_cast<LPARAM>(&s));
    const RECT r = WindowRect(s.found ? s.found : List(form, k));
    const auto tooltip = [form] { return FindPopup(form, L"tooltips_class32"); };
    if (HWND tip = HoverUntilTooltip((r.left + r.right) / 2, (r.top + r.bottom) / 2, tooltip)) {
      Print(Union(WindowRect(form), tip));
      return 0;
    }
    std::printf("no tooltip\n");
    return 3;
  }
  if (step == L"preview") {
    if (argc < 6 || k < 1 || k > 33) return 2;
    return Preview(form, k, _wtoi(argv[3]), _wtoi(argv[4]), _wtoi(argv[5]));
  }
  if (step == L"unpreview") {
    HWND preview = FindWindowW(kClass, kPreviewCaption);
    Search s{kPreviewPicture, nullptr};
    if (preview) EnumChildWindows(preview, FindById, reinterpret_cast<LPARAM>(&s));
    if (!s.found) return 1;
    PostMessageW(s.found, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageW(s.found, WM_KEYUP, VK_ESCAPE, 0xC0000001);
    for (int i = 0; i < 30 && IsWindowVisible(preview); ++i) Sleep(100);
    return IsWindowVisible(preview) ? 1 : 0;
  }
  if (step == L"sysmenu") {
    SetForegroundWindow(form);
    // What Alt+Space does: the system menu, opened from the keyboard.
    PostMessageW(form, WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE);
    HWND menu = WaitForPopup(form, L"#32768", 50);
    if (!menu) {
      std::printf("the system menu did not open\n");
      return 1;
    }
    for (int up = 0; up < k; ++up) {
      PostMessageW(menu, WM_KEYDOWN, VK_UP, 1);
      PostMessageW(menu, WM_KEYUP, VK_UP, 0xC0000001);
    }
    Sleep(500);
    Print(Union(WindowRect(form), menu));
    return 0;
  }
  return 2;
}
