#pragma once
// One pending tween or delayed call as the tween system stores it. Game code never
// holds one: it holds the id, or a TweenHandle that looks the record up by id.
#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Ease.h"

namespace ml {

enum class TweenKind {
  Call,           // nothing moves; only the completion runs
  Value,          // a float handed to `onStep` every step
  WorldAxis,      // one world-position axis of the target
  LocalAxis,      // one local-position axis of the target
  LocalPosition,  // the whole local position of the target
  LocalYaw,       // the local rotation about the vertical axis, in degrees
};

struct TweenRecord {
  int id = 0;
  TweenKind kind = TweenKind::Call;
  bool alive = false;    // pending or running; false once finished, cancelled or reset
  bool started = false;  // past its delay; the start values are captured
  bool hasTarget = false;
  Ref<SceneObject> target;
  int axis = 0;  // 0 x, 1 y, 2 z
  glm::vec3 from{0.0f};
  glm::vec3 to{0.0f};
  glm::vec3 startEuler{0.0f};  // LocalYaw keeps the pitch and roll it started with
  float duration = 0.0f;
  float delay = 0.0f;
  double elapsed = 0.0;  // scaled seconds counted since creation, delay included
  int64_t createdFrame = 0;
  Ease ease = Ease::Linear;
  bool pingPong = false;
  int cycles = 0;  // ping-pong round trips; negative repeats without end
  std::function<void(float)> onStep;
  std::function<void()> action;  // a delayed call's own action
  std::function<void()> onComplete;
};

}  // namespace ml
