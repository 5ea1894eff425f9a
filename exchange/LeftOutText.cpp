// What a writing leaves out, in the user's words; see LeftOutText.h.
#include "exchange/LeftOutText.h"

#include "common/MyFunc.h"
#include "exchange/CadNames.h"

// Builds the summary from up to two independent parts, each added only when it has something to
// report. A blocks value of zero or below together with an empty list therefore gives an empty
// string.
std::string DescribeLeftOut(int32_t blocks, std::span<const TCadDropped> lost, Language language) {
  const bool ja = language == Language::Japanese;
  std::string s;
  if (blocks > 0) {
    s += ja ? "ブロック: " + NumText(blocks) +
                  " 個（書き戻しません。ホスト CAD のバッチ設定でブロックを消去の対象から外していないと、"
                  "図面から消えます）\n"
            : "block references: " + NumText(blocks) +
                  " (not written; the host CAD erases them from the drawing unless its batch settings "
                  "exclude blocks)\n";
  }
  if (!lost.empty()) {
    s += ja ? "書き戻せない図形: " + NumText(static_cast<int32_t>(lost.size())) +
                  " 個（ホスト CAD で図面から消えます）\n"
            : "cannot be written back: " + NumText(static_cast<int32_t>(lost.size())) +
                  " (the host CAD erases them from the drawing)\n";
    // The line above gives only the total, so the breakdown follows it and starts on a fresh line.
    s += DescribeLosses(lost, language);
  }
  return s;
}
