// Densities, frames and work areas from the system; see Win32Screen.h.
#include "platform/ui/win32/Win32Screen.h"

namespace ui {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// A user32 function that older systems lack; nullptr there.
template <class F>
F User32(const char* name) {
  // The handle is borrowed, since GetModuleHandleW adds no reference, so there is nothing to free.
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (!user32) return nullptr;
  // Through the generic function type, which the compiler lets any function
  // pointer pass.
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  if (!screen) return kTableDpi;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kTableDpi;
}

// Turns edges into position and size: {100, 50, 900, 650} becomes {100, 50, 800, 600}.
Rect FromRECT(const RECT& r) { return Rect{r.left, r.top, r.right - r.left, r.bottom - r.top}; }

}  // namespace

int WindowDpi(HWND window) {
  // Looked up once, on the first call; a nullptr result is kept as well.
  static const auto getDpiForWindow = User32<GetDpiForWindowFn>("GetDpiForWindow");
  if (getDpiForWindow) {
    // Zero means the window handle was invalid, so the system density is used instead.
    if (const UINT dpi = getDpiForWindow(window)) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

SIZE FrameSize(int width, int height, DWORD style, DWORD exStyle, int dpi) {
  static const auto adjustForDpi = User32<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
  RECT r{0, 0, width, height};
  if (!adjustForDpi || !adjustForDpi(&r, style, FALSE, exStyle, static_cast<UINT>(dpi))) {
    // Starts again from the client size, so nothing from a failed first attempt carries over.
    r = RECT{0, 0, width, height};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
  }
  // The frame grows outwards from 0,0, so left and top can be negative: {-8, -31, 808, 608} gives
  // 816 by 639.
  return SIZE{r.right - r.left, r.bottom - r.top};
}

std::vector<Rect> WorkAreas() {
  std::vector<Rect> areas;
  // The callback can't capture, so the vector travels through the LPARAM; enumeration ends before
  // the call returns, while the local is still alive.
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, RECT*, LPARAM p) -> BOOL {
        MONITORINFO mi{};
        mi.cbSize = sizeof(mi);
        // A monitor that can't be queried is skipped, so the list may be short or empty.
        if (GetMonitorInfoW(monitor, &mi))
          reinterpret_cast<std::vector<Rect>*>(p)->push_back(FromRECT(mi.rcWork));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&areas));
  return areas;
}

Rect NearestWorkArea(const Rect& window) {
  const RECT r{window.left, window.top, window.Right(), window.Bottom()};
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  // A window outside every monitor still gets the closest one.
  if (GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi)) return FromRECT(mi.rcWork);
  RECT work{};
  // Falls back to the primary monitor's work area, then to its full size, taskbar included.
  if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) return FromRECT(work);
  return Rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace ui
