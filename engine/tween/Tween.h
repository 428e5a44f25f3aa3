#pragma once
// The game's way to wait and animate: delayed calls and tweens, advanced by the
// TweenSystem in the frame's tween stage (after the components' per-frame steps).
//
//   ml::Tween::DelayedCall(0.5f, [] { ... });
//   int id = ml::Tween::MoveLocal(object, target, 1.0f)
//                .SetEase(ml::Ease::InOutSine).SetLoopPingPong().id();
//   ml::Tween::Cancel(id);
//
// Timing: a tween counts the scaled frame time of every frame that begins after it
// was created, so a half-second call made during a frame runs in the first frame
// whose scene time is half a second later. Time scale 0 freezes everything.
// A tween on a scene object stops silently, without its completion, once the object
// is destroyed. A scene load drops everything pending, like Reset.
// The first call installs the TweenSystem if it is not installed yet.
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/SceneObject.h"
#include "engine/tween/TweenHandle.h"

namespace ml {

class Tween {
 public:
  static TweenHandle DelayedCall(float seconds, std::function<void()> action);
  // Tied to the object: cancelled by Cancel(target), skipped if it is destroyed.
  static TweenHandle DelayedCall(SceneObject& target, float seconds, std::function<void()> action);

  // `onStep` gets the eased value between `from` and `to` every step, `to` last.
  static TweenHandle Value(float from, float to, float seconds, std::function<void(float)> onStep);
  static TweenHandle Value(SceneObject& target, float from, float to, float seconds,
                           std::function<void(float)> onStep);

  // One world-position axis from where it is when the movement starts; the other
  // axes stay free, so X, Y and Z tweens of one object run side by side.
  static TweenHandle MoveX(SceneObject& target, float to, float seconds);
  static TweenHandle MoveY(SceneObject& target, float to, float seconds);
  static TweenHandle MoveZ(SceneObject& target, float to, float seconds);
  static TweenHandle MoveLocal(SceneObject& target, const glm::vec3& to, float seconds);
  static TweenHandle MoveLocalX(SceneObject& target, float to, float seconds);
  static TweenHandle MoveLocalY(SceneObject& target, float to, float seconds);
  static TweenHandle MoveLocalZ(SceneObject& target, float to, float seconds);
  // Turns the local yaw from its current reading, in [0, 360), straight to `angle`
  // degrees (no wrapping: 350 to 0 turns back through 180). Pitch and roll stay.
  static TweenHandle RotateY(SceneObject& target, float angle, float seconds);

  // Pending counts as running: a tween still in its delay is tweening.
  static bool IsTweening(int id);  // false for 0
  static bool IsTweening(const SceneObject& target);
  static void Cancel(int id);  // nothing for 0 or a finished tween
  static void Cancel(const SceneObject& target);
  // Drops every pending tween and delayed call. Safe inside a completion action.
  static void Reset();
};

}  // namespace ml
