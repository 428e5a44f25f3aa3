#pragma once
// The range and run-time weight of each morph layer of the character.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Reflection.h"

namespace game {

struct MorphingSetting {
  std::string morphing;  // the layer's name, e.g. "MorphHands"
  float min = 0.0f;
  float value = 0.0f;  // starting weight, and the base of relative changes
  float max = 1.0f;
  // Run-time weight: reset to `value` when the shapes are initialised and moved by
  // every shape change. Lives in the asset, so it lasts the whole process.
  float currentValue = 0.0f;

  // The weight a change of `percent` moves `from` to: a percent of the span from the
  // starting weight to the maximum, not yet held to the bounds.
  float Moved(float from, float percent) const { return from + percent * 0.01f * (max - value); }
  // A weight held to the bounds, as a body shows it.
  float Shown(float weight) const { return std::clamp(weight, min, max); }

  static void Reflect(ml::TypeBuilder<MorphingSetting>& t) {
    t.Field("morphing", &MorphingSetting::morphing)
        .Field("min", &MorphingSetting::min)
        .Field("value", &MorphingSetting::value)
        .Field("max", &MorphingSetting::max)
        .Field("currentValue", &MorphingSetting::currentValue);
  }
};

class MorphingSettings : public ml::Asset {
 public:
  std::vector<MorphingSetting> morphingSettings;

  // The first setting for that layer name, or null.
  MorphingSetting* Find(const std::string& layer) {
    for (MorphingSetting& s : morphingSettings) {
      if (s.morphing == layer) return &s;
    }
    return nullptr;
  }

  static void Reflect(ml::TypeBuilder<MorphingSettings>& t) {
    t.Field("morphingSettings", &MorphingSettings::morphingSettings);
  }
};

}  // namespace game
