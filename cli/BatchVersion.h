// The text of --version: the program's name and version, the copyright and
// the licence, in the form GNU programs print.
#pragma once

#include <string>

std::string BatchVersionText();
