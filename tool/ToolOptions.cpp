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

std::string Num(int32_t v) {
  char digits[kNumberTextMax];
  return std::string(digits, FormatInt(v, digits));
}

std::string Num(double v) {
  char digits[kNumberTextMax];
  return std::string(digits, FormatFloat(v, digits));
}

}  // namespace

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

CommandLine& CommandLine::Required() {
  if (!own_.empty()) own_.back().required = true;
  return *this;
}

CommandLine& CommandLine::Check(std::function<std::string()> check) {
  checks_.push_back(std::move(check));
  return *this;
}

bool CommandLine::Take(const Own& own, std::u16string_view text, std::string& error) const {
  const std::string& name = own.name;
  int32_t n = 0;
  switch (own.form) {
    case Own::Form::Flag:
    case Own::Form::Text: break;  // taken by Parse
    case Own::Form::Number:
      if (!ScanInt(text, n) || n < own.low || n > own.high) {
        error =
            own.high == INT32_MAX
                ? Fill(Say("option {} needs a number from {} on", "{} には {} 以上の数を指定してください"),
                       {name, Num(own.low)})
                : Fill(Say("option {} needs a number from {} to {}",
                           "{} には {} から {} までの数を指定してください"),
                       {name, Num(own.low), Num(own.high)});
        return false;
      }
      *std::get<int32_t*>(own.target) = n;
      return true;
    case Own::Form::Real: {
      double x = 0;
      if (!ScanFloat(text, x) || (own.bounded && (x < own.realLow || x > own.realHigh))) {
        error = own.bounded ? Fill(Say("option {} needs a number from {} to {}",
                                       "{} には {} から {} までの数を指定してください"),
                                   {name, Num(own.realLow), Num(own.realHigh)})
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

bool CommandLine::Parse(const std::vector<std::u16string>& args, CommonOptions& common,
                        std::string& error) const {
  common = CommonOptions{};
  common.offered = frame_;
  std::vector<bool> given(own_.size(), false);
  bool inputSeen = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::u16string_view arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != u'-') {
      if (inputSeen) {
        error = Fill(Say("more than one INPUT given: '{}'", "入力が二つ以上あります: '{}'"), {Narrow(arg)});
        return false;
      }
      common.input = std::u16string(arg);
      inputSeen = true;
      continue;
    }
    if (arg == u"--") {
      optionsEnded = true;
      continue;
    }
    std::u16string_view name16 = arg;
    std::u16string_view inlineValue;
    bool hasInline = false;
    if (arg.starts_with(u"--")) {
      if (const std::size_t eq = arg.find(u'='); eq != std::u16string_view::npos) {
        name16 = arg.substr(0, eq);
        inlineValue = arg.substr(eq + 1);
        hasInline = true;
      }
    }
    const std::string name = Narrow(name16);
    const auto flag = [&](bool& target) {
      if (hasInline) {
        error = Fill(Say("option {} takes no value", "{} には値を付けません"), {name});
        return false;
      }
      target = true;
      return true;
    };
    const auto value = [&](std::u16string& target) {
      if (hasInline) {
        target = std::u16string(inlineValue);
      } else if (i + 1 < args.size()) {
        target = args[++i];
      } else {
        error = Fill(Say("option {} needs a value", "{} には値が要ります"), {name});
        return false;
      }
      if (target.empty()) {
        error = Fill(Say("option {} needs a non-empty value", "{} には空でない値が要ります"), {name});
        return false;
      }
      return true;
    };

    bool ok = false;
    if ((frame_ & kOutputOption) && (name == "-o" || name == "--output")) {
      ok = value(common.output);
    } else if ((frame_ & kForceOption) && name == "--force") {
      ok = flag(common.force);
    } else if ((frame_ & kDropUnwritableOption) && name == "--drop-unwritable") {
      ok = flag(common.dropUnwritable);
    } else if (name == "-h" || name == "--help") {
      ok = flag(common.help);
    } else if (name == "--version") {
      ok = flag(common.version);
    } else {
      const Own* own = nullptr;
      for (std::size_t k = 0; k < own_.size(); ++k) {
        if (own_[k].name == name) {
          own = &own_[k];
          given[k] = true;
        }
      }
      if (own == nullptr) {
        error = Fill(Say("unknown option '{}'", "知らない指定です: '{}'"), {Narrow(arg)});
        return false;
      }
      if (own->form == Own::Form::Flag) {
        ok = flag(*std::get<bool*>(own->target));
      } else if (own->form == Own::Form::Text) {
        ok = value(*std::get<std::u16string*>(own->target));
      } else {
        std::u16string text;
        ok = value(text) && Take(*own, text, error);
      }
    }
    if (!ok) return false;
  }
  if (common.help || common.version) return true;
  for (std::size_t k = 0; k < own_.size(); ++k) {
    if (own_[k].required && !given[k]) {
      error = Fill(Say("option {} is needed", "{} の指定が要ります"), {own_[k].name});
      return false;
    }
  }
  for (const std::function<std::string()>& check : checks_) {
    error = check();
    if (!error.empty()) return false;
  }
  return true;
}

std::string UsageError(std::string_view name, std::string_view error) {
  return Fill(Say("{}: {}\nTry '{} --help'.\n", "{}: {}\n使い方は '{} --help' で表示されます。\n"),
              {name, error, name});
}

}  // namespace cadtool
