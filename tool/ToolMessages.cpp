// The frame's messages; see ToolMessages.h.
#include "tool/ToolMessages.h"

#include "common/MyFunc.h"
#include "exchange/CadNames.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "tool/ToolText.h"

namespace cadtool {

namespace message {

// The result is a reason to be set into another message, not a full sentence about a path.
std::string NotARegularFile(PathKind kind) {
  if (MessageLanguage() == Language::English) {
    return std::string("it is ") + DescribePathKind(kind) + ", not a regular file";
  }
  // Stays in place for a kind the switch does not list, so a new PathKind still gives a readable
  // message. The view points at literals, so nothing has to be kept alive.
  std::string_view what = "種類の分からないもの";
  switch (kind) {
    case PathKind::Folder: what = "フォルダ"; break;
    case PathKind::Fifo: what = "FIFO"; break;
    case PathKind::Device: what = "デバイス"; break;
    case PathKind::Socket: what = "ソケット"; break;
    default: break;
  }
  return Fill("普通のファイルではありません（{}）", {what});
}

std::string CannotRead(std::u16string_view path, std::string_view why) {
  // Both languages share one argument list and the placeholders are filled in order, so a
  // translation must name the path and the reason in the same order.
  return Fill(Say("cannot read {}: {}", "{} を読めません: {}"), {Show(path), why});
}

std::string NoSelectionInFolder(std::u16string_view folder) {
  // The expected name comes from kSelectionFileName, so the message follows when the constant
  // changes.
  return Fill(Say("no selection in the folder {} (expected {} there)",
                  "フォルダ {} に選択ファイルがありません（{} がありません）"),
              {Show(folder), Utf16ToUtf8(kSelectionFileName)});
}

std::string NoSelectionAt(std::u16string_view input, std::string_view why) {
  // Unlike the folder message, this one cannot tell what the input was meant to be, so it names
  // both accepted forms and adds the reason.
  return Fill(Say("no selection at {} (expected a file, or a folder holding {}): {}",
                  "{} に選択ファイルがありません（選択ファイルか、{} のあるフォルダを指定してください）: {}"),
              {Show(input), Utf16ToUtf8(kSelectionFileName), why});
}

std::string TargetReadOnly(std::u16string_view target) {
  // Says that nothing was written, so it fits only before the target has been touched.
  return Fill(Say("cannot write {}: the file is read-only; nothing was written",
                  "{} に書き込めません: 読み取り専用のファイルです。何も書き込んでいません"),
              {Show(target)});
}

std::string TargetLinkWithoutFolder(std::u16string_view target, std::u16string_view leadsTo) {
  // Names both the link and the place it leads to, because the absent folder is that of the second
  // path.
  return Fill(Say("cannot write {}: it is a symbolic link to {}, whose folder does not exist",
                  "{} に書き込めません: {} へのシンボリックリンクですが、そのフォルダがありません"),
              {Show(target), Show(leadsTo)});
}

std::string CannotWrite(std::u16string_view target, std::string_view why) {
  // Makes no promise about what was written, unlike the read-only message.
  return Fill(Say("cannot write {}: {}", "{} に書き込めません: {}"), {Show(target), why});
}

std::string OutOfMemoryWhileReading(std::u16string_view file) {
  return Fill(Say("out of memory while reading {}", "{} を読む途中でメモリが足りなくなりました"),
              {Show(file)});
}

std::string CutAtNul(std::u16string_view file, bool converts) {
  // The converts flag changes only the Japanese verb; the English "refusing" fits both kinds of
  // tool.
  return Fill(Say("refusing {}: it holds a NUL character, which would cut the selection short there",
                  converts ? "{} は変換しません: NUL 文字があり、選択がそこで切れてしまいます"
                           : "{} は処理しません: NUL 文字があり、選択がそこで切れてしまいます"),
              {Show(file)});
}

std::string NotASelection(std::u16string_view file, std::u16string_view firstLine, bool mentionForce,
                          bool converts) {
  // The last placeholder takes the hint about --force or nothing. The hint brings its own
  // separator, so the sentence ends properly without it. Here converts also changes the English
  // text.
  return Fill(
      Say("refusing {}: not a selection file written by the host CAD (first line is {}){}",
          converts ? "{} は変換しません: ホスト CAD の書いた選択ファイルではありません（1 行目が {}）{}"
                   : "{} は処理しません: ホスト CAD の書いた選択ファイルではありません（1 行目が {}）{}"),
      {Show(file), Show(firstLine),
       !mentionForce ? ""
       : converts    ? Say("; --force converts it anyway", "。--force を指定すると変換します")
                     : Say("; --force takes it anyway", "。--force を指定すると処理します")});
}

std::string LossesRefused(std::u16string_view file, std::span<const TCadDropped> lost, bool offerDrop,
                          bool converts) {
  // The count picks the English form only: 1 gives "1 entity", 3 gives "3 entities". The list of
  // losses is set directly before "nothing was written", so it has to bring its own line end.
  return Fill(
      Say(lost.size() == 1 ? "refusing {}: {} entity cannot be written back, and the host CAD would erase "
                             "them from the drawing:\n{}nothing was written{}"
                           : "refusing {}: {} entities cannot be written back, and the host CAD would erase "
                             "them from the drawing:\n{}nothing was written{}",
          converts
              ? "{} は変換しません: 書き戻せない図形が {} 個あり、ホスト CAD で図面から消えてしまいます:\n"
                "{}何も書き込んでいません{}"
              : "{} は処理しません: 書き戻せない図形が {} 個あり、ホスト CAD で図面から消えてしまいます:\n"
                "{}何も書き込んでいません{}"),
      {Show(file), NumText(static_cast<int32_t>(lost.size())), DescribeLosses(lost, MessageLanguage()),
       offerDrop ? Say("; --drop-unwritable writes the selection without them",
                       "。--drop-unwritable を指定すると、それらを除いて書き込みます")
                 : ""});
}

std::string EmptyOutputRefused(std::u16string_view file) {
  // For a selection that had entities but would be written back without them. A selection that was
  // empty from the start gets NothingToWrite().
  return Fill(Say("refusing {}: the output holds no entity, and the host CAD would erase the whole "
                  "selection from the drawing; nothing was written",
                  "{} は処理しません: 出力に図形が一つもなく、ホスト CAD で選択した図形がすべて"
                  "図面から消えてしまいます。何も書き込んでいません"),
              {Show(file)});
}

std::string StandardOutputFailed(std::string_view what, std::string_view reason) {
  // An empty name gets its own sentence; the general one would leave a gap between "write" and
  // "to".
  if (what.empty())
    return Fill(Say("cannot write to standard output: {}", "標準出力に書き込めません: {}"), {reason});
  return Fill(Say("cannot write {} to standard output: {}", "{}を標準出力に書き込めません: {}"),
              {what, reason});
}

std::string WriteError() { return std::string(Say("write error", "書き込みの失敗")); }

std::string UnknownReason() { return std::string(Say("unknown reason", "原因不明")); }

// A phrase to pass as the name in StandardOutputFailed(), giving "cannot write the summary to
// standard output". It stands inside a sentence, hence the small letter and no full stop.
std::string_view TheSummary() { return Say("the summary", "結果"); }

std::string SelectionLine(std::u16string_view file) {
  // A line of normal output: it ends with a line break, and the path goes in as plain UTF-8 and
  // not through Show() as in the refusals.
  return Fill(Say("selection: {}\n", "選択: {}\n"), {Utf16ToUtf8(file)});
}

std::string WrittenToLine(std::u16string_view target) {
  return Fill(Say("written to: {}\n", "書き込み先: {}\n"), {Utf16ToUtf8(target)});
}

std::string NothingToWrite(bool converts) {
  // No refusal but a normal ending, so the text ends with a line break like the other output
  // lines.
  if (converts) {
    return std::string(Say("nothing to convert: the selection holds no entity; nothing written\n",
                           "変換するものはありません: 選択に図形がありません。何も書き込んでいません\n"));
  }
  return std::string(Say("the selection holds no entity; nothing written\n",
                         "選択に図形がありません。何も書き込んでいません\n"));
}

}  // namespace message

// ---- the messages ToolSupport.h gives tools

std::string ChangedMessage(std::u16string_view file, unsigned change) {
  // Several bits can be set at once, and the first match is named, from the strongest change to
  // the weakest. A file both replaced and resized is reported as replaced.
  std::string_view what;
  if (change & kFileGone) {
    what = Say("it is gone", "なくなりました");
  } else if (change & kFileReplaced) {
    what = Say("another file was put in its place", "別のファイルに置き換えられました");
  } else if (change & (kFileResized | kFileShortRead)) {
    what = Say("its size changed", "大きさが変わりました");
  } else {
    // Takes whatever is left, even 0, so the function is only for a change that was really found.
    what = Say("its contents were written anew", "中身が書き換えられました");
  }
  return Fill(
      Say("refusing {}: another program changed it while it was read ({}); nothing was written",
          "{} は変換しません: 読んでいる間に他のプログラムが変更しました（{}）。何も書き込んでいません"),
      {Show(file), what});
}

std::string SaveFailureMessage(std::u16string_view target, bool inPlace) {
  // Reads LastSaveError() at the time of the call, so it must be called before another save can
  // change that. With inPlace the target is the selection itself, and the message adds that it is
  // unchanged.
  return Fill(
      Say("cannot write {}: {}; nothing was written{}", "{} に書き込めません: {}。何も書き込んでいません{}"),
      {Show(target), Reason(LastSaveError()),
       inPlace ? Say(", the selection is as it was", "（選択は元のままです）") : ""});
}

std::string InterruptedMessage(std::u16string_view target) {
  // An empty target means there is no file to name, so the part about its state is left out.
  if (target.empty())
    return std::string(Say("interrupted; nothing was written", "中断しました。何も書き込んでいません"));
  return Fill(Say("interrupted; nothing was written, {} is as it was",
                  "中断しました。何も書き込んでいません（{} は元のままです）"),
              {Show(target)});
}

std::string OutOfMemoryMessage(bool written, std::u16string_view target, bool converts) {
  // Before the write the other two arguments do not matter. After it the message must say so,
  // because the selection on disk has already changed.
  if (!written)
    return std::string(
        Say("out of memory; nothing was written", "メモリが足りません。何も書き込んでいません"));
  if (!converts)
    return Fill(Say("out of memory after the selection was written to {}",
                    "選択を {} に書き込んだ後でメモリが足りなくなりました"),
                {Show(target)});
  return Fill(Say("out of memory after the converted selection was written to {}",
                  "変換した選択を {} に書き込んだ後でメモリが足りなくなりました"),
              {Show(target)});
}

std::string SummaryNotWrittenMessage(std::u16string_view target, std::string_view reason) {
  // The save has succeeded by now and only the report failed. Saying so keeps the user from taking
  // the run for one that wrote nothing.
  return Fill(
      Say("the selection was written to {}, but its summary could not be written to standard output: {}",
          "選択は {} に書き込みましたが、結果を標準出力に書き込めませんでした: {}"),
      {Show(target), reason});
}

}  // namespace cadtool
