// What --version prints after the program's name: the version, the
// copyright and the licence, in the form GNU programs print.
#pragma once

#include <string>

std::string BatchVersion();
