#pragma once
// A keyframed curve of an animation clip, as authored (see AnimationClip.h); the clip
// samples it through its ClipTracks.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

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
};

}  // namespace ml
