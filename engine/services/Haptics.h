#pragma once
// The haptics service: five patterns, each written to the trace as "haptic" and
// handed to the platform's hook (the browser vibrates; desktop has none).
#include <functional>
#include <string_view>

namespace ml {

enum class HapticPattern { LightImpact, MediumImpact, HeavyImpact, Success, Failure };

// "light", "medium", "heavy", "success", "failure"; empty for a value out of range.
std::string_view HapticPatternName(HapticPattern pattern);

class Haptics {
 public:
  using PlatformHook = std::function<void(HapticPattern)>;

  void SetPlatformHook(PlatformHook hook) { hook_ = std::move(hook); }
  // A value outside the five patterns plays nothing.
  void Play(HapticPattern pattern);

 private:
  PlatformHook hook_;
};

}  // namespace ml
