// The one command-line grammar of the tools; see ToolOptions.h.
#include "tool/ToolOptions.h"

#include <climits>

#include "common/MyFunc.h"
#include "exchange/CodeTables.h"
#include "platform/CodePage.h"
#include "tool/ToolText.h"

namespace cadtool {

namespace {

std::string Narrow(std::u16string_view s) { return Utf16ToUtf8(s); }

// The frame's options: a flag sets a bool of CommonOptions, the others take
// a value into a string of it. offeredBy: the FrameOption a tool must have
// asked for (0: every tool has it).
struct FrameRow {
  // Both spellings keep their dashes, as TakeOption compares them with the whole name given. An
  // empty shortName means the option has no short form, and it matches nothing, since a given name
  // holds at least its dashes.
  std::string_view shortName, longName;
  unsigned offeredBy;
  // Exactly one of flag and value is set in a row. TakeOption tests flag and otherwise goes
  // through value without a test, so a row with both null would break it.
  bool CommonOptions::*flag;
  std::u16string CommonOptions::*value;
};
// clang-format off
constexpr FrameRow kFrameRows[] = {
    {"-o", "--output",          kOutputOption,         nullptr,                        &CommonOptions::output},
    {"",   "--force",           kForceOption,          &CommonOptions::force,          nullptr},
    {"",   "--drop-unwritable", kDropUnwritableOption, &CommonOptions::dropUnwritable, nullptr},
    {"-h", "--help",            0,                     &CommonOptions::help,           nullptr},
    {"",   "--version",         0,                     &CommonOptions::version,        nullptr},
};
// clang-format on

// An option as given: its name, and the value given with it ("--name=VALUE").
struct GivenOption {
  std::string name;
  // A view into the argument, so the argument list must outlive this object.
  std::u16string_view attached;
  // Tells "--name=" (a value was given, and it is empty) from "--name" (the value may follow as
  // the next argument).
  bool hasAttached = false;

