#pragma once
// An animation clip: keyframed curves on the transforms below an animator's object,
// and events at points of the clip.
//
//   { "type": "AnimationClip", "length": 1.0,
//     "curves": [ { "path": "Body/ArmR", "property": "Rotation", "interpolation": "Smooth",
//                   "keys": [ { "time": 0, "value": [0, 0, 0] },
//                             { "time": 0.5, "value": [0, 0, 120] } ] } ],
//     "events": [ { "time": 0.5, "function": "LeftStep" } ] }
//
// A curve's `path` is relative to the animator's object ("" is that object itself);
// it drives the local position, the local rotation (Euler degrees, interpolated as
// angles) or the local scale. Key times are seconds within [0, length]; before the
// first key a curve holds the first value, after the last key the last value. When
// `length` is left out it is the time of the latest key. Event times are normalised
// (0 the start, 1 the end of the clip); an event calls the method bound under
// `function` on the animator's scene object, with `arg` (a bool, whole number, number
// or string) when one is given.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/ClipCurve.h"
#include "engine/anim/ClipTracks.h"
#include "engine/core/Asset.h"
#include "engine/core/Reflection.h"

namespace ml {

// The argument an event hands to its method; nothing, or one bool, int, float or string.
struct ClipEventArgument {
  MethodArg value;
};

template <>
struct FieldTraits<ClipEventArgument> : PlainFieldTraits<ClipEventArgument> {
  static std::string Kind() { return "event argument"; }
  static void Load(JsonValue v, ClipEventArgument& f, LoadContext& ctx);
  static Json Dump(const ClipEventArgument& f);
};

struct ClipEvent {
  float time = 0.0f;  // normalised
  std::string function;
  ClipEventArgument arg;

  static void Reflect(TypeBuilder<ClipEvent>& t) {
    t.Field("time", &ClipEvent::time)
        .Field("function", &ClipEvent::function)
        .Field("arg", &ClipEvent::arg);
  }
};

class AnimationClip final : public Asset {
 public:
  float length = 0.0f;  // seconds; 0 until loaded means "the latest key time"
  std::vector<ClipCurve> curves;
  std::vector<ClipEvent> events;  // sorted by time once loaded

  static void Reflect(TypeBuilder<AnimationClip>& t) {
    t.Field("length", &AnimationClip::length)
        .Field("curves", &AnimationClip::curves)
        .Field("events", &AnimationClip::events);
  }

  // Checks the curves and events (ContentError naming the field), settles the length
  // and lays the curves out for sampling.
  void OnLoaded() override;

  // The curves, in the same order, as they are sampled.
  const ClipTracks& tracks() const { return tracks_; }

 private:
  ClipTracks tracks_;
};

}  // namespace ml
