#include "game/player/CameraShake.h"

#include <functional>

#include "engine/camera/CameraNoise.h"
#include "engine/tween/Tween.h"
#include "game/player/Player.h"

namespace game {

void CameraShake::ShakeCamera(float time, float amplitude, float frequency) {
  Player* p = player.Get();
  ml::CameraNoise* noise = p ? p->vcamNoise.Get() : nullptr;
  if (!noise) return;
  noise->SetAmplitudeGain(amplitude);
  noise->SetFrequencyGain(frequency);
  // One shared action: a later shake is cut off when an earlier one's reset fires.
  static const std::function<void()> resetAmplitude = [] {
    Player* current = player.Get();
    if (ml::CameraNoise* n = current ? current->vcamNoise.Get() : nullptr)
      n->SetAmplitudeGain(0.0f);
  };
  ml::Tween::DelayedCall(time, resetAmplitude);
}

}  // namespace game
