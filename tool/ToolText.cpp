// The language of a tool's messages; see ToolText.h.
#include "tool/ToolText.h"

#include <atomic>

namespace cadtool {

namespace {

// -1 until asked: the user's language is looked up once.
std::atomic<int> gLanguage{-1};

}  // namespace

Language MessageLanguage() {
  int language = gLanguage.load(std::memory_order_relaxed);
  // Relaxed order is enough: the atomic holds the whole state and no other data is published
  // through it.
  if (language < 0) {
    language = static_cast<int>(UserLanguage());
    gLanguage.store(language, std::memory_order_relaxed);
  }
  return static_cast<Language>(language);
}

// Called before the first message, this keeps UserLanguage from being asked at all.
void SetMessageLanguage(Language language) { gLanguage.store(static_cast<int>(language)); }

std::string_view Say(std::string_view english, std::string_view japanese) {
  return MessageLanguage() == Language::Japanese ? japanese : english;
}

std::string Fill(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(text.size() + 64);
  auto next = values.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Values go straight to out and are not scanned again, so a "{}" inside a path stays. With too
    // few values the rest is copied: "{} of {}" with "3" gives "3 of {}".
    if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '}' && next != values.end()) {
      out += *next++;
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace cadtool
