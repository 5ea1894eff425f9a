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

// The system-menu items that export and import a mapping preset.
inline constexpr std::u16string_view kExportItem = u"ExportSettings";
inline constexpr std::u16string_view kImportItem = u"ImportSettings";
inline constexpr int kExportCommand = 0x0100;
inline constexpr int kImportCommand = 0x0110;
// The file dialogs' one filter: preset files are settings files.
inline constexpr std::u16string_view kPresetFilterName = u"r318 設定 (*.dat)";
inline constexpr std::u16string_view kPresetPattern = u"*.dat";
inline constexpr std::u16string_view kPresetExtension = u"dat";

// The preview window: the converted selection drawn, and a line of legend.
inline constexpr std::u16string_view kPreviewCaption = u"r318 プレビュー － OK 後の図面";
inline constexpr std::u16string_view kPreviewPicture = u"Picture";
inline constexpr std::u16string_view kPreviewInfo = u"PreviewInfo";
inline constexpr std::u16string_view kPreviewButton = u"Button4";

const ui::FormDesc& MainForm();
const ui::FormDesc& PreviewForm();

// "ComboBox" followed by the list number k (1..33).
std::u16string ListName(int k);
// "Label" followed by k: the caption of list k's row.
std::u16string LabelName(int k);
// Beside list k: the picture of its SXF look ("Look" + k), the label of its
// standard name ("Name" + k) and of the entities it holds ("Count" + k).
std::u16string LookName(int k);
std::u16string NameLabelName(int k);
std::u16string CountLabelName(int k);

// The entries of list k in order: the colour entries for k <= 17, the
// line-type entries after.
std::span<const std::u16string> ListEntries(int k);

}  // namespace form_layout
