#pragma once
// The runner. It waits for the first touch after the lobby, then runs forward along
// +z with its character controller, steered sideways by the touch control and the
// aligner. It owns the body morphing (its morph layers live in the shared morphing
// settings), the contact handling that hands track objects their touch, the damage the
// boss deals, and forwards body flashes to its Feedback.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/camera/CameraNoise.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Reflection.h"
#include "engine/fx/Material.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/physics/CharacterController.h"
#include "game/core/GameClass.h"
#include "game/player/PlayerBodyParts.h"

namespace game {

class Feet;
class Feedback;
class Boss;

class Player : public GameClass, public ml::ControllerContactListener {
 public:
  Player();

  ml::Ref<ml::Animator> animator;
  bool rotatable = true;               // the body mesh turns toward its sideways motion
  ml::Ref<ml::CameraNoise> vcamNoise;  // found at the first frame on "RV vcam1"
  ml::Ref<ml::VirtualCamera> vcam;
  ml::Ref<ml::ParticleEffect> brickHit;
  ml::Ref<ml::ParticleEffect> hitEffect;
  ml::Ref<ml::ParticleEffect> trampolineSpeed;
  ml::Ref<ml::ParticleEffect> bodyPiece;
  ml::Ref<ml::Transform> rig;
  ml::AssetRef<ml::Material> greenMaterial;
  ml::AssetRef<ml::Material> normalMaterial;
  ml::Ref<ml::Transform> charMesh;  // the first child; yaws with steering
  ml::Ref<ml::CharacterController> charController;
  bool isMoving = false;
  float horizontalShift = 0.0f;  // this frame's steering input, within the speed limit
  float gravity = -25.0f;
  float jumpSpeed = 20.0f;
  float speed = GameClass::NaN;  // NaN: the game settings' run speed applies
  ml::Ref<Feet> leftFeet;
  ml::Ref<Feet> rightFeet;
  ml::Ref<Boss> boss;
  bool gravityEnabled = true;
  std::vector<PlayerBodyParts> playerBodyParts;
  ml::Ref<Feedback> feedback;
  std::vector<std::string> playerLayers;  // the seven layers that make up the body
  float shapeAnimTime = 0.5f;
  float horizontalLimit = 3.5f;
  float moveSmoothness = 10.0f;
  float horizontalMovement = 0.0f;  // sideways speed, units per second toward +x
  float horizontalSpeedLimit = 5.0f;
  float jumpDec = 2.0f;
  float pushPower = 1.0f;
  float pushDelay = 0.2f;  // seconds from touching an enemy to its punch

  // The lobby's turn toward the track has ended: the first touch starts the run.
  void WaitForStart();
  void StartLevel();
  // Starts or stops the run; with `andDisable` the character controller follows.
  void Move(bool status, bool andDisable);
  void MoveHorizontal(float shift);
  void ResetHorizontalMovement() { horizontalMovement = 0.0f; }
  // Raises (true) or lowers the duel camera's priority by 5.
  void ActiveCam(bool status);

  // Changes one morph layer and animates it there; returns the weight it animates to,
  // or 0 when nothing changed. With `add`, `value` is a percent of the span from the
  // layer's starting weight to its maximum.
  float SetShape(const std::string& layerName, float value, bool limit, bool add);
  // Every layer back to its starting weight, animated or at once.
  void InitShapes(bool anim);
  float GetProperty(const std::string& layerName) const;
  // The largest current value of the seven layers, never below 0.
  float MaxHealth() const;
  // Shrinks every layer by `playerDamage` percent; true once the body is used up.
  bool MakeDamage(float playerDamage);

  void SetFeedbackFullBody(bool isGreen);
  void SetFeedbackBodyParts(const std::string& modifierParam, bool isGreen);

  void OnControllerContact(const ml::ControllerHit& hit) override;

  static void Reflect(ml::TypeBuilder<Player>& t);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  int GetMorphSettingIndex(const std::string& layerName) const;
  void Shaping(const std::string& layerName, float val);
  void TouchTrigger(const ml::ControllerHit& hit);
  void TouchEnemy(const ml::ControllerHit& hit);
  void FindCameraNoise();

  float verticalSpeed = 0.0f;
};

}  // namespace game
