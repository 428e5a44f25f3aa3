#pragma once
// The local poses of the bones an animator drives, with the channels (ChannelBit)
// that the clips sampled into it have set. Layers and cross-fades are blends of these.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ml {

struct AnimatorState;

// Seconds into the state's clip at a normalised time: a looping state wraps, any other
// holds its last frame.
float ClipTime(const AnimatorState& state, double normalizedTime);

class AnimPose {
 public:
  struct Bone {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    uint8_t channels = 0;
  };

  void Resize(size_t count) { bones_.resize(count); }
  size_t size() const { return bones_.size(); }
  Bone& operator[](size_t i) { return bones_[i]; }
  const Bone& operator[](size_t i) const { return bones_[i]; }

  // Takes the values of `from` with no channel set: what lies under a layer.
  void CopyValues(const AnimPose& from);
  // No change at all: the starting point of an additive layer's difference.
  void ClearToZeroDelta();
  // Writes the state's clip at that normalised time over the bones it animates: the
  // values themselves, or with `delta` their difference from the clip's first frame.
  void Sample(const AnimatorState& state, double normalizedTime, bool delta);
  // Moves `t` of the way to `to` on every channel either pose has set.
  void Blend(const AnimPose& to, float t);
  // Moves `weight` of the way to `layer` on the channels the layer has set.
  void ApplyOverride(const AnimPose& layer, float weight);
  // Adds `weight` times the difference pose `delta`.
  void ApplyAdditive(const AnimPose& delta, float weight);

 private:
  std::vector<Bone> bones_;
};

}  // namespace ml
