#pragma once
// A test aid for tuning the morph layers: it installs its own morphing settings and
// keeps the shown body on their starting values every frame, so edits show at once.
// Space breaks its wall partly, left Alt whole; Escape reloads the scene.
#include "engine/core/Reflection.h"
#include "game/core/GameClass.h"
#include "game/core/MorphingSettings.h"
#include "game/track/BreakWall.h"

namespace game {

class MorphingTest : public GameClass {
 public:
  ml::AssetRef<MorphingSettings> morphingSettingsAsset;
  ml::Ref<BreakWall> wall;

  static void Reflect(ml::TypeBuilder<MorphingTest>& t) {
    t.Base<GameClass>()
        .Field("morphingSettingsAsset", &MorphingTest::morphingSettingsAsset)
        .Field("wall", &MorphingTest::wall);
  }

 protected:
  void OnCreate() override;
  void OnFrame() override;
};

}  // namespace game
