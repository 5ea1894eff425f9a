// The Windows program: one dialog per program folder, common controls, the
// main window, the message loop. Takes no command line; ends when the main
// window closes.
#include <windows.h>
#include <commctrl.h>

#include "app/FormLayout.h"
#include "app/SingleInstance.h"
#include "app/Unit1.h"
#include "platform/FileSys.h"
#include "platform/ui/win32/Win32Toolkit.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  try {
    const std::u16string exePath = ExecutablePath();
    // Before the form exists: a second copy reads and writes nothing.
    const std::u16string folder = DirectoryOf(exePath);
    if (!ClaimProgramFolder(folder)) {
      BringForward(folder, form_layout::kCaption);
      return 0;
    }
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    ui::Win32Toolkit toolkit(instance, showCommand);
    TForm1 form(toolkit, exePath);
    return toolkit.Run();
  } catch (...) {
    // Out of memory before the window exists: end quietly, the host's file untouched.
    return 1;
  }
}
