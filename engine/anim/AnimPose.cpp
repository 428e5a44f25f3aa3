/*
 * Samples animation clips into arrays of bone poses and combines those arrays bone by bone. Each
 * bone's channel mask records what was written; the blending functions use it to leave other
 * channels untouched, and pass the union on. Poses being combined need the same size, since bones
 * are matched by index.
 */
#include "engine/anim/AnimPose.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorController.h"

namespace ml {

float ClipTime(const AnimatorState& state, double normalizedTime) {
  // With a 2 second clip, 2.25 wraps to 0.25 and gives 0.5 seconds when looping, but clamps to 1
  // and gives 2 seconds otherwise. A looping state at exactly 1 is back at its first frame.
  const double pass = state.loop ? normalizedTime - std::floor(normalizedTime)
                                 : std::clamp(normalizedTime, 0.0, 1.0);
  return static_cast<float>(pass) * state.clipLength();
}

void AnimPose::CopyValues(const AnimPose& from) {
  bones_ = from.bones_;
  // Only channels sampled after this count as set, while the copied values remain for a blend to
  // start from.
  for (Bone& bone : bones_) bone.channels = 0;
}

void AnimPose::ClearToZeroDelta() {
  // Scale rests at 0 here, not 1, because scale differences are added.
  for (Bone& bone : bones_) bone = Bone{glm::vec3(0.0f), glm::quat(1, 0, 0, 0), glm::vec3(0.0f), 0};
}

void AnimPose::Sample(const AnimatorState& state, double normalizedTime, bool delta) {
  if (!state.clip) return;
  const float time = ClipTime(state, normalizedTime);
  const ClipTracks& tracks = state.clip->tracks();
  for (size_t i = 0; i < tracks.size(); ++i) {
    // Bones without a curve keep what they held.
    Bone& bone = bones_[static_cast<size_t>(state.curveBones[i])];
    const ClipProperty property = tracks.property(i);
    switch (property) {
      case ClipProperty::Position:
        bone.position = delta ? tracks.Delta(i, time) : tracks.Value(i, time);
        break;
      case ClipProperty::Rotation:
        bone.rotation = delta ? tracks.RotationDelta(i, time) : tracks.Rotation(i, time);
        break;
      case ClipProperty::Scale:
        bone.scale = delta ? tracks.Delta(i, time) : tracks.Value(i, time);
        break;
    }
    bone.channels |= ChannelBit(property);
  }
}

void AnimPose::Blend(const AnimPose& to, float t) {
  for (size_t i = 0; i < bones_.size(); ++i) {
    Bone& a = bones_[i];
    const Bone& b = to.bones_[i];
    // The masks are joined first, so a channel set in one pose alone still blends with the value
    // the other holds there.
    a.channels |= b.channels;
    if (a.channels & kPositionChannel) a.position = glm::mix(a.position, b.position, t);
    if (a.channels & kRotationChannel) a.rotation = glm::slerp(a.rotation, b.rotation, t);
    if (a.channels & kScaleChannel) a.scale = glm::mix(a.scale, b.scale, t);
  }
}

void AnimPose::ApplyOverride(const AnimPose& layer, float weight) {
  for (size_t i = 0; i < bones_.size(); ++i) {
    Bone& a = bones_[i];
    const Bone& b = layer.bones_[i];
    if (weight >= 1.0f) {  // exact, for the base layer and full weights
      if (b.channels & kPositionChannel) a.position = b.position;
      if (b.channels & kRotationChannel) a.rotation = b.rotation;
      if (b.channels & kScaleChannel) a.scale = b.scale;
    } else {
      if (b.channels & kPositionChannel) a.position = glm::mix(a.position, b.position, weight);
      if (b.channels & kRotationChannel) a.rotation = glm::slerp(a.rotation, b.rotation, weight);
      if (b.channels & kScaleChannel) a.scale = glm::mix(a.scale, b.scale, weight);
    }
    a.channels |= b.channels;
  }
}

void AnimPose::ApplyAdditive(const AnimPose& delta, float weight) {
  // The identity from which each turn is scaled by the weight before being multiplied on the
  // right, in the bone's own rotated frame.
  const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
  for (size_t i = 0; i < bones_.size(); ++i) {
    Bone& a = bones_[i];
    const Bone& d = delta.bones_[i];
    if (d.channels & kPositionChannel) a.position += weight * d.position;
    if (d.channels & kRotationChannel)
      a.rotation = a.rotation * glm::slerp(none, d.rotation, weight);
    if (d.channels & kScaleChannel) a.scale += weight * d.scale;
    a.channels |= d.channels;
  }
}

}  // namespace ml
