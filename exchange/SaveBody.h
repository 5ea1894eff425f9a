// Writing the output buffer's bytes to the temp file: shared by SaveTempFile
// and the background save, so both produce the same bytes.
#pragma once

#include <string>
#include <string_view>

class AtomicFileWriter;

// The mark that heads a temp file saved in UTF-8.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

enum class BodyResult {
  Written,
  Failed,           // a write did not go through
  Unrepresentable,  // the ANSI code page cannot hold some character
};

// Writes bytes (whole lines, UTF-8 with CR LF) to file, converted to the
// ANSI code page when ansi is set. scratch is reused between calls.
BodyResult WriteSavedBytes(AtomicFileWriter& file, std::string_view bytes, bool ansi, std::string& scratch);
