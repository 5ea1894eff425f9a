// See ProgressThrottle.h.
#include "app/ProgressThrottle.h"

namespace {

constexpr std::u16string_view kPairPrefix = u"処理中(ESC:中断)：";

}  // namespace

std::chrono::steady_clock::time_point SteadyNow() { return std::chrono::steady_clock::now(); }

bool ProgressThrottle::IsProgressPair(std::u16string_view text) { return text.starts_with(kPairPrefix); }

bool ProgressThrottle::Pass(std::u16string_view text, std::chrono::steady_clock::time_point now) {
  // A clock that went backwards (an injected one) is taken as no time passed.
  const bool due = !last_ || !IsProgressPair(text) || now - *last_ >= interval_;
  if (due) last_ = now;
  return due;
}
