/*
 * Gives an enemy its power, colours it by who would win and resolves the punch. The play button's
 * event runs ComputePower, which reads the static copy of the gates, so CopyGates has to come
 * first or the enemy falls back to the power for a level without gates. The power then drives the
 * label, the body shape and the comparison with the runner's number, which OnFrame repeats for the
 * colour and Punch makes once more to settle the outcome.
 */
#include "game/track/Enemy.h"

#include <algorithm>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/core/MorphingSettings.h"
#include "game/core/NumericIndicator.h"
#include "game/player/Player.h"
#include "game/track/Modifier.h"
#include "game/track/ObstacleEvents.h"

namespace game {

std::optional<std::vector<ml::Ref<Modifier>>> Enemy::modifiersListCopy;

namespace {
// The copy's room while there is no copy.
std::vector<ml::Ref<Modifier>> copyRoom;
}  // namespace

// One buffer moves between copyRoom and the optional, so dropping the copy does not free its
// memory. Without gates the buffer goes back to copyRoom before the reset; with gates the optional
// takes it over, and the assignment reuses it as long as the gates fit the room reserved.
void Enemy::CopyGates(const std::optional<std::vector<ml::Ref<Modifier>>>& gates) {
  if (!gates) {
    if (modifiersListCopy) copyRoom = std::move(*modifiersListCopy);
    copyRoom.clear();
    modifiersListCopy.reset();
    return;
  }
  if (!modifiersListCopy) modifiersListCopy.emplace(std::move(copyRoom));
  modifiersListCopy->assign(gates->begin(), gates->end());
}

// The room goes to whichever of the two holds the buffer now, which may still be an earlier copy.
// Reserving leaves the contents alone and does not shrink the room.
void Enemy::MakeRoomForGates(size_t count) {
  (modifiersListCopy ? *modifiersListCopy : copyRoom).reserve(count);
}

namespace {

// Without gates there is nothing to measure an enemy by.
constexpr int kPowerWithoutGates = 300;
constexpr int kBasePower = 100;
constexpr float kPushScale = 100.0f;
constexpr float kLifetimeAfterPunch = 4.0f;
// As long as the runner's shape change.
constexpr float kShapeTime = 0.5f;

// Without an indicator the number is 0, so an enemy with a power of 0 or more counts as the
// stronger side.
int IndicatorNumber() {
  NumericIndicator* indicator = GameClass::numericIndicator.Get();
  return indicator ? indicator->IndicatorValue() : 0;
}

}  // namespace

void Enemy::Reflect(ml::TypeBuilder<Enemy>& t) {
  t.Base<GameClass>()
      .Field("hitEffect", &Enemy::hitEffect)
      .Field("force", &Enemy::force)
      .Field("playerModifier", &Enemy::playerModifier)
      .Field("body", &Enemy::body)
      .Field("hitPosition", &Enemy::hitPosition)
      .Field("playerDamage", &Enemy::playerDamage)
      .Field("valueText", &Enemy::valueText)
      .Field("numIndicator", &Enemy::numIndicator)
      .Field("colorParts", &Enemy::colorParts)
      .Field("normalMaterial", &Enemy::normalMaterial)
      .Field("greenMaterial", &Enemy::greenMaterial)
      .Field("power", &Enemy::power)
      .Method("Punch", &Enemy::Punch);
}

void Enemy::OnCreate() {
  playButtonEvent.Expect();  // listened to from the first frame
  // The hit shows under hitPosition; its copy waits there, asleep, from now on.
  ml::SceneObject* at = hitPosition ? &hitPosition->sceneObject() : nullptr;
  if (hitEffect) hitEffects_.Fill(hitEffect->root(), 1, at);
}

void Enemy::OnFirstFrame() {
  cameraShake = sceneObject().GetComponentInChildren<CameraShake>();
  animator = sceneObject().GetComponentInChildren<ml::Animator>();
  ragdoll = sceneObject().GetComponentInChildren<Ragdoll>();
  InitShape();
  // The handler goes through a Ref, so a press after the enemy is gone does nothing.
  playButtonEvent.AddListener(sceneObject(), [self = ml::Ref<Enemy>(this)] {
    if (self) self->ComputePower();
  });
}

void Enemy::ComputePower() {
  // An authored power other than 0 is kept and only shown.
  if (power == 0) {
    if (!modifiersListCopy) {
      power = kPowerWithoutGates;
    } else {
      power = kBasePower;
      const bool big = sceneObject().CompareTag("EnemyBig");
      const float z = transform().position().z;
      // Gates at the enemy's own z or beyond do not count. Take a pair of -10 and +20, listed
      // through its -10 gate, and a single gate of -15, all before the enemy: a small one gets 100
      // - 10 - 15 = 75, a big one 100 + 20 = 120, since it takes the better side of a pair and
      // skips a single gate below 1.
      for (const ml::Ref<Modifier>& ref : *modifiersListCopy) {
        const Modifier* gate = ref.Get();
        if (!gate || gate->transform().position().z >= z) continue;
        const Modifier* partner = gate->otherGate.Get();
        if (!big) {
          power += gate->value;
        } else if (partner) {
          power += std::max(gate->value, partner->value);
        } else if (gate->value >= 1) {
          power += gate->value;
        }
      }
    }
  }
  if (ml::UiText* label = valueText.Get()) label->text = std::to_string(power);
  ShapeFromPower();
  if (ml::EventTrace& trace = ml::SceneManager::Get().trace(); trace.active())
    trace.Emit("enemy_power", {{"enemy", sceneObject().name()},
                               {"power", power},
                               {"big", sceneObject().CompareTag("EnemyBig")}});
}

void Enemy::InitShape() {
  ml::Animator* shape = animator.Get();
  if (!shape || !morphingSettings) return;
  for (const MorphingSetting& s : morphingSettings->morphingSettings) {
    shape->SetLayerWeight(shape->GetLayerIndex(s.morphing), s.value);
  }
}

void Enemy::ShapeFromPower() {
  ml::Animator* shape = animator.Get();
  if (!shape || !morphingSettings) return;
  // A power of 150 gives 50 percent, 75 gives -25, and 100 leaves the starting value unmoved.
  const auto percent = static_cast<float>(power - kBasePower);
  for (const ModifierParameters& p : playerModifier) {
    const MorphingSetting* s = morphingSettings->Find(p.morphing);
    const int layer = shape->GetLayerIndex(p.morphing);
    if (!s || layer < 0) continue;
    const float to = s->Shown(s->Moved(s->value, percent));
    ml::Tween::Value(sceneObject(), shape->GetLayerWeight(layer), to, kShapeTime,
                     [doll = ml::Ref<ml::Animator>(shape), layer](float x) {
                       if (doll) doll->SetLayerWeight(layer, x);
                     });
  }
}

bool Enemy::PlayerIsStronger() const {
  return power < IndicatorNumber();
}

void Enemy::OnFrame() {
  const bool green = PlayerIsStronger();
  // Materials are set only when the result flips. isGreen starts false, so until the first flip
  // the parts keep the look they were authored with.
  if (green != isGreen) ShowColour(green);
}

void Enemy::ShowColour(bool green) {
  isGreen = green;
  ml::Transform* parts = colorParts.Get();
  if (!parts) return;
  const ml::AssetRef<ml::Material> look = green ? greenMaterial : normalMaterial;
  for (ml::SceneObject* part : parts->sceneObject().children()) {
    if (auto* renderer = part->GetComponent<ml::MeshRenderer>()) renderer->SetSharedMaterial(look);
  }
}

void Enemy::Push() {
  Ragdoll* doll = ragdoll.Get();
  if (doll) {
    if (auto* collider = doll->sceneObject().GetComponent<ml::Collider>())
      collider->SetEnabled(false);
    doll->killRagdoll();
    // The doll's own body is held still after the ragdoll is let go; the push goes to the separate
    // part in body.
    if (auto* own = doll->sceneObject().GetComponent<ml::Rigidbody>()) own->isKinematic = true;
  }
  glm::vec3 push = force;
  Player* runner = player.Get();
  // With a force of (3, 2, 5), an enemy to the left of the runner is pushed by (-300, 200, 500);
  // one to the right, or at the same x, by (300, 200, 500).
  if (runner && transform().position().x < runner->transform().position().x) push.x = -push.x;
  if (ml::Rigidbody* target = body.Get())
    target->AddForce(push * kPushScale, ml::ForceMode::Acceleration);
}

void Enemy::Punch() {
  Push();
  // The outcome is fixed before AddValue changes the number it is judged by. With power 120, a
  // number of 100 and 50 points at stake, the runner loses, and shape, feedback and points all
  // follow that one answer.
  const bool winning = PlayerIsStronger();
  Player* runner = player.Get();
  if (runner) {
    for (const ModifierParameters& p : playerModifier) {
      runner->SetShape(p.morphing, static_cast<float>(winning ? p.value : -p.value), true, true);
    }
  }
  sceneObject().scene().Destroy(sceneObject(), kLifetimeAfterPunch);
  if (hitEffect && hitPosition) hitEffects_.Show();
  if (runner) runner->SetFeedbackFullBody(winning);
  if (NumericIndicator* indicator = numericIndicator.Get())
    indicator->AddValue(winning ? playerDamage : -playerDamage);
  if (CameraShake* shake = cameraShake.Get()) shake->DoCameraShake();
  Haptic(HapticType::Strong);
  if (ml::SceneObject* number = numIndicator.Get()) number->SetActive(false);
  PlayTrackSound("punch");
  PlayTrackSound("hit");
  if (ml::EventTrace& trace = ml::SceneManager::Get().trace(); trace.active())
    trace.Emit("enemy", {{"enemy", sceneObject().name()},
                         {"power", power},
                         {"won", winning},
                         {"number", IndicatorNumber()}});
}

}  // namespace game
