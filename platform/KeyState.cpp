// The Escape key: an installed source answers first, the system's keyboard
// otherwise (see KeyState.h).
#include "platform/KeyState.h"

#include <mutex>
#include <utility>

#include "platform/KeyStateOs.h"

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
  return source ? source() : key_state_os::SystemEscapeDown();
}

std::function<bool()> SetEscapeSource(std::function<bool()> source) {
  std::lock_guard<std::mutex> lock(SourceMutex());
  return std::exchange(Source(), std::move(source));
}
