// The Escape key on Windows: the asynchronous key state (down at this moment,
// earlier presses do not count), unless a test installed its own source.
#include <windows.h>

#include <mutex>
#include <utility>

#include "platform/KeyState.h"

namespace {

std::mutex& SourceMutex() {
  static std::mutex m;
  return m;
}

std::function<bool()>& Source() {
  static std::function<bool()> source;
  return source;
}

}  // namespace

bool IsEscapeDown() {
  std::function<bool()> source;
  {
    std::lock_guard<std::mutex> lock(SourceMutex());
    source = Source();
  }
  if (source) return source();
  return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
}

std::function<bool()> SetEscapeSource(std::function<bool()> source) {
  std::lock_guard<std::mutex> lock(SourceMutex());
  return std::exchange(Source(), std::move(source));
}
