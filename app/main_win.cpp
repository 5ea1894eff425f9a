// The Windows program: common controls, the main window, the message loop.
// Takes no command line; ends when the main window closes.
#include <windows.h>
#include <commctrl.h>

#include "app/Unit1.h"
#include "platform/FileSys.h"
#include "platform/ui/win32/Win32Toolkit.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  try {
    ui::Win32Toolkit toolkit(instance, showCommand);
    TForm1 form(toolkit, ExecutablePath());
    return toolkit.Run();
  } catch (...) {
    // Out of memory before the window exists: end quietly, the host's file untouched.
    return 1;
  }
}
