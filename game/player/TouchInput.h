#pragma once
// The one listener of the touch service. The drag of one finger steers the runner;
// a single finger-down callback slot starts the run with the first touch and, in the
// duel, turns every tap into a punch. At its creation it installs the game-wide
// configuration assets in the shared state. Its Reset reloads the level.
#include <functional>

#include "engine/core/Reflection.h"
#include "engine/input/TouchService.h"
#include "game/core/GameClass.h"
#include "game/core/GameSettings.h"
#include "game/core/MorphingSettings.h"
#include "game/core/PlayerParams.h"

namespace game {

class TouchInput : public GameClass {
 public:
  ml::AssetRef<GameSettings> gameSettingsAsset;
  ml::AssetRef<MorphingSettings> morphingSettingsAsset;
  ml::AssetRef<PlayerParams> playerParams;
  float screenK = 0.0f;  // steering units per screen pixel: 80 / screen height
  int fingerIndex = 0;   // the steering finger
  bool ignoreInput = false;
  std::function<void()> onFingerDownCallback;
  bool callbackOnce = false;

  void EnableTouch();
  void DisableTouch();
  void IgnoreInput(bool status) { ignoreInput = status; }
  // Fills the callback slot; an empty callback empties it. Every call subscribes the
  // callback handler once more.
  void OnFingerDown(std::function<void()> callback, bool once);
  void StopOnFingerDown();
  // Saves, clears the level's registries and the tweens, and reloads the scene.
  void Reset();

  static void Reflect(ml::TypeBuilder<TouchInput>& t);

 protected:
  void OnCreate() override;
  void OnFrame() override;
  void OnDeactivate() override;

 private:
  // The handlers' numbers in the touch service's subscriptions.
  enum Handler : int { kSteerDown, kSteerUpdate, kSteerUp, kCallback };

  ml::TouchService& Touch() const;
  void SteerFingerDown(const ml::Finger& finger);
  void SteerFingerUpdate(const ml::Finger& finger);
  void SteerFingerUp(const ml::Finger& finger);
  void CallbackFingerDown(const ml::Finger& finger);
  void Subscribe(ml::FingerEvent event, Handler handler);
  void Unsubscribe(ml::FingerEvent event, Handler handler);
};

}  // namespace game
