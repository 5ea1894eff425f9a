// The rules of the SXF mapping, apart from any window: the 33 list positions
// (17 colour lists, 16 line-type lists), how many entries each list has, what
// a position outside a list means and the reset button's positions. The
// codes themselves (normal, SXF, USER) are the code tables'.
#pragma once

#include <array>
#include <cstdint>

#include "exchange/CodeTables.h"

class TCadData;

// Lists 1..17 are the colour lists (SXF No. 1..16, USER), 18..33 the
// line-type lists (SXF No. 1..15, USER).
inline constexpr int kListCount = 33;
inline constexpr int kColourListCount = 17;
// Entries per list: "現在線色" and "線色1".."線色9"; "現在線種" and
// "線種1".."線種9", the random lines and the double-length line types.
inline constexpr int kColourEntryCount = 10;
inline constexpr int kLineTypeEntryCount = 19;

// List positions chosen in the dialog: cl[1..16] for SXF colours No. 1..16,
// cl[17] for SXF USER; tp[1..15] for SXF line types No. 1..15, tp[16] for
// USER. Element 0 of both is unused. -1 (no selection) counts as 0, the
// host's current value.
struct SxfMapping {
  std::array<int32_t, 18> cl{};
  std::array<int32_t, 17> tp{};
};

// Position k (1..33) of the mapping: cl[k] for k <= 17, tp[k - 17] after.
int32_t& MappingPosition(SxfMapping& mapping, int k);
int32_t MappingPosition(const SxfMapping& mapping, int k);

// The element of cl that converts an SXF colour code: No. n -> n, USER -> 17.
constexpr int SxfColourElement(int32_t code) {
  const int32_t no = SxfColourNo(code);
  return no != 0 ? no : kSxfColourCount + 1;
}
// The element of tp that converts an SXF line-type code: No. n -> n, USER -> 16.
constexpr int SxfLineTypeElement(int32_t code) {
  const int32_t no = SxfLineTypeNo(code);
  return no != 0 ? no : kSxfLineTypeCount + 1;
}

// The list (1..17) that converts a colour code, 0 for a normal colour.
constexpr int ColourList(int32_t code) { return IsSxfColour(code) ? SxfColourElement(code) : 0; }
// The list (18..33) that converts a line-type code, 0 for a normal one.
constexpr int LineTypeList(int32_t code) {
  return IsSxfLineType(code) ? kColourListCount + SxfLineTypeElement(code) : 0;
}

// Entries in list k (1..33).
constexpr int ListEntryCount(int k) {
  return k <= kColourListCount ? kColourEntryCount : kLineTypeEntryCount;
}

// A position as list k shows it: the position itself when the list has such
// an entry, otherwise -1 (no selection), which converts to the host's current
// value. The dialog's lists and the batch program both go through this.
constexpr int32_t ListPosition(int k, int32_t position) {
  return position >= 0 && position < ListEntryCount(k) ? position : -1;
}

// Every position of the mapping as the lists would show it.
SxfMapping AsListsShowIt(const SxfMapping& mapping);

// The positions the dialog's reset button selects, list k at index k - 1.
// Every one lies in 1..9.
inline constexpr std::array<int32_t, kListCount> kResetPositions = {
    2, 8, 3, 6, 4, 5, 1, 2, 5, 4, 4, 3, 6, 5, 2, 2, 2,  // colour lists: SXF No. 1..16, USER
    1, 4, 3, 5, 7, 7, 2, 6, 8, 6, 6, 8, 8, 8, 8, 1,     // line-type lists: SXF No. 1..15, USER
};

// The reset positions as a mapping.
SxfMapping ResetMapping();

// The code an SXF colour / line type becomes under the mapping: the code of
// its list's position, the host's current value for position 0 and below.
int32_t MappedColour(const TCadData& store, const SxfMapping& mapping, int32_t code);
int32_t MappedLineType(const TCadData& store, const SxfMapping& mapping, int32_t code);
