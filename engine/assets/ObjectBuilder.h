#pragma once
// Builds the objects of one content file into a scene, in the order the file lists
// them. An object that names a template is a copy of the template's built store with
// the file's overrides read over the copy, so a template nested many times is read
// from JSON once. Objects and components are made in the order a build of the merged
// file would make them (a template's components, then those the overrides add, then
// the children), which is the order their frame steps run in.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeInfo.h"

namespace ml {

class ObjectBuilder {
 public:
  // The built template a node names, the node's path being the context's path.
  using TemplateSource = std::function<const Template&(const std::string& path)>;

  ObjectBuilder(Scene& scene, LoadContext& ctx, TemplateSource templates)
      : scene_(scene), ctx_(ctx), templates_(std::move(templates)) {}

  // Builds `node` (a scene object, its components and children) under `parent`. Its
  // references are left for the context to resolve once the whole file is built.
  SceneObject& Build(JsonValue node, SceneObject* parent);

 private:
  // A copy of one template: the map from its objects to their copies, the copied
  // components, and the overridden components whose fields are read once the copy's own
  // fields are in.
  struct Overridden {
    Component* component;
    const TypeInfo* type;
    JsonValue json;
    std::vector<std::string> path;
  };
  struct Copying {
    CopyContext map;
    Scene::CopiedComponents pairs;
    std::vector<Overridden> overridden;
    std::vector<std::unique_ptr<JsonTree>> mergedOverrides;  // of children named more than once
  };

  SceneObject& BuildFromJson(JsonValue node, SceneObject* parent);
  SceneObject& BuildFromTemplate(JsonValue node, SceneObject* parent);
  // `over` is null (not an object) for a copy with no overrides.
  SceneObject& CopyWithOverrides(const SceneObject& original, JsonValue over, SceneObject* parent,
                                 Copying& copying);
  void ReadObjectFields(JsonValue node, SceneObject& object);
  // `copiedFrom`: where the copy's components stand in `copying.pairs`.
  void OverrideComponents(JsonValue list, SceneObject& copy, size_t copiedFrom, Copying& copying);
  void CopyChildren(const SceneObject& original, JsonValue over, SceneObject& copy,
                    Copying& copying);
  Component& AddComponent(JsonValue json, SceneObject& object);
  void ReadComponent(JsonValue json, Component& component, const TypeInfo& type);

  Scene& scene_;
  LoadContext& ctx_;
  TemplateSource templates_;
};

}  // namespace ml
