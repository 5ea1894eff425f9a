// The rows' looks; see RowLooks.h.
#include "app/RowLooks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "conversion/LineStyles.h"
#include "conversion/SxfRules.h"

namespace {

constexpr uint32_t kFrameRgb = PackRgb(96, 96, 96);
constexpr uint32_t kHatchRgb = PackRgb(160, 160, 160);
constexpr uint32_t kSampleRgb = PackRgb(0, 0, 0);
// The samples' pitch at the table's 12-pixel height; a dot is a pixel at least.
constexpr double kSamplePixelsPerMm = 1.5;
constexpr int kTableHeight = 12;

ui::PointF P(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

void Frame(ui::Canvas& c, int w, int h, uint32_t colour) {
  const ui::PointF box[] = {P(0.5, 0.5), P(w - 0.5, 0.5), P(w - 0.5, h - 0.5), P(0.5, h - 0.5)};
  ui::Stroke stroke;
  stroke.colour = colour;
  c.Polyline(box, stroke, true);
}

// Diagonals every few pixels inside a frame: no look is known.
void Hatch(ui::Canvas& c, int w, int h) {
  ui::Stroke stroke;
  stroke.colour = kHatchRgb;
  const int step = std::max(3, h / 3);
  for (int x = -h; x < w; x += step) {
    const ui::PointF line[] = {P(x, h), P(x + h, 0)};
    c.Polyline(line, stroke);
  }
  Frame(c, w, h, kHatchRgb);
}

}  // namespace

ui::Bitmap PaintRowLook(int k, int width, int height, uint32_t background) {
  ui::Bitmap bitmap(width, height);
  ui::RasterCanvas canvas(bitmap);
  canvas.Clear(background);
  if (width <= 0 || height <= 0) return bitmap;
  const int32_t no = RowSxfNo(k);
  if (no == 0) {
    Hatch(canvas, width, height);
    return bitmap;
  }
  if (k <= kColourListCount) {
    const ui::PointF box[] = {P(0, 0), P(width, 0), P(width, height), P(0, height)};
    canvas.FillPolygon(box, SxfColour(no).rgb);
    Frame(canvas, width, height, kFrameRgb);
    return bitmap;
  }
  // The sample: a line across the middle, a little thicker at finer densities.
  const double scale = static_cast<double>(height) / kTableHeight;
  std::vector<float> dashes;
  for (const double mm : SxfLineType(no).pattern) {
    dashes.push_back(
        static_cast<float>(std::max(std::round(std::fabs(mm) * kSamplePixelsPerMm * scale), 1.0)));
  }
  ui::Stroke stroke;
  stroke.colour = kSampleRgb;
  stroke.width = static_cast<float>(std::max(1.0, std::round(scale)));
  stroke.dashes = dashes;
  const double y = std::floor(height / 2.0) + (static_cast<int>(stroke.width) % 2 == 1 ? 0.5 : 0.0);
  const ui::PointF line[] = {P(0, y), P(width, y)};
  canvas.Polyline(line, stroke);
  return bitmap;
}
