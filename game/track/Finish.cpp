#include "game/track/Finish.h"

#include "engine/tween/Tween.h"

namespace game {

void Finish::OnCreate() {
  winEvent.Expect();  // listened to from the first frame
}

void Finish::OnFirstFrame() {
  finishZ = transform().position().z;
  // Tied to this component: the event outlives the level, this listener does not.
  winEvent.AddListener(*this, [this] { ShowConfetti(); });
}

void Finish::ShowConfetti() {
  ml::Tween::DelayedCall(sceneObject(), confettiDelay, [self = ml::Ref<Finish>(this)] {
    ml::SceneObject* pieces = self ? self->confetti.Get() : nullptr;
    if (pieces) pieces->SetActive(true);
  });
}

}  // namespace game
