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

CommandLine& CommandLine::Layer(std::string_view name, int32_t& target) {
  own_.push_back({std::string(name), &target, Own::Form::Layer, 0, 15});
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
      std::u16string text;
      int32_t n = 0;
      switch (own->form) {
        case Own::Form::Flag: ok = flag(*std::get<bool*>(own->target)); break;
        case Own::Form::Text: ok = value(*std::get<std::u16string*>(own->target)); break;
        case Own::Form::Number:
          if (!value(text)) return false;
          if (!ScanInt(text, n) || n < own->low || n > own->high) {
            error = own->high == INT32_MAX ? Fill(Say("option {} needs a number from {} on",
                                                      "{} には {} 以上の数を指定してください"),
                                                  {name, Num(own->low)})
                                           : Fill(Say("option {} needs a number from {} to {}",
                                                      "{} には {} から {} までの数を指定してください"),
                                                  {name, Num(own->low), Num(own->high)});
            return false;
          }
          *std::get<int32_t*>(own->target) = n;
          ok = true;
          break;
        case Own::Form::Layer:
          if (!value(text)) return false;
          if (!ParseLayerNumber(text, n)) {
            error = Fill(Say("option {} needs a hexadecimal digit 0 to F",
                             "{} には 16 進数 1 桁（0〜F）を指定してください"),
                         {name});
            return false;
          }
          *std::get<int32_t*>(own->target) = n;
          ok = true;
          break;
        case Own::Form::Code:
          if (!value(text)) return false;
          if (!ScanInt(text, n) || n < 1 || n == kSolidOwnRgb) {
            error = Fill(Say("option {} needs a code from 1 on, not 10",
                             "{} には 10 以外の 1 以上の番号を指定してください"),
                         {name});
            return false;
          }
          *std::get<int32_t*>(own->target) = n;
          ok = true;
          break;
      }
    }
    if (!ok) return false;
  }
  if (!common.help && !common.version) {
    for (std::size_t k = 0; k < own_.size(); ++k) {
      if (own_[k].required && !given[k]) {
        error = Fill(Say("option {} is needed", "{} の指定が要ります"), {own_[k].name});
        return false;
      }
    }
  }
  return true;
}

std::string UsageError(std::string_view name, std::string_view error) {
  return Fill(Say("{}: {}\nTry '{} --help'.\n", "{}: {}\n使い方は '{} --help' で表示されます。\n"),
              {name, error, name});
}

}  // namespace cadtool
