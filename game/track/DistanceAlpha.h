#pragma once
// Keeps a track object sunk below the track until the runner comes near, then raises
// it into place, so the object seems to grow out of the track as it is approached.
#include "engine/core/Reflection.h"
#include "game/core/GameClass.h"

namespace game {

class DistanceAlpha : public GameClass {
 public:
  float distance = 30.0f;   // how far ahead of the runner, along z, the object rises
  float animTime = 0.3f;    // seconds of the rise
  float bottomPos = -4.0f;  // vertical offset of the sunk object

  static void Reflect(ml::TypeBuilder<DistanceAlpha>& t) {
    t.Base<GameClass>()
        .Field("distance", &DistanceAlpha::distance)
        .Field("animTime", &DistanceAlpha::animTime)
        .Field("bottomPos", &DistanceAlpha::bottomPos);
  }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  bool CloseEnough() const;
};

}  // namespace game
