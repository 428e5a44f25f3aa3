#pragma once
// The camera brain picks the live virtual camera each frame in the OnLate stage (the
// highest priority among the enabled, active ones; ties go to the one activated last),
// blends to it from the previous one with an ease in-out over the main camera's
// `blendTime`, and puts the result on the main camera (its transform and field of
// view). `output()` is the frame's final pose for the renderer.
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraPose.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace ml {

class CameraBrain final : public System {
 public:
  static constexpr SystemPlace kPlace = SystemPlace::Cameras;
  CameraBrain();

  const CameraPose& output() const { return output_; }
  // False until a camera (real or virtual) has given a pose.
  bool hasOutput() const { return hasOutput_; }
  VirtualCamera* liveCamera() const { return live_.Get(); }
  Camera* mainCamera() const;
  bool blending() const { return blend_.active; }
  // 0..1 of the way through the current blend, before easing (1 when not blending).
  float blendProgress() const;
  // The blend time used when no main camera is present.
  void SetDefaultBlendTime(float seconds) { defaultBlendTime_ = seconds; }

  void OnLate() override;
  void OnSceneUnloading() override;

 private:
  friend class VirtualCamera;
  friend class Camera;
  void Add(VirtualCamera& camera);
  void Add(Camera& camera);
  void Prune();
  VirtualCamera* PickLive() const;
  void StartBlend(VirtualCamera* from);
  CameraPose LivePose() const;
  float BlendTime() const;

  struct BlendState {
    bool active = false;
    // The camera blended from while it lives; its last pose once it is gone.
    Ref<VirtualCamera> fromCamera;
    CameraPose fromPose;
    float elapsed = 0.0f;
    float duration = 0.0f;
  };

  std::vector<Ref<VirtualCamera>> cameras_;
  std::vector<Ref<Camera>> realCameras_;
  Ref<VirtualCamera> live_;
  BlendState blend_;
  CameraPose output_;
  bool hasOutput_ = false;
  float defaultBlendTime_ = 0.5f;
  uint64_t stamps_ = 0;
};

}  // namespace ml
