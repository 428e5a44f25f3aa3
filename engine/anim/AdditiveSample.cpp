/*
 * Keeps one sampled set of clip differences and adds it to poses at whatever weight is asked for.
 * Update fills two parallel lists, one entry per clip curve, and has to run before AddTo or
 * WriteTo, which only read them.
 */
#include "engine/anim/AdditiveSample.h"

#include <cstring>

#include "engine/anim/AnimatorController.h"

namespace ml {

void AdditiveSample::Update(int index, const AnimatorState& state, double normalizedTime) {
  // The clip time is the key, not the normalised time: a non-looping state at 1.2 and then 1.7
  // clamps to the clip's end both times, so the second call returns early.
  const float time = ClipTime(state, normalizedTime);
  // Compared bit for bit: the same bits give the same samples.
  if (index == state_ && std::memcmp(&time, &time_, sizeof time) == 0) return;
  state_ = index;
  time_ = time;
  curves_.clear();
  turns_.clear();
  // Without a clip the lists stay empty, and AddTo then changes nothing.
  if (!state.clip) return;
  const ClipTracks& tracks = state.clip->tracks();
  for (size_t i = 0; i < tracks.size(); ++i) {
    Curve& out = curves_.emplace_back();
    out.bone = static_cast<uint32_t>(state.curveBones[i]);
    out.channel = ChannelBit(tracks.property(i));
    if (tracks.property(i) == ClipProperty::Rotation) {
      out.value = glm::vec3(0.0f);
      turns_.push_back(tracks.RotationDelta(i, time));
    } else {
      out.value = tracks.Delta(i, time);
      // An identity turn fills the slot, so both lists keep the same index for every curve.
      turns_.emplace_back(1.0f, 0.0f, 0.0f, 0.0f);
    }
  }
}

void AdditiveSample::AddTo(AnimPose& result, float weight) const {
  const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
  for (size_t i = 0; i < curves_.size(); ++i) {
    const Curve& curve = curves_[i];
    AnimPose::Bone& a = result[curve.bone];
    if (curve.channel == kPositionChannel) a.position += weight * curve.value;
    // Slerping from no turn scales the difference: weight 0.5 makes a 40 degree turn 20.
    if (curve.channel == kRotationChannel)
      a.rotation = a.rotation * glm::slerp(none, turns_[i], weight);
    if (curve.channel == kScaleChannel) a.scale += weight * curve.value;
    a.channels |= curve.channel;
  }
}

void AdditiveSample::WriteTo(AnimPose& pose) const {
  pose.ClearToZeroDelta();
  for (size_t i = 0; i < curves_.size(); ++i) {
    const Curve& curve = curves_[i];
    AnimPose::Bone& bone = pose[curve.bone];
    if (curve.channel == kPositionChannel) bone.position = curve.value;
    if (curve.channel == kRotationChannel) bone.rotation = turns_[i];
    if (curve.channel == kScaleChannel) bone.scale = curve.value;
    bone.channels |= curve.channel;
  }
}

}  // namespace ml
