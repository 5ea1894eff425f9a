// The dialog's settings file beside the executable ("r318.dat"), in the
// format of SettingsFile.h. Reading never fails (missing lines keep their
// defaults, lines that are not integers give 0). Saving replaces the file in
// one step: a failed save leaves the old one whole, and the operator is
// told that this run's choices are not kept. The system menu's presets are
// files of the same format that the user names; a failure there is told too.
#include <string>
#include <vector>

#include "app/DialogMessages.h"
#include "app/FormLayout.h"
#include "app/Unit1.h"
#include "conversion/SettingsFile.h"
#include "platform/AtomicFile.h"
#include "platform/TextFile.h"

namespace {

ui::FileDialogDesc PresetDialog(ui::FileDialogKind kind) {
  return {kind, form_layout::kPresetFilterName, form_layout::kPresetPattern, form_layout::kPresetExtension};
}

}  // namespace

void TForm1::OpenDatFile() {
  DialogSettings settings;
  ReadSettingsFile(DatFile, settings);  // no file, or none readable: the defaults
  cl = settings.mapping.cl;
  tp = settings.mapping.tp;
  form_->SetPosition(settings.left, settings.top);
}

void TForm1::SaveDatFile() {
  DialogSettings settings;
  settings.left = form_->Left();
  settings.top = form_->Top();
  settings.mapping = Mapping();
  if (!SaveTextFile(DatFile, SettingsLines(settings), TextEncoding::Utf8)) {
    form_->ShowError(dialog_messages::SettingsNotSaved(DatFile, LastSaveError()));
  }
}

void TForm1::Button3Click() {
  for (int k = 1; k <= kListCount; ++k) {
    if (ui::ComboBox* list = form_->FindComboBox(form_layout::ListName(k))) {
      list->SetItemIndex(kResetPositions[static_cast<std::size_t>(k - 1)]);
    }
  }
}

void TForm1::ExportSettingsClick() {
  const std::optional<std::u16string> path = form_->AskFileName(PresetDialog(ui::FileDialogKind::Save));
  if (!path) return;
  DialogSettings settings;
  settings.left = form_->Left();
  settings.top = form_->Top();
  settings.mapping = ListsMapping();
  // Atomic: a failed write leaves the file that was there, or none.
  if (!SaveTextFile(*path, SettingsLines(settings), TextEncoding::Utf8)) {
    form_->ShowError(dialog_messages::PresetNotWritten(*path, LastSaveError()));
  }
}

void TForm1::ImportSettingsClick() {
  const std::optional<std::u16string> path = form_->AskFileName(PresetDialog(ui::FileDialogKind::Open));
  if (!path) return;
  DialogSettings settings;
  std::error_code error;
  switch (ReadPresetFile(*path, settings, &error)) {
    case PresetRead::Read: break;
    case PresetRead::Unreadable: form_->ShowError(dialog_messages::PresetNotRead(*path, error)); return;
    case PresetRead::NotSettings: form_->ShowError(dialog_messages::NotAPreset(*path)); return;
  }
  SelectPositions(settings.mapping);
}
