// The focus of a window's thread and keys sent to it as its message loop
// gets them from the keyboard: the driver's steps and the guide's pictures
// press keys alike.
#pragma once

#include <windows.h>

// The control with the keyboard focus in the thread of window f, or nullptr.
inline HWND Focused(HWND f) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  return GetGUIThreadInfo(GetWindowThreadProcessId(f, nullptr), &info) ? info.hwndFocus : nullptr;
}

// A key pressed on the focused control of f's thread (f itself when none
// has the focus), as the message loop receives it.
inline void Press(HWND f, UINT down, UINT up, WPARAM vk, LPARAM flags) {
  HWND target = Focused(f);
  if (!target) target = f;
  PostMessageW(target, down, vk, flags | 1);
  PostMessageW(target, up, vk, flags | 0xC0000001);
}
