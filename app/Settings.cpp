// The settings file beside the executable ("r318.dat"): window left and top,
// then the 33 list positions, one decimal integer a line, UTF-8 with a mark
// and CR LF. Reading never fails (missing lines keep their defaults, lines
// that are not integers give 0); a failed write removes the file, so the next
// start uses the defaults rather than a stale or partial file.
#include <algorithm>
#include <string>
#include <vector>

#include "app/FormLayout.h"
#include "app/Unit1.h"
#include "common/MyFunc.h"
#include "platform/TextFile.h"

namespace {

constexpr int kDefaultLeft = 50, kDefaultTop = 50;
constexpr int kLineCount = 2 + form_layout::kListCount;

}  // namespace

void TForm1::OpenDatFile() {
  int left = kDefaultLeft, top = kDefaultTop;
  cl.fill(0);
  tp.fill(0);
  std::vector<std::u16string> lines;
  TextEncoding encoding;
  if (FileExist(DatFile) && LoadTextFile(DatFile, lines, encoding)) {
    const int n = std::min<int>(static_cast<int>(lines.size()), kLineCount);
    for (int i = 0; i < n; ++i) {
      const int32_t v = StrToIntZ(lines[static_cast<std::size_t>(i)]);
      if (i == 0) {
        left = v;
      } else if (i == 1) {
        top = v;
      } else {
        Position(i - 1) = v;
      }
    }
  }
  form_->SetPosition(left, top);
}

void TForm1::SaveDatFile() {
  std::vector<std::u16string> lines;
  lines.reserve(kLineCount);
  lines.push_back(IntToStrS(form_->Left()));
  lines.push_back(IntToStrS(form_->Top()));
  for (int k = 1; k <= form_layout::kListCount; ++k) lines.push_back(IntToStrS(Position(k)));
  if (!SaveTextFile(DatFile, lines, TextEncoding::Utf8) && FileExist(DatFile)) FileDel(DatFile);
}

void TForm1::Button3Click() {
  for (int k = 1; k <= form_layout::kListCount; ++k) {
    if (ui::ComboBox* list = form_->FindComboBox(form_layout::ListName(k))) {
      list->SetItemIndex(form_layout::kResetPositions[static_cast<std::size_t>(k - 1)]);
    }
  }
}
