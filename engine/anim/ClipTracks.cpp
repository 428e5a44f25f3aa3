#include "engine/anim/ClipTracks.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace ml {

void ClipTracks::Build(const std::vector<ClipCurve>& curves) {
  tracks_.clear();
  times_.clear();
  values_.clear();
  turns_.clear();
  firstTurnsUndone_.clear();
  for (const ClipCurve& curve : curves) {
    const bool rotation = curve.property == ClipProperty::Rotation;
    tracks_.push_back({static_cast<uint32_t>(times_.size()),
                       static_cast<uint32_t>(curve.keys.size()), curve.property,
                       curve.interpolation});
    for (const ClipKey& key : curve.keys) {
      times_.push_back(key.time);
      values_.push_back(key.value);
      turns_.push_back(rotation ? EulerToQuat(key.value) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    firstTurnsUndone_.push_back(rotation ? glm::inverse(EulerToQuat(curve.keys.front().value))
                                         : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
}

ClipTracks::Spot ClipTracks::Find(const Track& track, float time) const {
  const float* times = times_.data() + track.firstKey;
  const uint32_t last = track.keyCount - 1;
  if (time <= times[0]) return {track.firstKey, 0.0f, false};
  if (time >= times[last]) return {track.firstKey + last, 0.0f, false};
  // A curve has a handful of keys: the search is a few compares.
  const auto after = static_cast<uint32_t>(std::upper_bound(times, times + last, time) - times);
  const uint32_t before = after - 1;
  if (track.interpolation == ClipInterpolation::Step) return {track.firstKey + before, 0.0f, false};
  float s = (time - times[before]) / (times[after] - times[before]);
  if (track.interpolation == ClipInterpolation::Smooth) s = s * s * (3.0f - 2.0f * s);
  return {track.firstKey + before, s, true};
}

glm::vec3 ClipTracks::ValueAt(const Spot& spot) const {
  const glm::vec3& a = values_[spot.key];
  return spot.between ? glm::mix(a, values_[spot.key + 1], spot.s) : a;
}

glm::vec3 ClipTracks::Value(size_t track, float time) const {
  return ValueAt(Find(tracks_[track], time));
}

glm::vec3 ClipTracks::Delta(size_t track, float time) const {
  const Track& t = tracks_[track];
  return ValueAt(Find(t, time)) - values_[t.firstKey];
}

glm::quat ClipTracks::Rotation(size_t track, float time) const {
  const Spot spot = Find(tracks_[track], time);
  return spot.between ? EulerToQuat(ValueAt(spot)) : turns_[spot.key];
}

glm::quat ClipTracks::RotationDelta(size_t track, float time) const {
  return firstTurnsUndone_[track] * Rotation(track, time);
}

}  // namespace ml
