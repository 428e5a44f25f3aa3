#pragma once
// The base of every game component. Its static fields are the game's shared state:
// components register themselves here at their creation step and find each other
// only through these slots. The state is process-wide and survives scene reloads.
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/BroadcastEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "game/core/HapticType.h"
#include "game/core/ObstacleItem.h"
#include "game/core/Trace.h"

namespace game {

class TouchInput;
class GameSettings;
class MorphingSettings;
class LevelFlow;
class Player;
class Follower;
class AudioManager;
class NumericIndicator;
class Modifier;
struct ObstacleIcon;

class GameClass : public ml::Component {
 public:
  // Registered by the first game type that names it as its base.
  static constexpr ml::RegistryName<GameClass> kTypeName{"GameClass"};

  static int locationN;
  static int levelN;
  static ml::Ref<TouchInput> touchInput;
  static GameSettings* gameSettings;
  static MorphingSettings* morphingSettings;
  static ml::Ref<LevelFlow> gameManager;  // the level's manager (game/core/LevelFlow.h)
  static ml::Ref<Player> player;
  static ml::Ref<Follower> follower;
  static std::optional<std::string> morphingType;
  static int morphingValue;
  static ml::Ref<AudioManager> audioManager;
  static bool soundEnabled;
  static bool hapticEnabled;
  static ml::Ref<NumericIndicator> numericIndicator;
  static bool started;
  static ml::BroadcastEvent obstacleBegin;
  static ml::BroadcastEvent obstacleEnd;
  static ml::BroadcastEvent winEvent;
  static ml::BroadcastEvent playButtonEvent;
  static std::optional<std::vector<ObstacleItem>> obstaclesList;
  static std::optional<std::vector<ml::Ref<Modifier>>> modifiersList;
  static std::optional<std::vector<std::string>> selectedParams;
  static std::optional<std::vector<ObstacleIcon>> obstaclesIcons;
  static float finishZ;
  // Given to a transform helper it keeps that coordinate; in a speed field it means
  // "use the configured value".
  static constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

  // Resets the shared state for a fresh scene (test scenes without a level manager).
  static void Init();
  static void AddObstacle(const ObstacleItem& obstacle);
  static void Haptic(HapticType type);
  static void CancelTweening(const ml::SceneObject& object);
  static void CancelTweening(int tween);
  static void print(const std::vector<TraceValue>& objArr);

  static glm::vec3 SetLocalPosition(ml::Transform& t, float x, float y, float z);
  static glm::vec3 SetPosition(ml::Transform& t, float x, float y, float z);
  static glm::vec3 SetRotation(ml::Transform& t, float x, float y, float z);
  static glm::vec3 SetLocalRotation(ml::Transform& t, float x, float y, float z);
  static glm::vec3 SetScale(ml::Transform& t, float x, float y, float z);
  static glm::vec3 AddLocalPosition(ml::Transform& t, float x, float y, float z);
  static glm::vec3 AddPosition(ml::Transform& t, float x, float y, float z);
  static glm::vec3 AddRotation(ml::Transform& t, float x, float y, float z);
  static glm::vec3 AddLocalRotation(ml::Transform& t, float x, float y, float z);
  static glm::vec3 AddScale(ml::Transform& t, float x, float y, float z);

  // Puts the whole shared state back to its process-start values (tests only; the
  // game itself never does this).
  static void ResetProcessStateForTests();
};

}  // namespace game
