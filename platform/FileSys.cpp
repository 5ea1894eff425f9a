// Path arithmetic shared by every platform: the folder part of a path, a
// changed extension, the native (UTF-8) form. Pure string work; no failure.
#include <string>

#include "platform/CodePage.h"
#include "platform/FileSys.h"

namespace {

bool IsSeparator(char16_t c) {
#ifdef _WIN32
  return c == u'\\' || c == u'/' || c == u':';
#else
  return c == u'/';
#endif
}

// Index just past the last separator, 0 when there is none.
std::size_t NameStart(std::u16string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return i;
  }
  return 0;
}

}  // namespace

std::u16string DirectoryOf(std::u16string_view path) {
  return std::u16string(path.substr(0, NameStart(path)));
}

std::u16string ChangeExtension(std::u16string_view path, std::u16string_view ext) {
  const std::size_t nameStart = NameStart(path);
  const std::size_t dot = path.rfind(u'.');
  const std::size_t stem = dot != std::u16string_view::npos && dot >= nameStart ? dot : path.size();
  std::u16string out(path.substr(0, stem));
  out.append(ext);
  return out;
}

std::string NativePath(std::u16string_view path) { return Utf16ToUtf8(path); }

const char* DescribePathKind(PathKind kind) {
  switch (kind) {
    case PathKind::Missing: return "missing";
    case PathKind::File: return "a regular file";
    case PathKind::Folder: return "a folder";
    case PathKind::Fifo: return "a FIFO";
    case PathKind::Device: return "a device";
    case PathKind::Socket: return "a socket";
    case PathKind::Unknown: break;
  }
  return "of an unknown kind";
}
