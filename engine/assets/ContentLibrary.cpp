#include "engine/assets/ContentLibrary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"

namespace ml {
namespace {

constexpr int kMaxTemplateDepth = 16;
constexpr int kMaxJsonDepth = 64;

const std::initializer_list<std::string_view> kObjectKeys = {
    "name",  "tag",        "active",   "position", "rotation",
    "scale", "components", "children", "template", "comment"};

bool IsObjectKey(const std::string& key) {
  return std::find(kObjectKeys.begin(), kObjectKeys.end(), key) != kObjectKeys.end();
}

// A string member of an object, or "" for anything else (never throws on odd input).
std::string StringField(const Json& j, const char* key) {
  if (!j.is_object()) return {};
  const auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Overrides beside a nested template: plain keys replace; a component merges into
// the template's first unmatched component of its type; a child merges into the
// template's child of the same name. Anything unmatched is added.
Json Merge(Json base, const Json& over) {
  for (auto it = over.begin(); it != over.end(); ++it) {
    if (it.key() == "template") continue;
    if (it.key() == "components" && it.value().is_array() && base["components"].is_array()) {
      Json& list = base["components"];
      std::vector<bool> matched(list.size(), false);
      for (const Json& component : it.value()) {
        bool merged = false;
        for (size_t i = 0; i < list.size() && !merged && component.is_object(); ++i) {
          if (matched[i] || StringField(list[i], "type") != StringField(component, "type"))
            continue;
          for (auto f = component.begin(); f != component.end(); ++f) list[i][f.key()] = f.value();
          matched[i] = merged = true;
        }
        if (!merged) list.push_back(component);
      }
    } else if (it.key() == "children" && it.value().is_array() && base["children"].is_array()) {
      Json& list = base["children"];
      for (const Json& child : it.value()) {
        bool merged = false;
        for (Json& existing : list) {
          if (child.is_object() && !child.contains("template") && child.contains("name") &&
              child["name"].is_string() && StringField(existing, "name") == child["name"]) {
            existing = Merge(std::move(existing), child);
            merged = true;
            break;
          }
        }
        if (!merged) list.push_back(child);
      }
    } else {
      base[it.key()] = it.value();
    }
  }
  return base;
}

// Whether anything in `j` lies inside more than kMaxJsonDepth arrays and objects (`j`
// itself inside `depth`). Stops descending there, so it never recurses deeper.
bool NestsTooDeep(const Json& j, int depth) {
  if (depth > kMaxJsonDepth) return true;
  if (!j.is_structured()) return false;
  for (const Json& child : j) {
    if (NestsTooDeep(child, depth + 1)) return true;
  }
  return false;
}

// Whether the text opens an array or object inside more than kMaxJsonDepth others,
// found before the parser builds any of it (strings and comments skipped).
bool OpensTooDeep(const std::string& text) {
  int open = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
      }
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      i = std::min(text.find('\n', i), text.size());
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      i = std::min(text.find("*/", i + 2), text.size()) + 1;
    } else if (c == '[' || c == '{') {
      if (++open > kMaxJsonDepth + 1) return true;
    } else if (c == ']' || c == '}') {
      --open;
    }
  }
  return false;
}

// The whole of a regular file: one open, one size, one read (content files are small).
bool ReadWholeFile(const std::filesystem::path& file, std::string& text) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (ok) text.resize(static_cast<size_t>(info.st_size));
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ::close(fd);
  return ok;
}

}  // namespace

ContentLibrary::ContentLibrary(std::filesystem::path root) : root_(std::move(root)) {}

ContentLibrary::~ContentLibrary() {
  SceneManager& manager = SceneManager::Get();
  if (manager.assets() == this) {
    manager.SetAssetLoader(nullptr);
    manager.SetSceneBuilder(nullptr);
  }
}

void ContentLibrary::Install() {
  SceneManager& manager = SceneManager::Get();
  manager.SetAssetLoader(this);
  manager.SetSceneBuilder(
      [this](Scene& scene, const std::string& name) { BuildScene(scene, name); });
}

