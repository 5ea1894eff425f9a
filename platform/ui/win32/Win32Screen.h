// What a window that scales itself needs to know of the screens: its own
// dots per inch, the frame around a client area at a density, and the
// monitors' work areas. The calls that only newer systems have
// (GetDpiForWindow, AdjustWindowRectExForDpi) are looked up at run time;
// without them a window has the system's density and the frame the system
// gives for it, so the program still starts on older systems.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/ui/Widgets.h"

namespace ui {

// The window's dots per inch: its monitor's for a per-monitor aware program,
// otherwise the system's; 96 when nothing can be asked.
int WindowDpi(HWND window);

// The outer size of a window of that style whose client area is
// width x height, with the frame drawn at dpi.
SIZE FrameSize(int width, int height, DWORD style, DWORD exStyle, int dpi);

// Every monitor's work area (the screen less the task bar), screen pixels.
std::vector<Rect> WorkAreas();

// The work area of the monitor nearest to window (most overlap, or least
// distance); the primary monitor's when there is no other answer.
Rect NearestWorkArea(const Rect& window);

}  // namespace ui
