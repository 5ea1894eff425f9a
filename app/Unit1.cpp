// TForm1: show and close handlers, the buttons, filling and reading the 33
// lists, the rows' tooltips and the status line, the store's life (created
// at show, freed at close), and the settings file beside the executable.
#include "app/Unit1.h"

#include <new>

#include "app/DialogMessages.h"
#include "app/FormLayout.h"
#include "app/Presets.h"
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

// The form goes first: it must not call back into a half-destroyed TForm1.
TForm1::~TForm1() { form_.reset(); }

void TForm1::FormShow() {
  AppPath = DirectoryOf(exePath_);
  DatFile = ChangeExtension(exePath_, u".dat");
  OpenDatFile();
  OKflag = false;
  if (ui::Label* m = form_->FindLabel(u"LabelM")) m->SetText(u"");
  FillLists();
  StoreStart();
  ShowSelection();
}

void TForm1::FormClose() {
  ReadLists();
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
  }
}

void TForm1::OnMenu(std::u16string_view itemName) {
  if (itemName == form_layout::kExportItem) {
    ExportSettingsClick();
  } else if (itemName == form_layout::kImportItem) {
    ImportSettingsClick();
  }
}

// The host erases what the file does not hand back, so a conversion that
// would leave entities out needs the operator's word; No closes as Cancel.
void TForm1::Button1Click() {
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

void TForm1::ShowSelection() {
  if (!Store) return;
  const SxfCensus census = TakeCensus(*Store);
  if (ui::Label* m = form_->FindLabel(u"LabelM")) {
    m->SetText(
        dialog_messages::SelectionStatus(selection_, census.withColour, census.withLineType, lost_.size()));
  }
  for (int k = 1; k <= kListCount; ++k) {
    const int32_t n = census.rows[static_cast<std::size_t>(k)];
    const std::u16string hint = n > 0 ? u"この選択: " + IntToStrS(n) + u" 個" : u"この選択にはありません";
    form_->SetHint(form_layout::LabelName(k), hint);
    form_->SetHint(form_layout::ListName(k), hint);
  }
}

void TForm1::StoreStart() {
  Store = std::make_unique<TCadData>();
  TempFileReport report;
  report.hashBytes = true;
  selection_ = LoadSelection(*Store, SelectionPath(), &report);
  read_ = report.file;
  // Changed while it was read: not a selection to write back.
  if (report.changed != kFileUnchanged && MayConvert(selection_)) selection_ = SelectionState::Unreadable;
  lost_.clear();
  if (MayConvert(selection_)) lost_ = LostEntities(*Store);
}

std::u16string TForm1::SelectionPath() const { return AppPath + std::u16string(kSelectionFileName); }

void TForm1::StoreEnd() {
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

void TForm1::Button3Click() { SelectPositions(ResetMapping()); }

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
  if (const std::optional<SxfMapping> mapping = ImportPreset(*form_)) SelectPositions(*mapping);
}
