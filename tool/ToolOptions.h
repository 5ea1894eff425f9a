// The command line of a tool: one grammar for every tool of the library.
//
//   NAME [OPTIONS] [INPUT]
//
// Options stand before or after INPUT; "--opt=VALUE" equals "--opt VALUE";
// "--" ends the options, so that an INPUT may begin with "-". Besides the
// options a tool declares, each takes the frame's: -o/--output OUTPUT,
// --force and --drop-unwritable (those it asks for), -h/--help and
// --version. The messages about a command line name only options the tool
// has; they are one line, without the tool's name (UsageError adds it).
// Checks the tool declares run once the whole line is parsed, so that they
// may weigh options against each other; their messages are usage errors too.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cadtool {

// The frame's options a tool may take, besides -h/--help and --version.
enum FrameOption : unsigned {
  kOutputOption = 1u << 0,          // -o, --output OUTPUT: write there instead of in place
  kForceOption = 1u << 1,           // --force: take a file whose first line is not "hq" or "hd"
  kDropUnwritableOption = 1u << 2,  // --drop-unwritable: write without what cannot be written back
  kAllFrameOptions = kOutputOption | kForceOption | kDropUnwritableOption,
};

// What the frame's part of a command line asks for.
struct CommonOptions {
  std::u16string input = u".";  // a folder holding JWC_TEMP.TXT, or the selection file itself
  std::u16string output;        // empty: in place
  bool force = false;
  bool dropUnwritable = false;
  bool help = false;
  bool version = false;
  unsigned offered = kAllFrameOptions;  // the frame's options the tool has, for its messages
  bool converts = false;                // the tool converts the selection, and its messages say so
};

class CommandLine {
 public:
  explicit CommandLine(unsigned frameOptions = kAllFrameOptions) : frame_(frameOptions) {}

  // The tool's own options, by their whole name ("--lgrp"). Each sets its
  // target when given; given twice, the last value counts.
  CommandLine& Flag(std::string_view name, bool& target);            // takes no value
  CommandLine& Text(std::string_view name, std::u16string& target);  // a value that is not empty
  // A decimal integer from low to high.
  CommandLine& Number(std::string_view name, int32_t& target, int32_t low, int32_t high);
  // A real number in the file's form ("-12.5", "1e3"; a full stop, whatever
  // the locale), finite; from low to high when they are given.
  CommandLine& Real(std::string_view name, double& target);
  CommandLine& Real(std::string_view name, double& target, double low, double high);
  // A layer group or layer as the host writes it: one hexadecimal digit, 0 to F.
  CommandLine& Layer(std::string_view name, int32_t& target);
  // A layer of a layer group as the host names it: two hexadecimal digits,
  // the group and the layer ("1F": layer F of group 1).
  CommandLine& GroupLayer(std::string_view name, int32_t& group, int32_t& layer);
  // A colour or line-type code: 1 or above, but not 10 (which is no line
  // type, and as a colour only says that a solid has an RGB value of its own).
  CommandLine& Colour(std::string_view name, int32_t& target);
  CommandLine& LineType(std::string_view name, int32_t& target);
  // The option declared last must be given (unless --help or --version is).
  CommandLine& Required();
  // A check of the parsed values: the message when they do not go together,
  // empty when they do. Checks run in the order declared, after the whole
  // line is parsed, and not for --help or --version.
  CommandLine& Check(std::function<std::string()> check);

  // Parses the arguments after the program's name into common and the
  // declared targets; false with a message when they are not understood.
  bool Parse(const std::vector<std::u16string>& args, CommonOptions& common, std::string& error) const;

  unsigned FrameOptions() const { return frame_; }

 private:
  struct Own {
    std::string name;
    std::variant<bool*, std::u16string*, int32_t*, double*> target;
    enum class Form { Flag, Text, Number, Real, Layer, GroupLayer, Code } form;
    int32_t low = 0, high = 0;
    double realLow = 0, realHigh = 0;
    bool bounded = false;      // Real: low and high apply
    int32_t* layer = nullptr;  // GroupLayer: the layer (target is the group)
    bool required = false;
  };

  // One option's value into its target; false with the message.
  bool Take(const Own& own, std::u16string_view text, std::string& error) const;
  // The option args[i] and its value (i moves on past it), the frame's or
  // the tool's own; given marks the tool's options met.
  bool TakeOption(const std::vector<std::u16string>& args, std::size_t& i, CommonOptions& common,
                  std::vector<bool>& given, std::string& error) const;

  unsigned frame_;
  std::vector<Own> own_;
  std::vector<std::function<std::string()>> checks_;
};

// The message for a command line that was not understood: "NAME: error" and
// where to look, each line ended.
std::string UsageError(std::string_view name, std::string_view error);

}  // namespace cadtool
