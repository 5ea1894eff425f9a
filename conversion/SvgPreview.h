// The converted selection as an SVG picture: the batch program's preview
// (r318-batch --preview), the same scene the dialog draws (PreviewScene.h).
//
// The picture: white paper; its viewBox the selection's box (SceneBounds)
// with a margin, y running up as in the drawing (coordinates are written
// with y negated); one element per entity in the group "entities", in index
// order (a dimension is one <g> of its line and its text); the same colours
// as the dialog (a colour close to white inside a grey halo, by a filter);
// stroke-dasharray from the line type's pitches at kPatternPixelsPerMm
// pixels per millimetre of the picture's nominal size; texts as <text>
// along their direction, font-size their height, stretched to their box's
// length; entities that cannot be written back of class "lost", drawn in
// kLostRgb with a crossed square around their first point, and titled with
// the reason. Numbers are written without the locale, with up to 10
// significant digits, no exponent.
//
// Nothing here fails but std::bad_alloc.
#pragma once

#include <cstdint>
#include <string>

#include "conversion/SxfRules.h"
#include "exchange/CadExchange.h"

struct SvgPreviewOptions {
  // The picture's nominal size: its longer side in pixels. Stroke widths
  // and patterns are given for this size.
  int longerSide = 1200;
};

// Appends the SVG document (UTF-8, no byte-order mark, LF line ends) to out.
void WriteSvgPreview(const TCadData& store, const SxfMapping& mapping, std::string& out,
                     const SvgPreviewOptions& options = {});
