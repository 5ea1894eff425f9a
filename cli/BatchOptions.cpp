// The batch program's command line: its own options in the grammar of every
// tool (tool/ToolOptions.h), which also gives INPUT, -o, --force,
// --drop-unwritable, --help and --version.
#include "cli/BatchOptions.h"

#include "tool/ToolOptions.h"
#include "tool/ToolText.h"

namespace {

// Turns the batch program's arguments into a BatchOptions and refuses combinations that contradict
// each other. ParseBatchOptions drives the work: it resets the options, declares the program's own
// switches on a command line, lets that parse the arguments, then has TakeFrameOptions copy the
// common values over and check the combinations. An empty error string means success throughout.
// The usage texts are kept in two languages and have to change together with the switches and exit
// codes they describe.
const char* const kUsageEnglish =
    "usage: r318-batch [--settings FILE] [--reset] [-o OUTPUT] [--report] [--dump] [--force]\n"
    "                  [--drop-unwritable] [INPUT]\n"
    "       r318-batch --preview FILE.svg [--settings FILE] [--reset] [--force] [INPUT]\n"
    "\n"
    "Converts a host selection as the dialog's OK does: every SXF line colour and\n"
    "SXF line type becomes the normal one chosen for it.\n"
    "\n"
    "  INPUT            a folder holding JWC_TEMP.TXT, or the selection file itself\n"
    "                   (default: the current folder)\n"
    "  --settings FILE  take the list positions from a settings file of the dialog\n"
    "                   (r318.dat); default: the first-run positions (host's current\n"
    "                   colour and line type for every SXF value)\n"
    "  --reset          take the positions of the dialog's reset button\n"
    "  -o, --output OUTPUT\n"
    "                   write the converted selection there instead of in place\n"
    "  --report         print the summary only; write nothing\n"
    "  --dump           print the store (settings, current values, every entity);\n"
    "                   write nothing\n"
    "  --preview FILE.svg\n"
    "                   draw the selection as the conversion would write it into an\n"
    "                   SVG picture (the colours and line types after the mapping;\n"
    "                   entities that cannot be written back marked in orange) and\n"
    "                   write nothing else: the selection stays as it is\n"
    "  --force          convert a file whose first line is not \"hq\" or \"hd\"\n"
    "                   (one the host CAD did not write)\n"
    "  --drop-unwritable\n"
    "                   write a selection although some of its entities cannot be\n"
    "                   written back (the host CAD then erases them from the\n"
    "                   drawing); without it such a selection is refused\n"
    "  -h, --help       print this text\n"
    "  --version        print the version and the licence\n"
    "\n"
    "Only a regular file is read or replaced; the file in place is replaced in one\n"
    "step by a complete output, or left as it was. A selection that holds no\n"
    "entity is left as it is (nothing to convert).\n"
    "\n"
    "Exit codes: 0 done (or nothing to convert), 1 a file could not be read or\n"
    "written, memory ran out, or the selection holds entities that cannot be\n"
    "written back (refused), 2 a usage error, 130 / 143 stopped by SIGINT /\n"
    "SIGTERM (nothing written).\n";

// The descriptions start after 20 display columns, with a Japanese character counted as two: an
// indent of 2, 4 for the two characters of the first entry and 14 spaces. Keep to that count when
// editing, since the number of characters differs from line to line.
const char* const kUsageJapanese =
    "使い方: r318-batch [--settings ファイル] [--reset] [-o 出力] [--report] [--dump] [--force]\n"
    "                   [--drop-unwritable] [入力]\n"
    "        r318-batch --preview 図.svg [--settings ファイル] [--reset] [--force] [入力]\n"
    "\n"
    "ホスト CAD の選択を、画面のＯＫと同じように変換します。SXF 線色・SXF 線種は\n"
    "それぞれ選んだ通常の線色・線種になります。\n"
    "\n"
    "  入力              JWC_TEMP.TXT のあるフォルダ、または選択ファイルそのもの\n"
    "                    （省略すると今のフォルダ）\n"
    "  --settings ファイル\n"
    "                    画面の設定ファイル（r318.dat）の対応で変換します。省略すると\n"
    "                    初めて使ったときの状態（すべて現在線色・現在線種）で変換します\n"
    "  --reset           設定初期化ボタンの対応で変換します\n"
    "  -o, --output 出力 変換結果を入力の代わりにそこへ書きます\n"
    "  --report          結果を表示するだけで、何も書きません\n"
    "  --dump            読み込んだ内容（設定、現在の値、すべての図形）を表示するだけで、\n"
    "                    何も書きません\n"
    "  --preview 図.svg  変換したときに書き込まれる姿（対応後の線色・線種。書き戻せない\n"
    "                    図形はオレンジの印付き）を SVG の図に描きます。ほかには何も書かず、\n"
    "                    選択はそのままです\n"
    "  --force           1 行目が「hq」「hd」でないファイル（ホスト CAD が書いたものでは\n"
    "                    ないファイル）も変換します\n"
    "  --drop-unwritable 書き戻せない図形を含む選択も、それらを除いて書き込みます\n"
    "                    （それらはホスト CAD で図面から消えます）。指定しないと、そのような\n"
    "                    選択は変換しません\n"
    "  -h, --help        この説明を表示します\n"
    "  --version         版とライセンスを表示します\n"
    "\n"
    "読み書きするのは普通のファイルだけです。入力は、変換結果が完全にできてから一度に\n"
    "置き換えるか、元のままにします。図形が一つもない選択は、変換するものがないので\n"
    "そのままにします。\n"
    "\n"
    "終了コード: 0 正常（または変換するものがない）、1 ファイルを読めない・書けない、\n"
    "メモリ不足、または書き戻せない図形があるので断った、2 指定の誤り、130 / 143\n"
    "SIGINT / SIGTERM で止めた（何も書いていません）。\n";

}  // namespace

