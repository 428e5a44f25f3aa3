/*
 * Places an effect on the ground at each step of an active foot. The foot registers itself with
 * the runner as its left or right one at the first frame; Activate supplies the template and an
 * optional pool, which Step draws on.
 */
#include "game/player/Feet.h"

#include "game/player/Player.h"

namespace game {

namespace {
// The effect sits a little ahead of the foot so the next step does not cover it.
constexpr float kStepAhead = 0.1f;
}  // namespace

void Feet::Reflect(ml::TypeBuilder<Feet>& t) {
  t.Base<GameClass>()
      .Field("isLeft", &Feet::isLeft)
      .Field("effectTemplate", &Feet::effectTemplate)
      .Field("isActive", &Feet::isActive)
      .Field("playerDamage", &Feet::playerDamage)
      .Method("Step", &Feet::Step);
}

void Feet::OnFirstFrame() {
  Player* p = player.Get();
  if (!p) return;
  if (isLeft) {
    p->leftFeet = this;
  } else {
    p->rightFeet = this;
  }
}

void Feet::Activate(bool status, ml::AssetRef<ml::Template> effectTemplate_,
                    ml::EffectPool* marks) {
  isActive = status;
  effectTemplate = effectTemplate_;
  marks_ = marks;
}

void Feet::Step() {
  if (!isActive || !effectTemplate) return;
  const glm::vec3 foot = transform().position();
  Player* p = player.Get();
  // The height comes from the runner, since the foot itself may be off the ground; the foot's own
  // height serves only when there is no runner.
  const float groundY = p ? p->transform().position().y : foot.y;
  ml::SceneObject* effect = marks_ ? marks_->Show() : nullptr;
  // Without a pool, or when the pool gives nothing, a new instance is made.
  if (!effect) effect = &ml::Instantiate(*effectTemplate);
  effect->transform().SetPosition({foot.x, groundY, foot.z + kStepAhead});
}

}  // namespace game
