// TForm1, the main window: 33 lists that map each SXF line colour and SXF
// line type to a normal one, OK / Cancel / reset buttons, the store's life
// from show to close, and the settings file beside the executable.
//
// Written against the widget layer only; the Win32 program and the headless
// tests build the same form through their toolkit. The start and the close
// report nothing to the user: a missing settings file or selection gives
// defaults or an empty store, failed writes leave no partial file. Only the
// mapping presets of the system menu, which the user asks for, say in a
// message box why a chosen file could not be read or written.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/ProgressThrottle.h"
#include "conversion/Conversion.h"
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
  SxfMapping Mapping() const;
  bool OK() const { return OKflag; }
  // Every progress text the pass produces, before the label's coalescing.
  void WatchProgress(ProgressSink watcher) { progressWatcher_ = std::move(watcher); }

  // The drawing data store, from the show to the close.
  std::unique_ptr<TCadData> Store;

 private:
  // ui::FormEvents
  void OnShow() override { FormShow(); }
  void OnClose() override { FormClose(); }
  void OnClick(std::u16string_view buttonName) override;
  void OnMenu(std::u16string_view itemName) override;

  void FillLists();
  void ReadLists();
  // The positions the lists show now (-1 where a list has no selection).
  SxfMapping ListsMapping();
  void SelectPositions(const SxfMapping& mapping);
  // Each row's tooltip: how many entities of the selection it converts.
  void ShowSelectionHints();
  void StoreStart();
  void StoreEnd();
  // Position k (1..33) of the run cl[1..17], tp[1..16].
  int32_t& Position(int k);

  std::u16string exePath_;
  ProgressClock clock_;
  ProgressSink progressWatcher_;
  std::unique_ptr<ui::Form> form_;

  std::u16string AppPath;
  std::u16string DatFile;
  bool OKflag = false;
  std::array<int32_t, 18> cl{};  // 1..17 used
  std::array<int32_t, 17> tp{};  // 1..16 used
  // A selection file that is there but could not be read (locked, no
  // access) or was cut short by a NUL character: converting would replace the
  // user's selection by nothing or by a part of it, so OK leaves that file
  // alone.
  bool selectionUnreadable_ = false;
};
