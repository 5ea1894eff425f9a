// TForm1: show and close handlers, the buttons, filling and reading the 33
// lists, the rows' looks, counts and tooltips and the status line, the
// preview, the store's life (created at show, read on a thread, freed at
// close), and the settings file beside the executable.
#include "app/Unit1.h"

#include <algorithm>
#include <new>

#include "app/DialogMessages.h"
#include "app/FormLayout.h"
#include "app/Presets.h"
#include "app/RowLooks.h"
#include "conversion/MappingCheck.h"
#include "common/MyFunc.h"
#include "conversion/Census.h"
#include "conversion/SettingsFile.h"
#include "platform/AtomicFile.h"
#include "platform/FileSys.h"
#include "platform/TextFile.h"

TForm1::TForm1(ui::Toolkit& toolkit, std::u16string exePath, ProgressClock clock)
    : exePath_(std::move(exePath)),
      clock_(clock ? std::move(clock) : ProgressClock(SteadyNow)),
      form_(toolkit.CreateForm(form_layout::MainForm(), *this)) {}

// The reading's thread posts to the form, so it ends first; then the
// preview, which the form owns; then the form, which must not call back
// into a half-destroyed TForm1.
TForm1::~TForm1() {
  reading_.reset();
  preview_.reset();
  form_.reset();
}

void TForm1::FormShow() {
  AppPath = DirectoryOf(exePath_);
  DatFile = ChangeExtension(exePath_, u".dat");
  OpenDatFile();
  OKflag = false;
  if (ui::Label* m = form_->FindLabel(u"LabelM")) m->SetText(u"");
  FillLists();
  for (int k = 1; k <= kListCount; ++k) PaintLook(k);
  StoreStart();
}

void TForm1::FormClose() {
  ReadLists();
  preview_.reset();
  StoreEnd();
  SaveDatFile();
}

void TForm1::OnClick(std::u16string_view buttonName) {
  if (buttonName == u"Button1") {
    Button1Click();
  } else if (buttonName == u"Button2") {
    Button2Click();
  } else if (buttonName == u"Button3") {
    Button3Click();
  } else if (buttonName == form_layout::kPreviewButton) {
    Button4Click();
  }
}

void TForm1::OnMenu(std::u16string_view itemName) {
  if (itemName == form_layout::kExportItem) {
    ExportSettingsClick();
  } else if (itemName == form_layout::kImportItem) {
    ImportSettingsClick();
  }
}

void TForm1::OnChange(std::u16string_view) { ShowMapping(); }

void TForm1::OnFocus(std::u16string_view componentName) {
  int row = 0;
  for (int k = 1; k <= kListCount && row == 0; ++k) {
    if (componentName == form_layout::ListName(k)) row = k;
  }
  if (row == focusedRow_) return;
  focusedRow_ = row;
  ShowMapping();
}

void TForm1::OnPicture(std::u16string_view pictureName, const ui::PictureInput& input) {
  if (input.type != ui::PictureInput::Type::Resized) return;
  for (int k = 1; k <= kListCount; ++k) {
    if (pictureName == form_layout::LookName(k)) PaintLook(k);
  }
}

// A selection no mapping changes is left as it is: rewriting it would only
// tell the host that something was done. The host erases what the file does
// not hand back, so a conversion that would leave entities out needs the
// operator's word; No closes as Cancel.
void TForm1::Button1Click() {
  if (Reading()) return;
  if (MayConvert(selection_) && dialog_messages::NothingToChange(Facts(ListsMapping()))) {
    form_->ShowInfo(dialog_messages::NothingToConvert());
    Button2Click();
    return;
  }
  if (MayConvert(selection_) && !lost_.empty() && !form_->AskYesNo(dialog_messages::LossQuestion(lost_))) {
    Button2Click();
    return;
  }
  // The file in place must still be the one read (another program may have
  // changed it while the window was open), and its owner may forbid it.
  if (MayConvert(selection_)) {
    const std::u16string path = SelectionPath();
    if (const unsigned change = CheckFileAsRead(path, read_); change != kFileUnchanged) {
      form_->ShowError(dialog_messages::SelectionChanged(path, change));
      Button2Click();
      return;
    }
    if (IsReadOnlyFile(path)) {
      form_->ShowError(dialog_messages::SelectionReadOnly(path));
      Button2Click();
      return;
    }
  }
  OKflag = true;
  form_->Close();
}

void TForm1::Button2Click() {
  OKflag = false;
  form_->Close();
}

void TForm1::FillLists() {
  for (int k = 1; k <= kListCount; ++k) {
    ui::ComboBox* list = form_->FindComboBox(form_layout::ListName(k));
    if (!list) continue;
    list->Clear();
    for (const std::u16string& entry : form_layout::ListEntries(k)) list->Add(entry);
    list->SetItemIndex(ListPosition(k, MappingPosition(mapping_, k)));
  }
}

