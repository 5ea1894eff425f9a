// The headless widget backend: components as plain state, user actions as
// method calls. Mirrors the Win32 backend's rules: a list position outside the
// list clears the selection, Close runs the close handler once, clicks on a
// closed, hidden or disabled component are ignored, an owned form hides when
// closed.
#include "platform/ui/headless/HeadlessToolkit.h"

#include <algorithm>

namespace ui {

// Keeps a form in memory as a name-keyed map of plain-state components and turns simulated user
// actions into FormEvents calls. Actions such as Click, Pick and Input look the component up with
// Get, check that the form is visible and the component fits, and only then store state and tell
// the application; setters such as SetItemIndex store without an event. A main form needs Show,
// and an owned one Present, before those actions have an effect. Answers to dialogs are queued
// before the application asks, and its questions are recorded. Posted tasks wait in a
// mutex-guarded queue until RunPosted or WaitPosted runs them on the calling thread.
class HeadlessForm::Component : public Label, public ComboBox, public Picture {
 public:
  // The text starts as a copy of the table's caption and the bounds as a copy of its rectangle;
  // SetText and Layout change the copies, so the table row keeps the original values.
  explicit Component(const ComponentDesc& desc) : desc_(desc), text_(desc.caption), bounds_(desc.rect) {}

  const ComponentDesc& Desc() const { return desc_; }
  bool enabled = true;
  bool dimmed = false;
  Rect& Bounds() { return bounds_; }
  const Rect& Bounds() const { return bounds_; }
  const Bitmap& Shown() const { return bitmap_; }
  int Updates() const { return updates_; }

  // Picture
  int Width() const override { return bounds_.width; }
  int Height() const override { return bounds_.height; }
  void SetBitmap(Bitmap bitmap) override {
    bitmap_ = std::move(bitmap);
    // Counts calls, not changes: setting an equal bitmap again still adds one.
    ++updates_;
  }
  const std::vector<std::u16string>& Items() const { return items_; }
  const std::vector<std::u16string>& Repaints() const { return repaints_; }

  // Label
  void SetText(std::u16string_view text) override { text_ = text; }
  std::u16string Text() const override { return text_; }
  // Stores a copy of the text at this moment; a SetText that no Repaint follows leaves no entry
  // here.
  void Repaint() override { repaints_.push_back(text_); }
  void SetDimmed(bool d) override { dimmed = d; }

  // ComboBox
  void Clear() override {
    items_.clear();
    // Without this reset an old position would point into the emptied list, or at an unrelated
    // entry once it is refilled.
    index_ = -1;
  }
  void Add(std::u16string_view item) override { items_.emplace_back(item); }
  int Count() const override { return static_cast<int>(items_.size()); }
  std::u16string Item(int index) const override {
    return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)] : u"";
  }
  int ItemIndex() const override { return index_; }
  // With three entries, 2 is kept while 3 and -5 both become -1. No OnChange is sent from here;
  // Pick sends it, because only a user's choice is reported.
  void SetItemIndex(int index) override { index_ = index >= 0 && index < Count() ? index : -1; }

 private:
  // A reference into the form's table, so the table must outlive the component.
  const ComponentDesc& desc_;
  std::u16string text_;
  std::vector<std::u16string> items_;
  std::vector<std::u16string> repaints_;
  int index_ = -1;
  Rect bounds_;
  Bitmap bitmap_;
  int updates_ = 0;
};

std::unique_ptr<Form> HeadlessToolkit::CreateForm(const FormDesc& desc, FormEvents& events) {
  auto form = std::make_unique<HeadlessForm>(*this, desc, events);
  // A borrowed pointer: the caller owns the form, and the form's destructor clears this. Owned
  // forms are not recorded here.
  last_ = form.get();
  return form;
}

HeadlessForm::HeadlessForm(HeadlessToolkit& owner, const FormDesc& desc, FormEvents& events)
    : HeadlessForm(owner, desc, events, nullptr) {}

HeadlessForm::HeadlessForm(HeadlessToolkit& owner, const FormDesc& desc, FormEvents& events,
                           HeadlessForm* ownerForm)
    : owner_(owner),
      ownerForm_(ownerForm),
      desc_(desc),
      events_(events),
      clientWidth_(desc.clientWidth),
      clientHeight_(desc.clientHeight) {
  for (const ComponentDesc* c : CreationOrder(desc)) {
    // The map sorts by name, so creation order is lost here and Show asks CreationOrder again. If
    // a name occurs twice, emplace keeps the first component.
    components_.emplace(std::u16string(c->name), std::make_unique<Component>(*c));
  }
}

