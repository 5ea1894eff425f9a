// Resting the mouse on a point as a user would, until a tooltip shows: the
// driver's tooltip test and the guide's tooltip picture reach labels alike.
#pragma once

#include <windows.h>

// A move onto (x, y), then stillness until the tooltip's delay has passed.
// Wine may miss a move, so four tries, nudging from either side, each
// polling tip() (the visible tooltip or nullptr) for three seconds. The
// tooltip, given time to finish painting, or nullptr.
template <class Tip>
HWND HoverUntilTooltip(int x, int y, Tip tip) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    SetCursorPos(x - 2 + attempt % 2 * 4, y);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_MOVE;
    in.mi.dx = attempt % 2 ? 1 : -1;
    SendInput(1, &in, sizeof(in));
    for (int wait = 0; wait < 30; ++wait) {
      Sleep(100);
      if (HWND h = tip()) {
        Sleep(300);
        return h;
      }
    }
  }
  return nullptr;
}
