/*
 * Plays a controller on a scene object. Run-time state is built lazily: parameter, layer and state
 * calls go through Prepare, which rebuilds when the controller has changed and carries out a reset
 * left pending by deactivation. Each frame Evaluate starts from the bind pose, advances and
 * applies the layers in order, writes the result to the transforms and then sends the events
 * collected on the way. Bones are bound at the first evaluation after a build, and their cached
 * pointers hold only until some object is released.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace ml {

// Both hashes are 0 in the empty info returned for a bad layer, and such an info matches no name,
// not even one that hashes to 0.
bool AnimatorStateInfo::IsName(std::string_view name) const {
  const int hash = Animator::StringToHash(name);
  return (shortNameHash != 0 || fullPathHash != 0) &&
         (hash == shortNameHash || hash == fullPathHash);
}

// The methods are bound through the private string wrappers because the public names are
// overloaded, and each binding needs a single signature.
void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed)
      .Field("keepStateOnDisable", &Animator::keepStateOnDisable)
      .Method("SetTrigger", &Animator::SetTriggerMethod)
      .Method("ResetTrigger", &Animator::ResetTriggerMethod)
      .Method("Play", &Animator::PlayMethod);
}

// The controller is compared by address. Build already starts everything over, so a pending reset
// needs its own StartOver only when the controller stayed the same; the flag is cleared in either
// case.
bool Animator::Prepare() {
  const AnimatorController* wanted = controller.Get();
  if (wanted != prepared_) {
    Build(wanted);
  } else if (resetPending_ && prepared_) {
    StartOver();
  }
  resetPending_ = false;
  return prepared_ != nullptr;
}

// Sizes everything to the controller's layers and bone paths. Clearing bound_ makes the next
// Evaluate call Rebind, and bones_ is only reserved here because Rebind fills it. The layers must
// be resized before StartOver, which walks them. A null controller leaves no layers or bones.
void Animator::Build(const AnimatorController* wanted) {
  prepared_ = wanted;
  bound_ = false;
  layers_.clear();
  bones_.clear();
  if (!wanted) return;
  const size_t boneCount = wanted->bonePaths().size();
  layers_.resize(wanted->layers.size());
  bindPose_.Resize(boneCount);
  result_.Resize(boneCount);
  scratch_.Resize(boneCount);
  events_.reserve(16);
  bones_.reserve(boneCount);
  StartOver();
}

// Needs a non-null prepared_ with layers_ sized to match. Bones and bind pose are left alone, so a
// reset does not record the current pose as the new fallback.
void Animator::StartOver() {
  parameters_.Reset(*prepared_);
  for (size_t i = 0; i < layers_.size(); ++i) {
    layers_[i].Reset(prepared_->layers[i], prepared_->bonePaths().size());
  }
}

void Animator::Rebind() {
  if (!Prepare()) return;
  const AnimatorController& c = *prepared_;
  bones_.resize(c.bonePaths().size());
  for (size_t i = 0; i < bones_.size(); ++i) {
    // A path that finds no object leaves a null bone, which WritePose skips; the bone keeps its
    // slot because the controller's curves refer to bones by index.
    SceneObject* target = sceneObject().Find(c.bonePaths()[i]);
    bones_[i].transform = target ? &target->transform() : nullptr;
    bones_[i].target = target ? &target->transform() : nullptr;
    bones_[i].channels = c.boneChannels()[i];
    AnimPose::Bone& bind = bindPose_[i];
    if (target) {
      bind.position = target->transform().localPosition();
      bind.rotation = target->transform().localRotation();
      bind.scale = target->transform().localScale();
    }
  }
  // The pointers were fetched just now, so they are stamped with the current release count and
  // WritePose need not resolve them again.
  bonesResolvedAt_ = Object::releases();
  bound_ = true;
}

void Animator::PrepareNow() {
  // Only a new controller builds here: a pending reset waits for the next use.
  if (controller.Get() != prepared_) Build(controller.Get());
}

void Animator::OnActivate() {
  // An animator that comes to life after its scene loaded (a copy) is made ready here,
  // not at its first use in the middle of a frame.
  PrepareNow();
  // Guards against joining the system's list twice, which would evaluate this animator twice a
  // frame. The flag is set only once a system has taken it, so a failed join is tried again at the
  // next activation.
  if (registered_) return;
  if (auto* system = SceneManager::Get().Join<AnimationSystem>(*this)) {
    system->Add(*this);
    registered_ = true;
  }
}

void Animator::OnDeactivate() {
  if (registered_) {
    if (auto* system = SceneManager::Get().FindSystem<AnimationSystem>()) system->Remove(*this);
    registered_ = false;
  }
  // Done at the next use, so that a component's activation step may play a state
  // whether it runs before or after this one.
  if (!keepStateOnDisable) resetPending_ = true;
}

// Gives the parameter's index only if it exists with exactly this type, otherwise -1, so SetFloat
// on an Int parameter does nothing. Even from a const getter this can build the state or carry out
// a pending reset.
int Animator::Parameter(int id, AnimatorParameterType type) const {
  if (!Prepared()) return -1;
  const int index = prepared_->FindParameter(id);
  if (index < 0 || prepared_->parameters[static_cast<size_t>(index)].type != type) return -1;
  return index;
}

void Animator::SetTrigger(int id) {
  if (int i = Parameter(id, AnimatorParameterType::Trigger); i >= 0) parameters_.SetFlag(i, true);
}

void Animator::ResetTrigger(int id) {
  if (int i = Parameter(id, AnimatorParameterType::Trigger); i >= 0) parameters_.SetFlag(i, false);
}

void Animator::SetBool(int id, bool value) {
  if (int i = Parameter(id, AnimatorParameterType::Bool); i >= 0) parameters_.SetFlag(i, value);
}

// Triggers are readable as well, since both kinds are stored as flags; SetBool still refuses them.
bool Animator::GetBool(int id) const {
  int i = Parameter(id, AnimatorParameterType::Bool);
  if (i < 0) i = Parameter(id, AnimatorParameterType::Trigger);
  return i >= 0 && parameters_.GetFlag(i);
}

void Animator::SetFloat(int id, float value) {
  if (int i = Parameter(id, AnimatorParameterType::Float); i >= 0) parameters_.SetFloat(i, value);
}

float Animator::GetFloat(int id) const {
  const int i = Parameter(id, AnimatorParameterType::Float);
  return i >= 0 ? parameters_.GetFloat(i) : 0.0f;
}

void Animator::SetInteger(int id, int value) {
  if (int i = Parameter(id, AnimatorParameterType::Int); i >= 0) parameters_.SetInt(i, value);
}

int Animator::GetInteger(int id) const {
  const int i = Parameter(id, AnimatorParameterType::Int);
  return i >= 0 ? parameters_.GetInt(i) : 0;
}

int Animator::layerCount() const {
  return Prepared() ? static_cast<int>(layers_.size()) : 0;
}

int Animator::GetLayerIndex(std::string_view name) const {
  if (!Prepared()) return -1;
  for (size_t i = 0; i < prepared_->layers.size(); ++i) {
    if (prepared_->layers[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer < 0 || layer >= layerCount()) return;
  layers_[static_cast<size_t>(layer)].SetWeight(
      std::isnan(weight) ? 0.0f : std::clamp(weight, 0.0f, 1.0f));
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0.0f;
  return layers_[static_cast<size_t>(layer)].weight();
}

// Finds the player whose layer has the state and puts the state's index in `state`. A negative
// layer searches from the first one up. A layer past the end gives an empty range: layer 5 of 2
// makes first 5 and last 1, so the loop never runs and the result is null.
AnimatorLayerPlayer* Animator::Layer(int layer, int stateHash, int& state) {
  if (!Prepare()) return nullptr;
  const int count = static_cast<int>(layers_.size());
  const int first = layer < 0 ? 0 : layer;
  const int last = layer < 0 ? count - 1 : std::min(layer, count - 1);
  for (int i = first; i <= last; ++i) {
    state = prepared_->layers[static_cast<size_t>(i)].FindState(stateHash);
    if (state >= 0) return &layers_[static_cast<size_t>(i)];
  }
  return nullptr;
}

// Unlike Play, a negative layer is not a search here but simply false.
bool Animator::HasState(int layer, int stateHash) const {
  int state = -1;
  return layer >= 0 && const_cast<Animator*>(this)->Layer(layer, stateHash, state) != nullptr;
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
  int state = -1;
  if (AnimatorLayerPlayer* player = Layer(layer, stateHash, state)) {
    player->Play(state, normalizedTime);
  }
}

void Animator::CrossFade(int stateHash, float normalizedDuration, int layer, float normalizedTime) {
  int state = -1;
  if (AnimatorLayerPlayer* player = Layer(layer, stateHash, state)) {
    // The flag says how the duration is measured: false for a share of the clip, true for seconds.
    player->CrossFade(state, normalizedDuration, false, normalizedTime);
  }
}

void Animator::CrossFadeInFixedTime(int stateHash, float seconds, int layer, float normalizedTime) {
  int state = -1;
  if (AnimatorLayerPlayer* player = Layer(layer, stateHash, state)) {
    player->CrossFade(state, seconds, true, normalizedTime);
  }
}

AnimatorStateInfo Animator::Info(int layer, const AnimatorLayerPlayer::Playback& playback) const {
  const AnimatorLayer& def = prepared_->layers[static_cast<size_t>(layer)];
  const AnimatorState& state = def.states[static_cast<size_t>(playback.state)];
  AnimatorStateInfo info;
  info.shortNameHash = state.shortNameHash;
  info.fullPathHash = state.fullPathHash;
  info.normalizedTime = static_cast<float>(playback.time);
  info.speed = state.speed;
  // A clip length of 2 at state speed 0.5 reports 4 seconds. Speed 0 would divide by zero, so it
  // reports the plain clip length. The animator's own speed is not counted.
  info.length = state.speed > 0.0f ? state.clipLength() / state.speed : state.clipLength();
  info.loop = state.loop;
  return info;
}

// layerCount comes first for more than the range: it prepares the animator, so the player read
// afterwards already reflects a new controller or a pending reset.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return Info(layer, layers_[static_cast<size_t>(layer)].current());
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (!IsInTransition(layer)) return {};
  return Info(layer, layers_[static_cast<size_t>(layer)].next());
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[static_cast<size_t>(layer)].inTransition();
}

void Animator::Evaluate(float deltaTime) {
  if (!Prepare()) return;
  if (!bound_) Rebind();
  // A frame of 0.02 seconds at speed 1.5 steps 0.03; a negative speed steps 0, which holds the
  // states where they are.
  const float step = deltaTime * std::max(speed, 0.0f);
  events_.clear();
  result_ = bindPose_;  // whose channels are never set: a copy of the values alone
  for (size_t i = 0; i < layers_.size(); ++i) {
    const AnimatorLayer& def = prepared_->layers[i];
    const float weight = i == 0 ? 1.0f : layers_[i].weight();
    // A layer at weight 0 is advanced too, so its state has moved on when the weight returns.
    // Advancing comes before applying, so the pose shows the time after this step.
    layers_[i].Advance(def, step, parameters_, weight > 0.0f, events_);
    layers_[i].Apply(def, weight, result_, scratch_);
  }
  // Events go out last: handlers find the new pose in place, and one that plays a state or swaps
  // the controller cannot disturb the layer loop above.
  WritePose();
  SendEvents();
}

void Animator::ResolveBones() {
  for (Bone& bone : bones_) bone.target = bone.transform.Get();
  bonesResolvedAt_ = Object::releases();
}

void Animator::WritePose() {
  // Raw pointers are reused from frame to frame while the release count stands still. Once it
  // moves, any target may be gone, so all handles are resolved again and a dead one becomes null.
  if (bonesResolvedAt_ != Object::releases()) ResolveBones();
  for (size_t i = 0; i < bones_.size(); ++i) {
    Transform* target = bones_[i].target;
    if (!target) continue;
    const AnimPose::Bone& pose = result_[i];
    if (bones_[i].channels & kPositionChannel) target->SetLocalPosition(pose.position);
    if (bones_[i].channels & kRotationChannel) target->SetLocalRotation(pose.rotation);
    if (bones_[i].channels & kScaleChannel) target->SetLocalScale(pose.scale);
  }
}

void Animator::SendEvents() {
  // Handlers may change this animator; the events already passed are sent regardless,
  // unless a handler switched the animator off.
  for (const ClipEvent* event : events_) {
    if (!IsActiveAndEnabled()) break;
    sceneObject().SendMessage(event->function, event->arg.value);
  }
}

}  // namespace ml