HeadlessForm::~HeadlessForm() {
  // Reads the toolkit, which must therefore outlive its forms. A form created later has already
  // replaced the pointer and must not be cleared.
  if (owner_.last_ == this) owner_.last_ = nullptr;
  // Matches by address, not by name, since a newer owned form of the same name may have taken over
  // the entry.
  if (ownerForm_) std::erase_if(ownerForm_->owned_, [this](const auto& entry) { return entry.second == this; });
  // Callers hold the owned forms and may destroy them after this one; cutting the link keeps their
  // destructors from reaching into a destroyed owner.
  for (auto& [name, form] : owned_) form->ownerForm_ = nullptr;
}

std::unique_ptr<Form> HeadlessForm::CreateOwnedForm(const FormDesc& desc, FormEvents& events) {
  // Uses new because the constructor that takes an owner is private, out of reach of make_unique.
  auto form = std::unique_ptr<HeadlessForm>(new HeadlessForm(owner_, desc, events, this));
  // A second form with the same name replaces the first in this lookup; the first lives on with
  // whoever holds it.
  owned_.insert_or_assign(std::u16string(desc.name), form.get());
  return form;
}

HeadlessForm* HeadlessForm::OwnedForm(std::u16string_view name) const {
  auto it = owned_.find(name);
  return it == owned_.end() ? nullptr : it->second;
}

void HeadlessForm::Present() {
  if (!ownerForm_) return;
  if (!visible_) {
    // Close returns early while closed_ is set, so a form presented again must clear it to be
    // closable again.
    closed_ = false;
    // Runs while visible_ is still false, so user actions tried from inside the handler are
    // refused.
    events_.OnShow();
    visible_ = true;
  }
}

Picture* HeadlessForm::FindPicture(std::u16string_view name) {
  Component* c = Get(name);
  // The kind must be checked: Component implements all three interfaces, so the pointer would
  // convert for a label or a button as well.
  return c && c->Desc().kind == Kind::Picture ? c : nullptr;
}

bool HeadlessForm::SetEnabled(std::u16string_view component, bool enabled) {
  Component* c = Get(component);
  if (!c) return false;
  c->enabled = enabled;
  return true;
}

void HeadlessForm::Post(std::function<void()> task) {
  {
    const std::lock_guard<std::mutex> lock(postMutex_);
    tasks_.push_back(std::move(task));
  }
  // Notifies after the lock is released, so that a woken WaitPosted can take the mutex at once.
  posted_.notify_all();
}