std::string_view BatchUsage() { return cadtool::Say(kUsageEnglish, kUsageJapanese); }

// Ties each switch to a field of the caller's options, so the options object has to outlive the
// parsing. It must run before Parse, which is handed no BatchOptions of its own.
void DeclareBatchOptions(cadtool::CommandLine& line, BatchOptions& options) {
  line.Text("--settings", options.settingsPath)
      .Flag("--reset", options.reset)
      .Flag("--report", options.report)
      .Flag("--dump", options.dump)
      .Text("--preview", options.previewPath);
}

// Copies the common values and then checks combinations, returning the message for the first
// conflict or an empty string. The fields are already filled when a message comes back, so a
// caller has to look at the result before using them.
std::string TakeFrameOptions(const cadtool::CommonOptions& common, BatchOptions& options) {
  options.input = common.input;
  options.outputPath = common.output;
  options.force = common.force;
  options.dropUnwritable = common.dropUnwritable;
  options.help = common.help;
  options.version = common.version;
  // As the frame's own checks, none for --help or --version.
  if (options.help || options.version) return {};
  // An empty path stands for a preview that was not asked for. --settings, --reset and --force may
  // go with a preview; the switches tested below may not.
  if (!options.previewPath.empty()) {
    // Only the first match is named, in this order: "--preview a.svg -o b --dump" complains about
    // -o and leaves --dump unmentioned. A null pointer means no conflict.
    const char* other = !options.outputPath.empty() ? "-o"
                        : options.report            ? "--report"
                        : options.dump              ? "--dump"
                        : options.dropUnwritable    ? "--drop-unwritable"
                                                    : nullptr;
    if (other != nullptr) {
      // The switch name is the same in both languages, so it is filled in after the text has been
      // chosen.
      return cadtool::Fill(
          cadtool::Say("--preview and {} cannot be used together", "--preview と {} は一緒に使えません"),
          {other});
    }
  }
  // Both switches say where the list positions come from, so only one can apply. This check also
  // covers a preview, which gets here once its own test has passed.
  if (options.reset && !options.settingsPath.empty()) {
    return std::string(cadtool::Say("--reset and --settings cannot be used together",
                                    "--reset と --settings は一緒に使えません"));
  }
  return {};
}

// Returns false with a message in error when the arguments do not parse or do not fit together. A
// request for help or the version returns true, with its flag set for the caller to act on.
bool ParseBatchOptions(const std::vector<std::u16string>& args, BatchOptions& options, std::string& error) {
  // Clears whatever an earlier call left, so a switch that is absent now has its default. This has
  // to come before parsing, or it would wipe the parsed values.
  options = BatchOptions{};
  cadtool::CommandLine line;
  DeclareBatchOptions(line, options);
  cadtool::CommonOptions common;
  // On failure the common values are not copied, so input, output and the help flag keep their
  // defaults.
  if (!line.Parse(args, common, error)) return false;
  // The assignment also replaces any text the caller left in error, so the test below sees only
  // this call's result.
  error = TakeFrameOptions(common, options);
  return error.empty();
}
