/*
 * Records a touched gate's layer and value in the shared state, then sinks the pair after a delay.
 * OnFirstFrame ties the two gates together, and both Action and Hide rely on that link; a gate
 * without a partner works alone.
 */
#include "game/track/Gate.h"

#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"

namespace game {

void Gate::Reflect(ml::TypeBuilder<Gate>& t) {
  t.Base<GameClass>()
      .Field("alternative", &Gate::alternative)
      .Field("morphing", &Gate::morphing)
      .Field("value", &Gate::value)
      .Field("otherGate", &Gate::otherGate)
      .Field("hideDelay", &Gate::hideDelay)
      .Field("hideTime", &Gate::hideTime);
}

void Gate::OnFirstFrame() {
  if (!alternative) return;
  otherGate = alternative->GetComponentInChildren<Gate>(true);
  // The link is set both ways, so it is enough for one gate of the pair to name its alternative.
  if (Gate* partner = otherGate.Get()) partner->otherGate = this;
}

void Gate::Action(const ml::ControllerHit&) {
  if (Gate* partner = otherGate.Get()) {
    // With the partner's collider off, the runner cannot take both gates.
    if (auto* collider = partner->sceneObject().GetComponentInChildren<ml::Collider>(true)) {
      collider->SetEnabled(false);
    }
  }
  morphingType = MorphingName(morphing);
  morphingValue = value;
  ml::Tween::DelayedCall(sceneObject(), hideDelay, [this] { Hide(); });
}

void Gate::Hide() {
  // Both sink to this gate's depth, so a pair at different heights ends level.
  const float target = transform().position().y - 4.0f;
  ml::Tween::MoveY(sceneObject(), target, hideTime);
  if (Gate* partner = otherGate.Get()) ml::Tween::MoveY(partner->sceneObject(), target, hideTime);
}

}  // namespace game