int HeadlessForm::RunPosted() {
  int ran = 0;
  for (;;) {
    std::function<void()> task;
    {
      const std::lock_guard<std::mutex> lock(postMutex_);
      if (tasks_.empty()) return ran;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Runs with the mutex released, because a task may call Post, which locks the same
    // non-recursive mutex. The loop then finds the new task too, so tasks that keep posting others
    // keep this call from returning.
    task();
    ++ran;
  }
}

int HeadlessForm::WaitPosted(std::chrono::milliseconds timeout) {
  {
    std::unique_lock<std::mutex> lock(postMutex_);
    // The predicate makes the wait return at once when a task is already queued and ignores
    // spurious wake-ups. The result can be dropped: after a timeout RunPosted finds an empty queue
    // and returns 0.
    posted_.wait_for(lock, timeout, [this] { return !tasks_.empty(); });
  }
  return RunPosted();
}

bool HeadlessForm::Focus(std::u16string_view name) {
  const Component* c = Get(name);
  if (!visible_ || !c || !c->enabled || !TakesFocus(c->Desc())) return false;
  // Stored before the event, so that the handler already reads the new focus. The event is sent
  // even if the component had the focus; Pick and Input compare first to avoid that.
  focused_ = c->Desc().name;
  events_.OnFocus(c->Desc().name);
  return true;
}

bool HeadlessForm::Input(std::u16string_view picture, const PictureInput& input) {
  const Component* c = Get(picture);
  if (!visible_ || !c || !c->enabled || c->Desc().kind != Kind::Picture) return false;
  // A key needs the focus and moves it to the picture first; a picture without a tab order cannot
  // take it, so the key is refused. Mouse input passes without touching the focus.
  if (input.type == PictureInput::Type::Key && focused_ != c->Desc().name && !Focus(picture)) return false;
  events_.OnPicture(c->Desc().name, input);
  return true;
}

bool HeadlessForm::Resize(int clientWidth, int clientHeight) {
  if (!desc_.resizable) return false;
  clientWidth_ = std::max(clientWidth, desc_.clientWidth);
  clientHeight_ = std::max(clientHeight, desc_.clientHeight);
  Layout();
  return true;
}

// Components that follow the form keep their distances to its edges, as the
// table sets them against the table's client size.
void HeadlessForm::Layout() {
  // Measured from the table's size, not the previous one, so repeated resizes do not add up. A 400
  // by 300 form resized to 500 by 350 gives dw 100 and dh 50.
  const int dw = clientWidth_ - desc_.clientWidth, dh = clientHeight_ - desc_.clientHeight;
  for (auto& [name, c] : components_) {
    const Rect before = c->Bounds();
    const Rect r = Followed(c->Desc().rect, c->Desc().follow, dw, dh);
    // Stored before the event, so that a handler painting on Resized reads the new Width and
    // Height. A picture that only moved hears nothing.
    c->Bounds() = r;
    if (c->Desc().kind == Kind::Picture && (r.width != before.width || r.height != before.height)) {
      PictureInput resized;
      resized.type = PictureInput::Type::Resized;
      events_.OnPicture(c->Desc().name, resized);
    }
  }
}

const HeadlessForm::Component* HeadlessForm::Get(std::u16string_view name) const {
  // The map's transparent comparator (std::less<>) lets a string_view be looked up without
  // building a string.
  auto it = components_.find(name);
  return it == components_.end() ? nullptr : it->second.get();
}

HeadlessForm::Component* HeadlessForm::Get(std::u16string_view name) {
  auto it = components_.find(name);
  return it == components_.end() ? nullptr : it->second.get();
}

Label* HeadlessForm::FindLabel(std::u16string_view name) {
  Component* c = Get(name);
  return c && c->Desc().kind == Kind::Label ? c : nullptr;
}

ComboBox* HeadlessForm::FindComboBox(std::u16string_view name) {
  Component* c = Get(name);
  return c && c->Desc().kind == Kind::ComboBox ? c : nullptr;
}

void HeadlessForm::SetPosition(int left, int top) {
  left_ = left;
  top_ = top;
}

void HeadlessForm::Close() {
  // A hidden owned form has nothing to close, whereas a main form can be closed even before it was
  // shown.
  if (closed_ || (ownerForm_ && !visible_)) return;
  // Set before the handler runs, so that a Close called from inside OnClose returns at once.
  // visible_ falls only afterwards, as OnClose is promised a visible window.
  closed_ = true;
  ++closeCount_;
  events_.OnClose();
  visible_ = false;
}

bool HeadlessForm::Show() {
  // A closed main form stays closed; owned forms go through Present instead.
  if (visible_ || closed_ || ownerForm_) return false;
  events_.OnShow();
  visible_ = true;
  for (const ComponentDesc* c : CreationOrder(desc_)) {
    if (TakesFocus(*c)) {
      // Sets the first focus directly, without an OnFocus event.
      focused_ = c->name;
      break;
    }
  }
  return true;
}

bool HeadlessForm::Pick(std::u16string_view list, int index) {
  Component* c = visible_ ? Get(list) : nullptr;
  if (!c || c->Desc().kind != Kind::ComboBox || !c->enabled || index < 0 || index >= c->Count()) return false;
  // The result is ignored: a list without a tab order cannot take the focus but can still be
  // picked from.
  if (focused_ != c->Desc().name) Focus(list);
  // Selects before telling, so that the handler reads the new position. Picking the entry already
  // selected is told as well.
  c->SetItemIndex(index);
  events_.OnChange(c->Desc().name);
  return true;
}

bool HeadlessForm::Click(std::u16string_view button) {
  const Component* c = Get(button);
  if (!visible_ || !c || c->Desc().kind != Kind::Button || !c->enabled) return false;
  events_.OnClick(c->Desc().name);
  return true;
}

bool HeadlessForm::ClickRole(ButtonRole role) {
  for (const auto& [name, c] : components_) {
    // The first button with the role decides: if it is disabled, Click returns false and the
    // search ends, so Escape does not go on to close an owned window.
    if (c->Desc().kind == Kind::Button && c->Desc().role == role) return Click(name);
  }
  // Escape closes an owned window that has no cancel button.
  if (role == ButtonRole::Cancel && ownerForm_ && visible_) {
    Close();
    return true;
  }
  return false;
}

bool HeadlessForm::PressEnter() { return ClickRole(ButtonRole::Default); }

bool HeadlessForm::PressEscape() { return ClickRole(ButtonRole::Cancel); }

bool HeadlessForm::PressAlt(char16_t key) {
  if (!visible_) return false;
  // Group boxes come before buttons, and a target found here is final: if it is disabled, Focus
  // returns false and no button is tried.
  if (const ComponentDesc* target = AccessKeyTarget(desc_, key)) return Focus(target->name);
  // Passing the key through AccessKey folds its case as for captions: 'S' becomes "&S" and gives
  // 's'. The key '&' becomes "&&" and gives 0, which the test below rejects, since captions
  // without an access key give 0 too.
  const char16_t wanted = AccessKey(std::u16string{u'&', key});  // as a caption carries it
  for (const auto& [name, c] : components_) {
    if (c->Desc().kind == Kind::Button && wanted != 0 && AccessKey(c->Desc().caption) == wanted)
      return Click(name);
  }
  return false;
}

bool HeadlessForm::CloseByTitleBar() {
  if (!visible_) return false;
  Close();
  return true;
}

void HeadlessForm::MoveTo(int left, int top) { SetPosition(left, top); }

std::optional<std::u16string> HeadlessForm::AskFileName(const FileDialogDesc& dialog) {
  // Recorded before an answer is looked for, so a dialog that ends up cancelled is seen too. The
  // strings are copied because the description holds only views.
  fileDialogs_.push_back({dialog.kind, std::u16string(dialog.filterName), std::u16string(dialog.pattern),
                          std::u16string(dialog.defaultExtension)});
  // With no answer prepared the dialog counts as cancelled, the same result as a queued nullopt.
  if (fileAnswers_.empty()) return std::nullopt;
  std::optional<std::u16string> answer = std::move(fileAnswers_.front());
  fileAnswers_.pop_front();
  return answer;
}

void HeadlessForm::ShowError(std::u16string_view text) { errors_.emplace_back(text); }

void HeadlessForm::ShowInfo(std::u16string_view text) { infos_.emplace_back(text); }

bool HeadlessForm::AskYesNo(std::u16string_view text) {
  questions_.emplace_back(text);
  if (questionAnswers_.empty()) return false;
  const bool yes = questionAnswers_.front();
  questionAnswers_.pop_front();
  return yes;
}

void HeadlessForm::AnswerQuestion(bool yes) { questionAnswers_.push_back(yes); }

bool HeadlessForm::SetHint(std::u16string_view component, std::u16string_view text) {
  const Component* c = Get(component);
  if (!c || (c->Desc().kind != Kind::Label && c->Desc().kind != Kind::ComboBox)) return false;
  // Hints live beside the components, keyed by name; a second call replaces the text.
  hints_.insert_or_assign(std::u16string(component), std::u16string(text));
  return true;
}

bool HeadlessForm::ChooseSystemMenu(std::u16string_view item) {
  if (!visible_) return false;
  for (const MenuItemDesc& m : desc_.systemMenu) {
    if (m.name == item) {
      events_.OnMenu(m.name);
      return true;
    }
  }
  return false;
}

void HeadlessForm::AnswerFileDialog(std::optional<std::u16string> path) {
  fileAnswers_.push_back(std::move(path));
}

std::vector<std::u16string> HeadlessForm::SystemMenu() const {
  std::vector<std::u16string> captions;
  for (const MenuItemDesc& m : desc_.systemMenu) captions.emplace_back(m.caption);
  return captions;
}

std::u16string HeadlessForm::Hint(std::u16string_view name) const {
  auto it = hints_.find(name);
  return it == hints_.end() ? u"" : it->second;
}

std::u16string HeadlessForm::Caption(std::u16string_view name) const {
  if (name.empty()) return std::u16string(desc_.caption);
  const Component* c = Get(name);
  // The current text, which for a label is what SetText last stored, not the table's caption.
  return c ? c->Text() : u"";
}

std::vector<std::u16string> HeadlessForm::Items(std::u16string_view list) const {
  const Component* c = Get(list);
  return c ? c->Items() : std::vector<std::u16string>{};
}

int HeadlessForm::ItemIndex(std::u16string_view list) const {
  const Component* c = Get(list);
  return c && c->Desc().kind == Kind::ComboBox ? c->ItemIndex() : -1;
}

const std::vector<std::u16string>& HeadlessForm::Repaints(std::u16string_view label) const {
  // The function returns a reference, so an unknown name needs an empty list that outlives the
  // call.
  static const std::vector<std::u16string> kNone;
  const Component* c = Get(label);
  return c ? c->Repaints() : kNone;
}

bool HeadlessForm::Has(std::u16string_view name) const { return Get(name) != nullptr; }

bool HeadlessForm::Enabled(std::u16string_view name) const {
  const Component* c = Get(name);
  return c && c->enabled;
}

bool HeadlessForm::Dimmed(std::u16string_view label) const {
  const Component* c = Get(label);
  return c && c->dimmed;
}

Rect HeadlessForm::Bounds(std::u16string_view name) const {
  const Component* c = Get(name);
  // An unknown name gives an all-zero rectangle, which an empty component at the origin would give
  // too; Has tells them apart.
  return c ? c->Bounds() : Rect{};
}

const Bitmap& HeadlessForm::PictureBitmap(std::u16string_view picture) const {
  static const Bitmap kNone;
  const Component* c = Get(picture);
  return c ? c->Shown() : kNone;
}

int HeadlessForm::PictureUpdates(std::u16string_view picture) const {
  const Component* c = Get(picture);
  return c ? c->Updates() : 0;
}

}  // namespace ui
