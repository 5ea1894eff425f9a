// The dialog's settings file beside the executable ("r318.dat"), in the
// format of SettingsFile.h. Reading never fails (missing lines keep their
// defaults, lines that are not integers give 0); a failed write removes the
// file, so the next start uses the defaults rather than a stale or partial
// file.
#include <string>
#include <vector>

#include "app/FormLayout.h"
#include "conversion/SettingsFile.h"
#include "app/Unit1.h"
#include "common/MyFunc.h"
#include "platform/TextFile.h"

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
