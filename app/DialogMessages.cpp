// The dialog's message texts; see DialogMessages.h.
#include "app/DialogMessages.h"

#include <vector>

#include "common/MyFunc.h"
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
  std::u16string text(what);
  text += u"\n\n";
  text += path;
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

std::u16string SelectionStatus(SelectionState state, int32_t withColour, int32_t withLineType,
                               std::size_t lost) {
  switch (state) {
    case SelectionState::Absent: return u"選択ファイル JWC_TEMP.TXT がありません（変換しません）";
    case SelectionState::Unreadable: return u"選択ファイル JWC_TEMP.TXT を読めません（変換しません）";
    case SelectionState::CutAtNul: return u"選択ファイルが途中で切れているので変換しません";
    case SelectionState::Empty: return u"選択に図形がありません（変換するものはありません）";
    case SelectionState::Read: break;
  }
  std::u16string text;
  if (withColour == 0 && withLineType == 0) {
    text = u"この選択に SXF 線色・線種の図形はありません";
  } else {
    text = u"SXF 線色の図形 ";
    text += IntToStrS(withColour);
    text += u" 個・SXF 線種の図形 ";
    text += IntToStrS(withLineType);
    text += u" 個";
  }
  if (lost > 0) {
    text += u"（書き戻せない図形 ";
    text += IntToStrS(static_cast<int32_t>(lost));
    text += u" 個）";
  }
  return text;
}

}  // namespace dialog_messages
