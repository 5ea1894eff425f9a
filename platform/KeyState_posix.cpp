// The Escape key where there is no keyboard to ask: only an installed source
// answers, and without one the key is up.
#include "platform/KeyState.h"

#include <mutex>
#include <utility>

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
  return source ? source() : false;
}

std::function<bool()> SetEscapeSource(std::function<bool()> source) {
  std::lock_guard<std::mutex> lock(SourceMutex());
  return std::exchange(Source(), std::move(source));
}
