// The converted selection as a picture, apart from any window: every entity
// as it will be written after OK with a given mapping, handed to a sink as
// typed primitives in drawing coordinates (CadGeometry.h), each with the
// style it will be drawn in. The dialog's preview (app/PreviewPainter.h) and
// the batch program's SVG (SvgPreview.h) are two such sinks.
//
// The style follows the conversion pass's own rules (SxfPen.h, SxfRules.h):
// colours and line types are the codes the pass writes, drawn through
// LineStyles.h; a solid with colour 10 keeps its own RGB; a text has its
// text colour, a point and a mark their point colour; only lines, circles,
// arcs and dimension lines carry a line type. A row left at "現在…" while the
// host's current colour or line type is itself an SXF one writes that SXF
// code back: the style says so (staysSxf), and the SXF code is drawn in its
// standard colour and pattern.
//
// Geometry is what the emitters write: a dimension of a blank text shows its
// length, a mark of scale 0 has scale 1, a four-point solid with a doubled
// corner is its triangle. Entities the walk leaves out (TCadData::
// WhyUnwritable: degenerate ones, block references) are still handed over,
// with the reason, so that a view can mark them. Nothing here fails.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "conversion/SxfRules.h"
#include "exchange/CadExchange.h"
#include "exchange/CadGeometry.h"

// ---- the picture's look, shared by every view of it
// White paper, as the host's sheet prints. Colours close to it (SXF white
// No. 8, yellow, ...; see NeedsHalo) are drawn in their own colour inside a
// grey halo, so that they show on the paper and still read as white.
inline constexpr uint32_t kPaperRgb = 0xFFFFFF;
inline constexpr uint32_t kHaloRgb = 0x909090;
// What cannot be written back is marked in this colour (a crossed square in
// the dialog, the stroke in the SVG): a signal orange no palette uses.
inline constexpr uint32_t kLostRgb = 0x0050FF;  // r 255, g 80, b 0
// Dash patterns are drawn at this many pixels per millimetre of pitch,
// whatever the zoom: the picture shows the kind of line, not its printed
// size. A dot (0.25 mm) is at least one pixel.
inline constexpr double kPatternPixelsPerMm = 1.5;
// Whether a colour needs the halo on the paper: its luminance (Rec. 709) is
// above 85 % of white.
constexpr bool NeedsHalo(uint32_t rgb) {
  const uint32_t r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  return 2126 * r + 7152 * g + 722 * b > 8500u * 255u;
}

// How one entity (or a dimension's text) is drawn.
struct PreviewStyle {
  uint32_t rgb = 0;                 // packed r + g*256 + b*65536 (LineStyles.h DrawnColour, or a solid's own)
  std::span<const double> pattern;  // pitches in mm, DrawnPattern; empty: continuous
  int32_t colour = 0;               // the colour code written; kSolidOwnRgb for a solid in its own RGB
  int32_t lineType = 0;             // the line-type code written; 0 for kinds that carry none
  int32_t colourRow = 0;            // the dialog's list (1..17) that converts its colour; 0 none
  int32_t lineTypeRow = 0;          // the list (18..33) that converts its line type; 0 none
  bool colourStaysSxf = false;      // an SXF colour is written back (a "現在線色" that is SXF)
  bool lineTypeStaysSxf = false;    // the same for the line type

  // Whether the row k (1..33) holds this.
  bool InRow(int k) const { return k != 0 && (colourRow == k || lineTypeRow == k); }
};

// One entity handed to a sink.
struct PreviewItem {
  int32_t pos = 0;                 // its place in the entity index
  int32_t kind = 0;                // kKindLine ..
  TCadDrop drop = TCadDrop::None;  // why it is not written back; None: it is
  PreviewStyle style;

  bool Lost() const { return drop != TCadDrop::None; }
};

// Receives the primitives, one call per entity, in index order.
class PreviewSink {
 public:
  virtual ~PreviewSink() = default;
  virtual void Line(const PreviewItem& item, const TCadLineGeometry& g) = 0;
  virtual void Circle(const PreviewItem& item, const TCadCircleGeometry& g) = 0;
  // An arc: the elliptic arc with its sweep worked out.
  virtual void Arc(const PreviewItem& item, const TCadEllipseArc& arc) = 0;
  // A text with the string it shows (its own).
  virtual void Text(const PreviewItem& item, const TCadTextGeometry& g) = 0;
  virtual void Point(const PreviewItem& item, const TCadPointGeometry& g) = 0;
  virtual void Mark(const PreviewItem& item, const TCadMarkGeometry& g) = 0;
  // A dimension: item.style is its line's, textStyle its text's (the colour
  // only); shown is the text as the host shows it.
  virtual void Dimension(const PreviewItem& item, const TCadDimGeometry& g, const PreviewStyle& textStyle,
                         std::u16string_view shown) = 0;
  // A solid of 2 (a segment), 3 or 4 corners, filled.
  virtual void Solid(const PreviewItem& item, std::span<const TCadPoint> corners) = 0;
  // A filled sector or ellipse (kinds 12, 13) or ring band (14, 15).
  virtual void CircularSolid(const PreviewItem& item, const TCadCircularSolidGeometry& g) = 0;
  // A block reference: its insertion point (it is never written back).
  virtual void Block(const PreviewItem& item, const TCadBlockGeometry& g) = 0;
};

// Hands every entity of store, in index order, to sink as it will be written
// with mapping.
void DrawScene(const TCadData& store, const SxfMapping& mapping, PreviewSink& sink);
// The same for the entities at index positions first .. last - 1 (clamped to
// the index).
void DrawScene(const TCadData& store, const SxfMapping& mapping, PreviewSink& sink, int32_t first,
               int32_t last);
// One entity; nothing for a position outside the index.
void DrawEntity(const TCadData& store, const SxfMapping& mapping, PreviewSink& sink, int32_t pos);

// The styles the pass gives a stored pen (att of the kinds that carry a line
// colour and line type, a dimension's lin.att): colour and line type mapped.
PreviewStyle LineStyle(const TCadData& store, const SxfMapping& mapping, const TCadEntAttr& att);
// Of a text's colour, a point's or a mark's colour (no line type).
PreviewStyle ColourStyle(const TCadData& store, const SxfMapping& mapping, int32_t colourCode);
// Of a solid: its own RGB for colour 10, else the mapped colour.
PreviewStyle SolidStyle(const TCadData& store, const SxfMapping& mapping, int32_t colourCode, int32_t ownRgb);

// What the picture covers: every entity's box, the ones marked lost too.
TCadBox SceneBounds(const TCadData& store);
