/*
 * Defines the storage of the shared state and the helpers that components call on it. Init resets
 * one part of that state, and ResetProcessStateForTests runs Init and then resets the rest, so a
 * new static needs a place in one of the two. The helpers keep nothing themselves: Haptic checks
 * the shared switch and picks a pattern, and the ten transform helpers forward to one
 * Transformation call, told apart by a slot number and an add flag.
 */
#include "game/core/GameClass.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/tween/Tween.h"
#include "game/core/LevelFlow.h"
#include "game/core/ObstacleIcon.h"
#include "game/core/Transformation.h"

namespace game {

int GameClass::locationN = -1;
int GameClass::levelN = 0;
ml::Ref<TouchInput> GameClass::touchInput;
GameSettings* GameClass::gameSettings = nullptr;
MorphingSettings* GameClass::morphingSettings = nullptr;
ml::Ref<LevelFlow> GameClass::gameManager;
ml::Ref<Player> GameClass::player;
ml::Ref<Follower> GameClass::follower;
std::optional<std::string> GameClass::morphingType;
int GameClass::morphingValue = 0;
ml::Ref<AudioManager> GameClass::audioManager;
bool GameClass::soundEnabled = true;
bool GameClass::hapticEnabled = true;
ml::Ref<NumericIndicator> GameClass::numericIndicator;
bool GameClass::started = false;
ml::BroadcastEvent GameClass::obstacleBegin;
ml::BroadcastEvent GameClass::obstacleEnd;
ml::BroadcastEvent GameClass::winEvent;
ml::BroadcastEvent GameClass::playButtonEvent;
std::optional<std::vector<ObstacleItem>> GameClass::obstaclesList;
std::optional<std::vector<ml::Ref<Modifier>>> GameClass::modifiersList;
std::optional<std::vector<std::string>> GameClass::selectedParams;
std::optional<std::vector<ObstacleIcon>> GameClass::obstaclesIcons;
float GameClass::finishZ = 0.0f;

// Leaves morphingType, morphingValue, selectedParams, obstaclesIcons, finishZ and the four
// broadcast events as they were, so those carry over to the next scene. The switches go back to on
// and levelN to 0, so saved values have to be loaded after this call; loaded before it, they would
// be lost.
void GameClass::Init() {
  started = false;
  locationN = -1;
  levelN = 0;
  touchInput = nullptr;
  gameSettings = nullptr;
  morphingSettings = nullptr;
  gameManager = nullptr;
  player = nullptr;
  follower = nullptr;
  soundEnabled = true;
  hapticEnabled = true;
  audioManager = nullptr;
  obstaclesList.reset();
  modifiersList.reset();
  numericIndicator = nullptr;
}

void GameClass::ResetProcessStateForTests() {
  Init();
  morphingType.reset();
  morphingValue = 0;
  selectedParams.reset();
  obstaclesIcons.reset();
  finishZ = 0.0f;
  obstacleBegin = ml::BroadcastEvent();
  obstacleEnd = ml::BroadcastEvent();
  winEvent = ml::BroadcastEvent();
  playButtonEvent = ml::BroadcastEvent();
}

void GameClass::AddObstacle(const ObstacleItem& obstacle) {
  // An empty optional means nothing has registered since the last reset, so the first obstacle has
  // to create the list before it can be appended to.
  if (!obstaclesList) obstaclesList.emplace();
  obstaclesList->push_back(obstacle);
}

void GameClass::Haptic(HapticType type) {
  if (!hapticEnabled) return;
  auto* services = ml::SceneManager::Get().FindSystem<ml::Services>();
  // A scene without the services system skips the haptic silently.
  if (!services) return;
  ml::HapticPattern pattern;
  switch (type) {
    case HapticType::Light:
      pattern = ml::HapticPattern::LightImpact;
      break;
    case HapticType::Strong:
      // Strong is the one pattern that depends on the platform: medium on Android, heavy
      // elsewhere.
      pattern = services->platform().isAndroid ? ml::HapticPattern::MediumImpact
                                               : ml::HapticPattern::HeavyImpact;
      break;
    case HapticType::Win:
      pattern = ml::HapticPattern::Success;
      break;
    case HapticType::Lose:
      pattern = ml::HapticPattern::Failure;
      break;
    default:
      // A value outside the enum plays nothing, instead of passing on the pattern as it was
      // default-built.
      return;
  }
  services->haptics().Play(pattern);
}

void GameClass::CancelTweening(const ml::SceneObject& object) {
  if (ml::Tween::IsTweening(object)) ml::Tween::Cancel(object);
}

void GameClass::CancelTweening(int tween) {
  // 0 stands for "no tween", so an id that was never filled in can be passed as it is.
  if (tween != 0 && ml::Tween::IsTweening(tween)) ml::Tween::Cancel(tween);
}

void GameClass::print(const std::vector<TraceValue>& objArr) {
  // One value is logged as its bare text; an empty list or several values go through Trace.
  if (objArr.size() == 1) {
    ml::Log(objArr[0].ToString());
  } else {
    Trace::Log(objArr);
  }
}

// In this group slots 0 to 4 select local position, position, rotation, local rotation and scale.
// The last argument is false to set the coordinates and true to add to them.
glm::vec3 GameClass::SetLocalPosition(ml::Transform& t, float x, float y, float z) {
  return Transformation::SetTransform(0, t, x, y, z, false);
}
glm::vec3 GameClass::SetPosition(ml::Transform& t, float x, float y, float z) {
  return Transformation::SetTransform(1, t, x, y, z, false);
}
glm::vec3 GameClass::SetRotation(ml::Transform& t, float x, float y, float z) {
  return Transformation::SetTransform(2, t, x, y, z, false);
}
glm::vec3 GameClass::SetLocalRotation(ml::Transform& t, float x, float y, float z) {
  return Transformation::SetTransform(3, t, x, y, z, false);
}
glm::vec3 GameClass::SetScale(ml::Transform& t, float x, float y, float z) {
  return Transformation::SetTransform(4, t, x, y, z, false);
}
glm::vec3 GameClass::AddLocalPosition(ml::Transform& t, float x, float y, float z) {
  return Transformation::SetTransform(0, t, x, y, z, true);
}
glm::vec3 GameClass::AddPosition(ml::Transform& t, float x, float y, float z) {
  return Transformation::SetTransform(1, t, x, y, z, true);
}
glm::vec3 GameClass::AddRotation(ml::Transform& t, float x, float y, float z) {
  return Transformation::SetTransform(2, t, x, y, z, true);
}
glm::vec3 GameClass::AddLocalRotation(ml::Transform& t, float x, float y, float z) {
  return Transformation::SetTransform(3, t, x, y, z, true);
}
glm::vec3 GameClass::AddScale(ml::Transform& t, float x, float y, float z) {
  return Transformation::SetTransform(4, t, x, y, z, true);
}

}  // namespace game
