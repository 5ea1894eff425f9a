// The headless widget backend: the same forms as the Win32 backend, kept in
// memory, for tests.
//
// A test builds the application's form through HeadlessToolkit, then drives it
// as a user would (show, pick an entry, click, press Enter or Escape, close by
// the title bar, move the window) and reads back what the user would see:
// captions, list entries and positions, label texts with every repaint, the
// window position. Driving a component that does not exist or is disabled,
// or picking an entry a list does not have, changes nothing and returns
// false. Pictures keep the bitmap last set; tasks posted from any thread
// wait until the test runs them (RunPosted, WaitPosted), as a message loop
// would.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Widgets.h"

namespace ui {

class HeadlessForm;

class HeadlessToolkit : public Toolkit {
 public:
  std::unique_ptr<Form> CreateForm(const FormDesc& desc, FormEvents& events) override;
  // The form created last; nullptr before the first or after it is destroyed.
  HeadlessForm* LastForm() const { return last_; }

 private:
  friend class HeadlessForm;
  HeadlessForm* last_ = nullptr;
};

class HeadlessForm : public Form {
 public:
  HeadlessForm(HeadlessToolkit& owner, const FormDesc& desc, FormEvents& events);
  ~HeadlessForm() override;

  // ---- Form
  Label* FindLabel(std::u16string_view name) override;
  ComboBox* FindComboBox(std::u16string_view name) override;
  Picture* FindPicture(std::u16string_view name) override;
  bool SetEnabled(std::u16string_view component, bool enabled) override;
  void Post(std::function<void()> task) override;
  std::unique_ptr<Form> CreateOwnedForm(const FormDesc& desc, FormEvents& events) override;
  void Present() override;
  bool Shown() const override { return visible_; }
  int Left() const override { return left_; }
  int Top() const override { return top_; }
  void SetPosition(int left, int top) override;
  void Close() override;
  std::optional<std::u16string> AskFileName(const FileDialogDesc& dialog) override;
  void ShowError(std::u16string_view text) override;
  void ShowInfo(std::u16string_view text) override;
  bool AskYesNo(std::u16string_view text) override;
  bool SetHint(std::u16string_view component, std::u16string_view text) override;

  // ---- what a user does
  // Runs the show handler and makes the window visible; false if already shown.
  bool Show();
  // Selects entry index of the list, as a click in its drop-down would: the
  // list takes the focus, then the change is told.
  bool Pick(std::u16string_view list, int index);
  // Moves the focus to a component that takes it (Tab, a click).
  bool Focus(std::u16string_view name);
  // Does to a picture what the mouse or a key would.
  bool Input(std::u16string_view picture, const PictureInput& input);
  // Sizes a resizable form's client area (never below the table's): the
  // components follow, and pictures whose size changed hear Resized.
  bool Resize(int clientWidth, int clientHeight);
  // Runs the tasks posted so far (and those they post); how many ran.
  int RunPosted();
  // Waits up to timeout for a task, then runs what is posted; how many ran.
  int WaitPosted(std::chrono::milliseconds timeout);
  bool Click(std::u16string_view button);
  // The keys that press the default and the cancel button.
  bool PressEnter();
  bool PressEscape();
  // Alt and key: focuses where a group box's access key leads, or presses
  // the button whose caption carries the key; false when none does.
  bool PressAlt(char16_t key);
  // The close button of the title bar (also the system menu and Alt+F4).
  bool CloseByTitleBar();
  // The forms this one owns, by the name of their description; nullptr when
  // none was created.
  HeadlessForm* OwnedForm(std::u16string_view name) const;
  // Drags the window to a new place.
  void MoveTo(int left, int top);
  // Chooses the system-menu item of that name; false for an unknown one.
  bool ChooseSystemMenu(std::u16string_view item);
  // What the user will do in the next file dialog: pick this path, or cancel
  // (nullopt). Answers are used in the order given.
  void AnswerFileDialog(std::optional<std::u16string> path);
  // What the user will answer to the next question (Yes: true). Answers are
  // used in the order given; with none left the user presses Enter, which
  // answers No.
  void AnswerQuestion(bool yes);

  struct FileDialogSeen {
    FileDialogKind kind;
    std::u16string filterName, pattern, defaultExtension;
  };

  // ---- what a user sees
  bool Visible() const { return visible_; }
  bool Closed() const { return closed_; }
  // The component with the focus: "" before the show, then the first that
  // takes the focus in focus order, until an access key moves it.
  const std::u16string& Focused() const { return focused_; }
  int CloseCount() const { return closeCount_; }
  const FormDesc& Desc() const { return desc_; }
  // Caption of the window ("") or of a component; "" for an unknown name.
  std::u16string Caption(std::u16string_view name) const;
  std::vector<std::u16string> Items(std::u16string_view list) const;
  // -1 for no selection and for an unknown list.
  int ItemIndex(std::u16string_view list) const;
  bool Enabled(std::u16string_view name) const;
  bool Dimmed(std::u16string_view label) const;
  // A component's rectangle now (the table's, or as a resize moved it).
  Rect Bounds(std::u16string_view name) const;
  // The bitmap a picture shows (empty before the first), and how many it
  // was given.
  const Bitmap& PictureBitmap(std::u16string_view picture) const;
  int PictureUpdates(std::u16string_view picture) const;
  // The texts a label showed at each immediate repaint, in order.
  const std::vector<std::u16string>& Repaints(std::u16string_view label) const;
  bool Has(std::u16string_view name) const;
  // Captions of the items the form added to the system menu, in menu order.
  std::vector<std::u16string> SystemMenu() const;
  // The tooltip of a component; "" when it has none.
  std::u16string Hint(std::u16string_view name) const;
  const std::vector<FileDialogSeen>& FileDialogs() const { return fileDialogs_; }
  // The texts of the error, information and question boxes shown, in order.
  const std::vector<std::u16string>& Errors() const { return errors_; }
  const std::vector<std::u16string>& Infos() const { return infos_; }
  const std::vector<std::u16string>& Questions() const { return questions_; }

 private:
  class Component;
  const Component* Get(std::u16string_view name) const;
  Component* Get(std::u16string_view name);
  bool ClickRole(ButtonRole role);

  HeadlessForm(HeadlessToolkit& owner, const FormDesc& desc, FormEvents& events, HeadlessForm* ownerForm);
  void Layout();

  HeadlessToolkit& owner_;
  HeadlessForm* ownerForm_ = nullptr;  // an owned form's owner
  const FormDesc& desc_;
  FormEvents& events_;
  std::map<std::u16string, std::unique_ptr<Component>, std::less<>> components_;
  int left_ = 0, top_ = 0;
  std::u16string focused_;
  bool visible_ = false, closed_ = false;
  int closeCount_ = 0;
  std::map<std::u16string, std::u16string, std::less<>> hints_;
  std::deque<std::optional<std::u16string>> fileAnswers_;
  std::vector<FileDialogSeen> fileDialogs_;
  std::vector<std::u16string> errors_;
  std::vector<std::u16string> infos_;
  std::deque<bool> questionAnswers_;
  std::vector<std::u16string> questions_;
  int clientWidth_ = 0, clientHeight_ = 0;
  std::map<std::u16string, HeadlessForm*, std::less<>> owned_;
  std::mutex postMutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
};

}  // namespace ui
