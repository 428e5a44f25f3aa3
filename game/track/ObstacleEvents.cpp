/*
 * Wraps the shared obstacle events and the track sounds; each raise writes its trace entry before
 * it invokes the listeners, so anything they trace comes after it.
 */
#include "game/track/ObstacleEvents.h"

#include "engine/core/SceneManager.h"
#include "game/core/AudioManager.h"
#include "game/core/GameClass.h"

namespace game {

namespace {

void TraceObstacle(const char* event, std::string_view obstacle) {
  ml::EventTrace& trace = ml::SceneManager::Get().trace();
  // The name is copied into a string only while the trace is active.
  if (trace.active()) trace.Emit(event, {{"obstacle", std::string(obstacle)}});
}

}  // namespace

void RaiseObstacleBegin(std::string_view obstacle) {
  TraceObstacle("obstacle_begin", obstacle);
  GameClass::obstacleBegin.Invoke();
}

void RaiseObstacleEnd(std::string_view obstacle) {
  TraceObstacle("obstacle_end", obstacle);
  GameClass::obstacleEnd.Invoke();
}

void PlayTrackSound(const char* name) {
  if (AudioManager* audio = GameClass::audioManager.Get()) audio->Play(name);
}

}  // namespace game
