#include "engine/assets/ContentLibrary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <set>

#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"

namespace ml {
namespace {

constexpr int kMaxTemplateDepth = 16;
constexpr int kMaxJsonDepth = 64;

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
  std::optional<Json> ahead = readAhead_ ? readAhead_->Take(path) : std::nullopt;
  Json parsed = ahead ? std::move(*ahead) : ParseFile(path);
  return json_.emplace(path, std::move(parsed)).first->second;
}

Json ContentLibrary::ParseFile(const std::string& path) const {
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
  return parsed;
}

void ContentLibrary::ReadAhead(const std::string& path) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  (void)path;  // no threads in this build: every file is parsed when first read
#else
  if (json_.count(path) || assets_.count(path)) return;
  if (!readAhead_) {
    std::set<std::string> read;
    for (const auto& entry : json_) read.insert(entry.first);
    for (const auto& entry : assets_) read.insert(entry.first);
    readAhead_ = std::make_unique<ContentReadAhead>(
        [this](const std::string& file) { return ParseFile(file); }, std::move(read));
  }
  readAhead_->Start(path);
#endif
}

const Template& ContentLibrary::LoadNested(const std::string& path, const LoadContext& ctx) {
  const std::string where = ctx.JsonPath() + "/template";
  if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
    throw ContentError(ctx.file(), where, path + " includes itself");
  }
  if (loading_.size() > static_cast<size_t>(kMaxTemplateDepth))
    throw ContentError(ctx.file(), where, "templates nest too deep");
  Asset* asset = nullptr;
  try {
    asset = &LoadAsset(path);
  } catch (const ContentError& e) {
    if (e.unreadable() && e.file() == path) {
      throw ContentError(ctx.file(), where, path + ": " + e.reason());
    }
    throw;
  }
  const auto* prefab = dynamic_cast<const Template*>(asset);
  if (!prefab) throw ContentError(ctx.file(), where, path + " is an asset, not a template");
  return *prefab;
}

ObjectBuilder ContentLibrary::Builder(Scene& scene, LoadContext& ctx) {
  return ObjectBuilder(scene, ctx, [this, &ctx](const std::string& path) -> const Template& {
    return LoadNested(path, ctx);
  });
}

std::unique_ptr<Asset> ContentLibrary::LoadTemplate(const std::string& path, const Json& json) {
  auto prefab = std::make_unique<Template>();
  prefab->store_ = std::make_unique<Scene>(path, false);
  LoadContext ctx(path, this);
  prefab->root_ = &Builder(*prefab->store_, ctx).Build(json, nullptr);
  ctx.ResolveRefs();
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
    } else {
      asset = LoadTemplate(path, json);
    }
    // Built: nothing reads the file again (a file that nests a template copies its store).
    json_.erase(path);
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

void ContentLibrary::BuildScene(Scene& scene, const std::string& name) {
  const std::string path = "scenes/" + name + ".json";
  if (name.empty() || name.find_first_of("/\\.") != std::string::npos) {
    throw ContentError(path, "", "a scene name is a plain name");
  }
  // Kept for the process: a reload builds from the same tree again.
  const Json& json = ReadJson(path);
  if (!json.is_object() || !json.contains("objects") || !json["objects"].is_array()) {
    throw ContentError(path, "/objects", "a scene file holds an \"objects\" array");
  }
  const Json& objects = json["objects"];
  LoadContext ctx(path, this);
  ObjectBuilder builder = Builder(scene, ctx);
  std::vector<SceneObject*> roots;
  LoadContext::PathScope o(ctx, "objects");
  for (size_t i = 0; i < objects.size(); ++i) {
    LoadContext::PathScope item(ctx, std::to_string(i));
    roots.push_back(&builder.Build(objects[i], nullptr));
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
