/*
 * Turns each call into one record in the TweenSystem and returns a handle holding the record's id.
 * Nothing moves here: the functions only fill in the kind, the target, the duration and the goal,
 * and the system does the stepping. Starting a tween goes through GetSystem, while queries and
 * cancels go through Find and accept that there may be no system.
 */
#include "engine/tween/Tween.h"
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/tween/TweenSystem.h"

namespace ml {

namespace {

// A negative time becomes zero. The callers finish filling the record through this reference
// straight away and keep only its id.
TweenRecord& Make(TweenKind kind, SceneObject* target, float seconds) {
  TweenRecord& record = SceneManager::Get().GetSystem<TweenSystem>().Create(kind, target);
  record.duration = std::max(seconds, 0.0f);
  return record;
}

TweenHandle Axis(TweenKind kind, SceneObject& target, int axis, float to, float seconds) {
  TweenRecord& record = Make(kind, &target, seconds);
  record.axis = axis;
  // The goal is copied into all three components, so it can be read at whichever axis is chosen:
  // MoveY to 3 stores axis 1 and (3, 3, 3).
  record.to = glm::vec3(to);
  return TweenHandle(record.id);
}

}  // namespace

TweenHandle Tween::DelayedCall(float seconds, std::function<void()> action) {
  // A null target ties the call to no object, so cancelling by object cannot name it; the id or
  // Reset can.
  TweenRecord& record = Make(TweenKind::Call, nullptr, seconds);
  record.action = std::move(action);
  return TweenHandle(record.id);
}

TweenHandle Tween::DelayedCall(SceneObject& target, float seconds, std::function<void()> action) {
  TweenRecord& record = Make(TweenKind::Call, &target, seconds);
  record.action = std::move(action);
  return TweenHandle(record.id);
}

TweenHandle Tween::Value(float from, float to, float seconds, std::function<void(float)> onStep) {
  TweenRecord& record = Make(TweenKind::Value, nullptr, seconds);
  // A plain number has no object to read a start from, so `from` is stored here, unlike in the
  // movements below. Both ends are spread over a vector because the record has one shape for all
  // kinds.
  record.from = glm::vec3(from);
  record.to = glm::vec3(to);
  record.onStep = std::move(onStep);
  return TweenHandle(record.id);
}

TweenHandle Tween::Value(SceneObject& target, float from, float to, float seconds,
                         std::function<void(float)> onStep) {
  TweenRecord& record = Make(TweenKind::Value, &target, seconds);
  record.from = glm::vec3(from);
  record.to = glm::vec3(to);
  record.onStep = std::move(onStep);
  return TweenHandle(record.id);
}

TweenHandle Tween::MoveX(SceneObject& target, float to, float seconds) {
  return Axis(TweenKind::WorldAxis, target, 0, to, seconds);
}

TweenHandle Tween::MoveY(SceneObject& target, float to, float seconds) {
  return Axis(TweenKind::WorldAxis, target, 1, to, seconds);
}

TweenHandle Tween::MoveZ(SceneObject& target, float to, float seconds) {
  return Axis(TweenKind::WorldAxis, target, 2, to, seconds);
}

TweenHandle Tween::MoveLocal(SceneObject& target, const glm::vec3& to, float seconds) {
  // One record carries the whole vector, so no axis is set and the three components share one
  // progress.
  TweenRecord& record = Make(TweenKind::LocalPosition, &target, seconds);
  record.to = to;
  return TweenHandle(record.id);
}

TweenHandle Tween::MoveLocalX(SceneObject& target, float to, float seconds) {
  return Axis(TweenKind::LocalAxis, target, 0, to, seconds);
}

TweenHandle Tween::MoveLocalY(SceneObject& target, float to, float seconds) {
  return Axis(TweenKind::LocalAxis, target, 1, to, seconds);
}

TweenHandle Tween::MoveLocalZ(SceneObject& target, float to, float seconds) {
  return Axis(TweenKind::LocalAxis, target, 2, to, seconds);
}

TweenHandle Tween::RotateY(SceneObject& target, float angle, float seconds) {
  // Axis 1 is Y; the angle is stored as given, in degrees, without being brought into a range.
  return Axis(TweenKind::LocalYaw, target, 1, angle, seconds);
}

bool Tween::IsTweening(int id) {
  // Find can return null, and with no system nothing can be running, so the answer is false.
  TweenSystem* system = TweenSystem::Find();
  return system && system->IsTweening(id);
}

bool Tween::IsTweening(const SceneObject& target) {
  TweenSystem* system = TweenSystem::Find();
  return system && system->IsTweening(target);
}

void Tween::Cancel(int id) {
  if (TweenSystem* system = TweenSystem::Find()) system->Cancel(id);
}

void Tween::Cancel(const SceneObject& target) {
  if (TweenSystem* system = TweenSystem::Find()) system->Cancel(target);
}

void Tween::Reset() {
  if (TweenSystem* system = TweenSystem::Find()) system->Reset();
}

}  // namespace ml
