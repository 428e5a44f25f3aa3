#pragma once
// A shake preset of one object (a wall, an enemy): shakes the runner's camera with it.
#include "engine/core/Reflection.h"
#include "game/core/GameClass.h"

namespace game {

class CameraShake : public GameClass {
 public:
  // Shakes the runner's camera for `time` seconds.
  static void ShakeCamera(float time, float amplitude, float frequency);
  void DoCameraShake() { ShakeCamera(shakeTime, shakeAmplitude, shakeFrequency); }

  static void Reflect(ml::TypeBuilder<CameraShake>& t) {
    t.Base<GameClass>()
        .Field("shakeTime", &CameraShake::shakeTime)
        .Field("shakeAmplitude", &CameraShake::shakeAmplitude)
        .Field("shakeFrequency", &CameraShake::shakeFrequency)
        .Method("DoCameraShake", &CameraShake::DoCameraShake);
  }

 private:
  float shakeTime = 0.5f;
  float shakeAmplitude = 1.0f;
  float shakeFrequency = 1.0f;
};

}  // namespace game
