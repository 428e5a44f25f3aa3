#pragma once
// Animator: runs an animator controller on its scene object. Parameters, layer
// weights and state changes take effect in the frame's animation stage, where the
// AnimationSystem advances the states, blends the layers into the pose of the
// transforms the clips name, writes it and then sends the events the clips passed.
//
// Channels of a transform that some clip of the controller animates are written
// every frame (the pose recorded at the first evaluation where no layer animates
// them); every other transform property is left to the game.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimPose.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorLayerPlayer.h"
#include "engine/anim/AnimatorParameters.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ml {

// What a layer plays: the current state, or the one a cross-fade is heading to.
struct AnimatorStateInfo {
  int shortNameHash = 0;
  int fullPathHash = 0;         // of "Layer.State"
  float normalizedTime = 0.0f;  // 0 at the start, 1 at the end; loops keep counting up
  float length = 0.0f;          // seconds of one pass at the state's speed
  float speed = 0.0f;
  bool loop = false;

  // Whether this is the state of that name ("Idle") or full path ("Base.Idle").
  bool IsName(std::string_view name) const;
};

class Animator final : public Component {
 public:
  // A normalised time that keeps a state that is already playing.
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  AssetRef<AnimatorController> controller;
  float speed = 1.0f;  // playback speed of the whole animator; below 0 counts as 0
  // Off: deactivating the animator sends it back to its default states and parameters.
  bool keepStateOnDisable = false;

  static void Reflect(TypeBuilder<Animator>& t);

  // The integer identifier of a state, parameter or layer name: 32-bit FNV-1a of its
  // bytes, the same in every build and run.
  static constexpr int StringToHash(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (char c : name) {
      hash ^= static_cast<uint8_t>(c);
      hash *= 16777619u;
    }
    return static_cast<int>(hash);
  }

  // Unknown names and identifiers are ignored (getters give false or 0).
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  void ResetTrigger(int id);
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  bool GetBool(int id) const;
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  void SetFloat(int id, float value);
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  float GetFloat(int id) const;
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
  void SetInteger(int id, int value);
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
  int GetInteger(int id) const;

  int layerCount() const;
  // -1 for a name no layer has.
  int GetLayerIndex(std::string_view name) const;
  // Clamped to [0, 1]; the base layer always counts in full whatever its weight.
  void SetLayerWeight(int layer, float weight);
  float GetLayerWeight(int layer) const;

  // `layer` -1 takes the first layer that has the state. Unknown states are ignored.
  void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime) {
    Play(StringToHash(state), layer, normalizedTime);
  }
  void Play(int stateHash, int layer = -1, float normalizedTime = kKeepTime);
  // Blends over `normalizedDuration` of the current state's clip length into the state,
  // which starts at `normalizedTime` (from its beginning when left out).
  void CrossFade(std::string_view state, float normalizedDuration, int layer = -1,
                 float normalizedTime = kKeepTime) {
    CrossFade(StringToHash(state), normalizedDuration, layer, normalizedTime);
  }
  void CrossFade(int stateHash, float normalizedDuration, int layer = -1,
                 float normalizedTime = kKeepTime);
  void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1,
                            float normalizedTime = kKeepTime) {
    CrossFadeInFixedTime(StringToHash(state), seconds, layer, normalizedTime);
  }
  void CrossFadeInFixedTime(int stateHash, float seconds, int layer = -1,
                            float normalizedTime = kKeepTime);
  bool HasState(int layer, int stateHash) const;

  // During a cross-fade the current state is still the one it leaves.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;

  // Runs `deltaTime` seconds: the AnimationSystem calls it once per frame.
  void Evaluate(float deltaTime);
  // Takes the current local poses of the animated transforms as the pose to fall back on.
  void Rebind();
  // Makes the run-time state for its controller now, if it has not: while its scene
  // loads (inactive objects too), so that the first use in a frame allocates nothing.
  void PrepareNow();

 protected:
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  struct Bone {
    Ref<Transform> transform;
    Transform* target = nullptr;  // the transform resolved, while no object was released
    uint8_t channels = 0;
  };

  // Sets up the run-time state for the current controller; false without one.
  bool Prepare();
  bool Prepared() const { return const_cast<Animator*>(this)->Prepare(); }
  void Build(const AnimatorController* wanted);
  // Default states from their start, default parameters and weights.
  void StartOver();
  int Parameter(int id, AnimatorParameterType type) const;
  AnimatorLayerPlayer* Layer(int layer, int stateHash, int& state);
  AnimatorStateInfo Info(int layer, const AnimatorLayerPlayer::Playback& playback) const;
  void WritePose();
  // Resolves every bone's handle again, once an object was released since the last time.
  void ResolveBones();
  void SendEvents();
  void SetTriggerMethod(const std::string& name) { SetTrigger(std::string_view(name)); }
  void ResetTriggerMethod(const std::string& name) { ResetTrigger(std::string_view(name)); }
  void PlayMethod(const std::string& state) { Play(std::string_view(state)); }

  const AnimatorController* prepared_ = nullptr;
  bool bound_ = false;
  bool registered_ = false;
  bool resetPending_ = false;
  AnimatorParameters parameters_;
  std::vector<AnimatorLayerPlayer> layers_;
  std::vector<Bone> bones_;
  uint64_t bonesResolvedAt_ = 0;  // Object::releases() when the bones were resolved
  AnimPose bindPose_;
  AnimPose result_;
  AnimPose scratch_;
  std::vector<const ClipEvent*> events_;
};

}  // namespace ml
