#pragma once
// The particle stage: after the late camera work, every active effect advances by
// the frame's scaled time. Effects draw their numbers from their own generator,
// seeded from the scene's random source each time they start playing, so a seed
// gives the same particles in every run.
#include "engine/core/System.h"

namespace ml {

class RenderList;

class ParticleSystem final : public System {
 public:
  static constexpr SystemPlace kPlace = SystemPlace::Particles;
  ParticleSystem() : System(kPlace, {Stage::Animation}) {}
  // The effects it runs are the render list's.
  void OnInstalled() override;
  void OnAnimation() override;
  // Makes room for the particles of every effect of the new scene, those of inactive
  // objects too, so that an effect shown later allocates nothing.
  void OnSceneLoaded() override;

 private:
  const RenderList* effects_ = nullptr;
};

}  // namespace ml