std::filesystem::path ContentLibrary::Resolve(const std::string& path) const {
  const std::filesystem::path relative = std::filesystem::path(path).lexically_normal();
  if (path.empty() || relative.is_absolute() || relative.has_root_name() ||
      (!relative.empty() && *relative.begin() == "..")) {
    throw ContentError(path, "", "content paths stay inside the content folder");
  }
  return root_ / relative;
}

std::string ContentLibrary::ReadText(const std::string& path) const {
  std::string text;
  if (!ReadWholeFile(Resolve(path), text)) {
    throw ContentError::Unreadable(path, "cannot read the file (in " + root_.string() + ")");
  }
  return text;
}

const Json& ContentLibrary::ReadJson(const std::string& path) {
  auto it = json_.find(path);
  if (it != json_.end()) return it->second;
  const std::string text = ReadText(path);
  // Content is shallow; deeper nesting is refused before anything recurses into it:
  // arrays and objects before the parse, values inside the deepest after it.
  const auto tooDeep = [&path] {
    return ContentError(path, "",
                        "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  };
  if (OpensTooDeep(text)) throw tooDeep();
  Json parsed;
  try {
    // The plain parser (no callback per value) builds the tree without recursing.
    parsed = Json::parse(text, nullptr, true, true);
  } catch (const Json::exception& e) {
    throw ContentError(path, "", std::string("not valid JSON: ") + e.what());
  }
  if (NestsTooDeep(parsed, 0)) throw tooDeep();
  return json_.emplace(path, std::move(parsed)).first->second;
}

Json ContentLibrary::Expand(const Json& node, const std::string& file, const std::string& jsonPath,
                            int depth) {
  return ExpandOwned(Json(node), file, jsonPath, depth);
}

// Expands a copy it owns, children in place: each subtree is copied once, not once per
// level of nesting above it.
Json ContentLibrary::ExpandOwned(Json merged, const std::string& file, const std::string& jsonPath,
                                 int depth) {
  if (!merged.is_object()) throw ContentError(file, jsonPath, "expected an object");
  if (depth > kMaxTemplateDepth) throw ContentError(file, jsonPath, "templates nest too deep");
  if (merged.contains("template")) {
    if (!merged["template"].is_string())
      throw ContentError(file, jsonPath + "/template", "expected a path");
    const std::string path = merged["template"].get<std::string>();
    if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
      throw ContentError(file, jsonPath + "/template", path + " includes itself");
    }
    const Json* read = nullptr;
    try {
      read = &ReadJson(path);
    } catch (const ContentError& e) {
      if (e.unreadable() && e.file() == path) {
        throw ContentError(file, jsonPath + "/template", path + ": " + e.reason());
      }
      throw;
    }
    nested_.push_back(path);
    loading_.push_back(path);
    Json base = Expand(*read, path, "", depth + 1);
    loading_.pop_back();
    merged = Merge(std::move(base), merged);
  }
  if (merged.contains("children")) {
    Json& children = merged["children"];
    if (!children.is_array()) throw ContentError(file, jsonPath + "/children", "expected an array");
    for (size_t i = 0; i < children.size(); ++i) {
      children[i] = ExpandOwned(std::move(children[i]), file,
                                jsonPath + "/children/" + std::to_string(i), depth + 1);
    }
  }
  return merged;
}

SceneObject& ContentLibrary::BuildObject(const Json& node, Scene& scene, SceneObject* parent,
                                         LoadContext& ctx) {
  for (auto it = node.begin(); it != node.end(); ++it) {
    if (!IsObjectKey(it.key())) {
      LoadContext::PathScope scope(ctx, it.key());
      ctx.Fail("unknown key of a scene object");
    }
  }
  std::string name = "Object";
  if (node.contains("name")) {
    LoadContext::PathScope scope(ctx, "name");
    FieldTraits<std::string>::Load(node["name"], name, ctx);
  }
  SceneObject& object = scene.CreateObject(name, parent);
  if (node.contains("tag")) {
    LoadContext::PathScope scope(ctx, "tag");
    std::string tag;
    FieldTraits<std::string>::Load(node["tag"], tag, ctx);
    object.SetTag(tag);
  }
  if (node.contains("active")) {
    LoadContext::PathScope scope(ctx, "active");
    bool active = true;
    FieldTraits<bool>::Load(node["active"], active, ctx);
    object.SetActive(active);
  }
  glm::vec3 v(0.0f);
  if (node.contains("position")) {
    LoadContext::PathScope scope(ctx, "position");
    FieldTraits<glm::vec3>::Load(node["position"], v, ctx);
    object.transform().SetLocalPosition(v);
  }
  if (node.contains("rotation")) {
    LoadContext::PathScope scope(ctx, "rotation");
    FieldTraits<glm::vec3>::Load(node["rotation"], v, ctx);
    object.transform().SetLocalEulerAngles(v);
  }
  if (node.contains("scale")) {
    LoadContext::PathScope scope(ctx, "scale");
    if (node["scale"].is_number()) {
      object.transform().SetLocalScale(glm::vec3(CheckedFloat(node["scale"], ctx)));
    } else {
      FieldTraits<glm::vec3>::Load(node["scale"], v, ctx);
      object.transform().SetLocalScale(v);
    }
  }
  if (node.contains("components")) {
    LoadContext::PathScope scope(ctx, "components");
    const Json& list = node["components"];
    if (!list.is_array()) ctx.Fail("expected an array");
    for (size_t i = 0; i < list.size(); ++i) {
      LoadContext::PathScope item(ctx, std::to_string(i));
      const Json& c = list[i];
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        ctx.Fail("a component needs a \"type\"");
      }
      const TypeInfo* type = TypeRegistry::Instance().Find(c["type"].get<std::string>());
      if (!type || !type->create) ctx.Fail("unknown component type " + c["type"].dump());
      std::unique_ptr<Object> made = type->create();
      auto* component = dynamic_cast<Component*>(made.get());
      if (!component) ctx.Fail(type->name + " is not a component");
      made.release();
      std::unique_ptr<Component> owned(component);
      ctx.owner = &object;
      type->Load(c, static_cast<Object*>(component), ctx, {"type", "enabled"});
      if (c.contains("enabled")) {
        LoadContext::PathScope e(ctx, "enabled");
        bool enabled = true;
        FieldTraits<bool>::Load(c["enabled"], enabled, ctx);
        owned->SetEnabled(enabled);
      }
      object.AddComponent(std::move(owned));
    }
  }
  if (node.contains("children")) {
    LoadContext::PathScope scope(ctx, "children");
    const Json& list = node["children"];
    for (size_t i = 0; i < list.size(); ++i) {
      LoadContext::PathScope item(ctx, std::to_string(i));
      BuildObject(list[i], scene, &object, ctx);
    }
  }
  return object;
}

