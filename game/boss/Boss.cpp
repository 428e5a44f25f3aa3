/*
 * Runs a duel whose two sides share one path for a blow. A tap reaches Hit, while the beat of
 * Period arms a strike that OnFrame releases; both go on to PlayerHit, which starts the animation,
 * and after a delay to Land, which picks GetDamage or MakeDamage. Those two lower the health and
 * end the duel through BossDefeated or PlayerDefeated, which share Restart. Action has to come
 * first: it switches the component on and sets playerDamage. Delayed calls that touch the boss
 * hold a Ref and test it, since he may be gone when they fire.
 */
#include "game/boss/Boss.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/core/SceneManager.h"
#include "engine/tween/Tween.h"
#include "game/core/AudioManager.h"
#include "game/core/LevelFlow.h"
#include "game/core/MainCamera.h"
#include "game/core/NumericIndicator.h"
#include "game/player/Feedback.h"
#include "game/player/Player.h"
#include "game/player/TouchInput.h"

namespace game {

namespace {

constexpr const char* kHealthLayer = "Health";
constexpr const char* kIdleState = "Enemy_boxing_idle";
constexpr const char* kKick = "Enemy_kick";
constexpr const char* kPunch = "Enemy_punch";
constexpr const char* kPunchFast = "Enemy_punch_fast";
constexpr int kBaseLayer = 0;
constexpr float kFade = 0.1f;
constexpr float kFromStart = 0.0f;
constexpr float kOtherHitDelay = 0.2f;
constexpr float kReloadDelay = 4.0f;
constexpr int kEmptyNumberDamage = 100;  // percent per blow when the runner's number is 0
// Compared with the weight a blow leads to, so a tiny remainder left by float subtraction still
// counts as beaten.
constexpr float kDefeatedWeight = 0.01f;

void PlaySound(const char* name) {
  if (AudioManager* audio = GameClass::audioManager.Get()) audio->Play(name);
}

ml::Animator* PlayerAnimator() {
  Player* p = GameClass::player.Get();
  return p ? p->animator.Get() : nullptr;
}

}  // namespace

Boss::Boss() : hits{kPunchFast, kPunch, kPunchFast, kPunch, kPunchFast, kPunch, kKick} {}

void Boss::Reflect(ml::TypeBuilder<Boss>& t) {
  t.Base<GameClass>()
      .Field("animator", &Boss::animator)
      .Field("Health", &Boss::Health)
      .Field("getDamage", &Boss::getDamage)
      .Field("makeDamage", &Boss::makeDamage)
      .Field("punchPeriod", &Boss::punchPeriod)
      .Field("numericIndicatorTarget", &Boss::numericIndicatorTarget)
      .Field("numericIndicatorOffset", &Boss::numericIndicatorOffset)
      .Field("hitEffect", &Boss::hitEffect)
      .Field("bodyPiece", &Boss::bodyPiece)
      .Field("indicator", &Boss::indicator)
      .Field("valueText", &Boss::valueText)
      .Field("damageText", &Boss::damageText)
      .Field("numIndicator", &Boss::numIndicator)
      .Field("playerAllowDelay", &Boss::playerAllowDelay)
      .Method("Hit", &Boss::Hit);
}

// The authored text takes the first slot and its copies, made under the same parent, fill the
// rest. Without an authored text the list stays empty, which AddValue checks before it takes a
// remainder by the list's size.
void Boss::OnCreate() {
  DamageText* text = damageText.Get();
  if (!text) return;
  ml::SceneObject& original = text->sceneObject();
  damageTexts_.reserve(kDamageTexts);
  damageTexts_.emplace_back(text);
  while (damageTexts_.size() < kDamageTexts) {
    ml::SceneObject& copy = original.scene().Instantiate(original, original.parent());
    damageTexts_.emplace_back(copy.GetComponent<DamageText>());
  }
}

// Sets the full-health shape and switches the component off, so the boss does not strike before
// Action. AddValue raises the number from 0 to Health, and the indicator is hidden until the duel.
void Boss::OnFirstFrame() {
  BossShaping(1.0f);
  SetEnabled(false);
  if (Player* p = player.Get()) p->boss = this;
  feedback = sceneObject().GetComponent<Feedback>();
  AddValue(Health);
  if (ml::SceneObject* shown = indicator.Get()) shown->SetActive(false);
  camera = MainCameraTransform();
}

void Boss::Action(const ml::ControllerHit&) {
  Player* p = player.Get();
  if (p) {
    p->Move(false, false);
    p->ActiveCam(true);
  }
  if (animator) animator->SetTrigger("Idle");
  if (ml::Animator* runner = PlayerAnimator()) runner->SetTrigger("Fight");
  if (touchInput) {
    touchInput->OnFingerDown(
        [self = ml::Ref<Boss>(this)] {
          if (self) self->Hit();
        },
        false);
  }
  SetEnabled(true);
  // The first beat comes after half a period and the later ones a full period apart: with
  // punchPeriod 1, at 0.5, 1.5 and 2.5 seconds.
  ml::Tween::DelayedCall(sceneObject(), punchPeriod * 0.5f, [self = ml::Ref<Boss>(this)] {
    if (self) self->Period();
  });
  if (gameManager) gameManager->ShowBossHint(true);
  if (ml::SceneObject* shown = indicator.Get()) shown->SetActive(true);
  const int value = numericIndicator ? numericIndicator->IndicatorValue() : 0;
  // Worked out once, from the runner's number as the duel starts. MakeDamage lowers that number
  // later, but the share of body each blow takes stays the same.
  playerDamage = PlayerDamageFor(p ? p->MaxHealth() : 0.0f, makeDamage, value);
  if (ml::EventTrace& trace = ml::SceneManager::Get().trace(); trace.active())
    trace.Emit("duel_start", {{"playerNumber", value}, {"playerDamage", playerDamage}});
}

// With maxHealth 1, makeDamage 200 and value 1000, a blow takes 200 * 100 / 1000 = 20 percent. A
// value of 0 is answered first, as it would divide by zero. The upper bound is the largest float
// below 2^31; INT_MAX itself would round up to 2^31 and no longer fit an int.
int Boss::PlayerDamageFor(float maxHealth, int makeDamage, int value) {
  if (value == 0) return kEmptyNumberDamage;
  const float perBlow = static_cast<float>(makeDamage) * 100.0f / static_cast<float>(value);
  const float damage = maxHealth * perBlow;
  // Out-of-range authored numbers saturate instead of overflowing the conversion.
  return static_cast<int>(std::clamp(damage, static_cast<float>(INT_MIN), 2147483520.0f));
}

// A tap while playerAllowed is false is dropped, not queued. The flag comes back after
// playerAllowDelay or earlier through Stepper::EnableHit, and each beat of Period takes it away
// again.
void Boss::Hit() {
  if (!playerAllowed) return;
  playerAllowed = false;
  ml::Tween::DelayedCall(sceneObject(), playerAllowDelay, [self = ml::Ref<Boss>(this)] {
    if (self) self->playerAllowed = true;
  });
  PlayerHit(true);
}

// One beat of the boss's rhythm, which then schedules the next. Arming is a flag and not a count,
// so beats that pass while the boss is busy add up to a single strike.
void Boss::Period() {
  playerAllowed = false;
  enableHit = true;
  ml::Tween::DelayedCall(sceneObject(), punchPeriod, [self = ml::Ref<Boss>(this)] {
    if (self) self->Period();
  });
}

void Boss::OnFrame() {
  if (!player) return;
  if (enableHit && IsIdle(animator.Get())) {
    // Cleared before the blow starts, so one beat gives one strike; until the boss is idle the
    // flag waits, armed, from frame to frame.
    enableHit = false;
    PlayerHit(false);
  }
  FaceCamera();
}

// Only the height follows the target; x and z stay where the carrier already is. The camera is
// looked up again while there is none.
void Boss::FaceCamera() {
  ml::Transform* carrier = numIndicator.Get();
  if (!carrier || !numericIndicatorTarget) return;
  if (!camera) camera = MainCameraTransform();
  const glm::vec3 p = carrier->position();
  carrier->SetPosition({p.x, numericIndicatorTarget->position().y + numericIndicatorOffset, p.z});
  if (camera) carrier->LookAt(camera->position());
}

bool Boss::IsIdle(const ml::Animator* selfAnimator) {
  // A cross-fade still reports the state it leaves: a boss fading from its stance into
  // an attack is not idle, or a beat falling inside the fade would strike twice.
  return selfAnimator && !selfAnimator->IsInTransition(kBaseLayer) &&
         selfAnimator->GetCurrentAnimatorStateInfo(kBaseLayer).IsName(kIdleState);
}

// Starts a blow for either side, both drawing from the same list. Damage waits for Land, so the
// health changes when the fist or foot arrives and not when the swing begins.
void Boss::PlayerHit(bool isPlayer) {
  ml::Animator* attacker = isPlayer ? PlayerAnimator() : animator.Get();
  const auto index = static_cast<uint32_t>(
      ml::SceneManager::Get().random().Range(0, static_cast<int>(hits.size())));
  const std::string& hit = hits[index];
  if (attacker) attacker->CrossFade(hit, kFade, kBaseLayer, kFromStart);
  TraceBlow(hit, isPlayer, false);
  PlaySound("whoosh");
  // A handle and two small numbers: small enough to sit inside the delayed call. The
  // side hit is the same one when the blow lands.
  ml::Tween::DelayedCall(
      sceneObject(), GetHitDelay(hit, isPlayer), [self = ml::Ref<Boss>(this), index, isPlayer] {
        if (!self) return;
        // The defender is looked up when the blow lands, not when it starts.
        const ml::Ref<ml::Animator> defender = isPlayer ? self->animator.Get() : PlayerAnimator();
        self->Land(index, isPlayer, defender);
      });
}

void Boss::Land(size_t hitIndex, bool isPlayer, const ml::Ref<ml::Animator>& defender) {
  TraceBlow(hits[hitIndex], isPlayer, true);
  const bool kick = hits[hitIndex] == kKick;
  // Only a punch by the runner gets the light reaction; a kick, or any blow of the boss, gets the
  // strong one.
  const char* reaction = kick || !isPlayer ? "Enemy_strong_head_hit" : "Enemy_head_hit";
  if (ml::Animator* a = defender.Get()) a->CrossFade(reaction, kFade, kBaseLayer, kFromStart);
  PlaySound(isPlayer ? "punch" : "hit");
  if (isPlayer) {
    GetDamage();
    if (feedback) feedback->SetFeedbackFullBody(false);
    if (Player* p = player.Get()) PlayEffect(p->hitEffect.Get());
    PlayEffect(bodyPiece.Get());
  } else {
    MakeDamage();
    PlayEffect(hitEffect.Get());
  }
}

void Boss::PlayEffect(ml::ParticleEffect* effect) {
  if (!effect) return;
  effect->sceneObject().SetActive(true);
  effect->Play();
}

// The same animation lands at different times for the two sides: by default a plain punch takes
// 0.2 seconds for the runner and 0.4 for the boss. A name other than the three known ones gets
// kOtherHitDelay.
float Boss::GetHitDelay(const std::string& hit, bool isPlayer) const {
  if (hit == kKick) return isPlayer ? kickDelay : kickPlayerDelay;
  if (hit == kPunch) return isPlayer ? punchDelay : punchPlayerDelay;
  if (hit == kPunchFast) return isPlayer ? punchFastDelay : punchFastPlayerDelay;
  return kOtherHitDelay;
}

void Boss::GetDamage() {
  if (!animator || playerIsDefeated) return;
  const float from = animator->GetLayerWeight(animator->GetLayerIndex(kHealthLayer));
  // With getDamage 150 a blow takes 0.15 off the weight: 1.0, 0.85, 0.70 and so on to 0.10 after
  // six, and the seventh is clamped to 0, provided each shape tween ends before the next blow
  // lands.
  const float to = std::clamp(from - static_cast<float>(getDamage) * 0.001f, 0.0f, 1.0f);
  ml::Tween::Value(sceneObject(), from, to, shapeAnimTime, [self = ml::Ref<Boss>(this)](float v) {
    if (self) self->BossShaping(v);
  });
  Haptic(HapticType::Light);
  // Judged by the weight the tween is heading for, so the win does not wait for the shape to
  // finish changing.
  if (to < kDefeatedWeight) BossDefeated();
  AddValue(-getDamage);
}

// Player::MakeDamage takes the percent and its result decides whether the runner is beaten; the
// floating number drops by makeDamage, a separate amount.
void Boss::MakeDamage() {
  if (isDefeated) return;
  Player* p = player.Get();
  const bool defeated = p && p->MakeDamage(static_cast<float>(playerDamage));
  Haptic(HapticType::Strong);
  if (defeated) PlayerDefeated();
  if (numericIndicator) numericIndicator->AddValue(-makeDamage);
}

void Boss::BossDefeated() {
  // A second landing blow of the runner after the win must not end the level twice.
  if (playerIsDefeated || isDefeated) return;
  if (animator) animator->CrossFade("Enemy_dying", kFade, kBaseLayer);
  if (ml::Animator* runner = PlayerAnimator()) runner->SetTrigger("Win");
  winEvent.Invoke();
  Restart();
  if (gameManager) gameManager->LevelCompleted();
  Haptic(HapticType::Win);
  PlaySound("win");
  isDefeated = true;
  TraceEnd("player");
}

// The flag names the loser: once playerIsDefeated is set, a late blow of the runner no longer
// hurts the boss, and the same check keeps a second landing from failing the level twice.
void Boss::PlayerDefeated() {
  if (isDefeated || playerIsDefeated) return;
  if (animator) animator->SetTrigger("Win");
  if (ml::Animator* runner = PlayerAnimator()) runner->CrossFade("Enemy_dying", kFade, kBaseLayer);
  Restart();
  if (gameManager) gameManager->LevelFailed();
  Haptic(HapticType::Lose);
  PlaySound("lose");
  playerIsDefeated = true;
  TraceEnd("boss");
}

// Called twice for a blow that lands, first as it starts and then on landing, with `landed`
// telling the two apart.
void Boss::TraceBlow(const std::string& hit, bool isPlayer, bool landed) const {
  if (ml::EventTrace& trace = ml::SceneManager::Get().trace(); trace.active())
    trace.Emit("duel_blow",
               {{"by", isPlayer ? "player" : "boss"}, {"hit", hit}, {"landed", landed}});
}

void Boss::TraceEnd(const char* winner) const {
  if (ml::EventTrace& trace = ml::SceneManager::Get().trace(); trace.active())
    trace.Emit("duel_end", {{"winner", winner}});
}

// Closes the duel for either winner: no more strikes from OnFrame, no more taps. Only without a
// game manager does it reset the touch input itself, kReloadDelay seconds later.
void Boss::Restart() {
  SetEnabled(false);
  if (touchInput) touchInput->StopOnFingerDown();
  if (!gameManager) {
    ml::Tween::DelayedCall(kReloadDelay, [] {
      if (touchInput) touchInput->Reset();
    });
  } else {
    gameManager->ShowBossHint(false);
  }
  HideIndicatiors();
}

void Boss::HideIndicatiors() {
  if (ml::SceneObject* shown = indicator.Get()) shown->SetActive(false);
  if (numericIndicator) numericIndicator->sceneObject().SetActive(false);
}

// Weight 1 is full health and 0 is none.
void Boss::BossShaping(float val) {
  if (animator) animator->SetLayerWeight(animator->GetLayerIndex(kHealthLayer), val);
}

// Sets the number outright, with no floating text, unlike AddValue.
void Boss::IndicatorValue(int value) {
  indicatorValue = std::max(value, 0);
  ShowValue();
}

int Boss::AddValue(int value) {
  const std::string placement = NumericIndicator::Placement(value);
  if (DamageText* text = damageText.Get()) {
    text->Show(value, placement);
    if (!damageTexts_.empty()) {
      // Moves on after showing, so damageText is the one to use next; after the last slot, 7, it
      // returns to 0.
      nextDamageText_ = (nextDamageText_ + 1) % damageTexts_.size();
      damageText = damageTexts_[nextDamageText_];
    }
  }
  const int sum = NumericIndicator::SaturatingSum(indicatorValue, value);
  indicatorValue = std::max(sum, 0);
  ShowValue();
  // The sum before it is raised to 0: with 100 left, a change of -150 stores and shows 0 but
  // returns -50.
  return sum;
}

void Boss::ShowValue() {
  if (valueText) valueText->SetText(std::to_string(indicatorValue));
}

}  // namespace game
