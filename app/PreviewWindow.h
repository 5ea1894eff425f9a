// The preview window: the selection drawn as OK will write it, in a window
// of its own that the main window owns. It is drawn at the window's
// resolution into one bitmap (app/PreviewPainter.h), again after every
// change of the mapping, the focused row or the view; changes that come
// quickly one after the other are drawn once. The mouse wheel and the +/-
// keys zoom, a drag or the arrow keys move the drawing, Home or a double
// click shows all of it again, as does a change of the window's size;
// Escape closes the window.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/PreviewPainter.h"
#include "conversion/SxfRules.h"
#include "exchange/CadExchange.h"
#include "exchange/CadGeometry.h"
#include "platform/ui/Widgets.h"

class PreviewWindow final : public ui::FormEvents {
 public:
  explicit PreviewWindow(ui::Form& owner);
  ~PreviewWindow() override;
  PreviewWindow(const PreviewWindow&) = delete;
  PreviewWindow& operator=(const PreviewWindow&) = delete;

  // Shows the window (or brings it forward) with store drawn; the store
  // must stay until the window is destroyed.
  void Open(const TCadData& store);
  // What the drawing shows; drawn soon when the window is open.
  void Update(const SxfMapping& mapping, int focusedRow, std::u16string_view info);
  bool IsOpen() const { return form_ && form_->Shown(); }
  ui::Form& Window() { return *form_; }

 private:
  void OnShow() override {}
  void OnClose() override {}
  void OnClick(std::u16string_view) override {}
  void OnPicture(std::u16string_view picture, const ui::PictureInput& input) override;

  void FitAll();
  void Schedule();
  void Paint();

  std::unique_ptr<ui::Form> form_;
  const TCadData* store_ = nullptr;
  SxfMapping mapping_;
  int focusedRow_ = 0;
  PreviewPainter painter_;
  PreviewView view_;
  TCadBox bounds_;
  bool scheduled_ = false;
};
