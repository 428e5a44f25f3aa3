#pragma once
// The boss at the end of the track and the boxing duel it fights with the runner. The
// runner's touch of the boss's trigger starts the duel: every tap of the player starts
// a blow of the runner, while the boss strikes on a fixed rhythm from its boxing idle.
// The boss's health is the weight of its animator's "Health" layer, the runner's is
// its body. The boss's number floats above it; the runner's floating number sizes how
// much of the body each of the boss's blows takes. The duel ends in LevelCompleted or
// LevelFailed.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/ui/UiText.h"
#include "game/core/DamageText.h"
#include "game/core/GameClass.h"
#include "game/player/Feedback.h"
#include "game/player/IAction.h"

namespace game {

class Boss : public GameClass, public IAction {
 public:
  Boss();

  ml::Ref<ml::Animator> animator;
  int Health = 1000;     // the boss's starting number
  int getDamage = 150;   // a landed blow of the runner; a thousandth of it leaves "Health"
  int makeDamage = 200;  // a landed blow of the boss, off the runner's number
  int playerDamage = 0;  // percent handed to Player::MakeDamage; set when the duel starts
  float punchPeriod = 1.0f;
  ml::Ref<ml::Transform> numericIndicatorTarget;
  float numericIndicatorOffset = 1.0f;
  ml::Ref<ml::ParticleEffect> hitEffect;  // the boss's blow lands
  ml::Ref<ml::ParticleEffect> bodyPiece;  // the runner's blow lands on the boss
  ml::Ref<ml::SceneObject> indicator;     // hidden outside the duel
  ml::Ref<ml::UiText> valueText;
  ml::Ref<DamageText> damageText;  // the text the next change shows
  ml::Ref<ml::Transform> numIndicator;
  std::vector<std::string> hits;  // a kick one time in seven, each punch kind three
  float shapeAnimTime = 0.1f;
  ml::Ref<Feedback> feedback;
  bool isDefeated = false;
  bool playerIsDefeated = false;
  ml::Ref<ml::Transform> camera;
  int indicatorValue = 0;
  float playerAllowDelay = 0.5f;
  float kickDelay = 0.1f;
  float punchDelay = 0.2f;
  float punchFastDelay = 0.2f;
  float kickPlayerDelay = 0.2f;
  float punchPlayerDelay = 0.4f;
  float punchFastPlayerDelay = 0.5f;
  bool playerAllowed = true;  // the next tap may start a blow; Stepper::EnableHit sets it
  bool enableHit = false;     // the boss's next attack is armed

  // The runner touched the boss's trigger: the duel starts.
  void Action(const ml::ControllerHit& hit) override;
  // The player's tap.
  void Hit();
  int IndicatorValue() const { return indicatorValue; }
  void IndicatorValue(int value);
  // Changes the boss's number (never below 0) and returns the unraised sum.
  int AddValue(int value);
  // Seconds from the start of a blow to its landing.
  float GetHitDelay(const std::string& hit, bool isPlayer) const;
  // The percent of body the boss's blows take when the runner's number is `value`.
  static int PlayerDamageFor(float maxHealth, int makeDamage, int value);

  static void Reflect(ml::TypeBuilder<Boss>& t);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  // The floating texts of the changes of the boss's number, made as the boss comes to
  // life and shown in turn: each plays on by itself while the next change takes the
  // next one, long done by the time its turn comes round again.
  static constexpr size_t kDamageTexts = 8;
  std::vector<ml::Ref<DamageText>> damageTexts_;
  size_t nextDamageText_ = 0;

  void ShowValue();
  void BossShaping(float val);
  void GetDamage();
  void MakeDamage();
  void HideIndicatiors();
  void BossDefeated();
  void PlayerDefeated();
  void Restart();
  static bool IsIdle(const ml::Animator* selfAnimator);
  void PlayerHit(bool isPlayer);
  void Land(size_t hitIndex, bool isPlayer, const ml::Ref<ml::Animator>& defender);
  void Period();
  void FaceCamera();
  static void PlayEffect(ml::ParticleEffect* effect);
  void TraceBlow(const std::string& hit, bool isPlayer, bool landed) const;
  void TraceEnd(const char* winner) const;
};

}  // namespace game
