// A readable listing of a store: drawing settings, the host's current values
// and every entity of the index with every field. UTF-8, one item a line.
#pragma once

#include <string>

class TCadData;

std::string DumpStore(const TCadData& store);