  explicit GivenOption(std::u16string_view arg) {
    std::u16string_view name16 = arg;
    // Only names with two dashes are split, and at the first '=': "--output=a=b" gives the name
    // "--output" and the value "a=b". "-o=x" stays whole and so does not match "-o".
    if (arg.starts_with(u"--")) {
      if (const std::size_t eq = arg.find(u'='); eq != std::u16string_view::npos) {
        name16 = arg.substr(0, eq);
        attached = arg.substr(eq + 1);
        hasAttached = true;
      }
    }
    name = Narrow(name16);
  }
};

// An option without a value.
bool TakeFlag(const GivenOption& option, bool& target, std::string& error) {
  // Even "--force=" with nothing after the sign is refused, and target keeps its value.
  if (option.hasAttached) {
    error = Fill(Say("option {} takes no value", "{} には値を付けません"), {option.name});
    return false;
  }
  target = true;
  return true;
}

// An option with a value: the one given with it, or the argument after it
// (args[i] is the option; i moves on to its value); not empty.
bool TakeValue(const GivenOption& option, const std::vector<std::u16string>& args, std::size_t& i,
               std::u16string& target, std::string& error) {
  if (option.hasAttached) {
    target = std::u16string(option.attached);
  } else if (i + 1 < args.size()) {
    // The next argument is the value whatever it looks like, which lets "-3" be a number;
    // "--output --force" likewise names a file "--force". Moving i here keeps Parse from reading
    // the value again as an option or INPUT.
    target = args[++i];
  } else {
    error = Fill(Say("option {} needs a value", "{} には値が要ります"), {option.name});
    return false;
  }
  // An empty output would mean "in place" to the frame, so "--output=" must not pass as a value.
  // The target has already been overwritten when this fails.
  if (target.empty()) {
    error = Fill(Say("option {} needs a non-empty value", "{} には空でない値が要ります"), {option.name});
    return false;
  }
  return true;
}

// INPUT: once.
bool TakeInput(std::u16string_view arg, bool& inputSeen, CommonOptions& common, std::string& error) {
  // The flag is needed because common.input starts as ".", so its content cannot tell whether an
  // INPUT was given.
  if (inputSeen) {
    error = Fill(Say("more than one INPUT given: '{}'", "入力が二つ以上あります: '{}'"), {Narrow(arg)});
    return false;
  }
  common.input = std::u16string(arg);
  inputSeen = true;
  return true;
}

}  // namespace

// Only the target's address is kept, so the variable must live as long as Parse may be called. The
// pointer type stored must fit the Form, because Take and TakeOption pick the variant's member by
// Form and std::get throws on a mismatch.
CommandLine& CommandLine::Flag(std::string_view name, bool& target) {
  own_.push_back({std::string(name), &target, Own::Form::Flag});
  return *this;
}

CommandLine& CommandLine::Text(std::string_view name, std::u16string& target) {
  own_.push_back({std::string(name), &target, Own::Form::Text});
  return *this;
}

CommandLine& CommandLine::Number(std::string_view name, int32_t& target, int32_t low, int32_t high) {
  own_.push_back({std::string(name), &target, Own::Form::Number, low, high});
  return *this;
}

CommandLine& CommandLine::Real(std::string_view name, double& target) {
  own_.push_back({std::string(name), &target, Own::Form::Real});
  return *this;
}

// The bounds of a real number have fields of their own, and bounded is what makes Take look at
// them; without it the range would be ignored and the message would name no limits.
CommandLine& CommandLine::Real(std::string_view name, double& target, double low, double high) {
  Own own{std::string(name), &target, Own::Form::Real};
  own.realLow = low;
  own.realHigh = high;
  own.bounded = true;
  own_.push_back(std::move(own));
  return *this;
}

CommandLine& CommandLine::Layer(std::string_view name, int32_t& target) {
  own_.push_back({std::string(name), &target, Own::Form::Layer, 0, 15});
  return *this;
}

// The one option with two targets: the group goes through the variant, the layer through the extra
// pointer.
CommandLine& CommandLine::GroupLayer(std::string_view name, int32_t& group, int32_t& layer) {
  Own own{std::string(name), &group, Own::Form::GroupLayer};
  own.layer = &layer;
  own_.push_back(std::move(own));
  return *this;
}

CommandLine& CommandLine::Colour(std::string_view name, int32_t& target) {
  own_.push_back({std::string(name), &target, Own::Form::Code});
  return *this;
}

CommandLine& CommandLine::LineType(std::string_view name, int32_t& target) {
  own_.push_back({std::string(name), &target, Own::Form::Code});
  return *this;
}

// Acts on the last entry of own_, so it must directly follow the declaration it belongs to in the
// chain; before any declaration it does nothing.
CommandLine& CommandLine::Required() {
  if (!own_.empty()) own_.back().required = true;
  return *this;
}

CommandLine& CommandLine::Check(std::function<std::string()> check) {
  checks_.push_back(std::move(check));
  return *this;
}

// Converts text into a local first and writes the target only when it is accepted, so a refused
// value leaves the target as it was.
bool CommandLine::Take(const Own& own, std::u16string_view text, std::string& error) const {
  const std::string& name = own.name;
  int32_t n = 0;
  switch (own.form) {
    case Own::Form::Flag:
    case Own::Form::Text: break;  // taken by Parse
    case Own::Form::Number:
      // The scan comes first, so n is compared only after it was read. With low 1 and high 9, "9"
      // is taken and "12" gives the message "from 1 to 9".
      if (!ScanInt(text, n) || n < own.low || n > own.high) {
        // An upper limit of INT32_MAX stands for no limit, so the message names only the lower
        // one.
        error =
            own.high == INT32_MAX
                ? Fill(Say("option {} needs a number from {} on", "{} には {} 以上の数を指定してください"),
                       {name, NumText(own.low)})
                : Fill(Say("option {} needs a number from {} to {}",
                           "{} には {} から {} までの数を指定してください"),
                       {name, NumText(own.low), NumText(own.high)});
        return false;
      }
      *std::get<int32_t*>(own.target) = n;
      return true;
    case Own::Form::Real: {
      double x = 0;
      if (!ScanFloat(text, x) || (own.bounded && (x < own.realLow || x > own.realHigh))) {
        error = own.bounded ? Fill(Say("option {} needs a number from {} to {}",
                                       "{} には {} から {} までの数を指定してください"),
                                   {name, NumText(own.realLow), NumText(own.realHigh)})
                            : Fill(Say("option {} needs a number, such as 12.5 or -3",
                                       "{} には数（12.5 や -3 など）を指定してください"),
                                   {name});
        return false;
      }
      *std::get<double*>(own.target) = x;
      return true;
    }
    case Own::Form::Layer:
      if (!ParseLayerNumber(text, n)) {
        error = Fill(Say("option {} needs a hexadecimal digit 0 to F",
                         "{} には 16 進数 1 桁（0〜F）を指定してください"),
                     {name});
        return false;
      }
      *std::get<int32_t*>(own.target) = n;
      return true;
    case Own::Form::GroupLayer: {
      int32_t group = 0, layer = 0;
      // Both digits are read before either target is written, so "1G" changes neither. "1F" gives
      // group 1 and layer 15; the size test comes first because substr(1) needs a second character
      // to read.
      if (text.size() != 2 || !ParseLayerNumber(text.substr(0, 1), group) ||
          !ParseLayerNumber(text.substr(1, 1), layer)) {
        error = Fill(Say("option {} needs two hexadecimal digits, the layer group and the layer (such as 1F)",
                         "{} には 16 進数 2 桁（レイヤグループとレイヤ、1F など）を指定してください"),
                     {name});
        return false;
      }
      *std::get<int32_t*>(own.target) = group;
      *own.layer = layer;
      return true;
    }
    case Own::Form::Code:
      // Colour and LineType share this rule: "5" passes, while "0" and "10" are refused.
      if (!ScanInt(text, n) || n < 1 || n == kSolidOwnRgb) {
        error = Fill(Say("option {} needs a code from 1 on, not 10",
                         "{} には 10 以外の 1 以上の番号を指定してください"),
                     {name});
        return false;
      }
      *std::get<int32_t*>(own.target) = n;
      return true;
  }
  return false;
}

// Resets common but not the tool's own targets: those keep their defaults unless their option is
// given, and keep what earlier options set when a later argument fails.
bool CommandLine::Parse(const std::vector<std::u16string>& args, CommonOptions& common,
                        std::string& error) const {
  common = CommonOptions{};
  common.offered = frame_;
  // Runs parallel to own_: given[k] belongs to own_[k].
  std::vector<bool> given(own_.size(), false);
  bool inputSeen = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::u16string_view arg = args[i];
    // A lone "-" and an empty argument are too short for an option and count as INPUT. Testing
    // optionsEnded first makes everything after "--" an INPUT, even a second "--".
    if (optionsEnded || arg.size() < 2 || arg[0] != u'-') {
      if (!TakeInput(arg, inputSeen, common, error)) return false;
    } else if (arg == u"--") {
      optionsEnded = true;
    } else if (!TakeOption(args, i, common, given, error)) {
      return false;
    }
  }
  // The loop has gone through the whole line by now, so "--help" does not excuse an unknown option
  // beside it; it only spares the required options and the checks.
  if (common.help || common.version) return true;
  for (std::size_t k = 0; k < own_.size(); ++k) {
    if (own_[k].required && !given[k]) {
      error = Fill(Say("option {} is needed", "{} の指定が要ります"), {own_[k].name});
      return false;
    }
  }
  // Checks come after the test for required options, so they may rely on those being given. The
  // first message ends the parse.
  for (const std::function<std::string()>& check : checks_) {
    error = check();
    if (!error.empty()) return false;
  }
  return true;
}

