#pragma once
// What an additive layer's state adds to the pose, curve by curve: the differences of
// its clip from the clip's first frame at the state's clip time. They are sampled again
// only when the state or its clip time moves on, so a held shape (a morph layer resting
// on its clip's last frame) is sampled once, and they are added bone by bone for the
// curves alone, not over every bone of the animator.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimPose.h"

namespace ml {

struct AnimatorState;

class AdditiveSample {
 public:
  // Room for a clip of that many curves, made before any frame uses it.
  void Reserve(size_t curves) {
    curves_.reserve(curves);
    turns_.reserve(curves);
  }
  // Samples nothing is kept from: the next Update samples again.
  void Forget() { state_ = -1; }

  // The differences of state `index` at that normalised time, sampled if they are not
  // the ones kept.
  void Update(int index, const AnimatorState& state, double normalizedTime);
  // Adds `weight` of the differences to `result` (as AnimPose::ApplyAdditive would with
  // the layer's pose).
  void AddTo(AnimPose& result, float weight) const;
  // The layer's whole difference pose, as AnimPose::Sample writes it from no change.
  void WriteTo(AnimPose& pose) const;

 private:
  // Kept small, since every frame reads them all; a rotation's turn lies apart, in
  // `turns_` at the same index.
  struct Curve {
    uint32_t bone;
    uint8_t channel;  // ChannelBit of its property
    glm::vec3 value;  // position or scale difference
  };

  std::vector<Curve> curves_;
  std::vector<glm::quat> turns_;
  int state_ = -1;
  float time_ = 0.0f;  // clip seconds the curves were sampled at
};

}  // namespace ml
