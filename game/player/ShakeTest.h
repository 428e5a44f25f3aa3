#pragma once
// A testing aid: the left Control key shakes the camera with this object's preset.
#include "game/player/CameraShake.h"

namespace game {

class ShakeTest : public GameClass {
 public:
  static void Reflect(ml::TypeBuilder<ShakeTest>& t) { t.Base<GameClass>(); }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  ml::Ref<CameraShake> cameraShake;
};

}  // namespace game
