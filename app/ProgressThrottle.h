// Coalescing of the conversion pass's progress texts for the dialog's label.
//
// The pass hands over a number pair every 100 entities; pushing each one to a
// real label and repainting it costs far more than converting the entities
// (about half a millisecond per update under Wine, 10,000 updates for a
// million entities). A person reads the label a few times a second at most,
// so a pair reaches the label only when the interval has passed since the
// last text that did. The first text always goes through, and so does any
// text that is not a progress pair (the closing "ファイル生成中です"), so
// the label never stays on a stale pair.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

using ProgressClock = std::function<std::chrono::steady_clock::time_point()>;

// The steady clock's now.
std::chrono::steady_clock::time_point SteadyNow();

class ProgressThrottle {
 public:
  static constexpr std::chrono::milliseconds kInterval{50};

  explicit ProgressThrottle(std::chrono::steady_clock::duration interval = kInterval) : interval_(interval) {}

  // Whether text, produced at now, goes to the label. A text that goes
  // through restarts the interval.
  bool Pass(std::u16string_view text, std::chrono::steady_clock::time_point now);

  // A number pair "処理中(ESC:中断)：j／n", the only kind of text held back.
  static bool IsProgressPair(std::u16string_view text);

 private:
  std::chrono::steady_clock::duration interval_;
  std::optional<std::chrono::steady_clock::time_point> last_;
};