void TForm1::ReadLists() { mapping_ = ListsMapping(); }

SxfMapping TForm1::ListsMapping() {
  SxfMapping m;
  for (int k = 1; k <= kListCount; ++k) {
    ui::ComboBox* list = form_->FindComboBox(form_layout::ListName(k));
    MappingPosition(m, k) = list ? list->ItemIndex() : -1;
  }
  return m;
}

void TForm1::SelectPositions(const SxfMapping& mapping) {
  for (int k = 1; k <= kListCount; ++k) {
    if (ui::ComboBox* list = form_->FindComboBox(form_layout::ListName(k))) {
      list->SetItemIndex(ListPosition(k, MappingPosition(mapping, k)));
    }
  }
}

void TForm1::PaintLook(int k) {
  const ui::FormDesc& desc = form_layout::MainForm();
  const std::u16string name = form_layout::LookName(k);
  ui::Picture* picture = form_->FindPicture(name);
  const ui::ComponentDesc* c = ui::FindDesc(desc, name);
  if (!picture || !c) return;
  picture->SetBitmap(PaintRowLook(k, picture->Width(), picture->Height(), ui::EffectiveColour(desc, *c)));
}

void TForm1::ShowSelection() {
  for (int k = 1; k <= kListCount; ++k) {
    const int32_t n = census_.rows[static_cast<std::size_t>(k)];
    if (ui::Label* count = form_->FindLabel(form_layout::CountLabelName(k)))
      count->SetText(dialog_messages::RowCount(n));
    // A row that holds nothing stays settable, but shows as empty.
    for (const std::u16string& name : {form_layout::LabelName(k), form_layout::NameLabelName(k)}) {
      if (ui::Label* label = form_->FindLabel(name)) label->SetDimmed(n == 0);
    }
    const std::u16string hint =
        n > 0 ? u"この選択: " + dialog_messages::Grouped(n) + u" 個" : u"この選択にはありません";
    form_->SetHint(form_layout::LabelName(k), hint);
    form_->SetHint(form_layout::ListName(k), hint);
  }
  ShowMapping();
}

dialog_messages::SelectionFacts TForm1::Facts(const SxfMapping& mapping) const {
  dialog_messages::SelectionFacts f;
  f.state = selection_;
  f.withColour = census_.withColour;
  f.withLineType = census_.withLineType;
  f.blocks = blocks_;
  f.lost = static_cast<int32_t>(lost_.size()) - blocks_;
  if (Store && MayConvert(selection_)) f.check = CheckMapping(*Store, census_, mapping);
  f.utf8Instead = utf8Instead_;
  return f;
}

void TForm1::ShowMapping() {
  if (Reading()) return;
  const SxfMapping mapping = ListsMapping();
  const dialog_messages::SelectionFacts facts = Facts(mapping);
  if (ui::Label* m = form_->FindLabel(u"LabelM")) m->SetText(dialog_messages::SelectionStatus(facts));
  if (!preview_ || !Store) return;
  const int32_t rowCount = focusedRow_ > 0 ? census_.rows[static_cast<std::size_t>(focusedRow_)] : 0;
  const int32_t target = focusedRow_ > 0 ? RowTarget(*Store, mapping, focusedRow_) : 0;
  preview_->Update(mapping, focusedRow_,
                   dialog_messages::PreviewInfo(focusedRow_, rowCount, target, Store->EntN,
                                                static_cast<int32_t>(lost_.size()), facts.check));
}

void TForm1::EnableChoices(bool enabled) {
  for (int k = 1; k <= kListCount; ++k) form_->SetEnabled(form_layout::ListName(k), enabled);
  for (std::u16string_view button :
       {std::u16string_view(u"Button1"), std::u16string_view(u"Button3"), form_layout::kPreviewButton}) {
    form_->SetEnabled(button, enabled);
  }
}

// The window is up before the reading starts; the reading tells how far it
// got through tasks posted to the window, and its end through one more.
void TForm1::StoreStart() {
  Store = std::make_unique<TCadData>();
  selection_ = SelectionState::Absent;
  lost_.clear();
  blocks_ = 0;
  census_ = SxfCensus{};
  utf8Instead_.clear();
  EnableChoices(false);
  if (ui::Label* m = form_->FindLabel(u"LabelM")) m->SetText(dialog_messages::ReadingStatus(0));
  reading_ = std::make_unique<SelectionReading>();
  reading_->Start(
      *Store, SelectionPath(),
      [this](int32_t entities) {
        readCount_ = entities;
        if (readCountPosted_.exchange(true)) return;
        form_->Post([this] {
          readCountPosted_ = false;
          if (!Reading()) return;
          if (ui::Label* m = form_->FindLabel(u"LabelM"))
            m->SetText(dialog_messages::ReadingStatus(readCount_));
        });
      },
      [this] { form_->Post([this] { ReadingDone(); }); });
}

