#pragma once
// A test aid for tuning breakables: on a key it swaps an intact object for a copy of
// its broken pieces and blasts them apart. Space breaks an object marked as a wall,
// left Alt one that is not; Escape reloads the scene.
#include "engine/assets/Template.h"
#include "engine/core/Reflection.h"
#include "game/core/GameClass.h"

namespace game {

class Break : public GameClass {
 public:
  ml::Ref<ml::Transform> breakableObject;   // the intact object; cleared once broken
  ml::AssetRef<ml::Template> brokenObject;  // its loose pieces
  float radius = 0.0f;
  float power = 0.0f;     // × 100 when applied
  float upwards = 0.0f;   // lifts what the blast throws
  float distance = 0.0f;  // a wall's blast sits this far in front of it
  bool isWall = false;

  static void Reflect(ml::TypeBuilder<Break>& t);

 protected:
  void OnFrame() override;

 private:
  void BreakObject();
};

}  // namespace game
