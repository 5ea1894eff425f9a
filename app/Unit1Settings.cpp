// The dialog's settings file beside the executable ("r318.dat"), in the
// format of SettingsFile.h. Reading never fails (missing lines keep their
// defaults, lines that are not integers give 0); a failed write removes the
// file, so the next start uses the defaults rather than a stale or partial
// file. The system menu's presets are files of the same format that the user
// names; for those a failure is told in a message box.
#include <string>
#include <vector>

#include "app/FormLayout.h"
#include "conversion/SettingsFile.h"
#include "app/Unit1.h"
#include "common/MyFunc.h"
#include "platform/SystemError.h"
#include "platform/TextFile.h"

namespace {

ui::FileDialogDesc PresetDialog(ui::FileDialogKind kind) {
  return {kind, form_layout::kPresetFilterName, form_layout::kPresetPattern, form_layout::kPresetExtension};
}

// What went wrong, with the file and the system's reason on lines of their own.
std::u16string FailureText(std::u16string_view what, std::u16string_view path) {
  std::u16string reason = LastSystemErrorText();
  if (reason.empty()) reason = u"原因は不明です。";
  return std::u16string(what) + u"\n\n" + std::u16string(path) + u"\n\n" + reason;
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
  if (!SaveTextFile(DatFile, SettingsLines(settings), TextEncoding::Utf8) && FileExist(DatFile)) {
    FileDel(DatFile);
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
  ClearSystemError();
  // Atomic: a failed write leaves the file that was there, or none.
  if (!SaveTextFile(*path, SettingsLines(settings), TextEncoding::Utf8)) {
    form_->ShowError(FailureText(u"設定を書き出せませんでした。", *path));
  }
}

void TForm1::ImportSettingsClick() {
  const std::optional<std::u16string> path = form_->AskFileName(PresetDialog(ui::FileDialogKind::Open));
  if (!path) return;
  DialogSettings settings;
  ClearSystemError();
  if (!ReadSettingsFile(*path, settings)) {
    form_->ShowError(FailureText(u"設定を読み込めませんでした。", *path));
    return;
  }
  SelectPositions(settings.mapping);
}