void TForm1::ReadingDone() {
  if (!reading_) return;
  SelectionRead read = reading_->Join();
  reading_.reset();
  selection_ = read.state;
  read_ = read.report.file;
  census_ = read.census;
  utf8Instead_ = std::move(read.utf8Instead);
  lost_ = std::move(read.unwritable);
  blocks_ = static_cast<int32_t>(std::count_if(
      lost_.begin(), lost_.end(), [](const TCadDropped& d) { return d.why == TCadDrop::BlockReference; }));
  EnableChoices(true);
  ShowSelection();
}

std::u16string TForm1::SelectionPath() const { return AppPath + std::u16string(kSelectionFileName); }

// Closed while the selection is read: the reading stops, and nothing is
// written.
void TForm1::StoreEnd() {
  reading_.reset();
  if (OKflag && Store && MayConvert(selection_)) Convert();
  Store.reset();
}

void TForm1::Convert() {
  ui::Label* label = form_->FindLabel(u"LabelM");
  // The label gets a pair only every ProgressThrottle::kInterval: setting
  // and repainting it 10,000 times would cost more than the pass itself.
  ProgressThrottle throttle;
  ConversionResult result;
  // Taken again just before the rename: a file changed after OK stays too.
  const SaveOnlyIfUnchanged unchanged(SelectionPath(), read_.identity);
  try {
    result = RunConversionPass(*Store, mapping_, SelectionPath(), [&](std::u16string_view text) {
      if (progressWatcher_) progressWatcher_(text);
      if (!label || !throttle.Pass(text, clock_())) return;
      label->SetText(text);
      label->Repaint();
    });
  } catch (const std::bad_alloc&) {
    // The half-done save has been dropped: the host's file is as it was,
    // which it reads as nothing done.
    if (label) label->SetText(dialog_messages::kNotSavedLabel);
    form_->ShowError(dialog_messages::OutOfMemory());
    return;
  }
  // The label, still in view behind the message, says the outcome too.
  auto show = [label](std::u16string_view text) {
    if (!label) return;
    label->SetText(text);
    label->Repaint();
  };
  if (result.stopped) {
    show(dialog_messages::kStoppedLabel);
    form_->ShowInfo(dialog_messages::Stopped());
  } else if (!result.saved) {
    show(dialog_messages::kNotSavedLabel);
    if (result.saveError == FileChangedError()) {
      FileIdentity now;
      std::error_code error;
      IdentifyFile(SelectionPath(), now, error);
      form_->ShowError(dialog_messages::SelectionChanged(SelectionPath(), CompareFiles(read_.identity, now)));
    } else {
      form_->ShowError(dialog_messages::SaveFailed(SelectionPath(), result.saveError));
    }
  }
}

// ---- the reset button, the settings file and the presets

void TForm1::Button3Click() {
  if (Reading()) return;
  SelectPositions(ResetMapping());
  ShowMapping();
}

void TForm1::Button4Click() {
  if (Reading() || !Store) return;
  if (!preview_) preview_ = std::make_unique<PreviewWindow>(*form_);
  ShowMapping();
  preview_->Open(*Store);
}

// Reading never fails: missing lines keep their defaults, lines that are not
// integers give 0.
void TForm1::OpenDatFile() {
  DialogSettings settings;
  ReadSettingsFile(DatFile, settings);  // no file, or none readable: the defaults
  mapping_ = settings.mapping;
  form_->SetPosition(settings.left, settings.top);
}

// Saved in one step: a failed save leaves the old file whole, and the
// operator is told that this run's choices are not kept.
void TForm1::SaveDatFile() {
  if (!SaveTextFile(DatFile, SettingsLines(WindowSettings(mapping_)), TextEncoding::Utf8)) {
    form_->ShowError(dialog_messages::SettingsNotSaved(DatFile, LastSaveError()));
  }
}

DialogSettings TForm1::WindowSettings(const SxfMapping& mapping) const {
  DialogSettings settings;
  settings.left = form_->Left();
  settings.top = form_->Top();
  settings.mapping = mapping;
  return settings;
}

void TForm1::ExportSettingsClick() { ExportPreset(*form_, WindowSettings(ListsMapping())); }

void TForm1::ImportSettingsClick() {
  if (Reading()) return;
  if (const std::optional<SxfMapping> mapping = ImportPreset(*form_)) {
    SelectPositions(*mapping);
    ShowMapping();
  }
}
