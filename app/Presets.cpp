// The mapping presets; see Presets.h.
#include "app/Presets.h"

#include <string>
#include <system_error>

#include "app/DialogMessages.h"
#include "app/FormLayout.h"
#include "platform/AtomicFile.h"
#include "platform/TextFile.h"

namespace {

// Export and import share one filter, so a file written by one shows up in the other's dialog.
ui::FileDialogDesc PresetDialog(ui::FileDialogKind kind) {
  return {kind, form_layout::kPresetFilterName, form_layout::kPresetPattern, form_layout::kPresetExtension};
}

}  // namespace

void ExportPreset(ui::Form& form, const DialogSettings& settings) {
  const std::optional<std::u16string> path = form.AskFileName(PresetDialog(ui::FileDialogKind::Save));
  // A cancelled dialog ends quietly, without a message.
  if (!path) return;
  // Atomic: a failed write leaves the file that was there, or none.
  if (!SaveTextFile(*path, SettingsLines(settings), TextEncoding::Utf8)) {
    // LastSaveError is asked straight after the failed save, before anything else is saved.
    form.ShowError(dialog_messages::PresetNotWritten(*path, LastSaveError()));
  }
}

std::optional<SxfMapping> ImportPreset(ui::Form& form) {
  const std::optional<std::u16string> path = form.AskFileName(PresetDialog(ui::FileDialogKind::Open));
  if (!path) return std::nullopt;
  DialogSettings settings;
  std::error_code error;
  switch (ReadPresetFile(*path, settings, &error)) {
    // Only this case hands out a mapping; a cancelled dialog and both failures end in nullopt, so
    // the caller can tell that there is nothing to apply.
    case PresetRead::Read: return settings.mapping;
    case PresetRead::Unreadable: form.ShowError(dialog_messages::PresetNotRead(*path, error)); break;
    case PresetRead::NotSettings: form.ShowError(dialog_messages::NotAPreset(*path)); break;
  }
  return std::nullopt;
}
