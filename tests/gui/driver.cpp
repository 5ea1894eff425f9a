// Drives the real r318.exe from outside, as a user's clicks would, and checks
// what its window shows. Runs under Wine beside the program; every argument
// is one step, executed in order:
//
//   wait               the window is shown (up to a minute)
//   window             caption, class, fixed client size 455 x 437
//   pos L T            the window's outer top-left corner
//   lists              33 lists of 10 / 19 entries in order, pick-only, sizes
//   captions           label, group and button captions
//   sel P1,...,P33     the lists' positions (-1: no selection)
//   pick K I           selects entry I of list K (as the mouse would)
//   click ID           clicks the button with that control id
//   key escape|enter   the key, as the message loop receives it
//   close              the title bar's close button
//   gone               the window has closed (up to a minute)
//
// Prints each failure and exits 1 if any step failed, 2 on a bad step.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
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
  RECT c{};
  GetClientRect(f, &c);
  if (c.right != 455 || c.bottom != 437) {
    Fail("window", "client " + std::to_string(c.right) + "x" + std::to_string(c.bottom));
  }
  const LONG style = GetWindowLongW(f, GWL_STYLE);
  if ((style & WS_THICKFRAME) || (style & WS_MAXIMIZEBOX) || !(style & WS_MINIMIZEBOX) || !(style & WS_SYSMENU)) {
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
    RECT r{};
    GetWindowRect(l, &r);
    const int width = k <= 17 ? 89 : 121;
    // 22 high, or higher where the system's font needs it to show an entry.
    if (r.right - r.left != width || r.bottom - r.top < 22 || r.bottom - r.top > 26) {
      Fail("lists", name + " size " + std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top));
    }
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
                           {300, L""}};
  for (int n = 1; n <= 16; ++n) {
    const std::wstring caption =
        (n <= 9 ? L"SXF No. " : L"SXF No.") + std::to_wstring(n) + L"　→";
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
  if (ok && !(GetWindowLongW(ok, GWL_STYLE) & BS_DEFPUSHBUTTON)) Fail("captions", "OK is not the default button");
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
  HWND form = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::wstring step = argv[i];
    auto arg = [&](int n) -> const wchar_t* { return i + n < argc ? argv[i + n] : L""; };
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
      if (!b) Fail("click", "no button " + Utf8(arg(1)));
      else SendMessageW(b, BM_CLICK, 0, 0);
      i += 1;
    } else if (step == L"key") {
      Key(form, std::wstring(arg(1)) == L"escape" ? VK_ESCAPE : VK_RETURN);
      i += 1;
    } else if (step == L"close") {
      PostMessageW(form, WM_CLOSE, 0, 0);
    } else {
      std::printf("bad step %s\n", Utf8(step).c_str());
      return 2;
    }
  }
  return failures ? 1 : 0;
}
