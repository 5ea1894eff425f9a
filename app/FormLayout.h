// The dialog as data: the component table of the main window, the entries of
// the colour and line-type lists, and the positions the reset button selects.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "conversion/SxfRules.h"
#include "platform/ui/Widgets.h"

namespace form_layout {

inline constexpr std::u16string_view kCaption = u"r318－SXF→通常・線色線種変更";
inline constexpr uint32_t kLightGreen = ui::Rgb(192, 220, 192);
inline constexpr int kIconId = 1;

const ui::FormDesc& MainForm();

// "ComboBox" followed by the list number k (1..33).
std::u16string ListName(int k);

// The entries of list k in order: the colour entries for k <= 17, the
// line-type entries after.
std::span<const std::u16string> ListEntries(int k);

}  // namespace form_layout
