#pragma once
// A clip's curves laid out for sampling: one small record a curve, and the keys of every
// curve one after another in one array (the turns of rotation curves' keys in another),
// so that sampling a clip is a straight pass over a few cache lines.
//
// The values are those ClipCurve's keys describe, worked out the same way: a time at
// or past either end, or on a Step curve, gives a key's own value, any other time the
// blend of the two keys around it. A key's Euler angles are turned into a quaternion
// once, when the clip loads, for the times that give the key itself; a blend is turned
// every time, since a quaternion blend would give other bits.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/ClipCurve.h"

namespace ml {

class ClipTracks {
 public:
  void Build(const std::vector<ClipCurve>& curves);

  size_t size() const { return tracks_.size(); }
  ClipProperty property(size_t track) const { return tracks_[track].property; }

  // The curve's value at `time` seconds.
  glm::vec3 Value(size_t track, float time) const;
  // The same value minus the curve's first one: what an additive layer adds.
  glm::vec3 Delta(size_t track, float time) const;
  // A rotation curve's value as a quaternion (EulerToQuat of the value).
  glm::quat Rotation(size_t track, float time) const;
  // A rotation curve's turn from its first value to its value at `time`: the inverse of
  // the first turn, then the turn at `time`.
  glm::quat RotationDelta(size_t track, float time) const;

 private:
  struct Key {
    float time;
    glm::vec3 value;
  };
  struct Track {
    uint32_t firstKey = 0;
    uint32_t keyCount = 0;
    uint32_t firstTurn = 0;  // a rotation curve's first key's turn in `turns_`
    ClipProperty property = ClipProperty::Position;
    ClipInterpolation interpolation = ClipInterpolation::Linear;
  };
  // Where a time falls: on key `key` itself (`between` false), or `s` of the way from it
  // to the next.
  struct Spot {
    uint32_t key = 0;
    float s = 0.0f;
    bool between = false;
  };

  Spot Find(const Track& track, float time) const;
  glm::vec3 ValueAt(const Spot& spot) const;

  std::vector<Track> tracks_;
  std::vector<Key> keys_;
  std::vector<glm::quat> turns_;             // the keys of rotation curves only
  std::vector<glm::quat> firstTurnsUndone_;  // per track: the inverse of its first turn
};

}  // namespace ml