void ContentLibrary::BlameNestedTemplates(const std::vector<std::string>& nested) {
  // Each nested template also loads on its own: if one fails so, its own file and
  // path hold the fault. Otherwise the fault is in the file that nests them.
  for (const std::string& path : nested) {
    if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) continue;
    LoadAsset(path);
  }
}

std::unique_ptr<Asset> ContentLibrary::LoadTemplate(const std::string& path, const Json& json) {
  auto prefab = std::make_unique<Template>();
  prefab->store_ = std::make_unique<Scene>(path, false);
  nested_.clear();
  const Json expanded = Expand(json, path, "", 0);
  const std::vector<std::string> nested = std::move(nested_);
  LoadContext ctx(path, this);
  try {
    prefab->root_ = &BuildObject(expanded, *prefab->store_, nullptr, ctx);
    ctx.ResolveRefs();
  } catch (const ContentError&) {
    BlameNestedTemplates(nested);
    throw;
  }
  prefab->store_->Activate(*prefab->root_);
  return prefab;
}

Asset& ContentLibrary::LoadAsset(const std::string& path) {
  if (auto it = assets_.find(path); it != assets_.end()) return *it->second;
  if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
    throw ContentError(path, "", "the asset refers to itself");
  }
  const Json& json = ReadJson(path);
  if (!json.is_object()) throw ContentError(path, "", "expected an object");
  loading_.push_back(path);
  std::unique_ptr<Asset> asset;
  try {
    if (json.contains("type")) {
      const TypeInfo* type = json["type"].is_string()
                                 ? TypeRegistry::Instance().Find(json["type"].get<std::string>())
                                 : nullptr;
      if (!type || !type->create)
        throw ContentError(path, "/type", "unknown asset type " + json["type"].dump());
      std::unique_ptr<Object> made = type->create();
      asset.reset(dynamic_cast<Asset*>(made.get()));
      if (!asset) throw ContentError(path, "/type", type->name + " is not an asset type");
      made.release();
      LoadContext ctx(path, this);
      type->Load(json, static_cast<Object*>(asset.get()), ctx, {"type", "comment"});
      // Built: nothing reads an asset's file again (templates stay, others nest them).
      json_.erase(path);
    } else {
      asset = LoadTemplate(path, json);
    }
  } catch (...) {
    loading_.pop_back();
    throw;
  }
  loading_.pop_back();
  asset->SetPath(path);
  asset->SetName(std::filesystem::path(path).stem().string());
  asset->OnLoaded();
  return *assets_.emplace(path, std::move(asset)).first->second;
}

