// The language of a tool's messages, summary and help, and the small
// means of writing them in it. Each message is written whole in English and
// in Japanese (the word order differs), with "{}" where a value goes.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/Language.h"

namespace cadtool {

// The user's language (UserLanguage, platform/Language.h) unless a tool or
// a test has set another.
Language MessageLanguage();
void SetMessageLanguage(Language language);

// english or japanese, by MessageLanguage().
std::string_view Say(std::string_view english, std::string_view japanese);
// text with each "{}" replaced by the next of values, in order.
std::string Fill(std::string_view text, std::initializer_list<std::string_view> values);

}  // namespace cadtool
