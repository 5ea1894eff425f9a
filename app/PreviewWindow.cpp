// The preview window; see PreviewWindow.h.
#include "app/PreviewWindow.h"

#include <cmath>

#include "app/FormLayout.h"
#include "conversion/PreviewScene.h"
#include "platform/ui/Raster.h"

namespace {

// Raised to the power of the wheel movement in OnPicture: 2 notches magnify by 1.5625, -1 shrinks
// to 0.8.
constexpr double kWheelStep = 1.25;  // one notch of the wheel
constexpr double kKeyStep = 1.5;     // one press of + or -
constexpr int kPanParts = 8;         // an arrow key moves an eighth of the view

}  // namespace

PreviewWindow::PreviewWindow(ui::Form& owner)
    : form_(owner.CreateOwnedForm(form_layout::PreviewForm(), *this)) {}

// form_ is declared before the other members and would be destroyed after them; resetting it here
// ends the form while the state its events use still exists.
PreviewWindow::~PreviewWindow() { form_.reset(); }

void PreviewWindow::Open(const TCadData& store) {
  // The bounds are computed once per store address, so a store changed in place keeps its old
  // bounds.
  if (store_ != &store) {
    store_ = &store;
    bounds_ = SceneBounds(store);
  }
  form_->Present();
  FitAll();
}

void PreviewWindow::Update(const SxfMapping& mapping, int focusedRow, std::u16string_view info) {
  // Kept even while the window is closed, so the next Open paints with the latest mapping and row.
  mapping_ = mapping;
  focusedRow_ = focusedRow;
  if (ui::Label* label = form_->FindLabel(form_layout::kPreviewInfo)) label->SetText(info);
  if (IsOpen()) Schedule();
}

void PreviewWindow::FitAll() {
  const ui::Picture* picture = form_->FindPicture(form_layout::kPreviewPicture);
  if (!picture) return;
  view_ = PreviewView::Fit(bounds_, picture->Width(), picture->Height());
  Schedule();
}

void PreviewWindow::OnPicture(std::u16string_view, const ui::PictureInput& input) {
  using T = ui::PictureInput::Type;
  using K = ui::PictureKey;
  const ui::PointF centre{view_.Width() / 2.0f, view_.Height() / 2.0f};
  // A view 800 pixels wide moves 100 pixels per key press.
  const double panX = static_cast<double>(view_.Width()) / kPanParts;
  const double panY = static_cast<double>(view_.Height()) / kPanParts;
  switch (input.type) {
    case T::Resized:
    case T::DoubleClick: FitAll(); return;
    case T::Wheel:
      view_.Zoom(std::pow(kWheelStep, input.wheel),
                 {static_cast<float>(input.x), static_cast<float>(input.y)});
      break;
    case T::Drag: view_.Pan(input.dx, input.dy); break;
    case T::Key:
      switch (input.key) {
        case K::None: return;
        case K::Home: FitAll(); return;
        case K::Plus: view_.Zoom(kKeyStep, centre); break;
        case K::Minus: view_.Zoom(1 / kKeyStep, centre); break;
        // An arrow shows more of the drawing on its side.
        case K::Left: view_.Pan(panX, 0); break;
        // The picture moves left, which raises the view's left edge and uncovers what lies to the
        // right.
        case K::Right: view_.Pan(-panX, 0); break;
        case K::Up: view_.Pan(0, panY); break;
        case K::Down: view_.Pan(0, -panY); break;
      }
      break;
  }
  Schedule();
}

// Drawn from the message loop, once for all the changes made before it runs.
void PreviewWindow::Schedule() {
  if (scheduled_) return;
  scheduled_ = true;
  form_->Post([this] {
    // Cleared before painting, so a change made during Paint can post another one.
    scheduled_ = false;
    Paint();
  });
}

void PreviewWindow::Paint() {
  ui::Picture* picture = form_->FindPicture(form_layout::kPreviewPicture);
  // The window may have been closed between the posting and this call.
  if (!picture || !store_ || !IsOpen()) return;
  // A view fitted to another size is replaced, which drops the user's zoom and pan; PreviewPainter
  // sizes its dot grid from the view, so both must match the bitmap.
  if (view_.Width() != picture->Width() || view_.Height() != picture->Height()) {
    view_ = PreviewView::Fit(bounds_, picture->Width(), picture->Height());
  }
  ui::Bitmap bitmap(picture->Width(), picture->Height());
  ui::RasterCanvas canvas(bitmap);
  PreviewPaintOptions options;
  options.focusedRow = focusedRow_;
  painter_.Paint(*store_, mapping_, view_, options, canvas);
  picture->SetBitmap(std::move(bitmap));
}
