#pragma once
// An animator controller: the parameters, layers, states and transitions that an
// Animator runs. Authored as JSON:
//
//   { "type": "AnimatorController",
//     "parameters": [ { "name": "Push", "type": "Trigger" },
//                     { "name": "Run", "type": "Bool", "defaultBool": false } ],
//     "layers": [
//       { "name": "Base", "defaultState": "Idle",
//         "states": [ { "name": "Idle", "clip": "anim/idle.json", "loop": true },
//                     { "name": "Push", "clip": "anim/push.json", "speed": 1.2 } ],
//         "transitions": [
//           { "from": "Any State", "to": "Push", "conditions": [ { "parameter": "Push" } ] },
//           { "from": "Push", "to": "Idle", "exitTime": 0.9, "duration": 0.1 } ] },
//       { "name": "Neck", "blending": "Override", "weight": 0,
//         "states": [ { "name": "Long", "clip": "anim/neck_long.json" } ] } ] }
//
// Layer 0 is the base and always counts in full. Above it, an Override layer at
// weight w moves the pose w of the way to its own pose on the channels its clips
// animate; an Additive layer adds w times its pose's difference from its clip's first
// frame. A state without a clip animates nothing and lasts one second.
//
// Transitions are tried when the layer is not already blending: the "Any State" ones
// first, then those from the current state, each in authored order; the first whose
// conditions all hold and whose exit time has come fires, and the triggers it tested
// are used up. Conditions: "If" (a trigger is set, a bool is true), "IfNot", and
// "Greater", "Less", "Equals", "NotEqual" against `threshold` for numbers.
// `duration` is a fraction of the source state's clip length, or seconds with
// `fixedDuration`; `offset` is the normalised time the target starts at; `exitTime`
// (normalised time of the source state; left out means none) holds the transition
// back until then, once per loop when it is below 1 on a looping state.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Asset.h"
#include "engine/core/Reflection.h"

namespace ml {

enum class AnimatorParameterType { Trigger, Bool, Float, Int };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
enum class AnimatorLayerBlending { Override, Additive };

template <>
struct EnumNames<AnimatorParameterType> {
  static constexpr std::array names{"Trigger", "Bool", "Float", "Int"};
};
template <>
struct EnumNames<AnimatorConditionMode> {
  static constexpr std::array names{"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
};
template <>
struct EnumNames<AnimatorLayerBlending> {
  static constexpr std::array names{"Override", "Additive"};
};

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  bool defaultBool = false;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  int hash = 0;  // set when loaded

  static void Reflect(TypeBuilder<AnimatorParameter>& t) {
    t.Field("name", &AnimatorParameter::name)
        .Field("type", &AnimatorParameter::type)
        .Field("defaultBool", &AnimatorParameter::defaultBool)
        .Field("defaultFloat", &AnimatorParameter::defaultFloat)
        .Field("defaultInt", &AnimatorParameter::defaultInt);
  }
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
  // Set when loaded: the parameter tested, and its type, so that a test reads the value
  // alone.
  int parameterIndex = -1;
  AnimatorParameterType parameterType = AnimatorParameterType::Trigger;

  static void Reflect(TypeBuilder<AnimatorCondition>& t) {
    t.Field("parameter", &AnimatorCondition::parameter)
        .Field("mode", &AnimatorCondition::mode)
        .Field("threshold", &AnimatorCondition::threshold);
  }
};

struct AnimatorState {
  // What every frame reads comes first, in one cache line.
  AssetRef<AnimationClip> clip;
  float speed = 1.0f;
  bool loop = false;
  // Set when loaded:
  bool hasEvents = false;
  float clipSeconds = 1.0f;      // the clip's length, kept here: every frame reads it
  std::vector<int> transitions;  // indices into the layer's transitions, from this state
  std::vector<int> curveBones;   // per curve of the clip, the controller's bone index
  int shortNameHash = 0;
  int fullPathHash = 0;  // of "Layer.State"
  std::string name;

  static void Reflect(TypeBuilder<AnimatorState>& t) {
    t.Field("name", &AnimatorState::name)
        .Field("clip", &AnimatorState::clip)
        .Field("speed", &AnimatorState::speed)
        .Field("loop", &AnimatorState::loop);
  }

  // Seconds of one pass at speed 1.
  float clipLength() const { return clipSeconds; }
};

struct AnimatorTransition {
  static constexpr std::string_view kAnyState = "Any State";

  std::string from;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  float duration = 0.25f;
  bool fixedDuration = false;
  float exitTime = -1.0f;  // below 0: no exit time
  float offset = 0.0f;
  bool canTransitionToSelf = true;  // for "Any State" transitions
  // Set when loaded:
  int fromState = -1;  // -1 for "Any State"
  int toState = -1;

  static void Reflect(TypeBuilder<AnimatorTransition>& t) {
    t.Field("from", &AnimatorTransition::from)
        .Field("to", &AnimatorTransition::to)
        .Field("conditions", &AnimatorTransition::conditions)
        .Field("duration", &AnimatorTransition::duration)
        .Field("fixedDuration", &AnimatorTransition::fixedDuration)
        .Field("exitTime", &AnimatorTransition::exitTime)
        .Field("offset", &AnimatorTransition::offset)
        .Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
  }

  bool hasExitTime() const { return exitTime >= 0.0f; }
};

struct AnimatorLayer {
  // What every frame reads comes first, in one cache line.
  AnimatorLayerBlending blending = AnimatorLayerBlending::Override;
  float weight = 1.0f;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::vector<int> anyStateTransitions;  // set when loaded
  int defaultIndex = 0;                  // set when loaded
  std::string name;
  std::string defaultState;  // empty: the first state

  static void Reflect(TypeBuilder<AnimatorLayer>& t) {
    t.Field("name", &AnimatorLayer::name)
        .Field("weight", &AnimatorLayer::weight)
        .Field("blending", &AnimatorLayer::blending)
        .Field("states", &AnimatorLayer::states)
        .Field("defaultState", &AnimatorLayer::defaultState)
        .Field("transitions", &AnimatorLayer::transitions);
  }

  // The state with that short-name or full-path identifier, or -1.
  int FindState(int hash) const;
};

class AnimatorController final : public Asset {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  static void Reflect(TypeBuilder<AnimatorController>& t) {
    t.Field("parameters", &AnimatorController::parameters)
        .Field("layers", &AnimatorController::layers);
  }

  // Checks the references between parameters, states and transitions (ContentError
  // naming the field) and settles the derived indices and the bones the clips animate.
  void OnLoaded() override;

  int FindParameter(int hash) const;
  // Every transform path the clips animate, with the channels (ChannelBit bits).
  const std::vector<std::string>& bonePaths() const { return bonePaths_; }
  const std::vector<uint8_t>& boneChannels() const { return boneChannels_; }

 private:
  void CheckParameters();
  void CheckLayer(size_t index);
  void CheckTransition(size_t layerIndex, size_t index);
  void BindClip(AnimatorState& state);

  std::vector<std::string> bonePaths_;
  std::vector<uint8_t> boneChannels_;
};

}  // namespace ml
