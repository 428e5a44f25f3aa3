/*
 * Chooses the live virtual camera and moves the main camera to its pose. Cameras add themselves on
 * activation; OnLate then prunes the lists, updates the virtual cameras, picks the live one,
 * starts or advances a blend and writes the result out. Prune must come first, because the update
 * loop uses its refs unchecked, and the poses are read only after the updates.
 */
#include "engine/camera/CameraBrain.h"

#include <algorithm>

#include "engine/core/SceneManager.h"

namespace ml {
namespace {

constexpr size_t kReservedCameras = 8;

float EaseInOut(float t) {
  // The slope is 0 at both ends; a quarter of the way in time gives 0.156 of the way in pose.
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

CameraBrain::CameraBrain() : System(kPlace, {Stage::Late}) {
  cameras_.reserve(kReservedCameras);
  realCameras_.reserve(kReservedCameras);
}

void CameraBrain::Add(VirtualCamera& camera) {
  // The stamp is renewed before the duplicate check, so a camera switched off and on again before
  // a prune still counts as the latest.
  camera.activationStamp_ = ++stamps_;
  for (const auto& c : cameras_) {
    if (c.Get() == &camera) return;
  }
  cameras_.emplace_back(camera);
}

void CameraBrain::Add(Camera& camera) {
  for (const auto& c : realCameras_) {
    if (c.Get() == &camera) return;
  }
  realCameras_.emplace_back(camera);
}

void CameraBrain::Prune() {
  std::erase_if(cameras_,
                [](const Ref<VirtualCamera>& c) { return !c || !c->IsActiveAndEnabled(); });
  std::erase_if(realCameras_, [](const Ref<Camera>& c) { return !c || !c->IsActiveAndEnabled(); });
}

Camera* CameraBrain::mainCamera() const {
  Camera* first = nullptr;
  for (const auto& ref : realCameras_) {
    Camera* c = ref.Get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    if (c->sceneObject().CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

VirtualCamera* CameraBrain::PickLive() const {
  VirtualCamera* best = nullptr;
  for (const auto& ref : cameras_) {
    VirtualCamera* c = ref.Get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    if (!best || c->priority > best->priority ||
        (c->priority == best->priority && c->activationStamp_ > best->activationStamp_)) {
      best = c;
    }
  }
  return best;
}

float CameraBrain::BlendTime() const {
  const Camera* main = mainCamera();
  return main ? main->blendTime : defaultBlendTime_;
}

float CameraBrain::blendProgress() const {
  if (!blend_.active || blend_.duration <= 0.0f) return 1.0f;
  return std::clamp(blend_.elapsed / blend_.duration, 0.0f, 1.0f);
}

void CameraBrain::StartBlend(VirtualCamera* from) {
  const float duration = BlendTime();
  if (!hasOutput_ || duration <= 0.0f) {
    blend_ = BlendState();
    return;
  }
  // An interrupted blend continues from where it was seen last.
  const bool interrupted = blend_.active;
  blend_ = BlendState();
  blend_.active = true;
  blend_.duration = duration;
  blend_.fromPose = output_;
  // After an interruption the blend keeps the frozen `output_`: following the old camera's own
  // pose would jump, since the picture had not reached it yet.
  if (!interrupted && from) blend_.fromCamera = from;
}

CameraPose CameraBrain::LivePose() const {
  CameraPose target = live_->pose();
  if (!blend_.active) return target;
  return Blend(blend_.fromPose, target, EaseInOut(blendProgress()));
}

void CameraBrain::OnLate() {
  Prune();
  const float deltaTime = SceneManager::Get().time().deltaTime;
  // Cameras that are not live are updated too, so one that goes live has already eased toward its
  // targets.
  for (const auto& ref : cameras_) {
    ref->UpdatePose(deltaTime);
    if (CameraNoise* shake = ref->noise(); shake && shake->IsActiveAndEnabled()) {
      shake->Advance(deltaTime);
    }
  }
  VirtualCamera* best = PickLive();
  if (best != live_.Get()) {
    StartBlend(live_.Get());
    live_ = best;
  }
  Camera* main = mainCamera();
  if (!best) {
    blend_ = BlendState();
    if (!main) return;
    // Recording the main camera's own pose lets a virtual camera that goes live later blend from
    // it.
    output_ = {main->transform().position(), main->transform().rotation(), main->fieldOfView};
    hasOutput_ = true;
    return;
  }
  if (blend_.active) {
    // Time counts from the blend's first frame: 0.1 s into 0.5 s is 0.2, eased to 0.104.
    blend_.elapsed += deltaTime;
    if (VirtualCamera* from = blend_.fromCamera.Get(); from && from->IsActiveAndEnabled()) {
      blend_.fromPose = from->pose();  // blend from a camera that still moves
    }
    if (blend_.elapsed >= blend_.duration) blend_ = BlendState();
  }
  output_ = LivePose();
  hasOutput_ = true;
  if (main) {
    main->transform().SetPosition(output_.position);
    main->transform().SetRotation(output_.rotation);
    main->fieldOfView = output_.fieldOfView;
  }
}

void CameraBrain::OnSceneUnloading() {
  cameras_.clear();
  realCameras_.clear();
  live_.Reset();
  blend_ = BlendState();
  // With no output to blend from, the next scene's first virtual camera cuts in, unless a main
  // camera gave a pose before it.
  hasOutput_ = false;
}

}  // namespace ml
