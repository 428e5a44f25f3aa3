/*
 * Moves the runner each frame and changes its body through weighted animation layers. A run begins
 * when WaitForStart hands StartLevel to the touch control's callback slot. From then on
 * MoveHorizontal leaves a steering value that the next OnFrame turns into a smoothed sideways
 * speed, a yaw of the mesh and one controller move. Contacts arrive in OnControllerContact, which
 * sorts them by tag. SetShape stores a layer's new value in the shared morphing settings at once
 * and lets a tween bring the visible weight there.
 */
#include "game/player/Player.h"
#include "game/core/LevelFlow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneManager.h"
#include "engine/tween/Tween.h"
#include "game/core/GameSettings.h"
#include "game/core/MorphingSettings.h"
#include "game/core/NumericIndicator.h"
#include "game/player/Feedback.h"
#include "game/player/Feet.h"
#include "game/player/IAction.h"
#include "game/player/IPunchable.h"
#include "game/player/TouchInput.h"

namespace game {

namespace {

constexpr float kMaxMeshYaw = 80.0f;
// Mesh yaw per unit of sideways speed: a speed of 10 gives a yaw of 30, and from about 26.7 upward
// the yaw stays at the limit of 80.
constexpr float kYawPerSpeed = 3.0f;
constexpr int kCameraStep = 5;
// A layer at or below this weight counts as used up.
constexpr float kEmptyLayer = 0.01f;

// The clamp on t keeps a long frame from overshooting: with a moveSmoothness of 10 and a frame of
// 0.2 seconds t would be 2, yet the result stops at b.
float Lerp(float a, float b, float t) {
  return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// Searches root by root and returns the first match, or null when no root holds the name.
ml::SceneObject* FindInScene(std::string_view name) {
  for (ml::SceneObject* root : ml::SceneManager::Get().activeScene().roots()) {
    if (ml::SceneObject* found = root->FindDeep(name)) return found;
  }
  return nullptr;
}

}  // namespace

Player::Player()
    : playerLayers{"MorphHands", "MorphLegs", "MorphNeck", "MorphBody", "Neck", "Body", "Legs"} {}

void Player::Reflect(ml::TypeBuilder<Player>& t) {
  t.Base<GameClass>()
      .Field("animator", &Player::animator)
      .Field("rotatable", &Player::rotatable)
      .Field("vcamNoise", &Player::vcamNoise)
      .Field("vcam", &Player::vcam)
      .Field("brickHit", &Player::brickHit)
      .Field("hitEffect", &Player::hitEffect)
      .Field("trampolineSpeed", &Player::trampolineSpeed)
      .Field("bodyPiece", &Player::bodyPiece)
      .Field("rig", &Player::rig)
      .Field("greenMaterial", &Player::greenMaterial)
      .Field("normalMaterial", &Player::normalMaterial)
      .Field("charMesh", &Player::charMesh)
      .Field("charController", &Player::charController)
      .Field("isMoving", &Player::isMoving)
      .Field("horizontalShift", &Player::horizontalShift)
      .Field("gravity", &Player::gravity)
      .Field("jumpSpeed", &Player::jumpSpeed)
      .Field("speed", &Player::speed)
      .Field("leftFeet", &Player::leftFeet)
      .Field("rightFeet", &Player::rightFeet)
      .Field("gravityEnabled", &Player::gravityEnabled)
      .Field("playerBodyParts", &Player::playerBodyParts)
      .Field("feedback", &Player::feedback)
      .Field("shapeAnimTime", &Player::shapeAnimTime)
      .Field("horizontalLimit", &Player::horizontalLimit)
      .Field("moveSmoothness", &Player::moveSmoothness)
      .Field("horizontalMovement", &Player::horizontalMovement)
      .Field("jumpDec", &Player::jumpDec)
      .Field("pushPower", &Player::pushPower)
      .Field("pushDelay", &Player::pushDelay)
      .Method("WaitForStart", &Player::WaitForStart)
      .Method("StartLevel", &Player::StartLevel)
      .Method("MoveHorizontal", &Player::MoveHorizontal)
      .Method("ResetHorizontalMovement", &Player::ResetHorizontalMovement)
      .Method("ActiveCam", &Player::ActiveCam)
      .Method("SetFeedbackFullBody", &Player::SetFeedbackFullBody);
}

// Publishes this runner as the shared player and looks up its own parts. The body mesh has to be
// the first child, because that is what OnFrame yaws.
void Player::OnCreate() {
  player = this;
  charController = sceneObject().GetComponent<ml::CharacterController>();
  const auto& children = sceneObject().children();
  charMesh = children.empty() ? nullptr : &children.front()->transform();
  feedback = sceneObject().GetComponent<Feedback>();
}

void Player::OnFirstFrame() {
  InitShapes(false);
  FindCameraNoise();
}

// Replaces whatever vcamNoise held; it ends up null when the camera object, its VirtualCamera or
// the noise is absent.
void Player::FindCameraNoise() {
  ml::SceneObject* vcamObject = FindInScene("RV vcam1");
  ml::VirtualCamera* camera = vcamObject ? vcamObject->GetComponent<ml::VirtualCamera>() : nullptr;
  vcamNoise = camera ? camera->noise() : nullptr;
}

// A stopped runner gets no controller move at all, so the downward motion pauses along with the
// run.
void Player::OnFrame() {
  if (!isMoving || !gameSettings) return;
  const float dt = ml::SceneManager::Get().time().deltaTime;
  // Closes part of the gap to the wanted speed each frame: at 60 frames per second 10 / 60, about
  // a sixth. Without new steering the target is 0, so the sideways speed fades instead of stopping
  // dead.
  horizontalMovement =
      Lerp(horizontalMovement, horizontalShift * gameSettings->playerHorizontalSpeed,
           moveSmoothness * dt);
  if (rotatable && charMesh) {
    SetLocalRotation(*charMesh, NaN,
                     std::clamp(horizontalMovement * kYawPerSpeed, -kMaxMeshYaw, kMaxMeshYaw), NaN);
  }
  const float x = transform().position().x;
  float dx = horizontalMovement * dt;
  // Shortens the step so that it ends on the limit: at x 3.4 a step of 0.2 becomes 0.1. A runner
  // already outside is brought back to the edge.
  if (x + dx > horizontalLimit) {
    dx = horizontalLimit - x;
  } else if (x + dx < -horizontalLimit) {
    dx = -horizontalLimit - x;
  }
  // Gravity serves as a constant fall speed here, not as an acceleration; nothing builds up from
  // frame to frame.
  const float vy = gravityEnabled ? gravity : 0.0f;
  const float vz = std::isnan(speed) ? gameSettings->playerSpeed : speed;
  if (charController) charController->Move({dx, vy * dt, vz * dt});
  // Steering counts for one frame, so a caller that wants a lasting push has to call
  // MoveHorizontal again every frame.
  horizontalShift = 0.0f;
}

void Player::WaitForStart() {
  if (!touchInput) return;
  // The final true makes the callback fire for one touch only. It holds a Ref and checks it, so a
  // touch after the runner is gone starts nothing.
  touchInput->OnFingerDown(
      [self = ml::Ref<Player>(this)] {
        if (self) self->StartLevel();
      },
      true);
  if (gameManager) gameManager->ShowControlHint();
  if (numericIndicator) numericIndicator->sceneObject().SetActive(true);
}

void Player::StartLevel() {
  if (gameManager) gameManager->HideHint();
  Move(true, false);
  if (animator) animator->SetBool("Run", true);
  if (obstaclesList) obstacleEnd.Invoke();
}

// Stopping also clears the sideways speed and straightens the mesh, so the next start does not
// inherit a turn. Touch steering is switched together with the run.
void Player::Move(bool status, bool andDisable) {
  isMoving = status;
  if (!status) {
    horizontalMovement = 0.0f;
    if (charMesh) SetLocalRotation(*charMesh, NaN, 0.0f, NaN);
  }
  if (touchInput) touchInput->IgnoreInput(!status);
  if (andDisable && charController) charController->SetEnabled(status);
}

// Replaces the pending steering instead of adding to it, so of several calls before one OnFrame
// the last one counts.
void Player::MoveHorizontal(float shift) {
  horizontalShift = std::clamp(shift, -horizontalSpeedLimit, horizontalSpeedLimit);
}

// The priority moves relative to its present value, so each raise needs one matching lower: two
// raises in a row leave it 10 up.
void Player::ActiveCam(bool status) {
  if (vcam) vcam->priority += status ? kCameraStep : -kCameraStep;
}

// Returns -1 both without settings and for an unknown name, so a caller that has checked the index
// may use morphingSettings directly.
int Player::GetMorphSettingIndex(const std::string& layerName) const {
  if (!morphingSettings) return -1;
  const auto& settings = morphingSettings->morphingSettings;
  for (size_t i = 0; i < settings.size(); ++i) {
    if (settings[i].morphing == layerName) return static_cast<int>(i);
  }
  return -1;
}

void Player::Shaping(const std::string& layerName, float val) {
  if (!animator) return;
  animator->SetLayerWeight(animator->GetLayerIndex(layerName), val);
}

// Works with three values: from is the stored one, target the wanted one and shown the weight the
// layer will display. With limit the shown value is stored, otherwise the raw target, and the next
// relative change starts from whichever was stored.
float Player::SetShape(const std::string& layerName, float value, bool limit, bool add) {
  if ((add && value == 0.0f) || !animator) return 0.0f;
  const int index = GetMorphSettingIndex(layerName);
  // Every caller names a layer that has a setting; an unknown one changes nothing.
  if (index < 0) return 0.0f;
  MorphingSetting& s = morphingSettings->morphingSettings[static_cast<size_t>(index)];
  const float from = s.currentValue;
  const float target = add ? s.Moved(from, value) : value;
  const float shown = s.Shown(target);
  // Stored before the tween runs, so GetProperty and a further change within shapeAnimTime already
  // see the end value, not the weight on screen.
  s.currentValue = limit ? shown : target;
  // The layer is looked up once; the tween's steps carry its index, small enough to
  // sit inside the callback.
  const int layer = animator->GetLayerIndex(layerName);
  ml::Tween::Value(sceneObject(), from, shown, shapeAnimTime,
                   [self = ml::Ref<Player>(this), layer](float x) {
                     if (self && self->animator) self->animator->SetLayerWeight(layer, x);
                   });
  // Four decimals keep the trace readable; the weight itself is not rounded.
  const double traced = std::round(static_cast<double>(shown) * 1e4) / 1e4;
  if (ml::EventTrace& trace = ml::SceneManager::Get().trace(); trace.active())
    trace.Emit("shape", {{"layer", layerName}, {"to", traced}});
  return shown;
}

void Player::InitShapes(bool anim) {
  if (!animator || !morphingSettings) return;
  for (MorphingSetting& s : morphingSettings->morphingSettings) {
    if (anim) {
      SetShape(s.morphing, s.value, true, false);
    } else {
      Shaping(s.morphing, s.value);
    }
    // Written last in both cases, so after an animated reset the exact starting value replaces the
    // one SetShape stored.
    s.currentValue = s.value;
  }
}

float Player::GetProperty(const std::string& layerName) const {
  const int index = GetMorphSettingIndex(layerName);
  return index < 0 ? 0.0f
                   : morphingSettings->morphingSettings[static_cast<size_t>(index)].currentValue;
}

float Player::MaxHealth() const {
  float best = 0.0f;
  for (const std::string& layer : playerLayers) best = std::max(best, GetProperty(layer));
  return best;
}

bool Player::MakeDamage(float playerDamage) {
  // A blow that changes nothing must not count untouched layers as empty, so each
  // layer is judged by what it holds when SetShape leaves it alone.
  const bool changesLayers = playerDamage != 0.0f && animator;
  bool result = true;
  for (const std::string& layer : playerLayers) {
    const float r = SetShape(layer, -playerDamage, true, true);
    const float left = changesLayers ? r : GetProperty(layer);
    // One layer above the threshold is enough for false: 0.005 and 0.2 left give false, 0.005 and
    // 0.008 give true. SetShape runs ahead of this test, so the remaining layers still shrink once
    // the result is false.
    result = result && left <= kEmptyLayer;
  }
  if (feedback) feedback->SetFeedbackFullBody(false);
  if (bodyPiece) {
    bodyPiece->sceneObject().SetActive(true);
    bodyPiece->Play();
  }
  return result;
}

void Player::SetFeedbackFullBody(bool isGreen) {
  if (feedback) feedback->SetFeedbackFullBody(isGreen);
}

void Player::SetFeedbackBodyParts(const std::string& modifierParam, bool isGreen) {
  if (feedback) feedback->SetFeedbackBodyParts(modifierParam, isGreen);
}

// Contacts with other tags are ignored. TouchTrigger relies on the null check made here when it
// uses the touched object.
void Player::OnControllerContact(const ml::ControllerHit& hit) {
  ml::SceneObject* touched = hit.sceneObject.Get();
  if (!touched) return;
  if (touched->CompareTag("Trigger")) {
    TouchTrigger(hit);
  } else if (touched->CompareTag("Enemy")) {
    TouchEnemy(hit);
  }
}

void Player::TouchTrigger(const ml::ControllerHit& hit) {
  // Switched off first, so the track object reacts once however often it is reported.
  if (ml::Collider* collider = hit.collider.Get()) collider->SetEnabled(false);
  if (IAction* receiver = hit.sceneObject->GetComponentInParent<IAction>()) receiver->Action(hit);
}

void Player::TouchEnemy(const ml::ControllerHit& hit) {
  // Off at once and not at the punch, because the runner may keep touching this collider for the
  // whole pushDelay.
  if (ml::Collider* collider = hit.collider.Get()) collider->SetEnabled(false);
  // The enemy may be destroyed during the delay, so a Ref is kept and looked up only when the call
  // comes.
  ml::Tween::DelayedCall(pushDelay, [touched = hit.sceneObject] {
    ml::SceneObject* object = touched.Get();
    if (auto* enemy = object ? object->GetComponentInParent<IPunchable>() : nullptr) enemy->Punch();
  });
  if (animator) animator->SetTrigger("Push");
}

}  // namespace game
