/*
 * Turns finger events into steering and into calls of one stored callback. Steering alternates
 * between waiting for a finger to go down and following it with the Update and Up handlers
 * subscribed. The callback has a Down subscription of its own, so one touch can both start the run
 * and begin a drag. OnCreate has to run before code that uses the shared touchInput, gameSettings
 * or morphingSettings, since it fills them.
 */
#include "game/player/TouchInput.h"

#include "engine/core/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/tween/Tween.h"
#include "game/core/Saving.h"
#include "game/player/Player.h"

namespace game {

namespace {
constexpr int kTargetFrameRate = 60;
// Steering for a drag across the full screen height. A height of 1600 pixels gives a screenK of
// 0.05, so 20 pixels in one update yield a shift of 1.
constexpr float kSteeringPerScreen = 80.0f;
}  // namespace

void TouchInput::Reflect(ml::TypeBuilder<TouchInput>& t) {
  t.Base<GameClass>()
      .Field("gameSettingsAsset", &TouchInput::gameSettingsAsset)
      .Field("morphingSettingsAsset", &TouchInput::morphingSettingsAsset)
      .Field("playerParams", &TouchInput::playerParams)
      .Field("screenK", &TouchInput::screenK)
      .Field("fingerIndex", &TouchInput::fingerIndex)
      .Field("ignoreInput", &TouchInput::ignoreInput)
      .Field("callbackOnce", &TouchInput::callbackOnce)
      .Method("EnableTouch", &TouchInput::EnableTouch)
      .Method("DisableTouch", &TouchInput::DisableTouch)
      .Method("IgnoreInput", &TouchInput::IgnoreInput)
      .Method("StopOnFingerDown", &TouchInput::StopOnFingerDown)
      .Method("Reset", &TouchInput::Reset);
}

ml::TouchService& TouchInput::Touch() const {
  return ml::SceneManager::Get().GetSystem<ml::TouchService>();
}

void TouchInput::OnCreate() {
  touchInput = this;
  gameSettings = gameSettingsAsset.Get();
  morphingSettings = morphingSettingsAsset.Get();
  ml::SceneManager::Get().time().targetFrameRate = kTargetFrameRate;
  ml::Tween::Reset();
  screenK = kSteeringPerScreen / static_cast<float>(Touch().screenHeight());
  EnableTouch();
}

void TouchInput::OnFrame() {
  auto* services = ml::SceneManager::Get().FindSystem<ml::Services>();
  if (Touch().WentDown(ml::Key::Escape) && services && services->platform().isEditor) Reset();
}

void TouchInput::OnDeactivate() {
  DisableTouch();
}

// The handler number marks the subscription, so Unsubscribe can name it without the lambda. The
// lambda holds a bare this, so subscriptions have to end before this object does.
void TouchInput::Subscribe(ml::FingerEvent event, Handler handler) {
  auto call = [this, handler](const ml::Finger& finger) {
    switch (handler) {
      case kSteerDown:
        SteerFingerDown(finger);
        break;
      case kSteerUpdate:
        SteerFingerUpdate(finger);
        break;
      case kSteerUp:
        SteerFingerUp(finger);
        break;
      case kCallback:
        CallbackFingerDown(finger);
        break;
    }
  };
  Touch().Subscribe(event, *this, handler, call);
}

void TouchInput::Unsubscribe(ml::FingerEvent event, Handler handler) {
  Touch().Unsubscribe(event, *this, handler);
}

void TouchInput::EnableTouch() {
  Subscribe(ml::FingerEvent::Down, kSteerDown);
}

void TouchInput::DisableTouch() {
  Unsubscribe(ml::FingerEvent::Down, kSteerDown);
  Unsubscribe(ml::FingerEvent::Update, kSteerUpdate);
  Unsubscribe(ml::FingerEvent::Up, kSteerUp);
  StopOnFingerDown();
}

// Listening for Down stops while one finger steers, so a second finger cannot take over
// fingerIndex. A touch on a control leaves the waiting state as it is.
void TouchInput::SteerFingerDown(const ml::Finger& finger) {
  if (finger.overControl) return;
  Unsubscribe(ml::FingerEvent::Down, kSteerDown);
  Subscribe(ml::FingerEvent::Update, kSteerUpdate);
  Subscribe(ml::FingerEvent::Up, kSteerUp);
  fingerIndex = finger.index;
}

// Ignored input drops only the movement; the finger stays tracked, so steering resumes in mid-drag
// once input is allowed again.
void TouchInput::SteerFingerUpdate(const ml::Finger& finger) {
  if (finger.index != fingerIndex || ignoreInput) return;
  if (Player* p = player.Get()) p->MoveHorizontal(finger.screenDelta.x * screenK);
}

void TouchInput::SteerFingerUp(const ml::Finger&) {
  // Any finger lifted ends the steering, even one that was not steering.
  Unsubscribe(ml::FingerEvent::Update, kSteerUpdate);
  Unsubscribe(ml::FingerEvent::Up, kSteerUp);
  Subscribe(ml::FingerEvent::Down, kSteerDown);
}

void TouchInput::OnFingerDown(std::function<void()> callback, bool once) {
  if (!callback) {
    StopOnFingerDown();
    return;
  }
  onFingerDownCallback = std::move(callback);
  Subscribe(ml::FingerEvent::Down, kCallback);
  callbackOnce = once;
}

void TouchInput::CallbackFingerDown(const ml::Finger& finger) {
  if (finger.overControl) return;
  if (onFingerDownCallback) {
    // A copy: the callback may refill or empty the slot while it runs.
    const std::function<void()> callback = onFingerDownCallback;
    callback();
  }
  // Read after the callback has run, so a callback that installs another one with once set to
  // false keeps it beyond this touch.
  if (callbackOnce) StopOnFingerDown();
}

void TouchInput::StopOnFingerDown() {
  Unsubscribe(ml::FingerEvent::Down, kCallback);
  onFingerDownCallback = nullptr;
}

void TouchInput::Reset() {
  // Input is cut first, so no finger event steers the runner or fires the callback during the
  // reload.
  DisableTouch();
  ml::Tween::Reset();
  Saving::Save();
  if (!gameManager) Init();
  obstaclesList.reset();
  modifiersList.reset();
  ml::SceneManager::Get().ReloadActiveScene();
}

}  // namespace game
