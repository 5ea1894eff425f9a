# Turns the Markdown user guide into the package's plain-text read-me, which
# the Notepad of a Japanese Windows opens correctly: UTF-8 with a byte-order
# mark and CR LF line ends. Pictures become pointers into the package's
# images folder, links to sections become their text, and the Markdown marks
# that Notepad would show literally are dropped.
#
#   cmake -DIN=docs/ja/README.md -DOUT=README-ja.txt -DVERSION=1.0.0 -P GuideText.cmake
foreach(var IN ITEMS IN OUT VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "GuideText.cmake needs -D${var}=...")
  endif()
endforeach()

file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
# ![alt](../images/name.png) -> [図: alt  images\name.png]
string(REGEX REPLACE "!\\[([^]]*)\\]\\([^)]*images/([^)]+)\\)" "[図: \\1  images\\\\\\2]" text "${text}")
# [text](#section) and [text](url) -> text
string(REGEX REPLACE "\\[([^]]+)\\]\\(#[^)]*\\)" "\\1" text "${text}")
string(REGEX REPLACE "\\[([^]]+)\\]\\(([^)]+)\\)" "\\1 (\\2)" text "${text}")
# Code blocks lose their fences and are indented. Semicolons would split the
# list of blocks, so they stand aside meanwhile.
string(ASCII 31 semicolon)
string(REPLACE ";" "${semicolon}" text "${text}")
string(REGEX MATCHALL "```[a-z]*\n[^`]*```\n" blocks "${text}")
foreach(block IN LISTS blocks)
  string(REGEX REPLACE "^```[a-z]*\n(.*)```\n$" "\\1" code "${block}")
  string(REGEX REPLACE "\n(.)" "\n    \\1" code "${code}")
  string(REPLACE "${block}" "    ${code}" text "${text}")
endforeach()
string(REPLACE "${semicolon}" ";" text "${text}")
# Table rules, bold and code marks. Bold is set off by blanks in the
# Markdown; after Japanese text the blank goes too.
string(REGEX REPLACE "\n\\|(---\\|)+\n" "\n" text "${text}")
string(REGEX REPLACE "\\*\\*([^*]*[^*!-~])\\*\\* " "\\1" text "${text}")
string(REGEX REPLACE "\\*\\*([^*]+)\\*\\*" "\\1" text "${text}")
string(REGEX REPLACE "`([^`]+)`" "\\1" text "${text}")

set(header "r318 ${VERSION}\n（この文書の図は images フォルダにあります）\n\n")
string(REPLACE "\n" "\r\n" text "${header}${text}")
string(ASCII 239 187 191 bom)
file(WRITE "${OUT}" "${bom}${text}")
