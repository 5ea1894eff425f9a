// A readable listing of a store: drawing settings, the host's current values
// and every entity of the index with every field. UTF-8, one item a line.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class TCadData;

// Receives the listing piece by piece; false stops it.
using DumpSink = std::function<bool(std::string_view piece)>;

// Hands the listing to sink in pieces of about 64 KiB; false when sink
// refused one.
bool DumpStore(const TCadData& store, const DumpSink& sink);
// The whole listing as one string.
std::string DumpStore(const TCadData& store);
