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

#include "engine/core/Asset.h"
#include "engine/core/Reflection.h"

namespace ml {

enum class ClipProperty { Position, Rotation, Scale };
enum class ClipInterpolation { Linear, Smooth, Step };

template <>
struct EnumNames<ClipProperty> {
  static constexpr std::array names{"Position", "Rotation", "Scale"};
};
template <>
struct EnumNames<ClipInterpolation> {
  static constexpr std::array names{"Linear", "Smooth", "Step"};
};

// Which of a transform's local position, rotation and scale a curve drives, as a bit.
constexpr uint8_t ChannelBit(ClipProperty property) {
  return static_cast<uint8_t>(1u << static_cast<unsigned>(property));
}
inline constexpr uint8_t kPositionChannel = ChannelBit(ClipProperty::Position);
inline constexpr uint8_t kRotationChannel = ChannelBit(ClipProperty::Rotation);
inline constexpr uint8_t kScaleChannel = ChannelBit(ClipProperty::Scale);

struct ClipKey {
  float time = 0.0f;
  glm::vec3 value{0.0f};

  static void Reflect(TypeBuilder<ClipKey>& t) {
    t.Field("time", &ClipKey::time).Field("value", &ClipKey::value);
  }
};

struct ClipCurve {
  std::string path;
  ClipProperty property = ClipProperty::Position;
  ClipInterpolation interpolation = ClipInterpolation::Linear;
  std::vector<ClipKey> keys;

  static void Reflect(TypeBuilder<ClipCurve>& t) {
    t.Field("path", &ClipCurve::path)
        .Field("property", &ClipCurve::property)
        .Field("interpolation", &ClipCurve::interpolation)
        .Field("keys", &ClipCurve::keys);
  }

  // The curve's value at `time` seconds.
  glm::vec3 Evaluate(float time) const;
  // The value the curve starts with: the reference an additive layer measures from.
  const glm::vec3& first() const { return keys.front().value; }
};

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

  // Checks the curves and events (ContentError naming the field) and settles the length.
  void OnLoaded() override;
};

}  // namespace ml
