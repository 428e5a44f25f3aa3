#pragma once
// What the renderer draws this frame: the active and enabled mesh renderers, the
// lights, the environments and the particle effects, kept current by the
// components' activation steps so that no frame walks the scene to find them.
#include <vector>

#include "engine/core/System.h"

namespace ml {

class MeshRenderer;
class Light;
class Environment;
class ParticleEffect;

class RenderList final : public System {
 public:
  static constexpr SystemPlace kPlace = SystemPlace::RenderList;
  RenderList();

  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
  const std::vector<ParticleEffect*>& particleEffects() const { return effects_; }
  // The first active light and environment, or null.
  Light* light() const { return lights_.empty() ? nullptr : lights_.front(); }
  Environment* environment() const {
    return environments_.empty() ? nullptr : environments_.front();
  }

  void Add(MeshRenderer& r) { renderers_.push_back(&r); }
  void Remove(MeshRenderer& r);
  void Add(Light& l) { lights_.push_back(&l); }
  void Remove(Light& l);
  void Add(Environment& e) { environments_.push_back(&e); }
  void Remove(Environment& e);
  void Add(ParticleEffect& e) { effects_.push_back(&e); }
  void Remove(ParticleEffect& e);

  // The scene's components are all going; dropping them here keeps the unload linear.
  void OnSceneUnloading() override;

  // The installed list, or null when fx is not installed (some game tests).
  static RenderList* Find();

 private:
  std::vector<MeshRenderer*> renderers_;
  std::vector<Light*> lights_;
  std::vector<Environment*> environments_;
  std::vector<ParticleEffect*> effects_;
};

}  // namespace ml
