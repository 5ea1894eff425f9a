// The dialog's message texts; see DialogMessages.h.
#include "app/DialogMessages.h"

#include <vector>

#include "common/MyFunc.h"
#include "conversion/LineStyles.h"
#include "exchange/CadEntities.h"
#include "platform/CodePage.h"
#include "platform/FileIdentity.h"
#include "platform/SystemError.h"

namespace dialog_messages {

namespace {

// Kind-and-reason lines shown at most; the rest are summed up in one line.
constexpr std::size_t kMaxGroupLines = 8;

// A failure: what, the file, the system's reason, then what it means.
std::u16string Failure(std::u16string_view what, std::u16string_view path, std::error_code error,
                       std::u16string_view outcome) {
  // The sections are joined by blank lines. The message and the path are appended unconditionally,
  // while the reason and the outcome bring their own separator, so leaving one out leaves no stray
  // gap.
  std::u16string text(what);
  text += u"\n\n";
  text += path;
  // Callers with no system error to report pass {}, a default error_code; the paragraph is dropped
  // whenever the reason text comes back empty.
  const std::u16string reason = SystemErrorText(error);
  if (!reason.empty()) {
    text += u"\n\n";
    text += reason;
  }
  if (!outcome.empty()) {
    text += u"\n\n";
    text += outcome;
  }
  return text;
}

}  // namespace

std::u16string LossQuestion(std::span<const TCadDropped> lost) {
  const std::vector<TCadLossGroup> groups = GroupLosses(lost);
  std::u16string text = u"次の ";
  text += IntToStrS(static_cast<int32_t>(lost.size()));
  text +=
      u" 個の図形は書き戻せません。\n"
      u"このまま書き込むと、CAD に戻ったときにこれらの図形が図面から消えます。\n";
  std::size_t shown = 0;
  int32_t rest = 0;
  // Groups keep the order GroupLosses gave them, so the first eight get a line and the later ones
  // only add to rest. With ten groups whose last two hold 4 and 3 entities, the closing line reads
  // "ほか 7 個": it counts entities, not groups.
  for (const TCadLossGroup& g : groups) {
    if (shown == kMaxGroupLines) {
      rest += g.count;
      continue;
    }
    ++shown;
    text += u"\n・";
    text += Utf8ToUtf16(KindName(g.kind, Language::Japanese));
    text += u" ";
    text += IntToStrS(g.count);
    text += u" 個：";
    text += Utf8ToUtf16(DropReasonText(g.why, Language::Japanese));
  }
  if (rest > 0) {
    text += u"\n・ほか ";
    text += IntToStrS(rest);
    text += u" 個";
  }
  text +=
      u"\n\nこれらを除いて書き込みますか？\n"
      u"「いいえ」を選ぶと何も書き込まずに終了します。図面は元のままです。";
  return text;
}

std::u16string SaveFailed(std::u16string_view path, std::error_code error) {
  return Failure(u"変換した図形を書き込めませんでした。", path, error,
                 u"図面は変更されていません（元のままです）。");
}

std::u16string SelectionChanged(std::u16string_view path, unsigned change) {
  // This wording remains when no flag tested below is set. The flags are bits that may come
  // together, so the order of the tests decides: a missing file is reported as missing even if a
  // replaced or resized bit is set as well.
  std::u16string_view what = u"中身が書き換えられています";
  if (change & kFileGone) {
    what = u"ファイルがなくなっています";
  } else if (change & kFileReplaced) {
    what = u"別のファイルに置き換えられています";
  } else if (change & (kFileResized | kFileShortRead)) {
    what = u"大きさが変わっています";
  }
  return Failure(u"選択ファイルが、読み込んだ後で他のプログラムに変更されたため、変換しませんでした（" +
                     std::u16string(what) + u"）。",
                 path, {}, u"何も書き込んでいません。");
}

std::u16string SelectionReadOnly(std::u16string_view path) {
  return Failure(u"選択ファイルが読み取り専用のため、変換しませんでした。", path, {},
                 u"何も書き込んでいません（図面は元のままです）。");
}

std::u16string OutOfMemory() {
  return u"メモリが足りないため変換できませんでした。\n\n図面は変更されていません（元のままです）。";
}

std::u16string Stopped() {
  return u"Esc キーで変換を中断しました。\n\n図面は変更されていません（元のままです）。";
}

std::u16string SettingsNotSaved(std::u16string_view path, std::error_code error) {
  return Failure(u"設定ファイルを保存できませんでした。", path, error,
                 u"今回の選択は次回に引き継がれません（設定ファイルは書き換えていません）。");
}

std::u16string PresetNotWritten(std::u16string_view path, std::error_code error) {
  return Failure(u"設定を書き出せませんでした。", path, error, u"");
}

std::u16string PresetNotRead(std::u16string_view path, std::error_code error) {
  return Failure(u"設定を読み込めませんでした。", path, error, u"");
}

std::u16string NotAPreset(std::u16string_view path) {
  return Failure(
      u"r318 の設定ファイルではないので読み込みませんでした。", path, {},
      u"設定ファイルは、整数を 1 行に 1 つずつ並べた 35 行のファイルです。リストは変わっていません。");
}

std::u16string Grouped(int64_t n) {
  const bool negative = n < 0;
  // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude
  // 9223372036854775808 does not fit in int64_t.
  uint64_t v = negative ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  // The longest result has 19 digits, 6 commas and a sign, 26 characters in all, so 32 are enough.
  char16_t buf[32];
  // Digits come out lowest first, so the buffer is filled from its end and i marks the first used
  // place.
  std::size_t i = sizeof(buf) / sizeof(buf[0]);
  int digits = 0;
  // The body runs once even for zero, which yields "0" rather than an empty text.
  do {
    // The comma is put in before the next digit, not after the third, so 123 gets none at its
    // front. For 1234567 the buffer holds 567, then 4,567 and finally 1,234,567.
    if (digits > 0 && digits % 3 == 0) buf[--i] = u',';
    buf[--i] = static_cast<char16_t>(u'0' + v % 10);
    v /= 10;
    ++digits;
  } while (v != 0);
  if (negative) buf[--i] = u'-';
  return std::u16string(buf + i, buf + sizeof(buf) / sizeof(buf[0]));
}

std::u16string RowCount(int32_t n) { return n > 0 ? Grouped(n) + u" 個" : u""; }

std::u16string ColourCodeName(int32_t code) {
  // Codes are tested in a fixed order: ordinary colours, SXF colours with a standard number, SXF
  // colours without one, then anything else by its bare code. A zero from SxfColourNo means there
  // is no number, so the code goes on to IsSxfColour.
  if (code >= 1 && code <= kLastNormalColour) return u"線色" + IntToStrS(code);
  if (const int32_t no = SxfColourNo(code))
    return u"SXF 線色 No." + IntToStrS(no) + u"（" + std::u16string(SxfColour(no).name) + u"）";
  if (IsSxfColour(code)) return u"SXF 線色（コード " + IntToStrS(code) + u"）";
  return u"線色" + IntToStrS(code);
}

std::u16string LineTypeCodeName(int32_t code) {
  // The three plain ranges are shown with numbers that restart at 1, matching the entries of the
  // line-type lists: 11 reads ランダム線1, 16 reads 倍長線種1 and 19 reads 倍長線種4. Code 10 belongs to none
  // of them and goes on to the SXF tests.
  if (code >= 1 && code <= 9) return u"線種" + IntToStrS(code);
  if (code >= 11 && code <= 15) return u"ランダム線" + IntToStrS(code - 10);
  if (code >= 16 && code <= 19) return u"倍長線種" + IntToStrS(code - 15);
  if (const int32_t no = SxfLineTypeNo(code))
    return u"SXF 線種 No." + IntToStrS(no) + u"（" + std::u16string(SxfLineType(no).name) + u"）";
  if (IsSxfLineType(code)) return u"SXF 線種（コード " + IntToStrS(code) + u"）";
  return u"線種" + IntToStrS(code);
}

namespace {

// What the mapping does that the operator may not mean, one line each.
void AppendWarnings(const MappingCheck& c, std::vector<std::u16string>& lines) {
  // At most one line comes from this chain and one from the next, which keeps SelectionStatus
  // within its four lines. When both current values are SXF, a shared line without their names
  // replaces two.
  if (c.colourStaysSxf != 0 && c.lineTypeStaysSxf != 0) {
    lines.push_back(
        u"注意：現在線色・現在線種が SXF なので、「現在線色」「現在線種」の行の図形は SXF のまま残ります");
  } else if (c.colourStaysSxf != 0) {
    lines.push_back(u"注意：現在線色が「" + ColourCodeName(c.colourStaysSxf) +
                    u"」なので、「現在線色」の行の図形は SXF のまま残ります");
  } else if (c.lineTypeStaysSxf != 0) {
    lines.push_back(u"注意：現在線種が「" + LineTypeCodeName(c.lineTypeStaysSxf) +
                    u"」なので、「現在線種」の行の図形は SXF のまま残ります");
  }
  // The merging warning is dropped for a property whose current value stays SXF, since the chain
  // above has already warned about it. Colour and line type are decided separately, so a colour
  // line above and a line-type line here can both appear.
  const bool colours = c.coloursIntoOne > 0 && c.colourStaysSxf == 0;
  const bool lineTypes = c.lineTypesIntoOne > 0 && c.lineTypeStaysSxf == 0;
  const std::u16string colourPart =
      u"SXF 線色 " + IntToStrS(c.coloursIntoOne) + u" 種類がすべて「" + ColourCodeName(c.oneColour) + u"」";
  const std::u16string lineTypePart = u"SXF 線種 " + IntToStrS(c.lineTypesIntoOne) + u" 種類がすべて「" +
                                      LineTypeCodeName(c.oneLineType) + u"」";
  if (colours && lineTypes) {
    lines.push_back(u"注意：" + colourPart + u"に、" + lineTypePart + u"になります");
  } else if (colours) {
    lines.push_back(u"注意：" + colourPart + u"になります");
  } else if (lineTypes) {
    lines.push_back(u"注意：" + lineTypePart + u"になります");
  }
}

// "書き戻せない図形 3 個・ブロック 2 個", or one of the two; "" for none.
std::u16string Losses(int32_t lost, int32_t blocks) {
  if (lost > 0 && blocks > 0)
    return u"書き戻せない図形 " + Grouped(lost) + u" 個・ブロック " + Grouped(blocks) + u" 個";
  if (lost > 0) return u"書き戻せない図形 " + Grouped(lost) + u" 個";
  if (blocks > 0) return u"書き戻せないブロック " + Grouped(blocks) + u" 個";
  return u"";
}

std::u16string Joined(const std::vector<std::u16string>& lines) {
  std::u16string text;
  for (const std::u16string& line : lines) {
    if (!text.empty()) text += u'\n';
    text += line;
  }
  return text;
}

}  // namespace

std::u16string SelectionStatus(const SelectionFacts& f) {
  // Every state but Read returns here, so the counts and the mapping check are used only for a
  // selection that was read.
  switch (f.state) {
    case SelectionState::Absent: return u"選択ファイル JWC_TEMP.TXT がありません（変換しません）";
    case SelectionState::Unreadable: return u"選択ファイル JWC_TEMP.TXT を読めません（変換しません）";
    case SelectionState::CutAtNul: return u"選択ファイルが途中で切れているので変換しません";
    case SelectionState::Empty: return u"選択に図形がありません（変換するものはありません）";
    case SelectionState::Read: break;
  }
  const std::u16string losses = Losses(f.lost, f.blocks);
  // This comes before the warnings because a selection without SXF values is not rewritten, so
  // what the mapping would do does not matter. Losses are still named, but as entities that stay
  // in place.
  if (NothingToChange(f)) {
    if (losses.empty()) return u"この選択に SXF 線色・線種の図形はありません（OK でも書き換えません）";
    return u"この選択に SXF 線色・線種の図形はありません（OK でも書き換えないので、" + losses +
           u"もそのまま残ります）";
  }
  std::vector<std::u16string> lines;
  lines.push_back(u"SXF 線色の図形 " + Grouped(f.withColour) + u" 個・SXF 線種の図形 " +
                  Grouped(f.withLineType) + u" 個" + (losses.empty() ? u"" : u"（" + losses + u"）"));
  AppendWarnings(f.check, lines);
  if (!f.utf8Instead.empty()) {
    // A long text is cut: the line must stay on one line of the label.
    constexpr std::size_t kShown = 16;
    std::u16string text = f.utf8Instead.substr(0, kShown);
    if (f.utf8Instead.size() > kShown) text += u"…";
    lines.push_back(u"注意：「" + text + u"」には " + Utf8ToUtf16(AnsiCodePageName()) +
                    u" で書けない文字があるので、ファイルを UTF-8 で書き戻します");
  }
  return Joined(lines);
}

std::u16string ReadingStatus(int32_t entitiesRead) {
  return u"選択を読み込んでいます… 図形 " + Grouped(entitiesRead) + u" 個（Esc で中止）";
}

std::u16string NothingToConvert() {
  return u"この選択には SXF 線色・線種の図形がないので、書き換えませんでした。\n\n図面は元のままです。";
}

std::u16string PreviewInfo(int focusedRow, int32_t rowCount, int32_t rowTarget, int32_t entities,
                           int32_t unwritable, const MappingCheck& check) {
  std::vector<std::u16string> lines;
  std::u16string first;
  // Rows 1 to 17 are colours and 18 to 33 line types. Any other number, such as 0, means no row is
  // focused, and the line then gives the total instead.
  if (focusedRow >= 1 && focusedRow <= kListCount) {
    const bool colour = focusedRow <= kColourListCount;
    first = std::u16string(colour ? u"線色" : u"線種") + u"の行 ";
    // Zero stands for the row without a standard number, which is shown as "SXF USER".
    const int32_t no = RowSxfNo(focusedRow);
    first += no != 0 ? u"SXF No." + IntToStrS(no) : std::u16string(u"SXF USER");
    first += u"（" + std::u16string(RowName(focusedRow)) + u"）→ ";
    first += colour ? ColourCodeName(rowTarget) : LineTypeCodeName(rowTarget);
    first += rowCount > 0 ? u"：太線の " + Grouped(rowCount) + u" 個"
                          : std::u16string(u"：この選択にはありません");
  } else {
    first = u"OK 後の図面：図形 " + Grouped(entities) + u" 個";
  }
  if (unwritable > 0) first += u"（× 書き戻せない " + Grouped(unwritable) + u" 個）";
  if (focusedRow < 1 || focusedRow > kListCount) first += u"。選んだ行の図形は太く描きます";
  lines.push_back(std::move(first));
  if (check.colourStaysSxf != 0 || check.lineTypeStaysSxf != 0) {
    lines.push_back(u"SXF のまま残る図形は SXF の標準の色と線、線色1〜9・線種1〜9 は見本の色と線です");
  } else {
    lines.push_back(u"線色1〜9・線種1〜9 は見本の色と線です（CAD の設定とは違うことがあります）");
  }
  lines.push_back(u"ホイール：拡大・縮小　ドラッグ：移動　Home・ダブルクリック：全体　Esc：閉じる");
  return Joined(lines);
}

}  // namespace dialog_messages