const std::vector<ContentLibrary::ExpandedObject>& ContentLibrary::ExpandScene(
    const std::string& path) {
  if (auto it = scenes_.find(path); it != scenes_.end()) return it->second;
  const Json& json = ReadJson(path);
  if (!json.is_object() || !json.contains("objects") || !json["objects"].is_array()) {
    throw ContentError(path, "/objects", "a scene file holds an \"objects\" array");
  }
  std::vector<ExpandedObject> expanded;
  const Json& objects = json["objects"];
  for (size_t i = 0; i < objects.size(); ++i) {
    nested_.clear();
    Json object = Expand(objects[i], path, "/objects/" + std::to_string(i), 0);
    expanded.push_back({std::move(object), std::move(nested_)});
  }
  // Every build from now on starts from the expansion: the file's own tree goes.
  json_.erase(path);
  return scenes_.emplace(path, std::move(expanded)).first->second;
}

void ContentLibrary::BuildScene(Scene& scene, const std::string& name) {
  const std::string path = "scenes/" + name + ".json";
  if (name.empty() || name.find_first_of("/\\.") != std::string::npos) {
    throw ContentError(path, "", "a scene name is a plain name");
  }
  const std::vector<ExpandedObject>& expanded = ExpandScene(path);
  LoadContext ctx(path, this);
  std::vector<SceneObject*> roots;
  for (size_t i = 0; i < expanded.size(); ++i) {
    LoadContext::PathScope o(ctx, "objects");
    LoadContext::PathScope item(ctx, std::to_string(i));
    try {
      roots.push_back(&BuildObject(expanded[i].json, scene, nullptr, ctx));
    } catch (const ContentError&) {
      BlameNestedTemplates(expanded[i].nested);
      throw;
    }
  }
  ctx.ResolveRefs();
  for (SceneObject* root : roots) scene.Activate(*root);
}

SceneObject& Instantiate(const Template& prefab, SceneObject* parent) {
  return SceneManager::Get().activeScene().Instantiate(prefab.root(), parent);
}

SceneObject& Instantiate(const Template& prefab, const glm::vec3& position,
                         const glm::quat& rotation, SceneObject* parent) {
  return SceneManager::Get().activeScene().Instantiate(prefab.root(), position, rotation, parent);
}

std::filesystem::path FindContentRoot(const std::string& explicitRoot, const char* argv0) {
  namespace fs = std::filesystem;
  if (!explicitRoot.empty()) return explicitRoot;
  if (const char* env = std::getenv("MORPHLANE_CONTENT"); env && *env) return env;
  std::error_code ec;
  if (argv0 && *argv0) {
    fs::path dir = fs::absolute(argv0, ec).lexically_normal().parent_path();
    for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
      if (fs::is_directory(dir / "content" / "scenes", ec)) return dir / "content";
    }
  }
#ifdef ML_CONTENT_DIR
  return ML_CONTENT_DIR;
#else
  return "content";
#endif
}

}  // namespace ml
