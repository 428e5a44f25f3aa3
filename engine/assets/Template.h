#pragma once
// A stored hierarchy loaded from a template file. Its objects sit in a store of
// their own whose components never run; instantiating copies them into the scene.
#include <memory>

#include "engine/core/Asset.h"
#include "engine/core/Scene.h"

namespace ml {

class Template final : public Asset {
 public:
  const SceneObject& root() const { return *root_; }
  SceneObject& root() { return *root_; }

 private:
  friend class ContentLibrary;
  std::unique_ptr<Scene> store_;
  SceneObject* root_ = nullptr;
};

// Instantiates a template into the active scene: at the template's own pose with no
// parent, or under `parent` with the template's local pose.
SceneObject& Instantiate(const Template& prefab, SceneObject* parent = nullptr);
SceneObject& Instantiate(const Template& prefab, const glm::vec3& position,
                         const glm::quat& rotation, SceneObject* parent = nullptr);

}  // namespace ml
