#pragma once
// An enemy on the track with a power number. When the play button is pressed it fixes
// its power from the gates before it: a small enemy's is 100 plus the sum of their
// values, a big one's (tagged "EnemyBig") 100 plus the most they can give. It shows
// green while the runner's number beats its power. Run into, it is knocked away as a
// ragdoll: a stronger runner grows and gains points, a weaker one (equal counts as
// weaker) shrinks and loses them. Its body is the runner's rig with the runner's morph
// layers: it stands at the runner's starting shape until its power is fixed, then the
// layers it hands on in a punch grow (or shrink) by its power over 100, in percent, as a
// runner's would through gates worth that much.
#include <optional>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/Template.h"
#include "engine/core/Reflection.h"
#include "engine/fx/EffectPool.h"
#include "engine/fx/Material.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiText.h"
#include "game/core/GameClass.h"
#include "game/player/CameraShake.h"
#include "game/player/IPunchable.h"
#include "game/player/Ragdoll.h"
#include "game/track/ModifierParameters.h"

namespace game {

class Modifier;

class Enemy : public GameClass, public IPunchable {
 public:
  ml::AssetRef<ml::Template> hitEffect;  // put under hitPosition when punched
  glm::vec3 force{0.0f};  // the knock-away push before × 100; x turns away from the runner
  std::vector<ModifierParameters> playerModifier;  // what the punch does to the runner
  ml::Ref<ml::Rigidbody> body;                     // the ragdoll part the push goes to
  ml::Ref<ml::Transform> hitPosition;
  int playerDamage = 50;  // points the runner's number gains or loses
  ml::Ref<ml::UiText> valueText;
  ml::Ref<ml::SceneObject> numIndicator;  // hidden once punched
  ml::Ref<ml::Transform> colorParts;      // each direct child carries a renderer
  ml::AssetRef<ml::Material> normalMaterial;
  ml::AssetRef<ml::Material> greenMaterial;
  int power = 0;  // 0: computed when the play button is pressed
  ml::Ref<CameraShake> cameraShake;
  ml::Ref<ml::Animator> animator;
  ml::Ref<Ragdoll> ragdoll;
  bool isGreen = false;

  // The gates as they were when the play button was pressed, before the obstacles
  // took them; empty when the level has no gates.
  static std::optional<std::vector<ml::Ref<Modifier>>> modifiersListCopy;
  // The play press's copy of `gates` (none: no copy), into room kept from level to level.
  static void CopyGates(const std::optional<std::vector<ml::Ref<Modifier>>>& gates);
  // Room for a copy of that many gates, made as the gates register while the level loads.
  static void MakeRoomForGates(size_t count);

  // The runner's contact handler calls it a moment after the touch.
  void Punch() override;
  // The power from the gates before this enemy (the play button's event).
  void ComputePower();

  static void Reflect(ml::TypeBuilder<Enemy>& t);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  bool PlayerIsStronger() const;
  void InitShape();
  void ShapeFromPower();
  void ShowColour(bool green);
  void Push();

  ml::EffectPool hitEffects_;  // made while the level loads; an enemy is hit once
};

}  // namespace game
