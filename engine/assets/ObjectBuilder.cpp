#include "engine/assets/ObjectBuilder.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>

#include "engine/assets/OverrideMerge.h"
#include "engine/core/Reflection.h"

namespace ml {
namespace {

const std::initializer_list<std::string_view> kObjectKeys = {
    "name",  "tag",        "active",   "position", "rotation",
    "scale", "components", "children", "template", "comment"};

// A string member of an object, or "" for anything else (never throws on odd input).
std::string_view StringField(JsonValue j, std::string_view key) {
  return j[key].AsString();
}

// Reads `node[key]` into `value` when the node has the key, which any message names.
template <typename T>
bool ReadIfPresent(JsonValue node, const char* key, T& value, LoadContext& ctx) {
  if (!node.Contains(key)) return false;
  LoadContext::PathScope scope(ctx, key);
  FieldTraits<T>::Load(node[key], value, ctx);
  return true;
}

// Calls `each` with every item of the array `node[key]` when the node has the key; any
// message names the item's place.
template <typename Each>
void ForEachItem(JsonValue node, const char* key, LoadContext& ctx, Each&& each) {
  if (!node.Contains(key)) return;
  LoadContext::PathScope scope(ctx, key);
  const JsonValue list = node[key];
  if (!list.IsArray()) ctx.Fail("expected an array");
  for (size_t i = 0; i < list.Size(); ++i) {
    LoadContext::PathScope item(ctx, i);
    each(list[i]);
  }
}

// Whether an override child merges into an object of that name rather than adding one.
bool MergesByName(JsonValue child) {
  return child.IsObject() && !child.Contains("template") && child["name"].IsString();
}

// The two sets of overrides of a child named twice, as one node like any file's.
std::unique_ptr<JsonTree> Merged(JsonValue earlier, JsonValue later) {
  return std::make_unique<JsonTree>(MergeOverrides(earlier, later));
}

}  // namespace

SceneObject& ObjectBuilder::Build(JsonValue node, SceneObject* parent) {
  if (!node.IsObject()) ctx_.Fail("expected an object");
  for (size_t i = 0; i < node.Size(); ++i) {
    const std::string_view key = node.KeyAt(i);
    if (std::find(kObjectKeys.begin(), kObjectKeys.end(), key) == kObjectKeys.end()) {
      LoadContext::PathScope scope(ctx_, std::string(key));
      ctx_.Fail("unknown key of a scene object");
    }
  }
  return node.Contains("template") ? BuildFromTemplate(node, parent) : BuildFromJson(node, parent);
}

SceneObject& ObjectBuilder::BuildFromJson(JsonValue node, SceneObject* parent) {
  std::string name = "Object";
  ReadIfPresent(node, "name", name, ctx_);
  SceneObject& object = scene_.CreateObject(name, parent);
  ReadObjectFields(node, object);
  ForEachItem(node, "components", ctx_, [&](JsonValue item) { AddComponent(item, object); });
  ForEachItem(node, "children", ctx_, [&](JsonValue item) { Build(item, &object); });
  return object;
}

SceneObject& ObjectBuilder::BuildFromTemplate(JsonValue node, SceneObject* parent) {
  const JsonValue path = node["template"];
  if (!path.IsString()) {
    LoadContext::PathScope scope(ctx_, "template");
    ctx_.Fail("expected a path");
  }
  const Template& prefab = templates_(std::string(path.AsString()));
  // The copy's own fields once every object they may point at exists, then the
  // overrides over them.
  Copying copying;
  SceneObject& copy = CopyWithOverrides(prefab.root(), node, parent, copying);
  Scene::CopyFields(copying.pairs, copying.map);
  for (const Overridden& o : copying.overridden) {
    LoadContext::AtPath at(ctx_, o.path);
    ctx_.owner = &o.component->sceneObject();
    ReadComponent(o.json, *o.component, *o.type);
  }
  return copy;
}

SceneObject& ObjectBuilder::CopyWithOverrides(const SceneObject& original, JsonValue over,
                                              SceneObject* parent, Copying& copying) {
  const size_t copiedFrom = copying.pairs.size();
  SceneObject& copy = scene_.CopyObject(original, parent, copying.map, copying.pairs);
  if (over.IsObject()) {
    std::string name;
    if (ReadIfPresent(over, "name", name, ctx_)) copy.SetName(std::move(name));
    ReadObjectFields(over, copy);
    if (over.Contains("components")) {
      LoadContext::PathScope scope(ctx_, "components");
      OverrideComponents(over["components"], copy, copiedFrom, copying);
    }
  }
  CopyChildren(original, over, copy, copying);
  return copy;
}

void ObjectBuilder::ReadObjectFields(JsonValue node, SceneObject& object) {
  std::string tag;
  if (ReadIfPresent(node, "tag", tag, ctx_)) object.SetTag(tag);
  bool active = true;
  if (ReadIfPresent(node, "active", active, ctx_)) object.SetActive(active);
  glm::vec3 v(0.0f);
  if (ReadIfPresent(node, "position", v, ctx_)) object.transform().SetLocalPosition(v);
  if (ReadIfPresent(node, "rotation", v, ctx_)) object.transform().SetLocalEulerAngles(v);
  if (node.Contains("scale")) {
    LoadContext::PathScope scope(ctx_, "scale");
    if (node["scale"].IsNumber()) {
      object.transform().SetLocalScale(glm::vec3(CheckedFloat(node["scale"], ctx_)));
    } else {
      FieldTraits<glm::vec3>::Load(node["scale"], v, ctx_);
      object.transform().SetLocalScale(v);
    }
  }
}

// An override component merges into the copy's first unmatched component of its type
// (its fields read once the copy's are in); one with no such component is added.
void ObjectBuilder::OverrideComponents(JsonValue list, SceneObject& copy, size_t copiedFrom,
                                       Copying& copying) {
  if (!list.IsArray()) ctx_.Fail("expected an array");
  // The copied components, the transform aside, in the copy's order.
  const std::span<const Scene::CopiedComponent> copied(copying.pairs.data() + copiedFrom,
                                                       copying.pairs.size() - copiedFrom);
  std::vector<bool> matched(copied.size(), false);
  for (size_t i = 0; i < list.Size(); ++i) {
    LoadContext::PathScope item(ctx_, i);
    const JsonValue over = list[i];
    const std::string_view type = StringField(over, "type");
    const Scene::CopiedComponent* target = nullptr;
    for (size_t c = 0; c < copied.size() && !target && !type.empty(); ++c) {
      if (matched[c] || copied[c].type->name != type) continue;
      matched[c] = true;
      target = &copied[c];
    }
    if (target) {
      copying.overridden.push_back({target->to, target->type, over, ctx_.path()});
    } else {
      AddComponent(over, copy);
    }
  }
}

// The template's children, each with the overrides of its name, then the children the
// overrides add. An override naming a child it does not match merges into an added child
// of that name, as one naming a child twice does into the first.
void ObjectBuilder::CopyChildren(const SceneObject& original, JsonValue over, SceneObject& copy,
                                 Copying& copying) {
  if (!over.Contains("children")) {
    for (const SceneObject* child : original.children()) {
      if (!child->IsBeingDestroyed()) CopyWithOverrides(*child, JsonValue(), &copy, copying);
    }
    return;
  }
  LoadContext::PathScope scope(ctx_, "children");
  const JsonValue list = over["children"];
  if (!list.IsArray()) ctx_.Fail("expected an array");
  std::vector<const SceneObject*> children;
  for (const SceneObject* child : original.children()) {
    if (!child->IsBeingDestroyed()) children.push_back(child);
  }
  struct Planned {
    std::unique_ptr<JsonTree> merged;  // when more than one override names it
    std::optional<JsonValue> json;
    size_t index = 0;  // where the (first) override stands in the file
  };
  std::vector<Planned> overrides(children.size());
  std::vector<Planned> added;
  const auto plan = [](Planned& p, JsonValue json, size_t index) {
    if (!p.json) {
      p = {nullptr, json, index};
    } else {
      p.merged = Merged(*p.json, json);
      p.json = p.merged->root();
    }
  };
  for (size_t i = 0; i < list.Size(); ++i) {
    const JsonValue child = list[i];
    const auto named = [child](std::string_view name) {
      return MergesByName(child) && name == child["name"].AsString();
    };
    auto into = std::find_if(children.begin(), children.end(),
                             [&named](const SceneObject* c) { return named(c->name()); });
    if (into != children.end()) {
      plan(overrides[static_cast<size_t>(into - children.begin())], child, i);
      continue;
    }
    auto addedInto = std::find_if(added.begin(), added.end(), [&named](const Planned& a) {
      return named(StringField(*a.json, "name"));
    });
    if (addedInto != added.end()) {
      plan(*addedInto, child, i);
    } else {
      added.emplace_back();
      plan(added.back(), child, i);
    }
  }
  for (size_t c = 0; c < children.size(); ++c) {
    if (!overrides[c].json) {
      CopyWithOverrides(*children[c], JsonValue(), &copy, copying);
      continue;
    }
    LoadContext::PathScope item(ctx_, overrides[c].index);
    // Kept until the copy's overrides are read.
    if (overrides[c].merged) copying.mergedOverrides.push_back(std::move(overrides[c].merged));
    CopyWithOverrides(*children[c], *overrides[c].json, &copy, copying);
  }
  for (const Planned& a : added) {
    LoadContext::PathScope item(ctx_, a.index);
    Build(*a.json, &copy);
  }
}

Component& ObjectBuilder::AddComponent(JsonValue json, SceneObject& object) {
  if (!json["type"].IsString()) ctx_.Fail("a component needs a \"type\"");
  const TypeInfo* type = TypeRegistry::Instance().Find(json["type"].AsString());
  if (!type || !type->create) ctx_.Fail("unknown component type " + json["type"].Dump());
  if (!type->component) ctx_.Fail(type->name + " is not a component");
  std::unique_ptr<Component> owned(static_cast<Component*>(type->create().release()));
  ctx_.owner = &object;
  ReadComponent(json, *owned, *type);
  return object.AddComponent(std::move(owned));
}

void ObjectBuilder::ReadComponent(JsonValue json, Component& component, const TypeInfo& type) {
  type.Load(json, static_cast<Object*>(&component), ctx_, {"type", "enabled"});
  if (json.Contains("enabled")) {
    LoadContext::PathScope e(ctx_, "enabled");
    bool enabled = true;
    FieldTraits<bool>::Load(json["enabled"], enabled, ctx_);
    component.SetEnabled(enabled);
  }
}

}  // namespace ml
