/*
 * Looks up the pattern's trace name first and lets an empty name stop the call, so an unknown
 * value reaches neither the trace nor the hook.
 */
#include "engine/services/Haptics.h"

#include "engine/core/SceneManager.h"

namespace ml {

std::string_view HapticPatternName(HapticPattern pattern) {
  switch (pattern) {
    case HapticPattern::LightImpact:
      return "light";
    case HapticPattern::MediumImpact:
      return "medium";
    case HapticPattern::HeavyImpact:
      return "heavy";
    case HapticPattern::Success:
      return "success";
    case HapticPattern::Failure:
      return "failure";
  }
  return {};
}

void Haptics::Play(HapticPattern pattern) {
  const std::string_view name = HapticPatternName(pattern);
  if (name.empty()) return;
  if (EventTrace& trace = SceneManager::Get().trace(); trace.active())
    trace.Emit("haptic", {{"pattern", name}});
  // Without a platform hook the std::function is empty, and calling it would throw.
  if (hook_) hook_(pattern);
}

}  // namespace ml
