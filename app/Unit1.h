// TForm1, the main window: 33 lists that map each SXF line colour and SXF
// line type to a normal one, each row with its SXF look, standard name and
// the entities it holds; OK / Cancel / reset / preview buttons, the store's
// life from show to close, and the settings file beside the executable.
//
// Written against the widget layer only; the Win32 program and the headless
// tests build the same form through their toolkit. The window shows at once
// and the selection is read on a thread of its own (SelectionReading.h):
// until it is read only Cancel (and Escape) can be used, and closes without
// writing. A missing settings file or selection gives defaults or an empty
// store. The line below the lists says before OK what OK will do: what the
// selection holds, what cannot be written back, and mappings the operator
// may not mean. Nothing the host sent is lost without the operator's word:
// OK asks before a conversion that would leave entities out (block
// references too), writes nothing when nothing would change, and a
// conversion that fails or is stopped says so in a message box and leaves
// the host's file as it was. A settings file that cannot be saved is kept
// as it was, and the operator told.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/PreviewWindow.h"
#include "app/ProgressThrottle.h"
#include "app/SelectionReading.h"
#include "app/DialogMessages.h"
#include "conversion/Conversion.h"
#include "conversion/SettingsFile.h"
#include "exchange/CadExchange.h"
#include "platform/ui/Widgets.h"

class TForm1 : public ui::FormEvents {
 public:
  // exePath stands for the running executable's full path: the settings file
  // and "JWC_TEMP.TXT" are looked for beside it. clock times the progress
  // label's updates (the steady clock when empty).
  TForm1(ui::Toolkit& toolkit, std::u16string exePath, ProgressClock clock = {});
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  void FormShow();
  void FormClose();
  void Button1Click();  // OK: close and convert
  void Button2Click();  // Cancel: close, keep the host's file
  void Button3Click();  // select the reset positions
  void Button4Click();  // open the preview
  // The system menu's mapping presets: a settings file written from the
  // lists and the window position, or read into the lists (the window stays
  // where it is). Neither converts nor saves anything else.
  void ExportSettingsClick();
  void ImportSettingsClick();

  // Settings file: window position and the 33 list positions.
  void OpenDatFile();
  void SaveDatFile();

  ui::Form& Form() { return *form_; }
  // The positions as the close copied them (or the settings load set them).
  const SxfMapping& Mapping() const { return mapping_; }
  bool OK() const { return OKflag; }
  // Every progress text the pass produces, before the label's coalescing.
  void WatchProgress(ProgressSink watcher) { progressWatcher_ = std::move(watcher); }
  // Whether the selection is still being read (the lists wait for it).
  bool Reading() const { return reading_ != nullptr; }
  // The preview window, once opened; nullptr before.
  PreviewWindow* Preview() { return preview_.get(); }

  // The drawing data store, from the show to the close.
  std::unique_ptr<TCadData> Store;

 private:
  // ui::FormEvents
  void OnShow() override { FormShow(); }
  void OnClose() override { FormClose(); }
  void OnClick(std::u16string_view buttonName) override;
  void OnMenu(std::u16string_view itemName) override;
  void OnChange(std::u16string_view listName) override;
  void OnFocus(std::u16string_view componentName) override;
  void OnPicture(std::u16string_view pictureName, const ui::PictureInput& input) override;

  void FillLists();
  void ReadLists();
  // The positions the lists show now (-1 where a list has no selection).
  SxfMapping ListsMapping();
  void SelectPositions(const SxfMapping& mapping);
  // Row k's SXF look at its picture's size.
  void PaintLook(int k);
  // What the selection holds: each row's count and tooltip, the rows that
  // hold nothing dimmed; then the status.
  void ShowSelection();
  // The line below the lists and the preview, after any change of the lists.
  void ShowMapping();
  dialog_messages::SelectionFacts Facts(const SxfMapping& mapping) const;
  // The lists, OK and the preview wait while the selection is read.
  void EnableChoices(bool enabled);
  void StoreStart();
  void ReadingDone();
  void StoreEnd();
  // The conversion pass and the save, with what went wrong told.
  void Convert();
  std::u16string SelectionPath() const;
  // The settings file's values: the window's position and mapping.
  DialogSettings WindowSettings(const SxfMapping& mapping) const;

  std::u16string exePath_;
  ProgressClock clock_;
  ProgressSink progressWatcher_;
  std::unique_ptr<ui::Form> form_;

  std::u16string AppPath;
  std::u16string DatFile;
  bool OKflag = false;
  // The list positions as the settings load set them and the close copies
  // them: cl[1..17] for the SXF colours, tp[1..16] for the line types.
  SxfMapping mapping_;
  // What the show found: only a whole selection with entities is converted
  // (a missing, unreadable, cut or empty one is left alone), and the
  // entities a conversion would lose are asked about before OK converts.
  SelectionState selection_ = SelectionState::Absent;
  std::vector<TCadDropped> lost_;  // block references included
  int32_t blocks_ = 0;
  SxfCensus census_;
  std::u16string utf8Instead_;
  std::unique_ptr<SelectionReading> reading_;
  // The row whose list has the focus (1..33), 0 none: the preview shows
  // its entities.
  int focusedRow_ = 0;
  std::unique_ptr<PreviewWindow> preview_;
  // The reading's progress, handed from its thread to the label: the count
  // last told, and whether a task to show it is still waiting.
  std::atomic<int32_t> readCount_{0};
  std::atomic<bool> readCountPosted_{false};
  // The selection file as it was read (with a hash of its bytes), which OK
  // checks is still the one in place.
  FileFingerprint read_;
};
