/*
 * Flattens a clip's curves into shared key and turn arrays, then samples them by track index.
 * Every sample goes through Find, which turns a time into a key or a place between two keys. Build
 * must run before sampling, and each curve needs at least one key, with its keys in time order.
 */
#include "engine/anim/ClipTracks.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace ml {

void ClipTracks::Build(const std::vector<ClipCurve>& curves) {
  tracks_.clear();
  keys_.clear();
  turns_.clear();
  firstTurnsUndone_.clear();
  const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
  for (const ClipCurve& curve : curves) {
    const bool rotation = curve.property == ClipProperty::Rotation;
    // The array sizes are read before this curve's keys are added, so they are the indices of its
    // first key and first turn.
    tracks_.push_back({static_cast<uint32_t>(keys_.size()),
                       static_cast<uint32_t>(curve.keys.size()),
                       static_cast<uint32_t>(turns_.size()), curve.property, curve.interpolation});
    for (const ClipKey& key : curve.keys) {
      keys_.push_back({key.time, key.value});
      if (rotation) turns_.push_back(EulerToQuat(key.value));
    }
    // Other curves get an identity turn, so that this array can be indexed by track.
    firstTurnsUndone_.push_back(rotation ? glm::inverse(EulerToQuat(curve.keys.front().value))
                                         : none);
  }
}

ClipTracks::Spot ClipTracks::Find(const Track& track, float time) const {
  const Key* keys = keys_.data() + track.firstKey;
  const uint32_t last = track.keyCount - 1;
  // These two exits also cover a curve with a single key, and leave the search a time strictly
  // inside the curve.
  if (time <= keys[0].time) return {track.firstKey, 0.0f, false};
  if (time >= keys[last].time) return {track.firstKey + last, 0.0f, false};
  // A curve has a handful of keys: the search is a few compares.
  const Key* next = std::upper_bound(keys, keys + last, time,
                                     [](float t, const Key& key) { return t < key.time; });
  const auto after = static_cast<uint32_t>(next - keys);
  const uint32_t before = after - 1;
  if (track.interpolation == ClipInterpolation::Step) return {track.firstKey + before, 0.0f, false};
  float s = (time - keys[before].time) / (keys[after].time - keys[before].time);
  if (track.interpolation == ClipInterpolation::Smooth) s = s * s * (3.0f - 2.0f * s);
  return {track.firstKey + before, s, true};
}

glm::vec3 ClipTracks::ValueAt(const Spot& spot) const {
  const glm::vec3& a = keys_[spot.key].value;
  // Find reports a place between keys only before the last key, so the next one belongs to the
  // same curve.
  return spot.between ? glm::mix(a, keys_[spot.key + 1].value, spot.s) : a;
}

glm::vec3 ClipTracks::Value(size_t track, float time) const {
  return ValueAt(Find(tracks_[track], time));
}

glm::vec3 ClipTracks::Delta(size_t track, float time) const {
  const Track& t = tracks_[track];
  return ValueAt(Find(t, time)) - keys_[t.firstKey].value;
}

glm::quat ClipTracks::Rotation(size_t track, float time) const {
  const Track& t = tracks_[track];
  const Spot spot = Find(t, time);
  // Turns are numbered apart from keys: with firstKey 10 and firstTurn 4, key 12 has turn 6. This
  // holds for rotation tracks only, as others store no turns.
  return spot.between ? EulerToQuat(ValueAt(spot)) : turns_[t.firstTurn + spot.key - t.firstKey];
}

glm::quat ClipTracks::RotationDelta(size_t track, float time) const {
  return firstTurnsUndone_[track] * Rotation(track, time);
}

}  // namespace ml
