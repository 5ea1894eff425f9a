// The Win32 widget backend: real windows for the forms of the widget layer.
//
// Containers (panels, group boxes) forward their children's notifications
// and colour requests to the form, so buttons, labels, lists and pictures
// behave the same at any depth. The message loop runs IsDialogMessage for
// the form (main or owned) whose window a message is for, which gives Tab
// order, Enter for the default button, Escape for the cancel button (an
// owned form without one closes) and the buttons' access keys; a group box's
// access key it handles itself, and it sends the mouse wheel to the picture
// under the mouse. Windows are laid out at their monitor's density (see
// Win32Form.cpp). Each control's id is the one in its component row, so a
// test driver in another process can find it. Exceptions never leave a
// window procedure.
#pragma once

#include <windows.h>

#include <memory>

#include "platform/ui/Widgets.h"

namespace ui {

class Win32Form;

class Win32Toolkit : public Toolkit {
 public:
  // showCommand is the one the program was started with (wWinMain's last).
  Win32Toolkit(HINSTANCE instance, int showCommand);
  std::unique_ptr<Form> CreateForm(const FormDesc& desc, FormEvents& events) override;
  // Shows the form created last (its show handler first) and runs the
  // message loop until that form is closed (its owned forms only hide);
  // returns the program's exit code.
  int Run();

 private:
  friend class Win32Form;
  HINSTANCE instance_;
  int showCommand_;
  Win32Form* last_ = nullptr;  // the main form: owned forms never replace it
};

}  // namespace ui