bool CommandLine::TakeOption(const std::vector<std::u16string>& args, std::size_t& i, CommonOptions& common,
                             std::vector<bool>& given, std::string& error) const {
  const std::u16string_view arg = args[i];
  const GivenOption option(arg);
  for (const FrameRow& row : kFrameRows) {
    // A row is skipped when its bit is missing from frame_: a tool with only kOutputOption (1)
    // gives 2 & ~1 = 2 for --force, so the name goes on to the tool's own options or ends as
    // unknown. With offeredBy 0 the mask is always 0. As the frame's rows are searched first, an
    // offered one hides a tool's option of the same name.
    if ((row.offeredBy & ~frame_) != 0 || (option.name != row.shortName && option.name != row.longName)) {
      continue;
    }
    return row.flag != nullptr ? TakeFlag(option, common.*row.flag, error)
                               : TakeValue(option, args, i, common.*row.value, error);
  }
  // A name declared twice marks both given; the last declared takes the value.
  const Own* own = nullptr;
  for (std::size_t k = 0; k < own_.size(); ++k) {
    if (own_[k].name == option.name) {
      own = &own_[k];
      given[k] = true;
    }
  }
  if (own == nullptr) {
    // Quotes the argument as typed, with any "=VALUE", not just the name.
    error = Fill(Say("unknown option '{}'", "知らない指定です: '{}'"), {Narrow(arg)});
    return false;
  }
  switch (own->form) {
    case Own::Form::Flag: return TakeFlag(option, *std::get<bool*>(own->target), error);
    case Own::Form::Text: return TakeValue(option, args, i, *std::get<std::u16string*>(own->target), error);
    default: {
      std::u16string text;
      // Take runs only once a value was found; otherwise the message of TakeValue stands.
      return TakeValue(option, args, i, text, error) && Take(*own, text, error);
    }
  }
}

std::string UsageError(std::string_view name, std::string_view error) {
  // The name fills the first and the last place: for a tool "t" the text is "t: ERROR", then "Try
  // 't --help'.".
  return Fill(Say("{}: {}\nTry '{} --help'.\n", "{}: {}\n使い方は '{} --help' で表示されます。\n"),
              {name, error, name});
}

}  // namespace cadtool
