/*
 * Checks a loaded controller and turns its names into hashes and indexes. Parameters go first
 * because transition conditions refer to them. Each layer then has its states hashed and bound to
 * their clips before its default state and transitions are looked up among them. The clips' curve
 * paths are gathered into one bone list shared by all layers, with the channels animated on each
 * bone. The first fault throws a ContentError naming the field.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace ml {
namespace {

std::string At(std::string_view list, size_t index) {
  std::string path = "/";
  path.append(list).append("/").append(std::to_string(index));
  return path;
}

// A trigger can only be tested for being set, and a float only for greater or less. An int takes
// every mode except the two flag tests.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
  using M = AnimatorConditionMode;
  switch (type) {
    case AnimatorParameterType::Trigger:
      return mode == M::If;
    case AnimatorParameterType::Bool:
      return mode == M::If || mode == M::IfNot;
    case AnimatorParameterType::Float:
      return mode == M::Greater || mode == M::Less;
    case AnimatorParameterType::Int:
      return mode != M::If && mode != M::IfNot;
  }
  return false;
}

}  // namespace

// The hash may be of the short name or of the full path, and the first match wins. Callers that
// start from a name compare the name afterwards, since a hash alone does not prove it.
int AnimatorLayer::FindState(int hash) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].shortNameHash == hash || states[i].fullPathHash == hash)
      return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindParameter(int hash) const {
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].hash == hash) return static_cast<int>(i);
  }
  return -1;
}

// The bone lists are derived data that BindClip appends to, so they are emptied before the layers
// are walked.
void AnimatorController::OnLoaded() {
  bonePaths_.clear();
  boneChannels_.clear();
  CheckParameters();
  if (layers.empty()) throw ContentError(path(), "/layers", "a controller needs a layer");
  for (size_t i = 0; i < layers.size(); ++i) CheckLayer(i);
}

void AnimatorController::CheckParameters() {
  for (size_t i = 0; i < parameters.size(); ++i) {
    AnimatorParameter& p = parameters[i];
    // Places are spelled out only for a message.
    const auto where = [i] { return At("parameters", i) + "/name"; };
    if (p.name.empty()) throw ContentError(path(), where(), "a parameter needs a name");
    p.hash = Animator::StringToHash(p.name);
    for (size_t j = 0; j < i; ++j) {
      if (parameters[j].name == p.name) {
        throw ContentError(path(), where(), "a second parameter named \"" + p.name + "\"");
      }
      // Runs after the name test, so it catches different names with the same 32-bit hash.
      // FindParameter would return the earlier one for both, leaving the second out of reach.
      if (parameters[j].hash == p.hash) {
        throw ContentError(path(), where(),
                           "shares its identifier with \"" + parameters[j].name + "\"");
      }
    }
  }
}

void AnimatorController::CheckLayer(size_t index) {
  AnimatorLayer& layer = layers[index];
  const auto at = [index] { return At("layers", index); };
  if (layer.name.empty()) throw ContentError(path(), at() + "/name", "a layer needs a name");
  for (size_t j = 0; j < index; ++j) {
    if (layers[j].name == layer.name) {
      throw ContentError(path(), at() + "/name", "a second layer named \"" + layer.name + "\"");
    }
  }
  // Animator::Evaluate applies layer 0 first and at full weight, so there is no layer beneath it
  // to blend with.
  if (index == 0 && layer.blending != AnimatorLayerBlending::Override) {
    throw ContentError(path(), at() + "/blending", "the base layer is an Override layer");
  }
  if (!(layer.weight >= 0.0f && layer.weight <= 1.0f)) {
    throw ContentError(path(), at() + "/weight", "a layer weight lies between 0 and 1");
  }
  if (layer.states.empty()) throw ContentError(path(), at() + "/states", "a layer needs a state");
  for (size_t s = 0; s < layer.states.size(); ++s) {
    AnimatorState& state = layer.states[s];
    const auto where = [&at, s] { return at() + At("states", s); };
    // The any-state marker is reserved: in a transition's `from` it means every state, so a state
    // of that name could not be told apart from it.
    if (state.name.empty() || state.name == AnimatorTransition::kAnyState) {
      throw ContentError(path(), where() + "/name", "a state needs a name of its own");
    }
    if (!(state.speed >= 0.0f)) {
      throw ContentError(path(), where() + "/speed", "a state's speed is not negative");
    }
    state.shortNameHash = Animator::StringToHash(state.name);
    state.fullPathHash = Animator::StringToHash(layer.name + "." + state.name);
    for (size_t j = 0; j < s; ++j) {
      // Equal names have equal hashes, so one test finds both faults and the message tells which
      // it was. Only this layer is searched: two layers may each have an "Idle", told apart by
      // their full path hashes.
      if (layer.states[j].shortNameHash == state.shortNameHash) {
        throw ContentError(path(), where() + "/name",
                           layer.states[j].name == state.name
                               ? "a second state named \"" + state.name + "\""
                               : "shares its identifier with \"" + layer.states[j].name + "\"");
      }
    }
    // CheckTransition fills this list later with indexes into the layer's transitions.
    state.transitions.clear();
    BindClip(state);
  }
  // Without a named default the first state is used.
  layer.defaultIndex = 0;
  if (!layer.defaultState.empty()) {
    layer.defaultIndex = layer.FindState(Animator::StringToHash(layer.defaultState));
    // The name must match as well as the hash. "Base.Idle" would be found through its full path
    // hash but is refused here, as the field takes the short name.
    if (layer.defaultIndex < 0 || layer.states[layer.defaultIndex].name != layer.defaultState) {
      throw ContentError(path(), at() + "/defaultState",
                         "no state \"" + layer.defaultState + "\" in layer \"" + layer.name + "\"");
    }
  }
  layer.anyStateTransitions.clear();
  // Waits until every state is hashed, because a transition may lead to a state listed after its
  // source.
  for (size_t t = 0; t < layer.transitions.size(); ++t) CheckTransition(index, t);
}

void AnimatorController::CheckTransition(size_t layerIndex, size_t index) {
  AnimatorLayer& layer = layers[layerIndex];
  AnimatorTransition& t = layer.transitions[index];
  const auto at = [layerIndex, index] {
    return At("layers", layerIndex) + At("transitions", index);
  };
  auto stateNamed = [&](const std::string& name, const char* field) {
    const int found = layer.FindState(Animator::StringToHash(name));
    if (found < 0 || layer.states[found].name != name) {
      throw ContentError(path(), at() + "/" + field,
                         "no state \"" + name + "\" in layer \"" + layer.name + "\"");
    }
    return found;
  };
  // -1 stands for any state and decides below which list the transition joins.
  t.fromState = t.from == AnimatorTransition::kAnyState ? -1 : stateNamed(t.from, "from");
  t.toState = stateNamed(t.to, "to");
  if (!(t.duration >= 0.0f))
    throw ContentError(path(), at() + "/duration", "a duration is not negative");
  if (!(t.offset >= 0.0f))
    throw ContentError(path(), at() + "/offset", "an offset is not negative");
  // With neither, nothing would ever set the transition off.
  if (t.conditions.empty() && !t.hasExitTime()) {
    throw ContentError(path(), at(), "a transition needs a condition or an exit time");
  }
  for (size_t c = 0; c < t.conditions.size(); ++c) {
    AnimatorCondition& condition = t.conditions[c];
    const auto where = [&at, c] { return at() + At("conditions", c); };
    condition.parameterIndex = FindParameter(Animator::StringToHash(condition.parameter));
    if (condition.parameterIndex < 0 ||
        parameters[condition.parameterIndex].name != condition.parameter) {
      throw ContentError(path(), where() + "/parameter",
                         "no parameter named \"" + condition.parameter + "\"");
    }
    const AnimatorParameterType type = parameters[condition.parameterIndex].type;
    // Copied from the parameter so that the condition carries its type along with the index.
    condition.parameterType = type;
    if (!ModeFits(condition.mode, type)) {
      throw ContentError(
          path(), where() + "/mode",
          std::string(
              EnumNames<AnimatorConditionMode>::names[static_cast<size_t>(condition.mode)]) +
              " does not test a " +
              EnumNames<AnimatorParameterType>::names[static_cast<size_t>(type)] + " parameter");
    }
  }
  // Indexes are kept in file order. With Idle to Run, any to Hit and Idle to Jump, Idle gets 0 and
  // 2 and the any-state list gets 1.
  if (t.fromState < 0) {
    layer.anyStateTransitions.push_back(static_cast<int>(index));
  } else {
    layer.states[t.fromState].transitions.push_back(static_cast<int>(index));
  }
}

// Makes curveBones run parallel to the clip's curves: entry i is the bone that curve i drives. The
// clip's length is read here, so its own OnLoaded must have settled it already. A state without a
// clip lasts 1 second and has no curves or events.
void AnimatorController::BindClip(AnimatorState& state) {
  state.curveBones.clear();
  state.clipSeconds = state.clip ? state.clip->length : 1.0f;
  state.hasEvents = state.clip && !state.clip->events.empty();
  if (!state.clip) return;
  for (const ClipCurve& curve : state.clip->curves) {
    auto it = std::find(bonePaths_.begin(), bonePaths_.end(), curve.path);
    // For a new path this is the old list size, which is the very index the push below fills: with
    // 2 paths known, a third gets bone 2. It is computed first because push_back can invalidate
    // the iterator.
    const auto bone = static_cast<size_t>(it - bonePaths_.begin());
    if (it == bonePaths_.end()) {
      bonePaths_.push_back(curve.path);
      boneChannels_.push_back(0);
    }
    // Bits add up over all clips and layers: if one clip moves a bone and another rotates it, both
    // channels are written every frame.
    boneChannels_[bone] |= ChannelBit(curve.property);
    state.curveBones.push_back(static_cast<int>(bone));
  }
}

}  // namespace ml
