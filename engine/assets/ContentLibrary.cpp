/*
 * Turns JSON files under one folder into built assets and scenes, each kept under the path it was
 * asked for. LoadAsset looks in assets_, then gets a tree through ReadJson and fills either a
 * reflected type or, when the file has no "type", a template made by an ObjectBuilder. A template
 * nested in a file comes back through LoadNested into LoadAsset, so loading recurses, and loading_
 * is the stack of files in progress that exposes cycles. Install connects the library to the scene
 * manager, and the destructor disconnects it.
 */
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

// Compared with the number of assets in progress before one more is loaded. A scene is not
// counted, so from a scene a chain of 17 templates loads (the last is asked for with 16 in
// progress) and the 18th is refused.
constexpr int kMaxTemplateDepth = 16;
constexpr int kMaxJsonDepth = 64;

// The whole of a regular file: one open, one size, one read (content files are small).
bool ReadWholeFile(const std::string& file, std::string& text) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // Opening a folder for reading can succeed, so the type is checked on the open descriptor before
  // its size is used.
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (ok) text.resize(static_cast<size_t>(info.st_size));
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A read may return less than asked, so the loop goes on from `done`. Zero bytes before the
    // expected size means the file shrank, which counts as failure. An empty file skips the loop
    // and succeeds with empty text.
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ::close(fd);
  return ok;
}

// The folder as the start of a file's path: joined with a separator unless it ends in one.
std::string RootPrefix(const std::string& root) {
  // An empty root stays empty: adding a separator would turn paths relative to the working
  // directory into absolute ones.
  return root.empty() || root.back() == '/' ? root : root + '/';
}

// The name of a path's last part when `out` holds parts joined by separators.
std::string_view LastPart(const std::string& out) {
  const size_t slash = out.rfind('/');
  return slash == std::string::npos ? std::string_view(out)
                                    : std::string_view(out).substr(slash + 1);
}

}  // namespace

std::string_view FileStem(std::string_view path) {
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name == "." || name == "..") return name;
  const size_t dot = name.rfind('.');
  // A dot in first place starts a hidden file's name rather than an extension, so ".rc" is kept
  // whole while "a.b.json" gives "a.b".
  return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

// Read part by part: empty parts and "." go, a ".." takes the part before it away unless
// that is a ".." too, and a path left with no part is ".". A separator stays at the end
// where the last part read was a folder ("a/b/" and "a/b/.." end in one); never after "..".
std::string NormalContentPath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  bool endsInSeparator = false;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const bool more = slash != std::string_view::npos;
    path.remove_prefix(more ? slash + 1 : path.size());
    if (part.empty()) continue;
    if (part == "." || (part == ".." && !out.empty() && LastPart(out) != "..")) {
      // Drops the last part and the separator before it: "a/b" loses 2 characters and leaves "a".
      // A lone "a" has no separator, so the count is capped at its length and `out` becomes empty.
      if (part == "..") out.resize(out.size() - std::min(out.size(), LastPart(out).size() + 1));
      endsInSeparator = true;
      continue;
    }
    if (!out.empty()) out += '/';
    out += part;
    endsInSeparator = more;
  }
  if (out.empty()) return ".";
  if (endsInSeparator && LastPart(out) != "..") out += '/';
  return out;
}

// The prefix is made from root_, as the parameter has been moved from by then. This relies on
// root_ being declared before rootPrefix_.
ContentLibrary::ContentLibrary(std::filesystem::path root)
    : root_(std::move(root)), rootPrefix_(RootPrefix(root_.native())) {}

ContentLibrary::~ContentLibrary() {
  SceneManager& manager = SceneManager::Get();
  // Another library may have been installed since, and its registration must stay. If this one is
  // still registered, both hooks go, as the scene builder's lambda holds `this`.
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

std::string ContentLibrary::Resolve(const std::string& path) const {
  const std::string relative = NormalContentPath(path);
  // The original path is tested for a leading separator because normalizing drops it ("/x" becomes
  // "x"). Climbing out shows only after normalizing: "a/../../b" becomes "../b" and is refused,
  // while "..a/b" is an ordinary name and passes.
  if (path.empty() || path.front() == '/' || relative == ".." || relative.starts_with("../")) {
    throw ContentError(path, "", "content paths stay inside the content folder");
  }
  return rootPrefix_ + relative;
}

std::string ContentLibrary::ReadText(const std::string& path) const {
  std::string text;
  if (!ReadWholeFile(Resolve(path), text)) {
    throw ContentError::Unreadable(path, "cannot read the file (in " + root_.string() + ")");
  }
  return text;
}

JsonValue ContentLibrary::ReadJson(const std::string& path) {
  auto it = json_.find(path);
  if (it != json_.end()) return it->second.root();
  // Take also marks the file as the library's, so the reader won't parse it later. If it throws
  // the reader's error, nothing is stored here and the next call parses the file again.
  std::optional<JsonTree> ahead = readAhead_ ? readAhead_->Take(path) : std::nullopt;
  JsonTree parsed = ahead ? std::move(*ahead) : ParseFile(path);
  return json_.emplace(path, std::move(parsed)).first->second.root();
}

JsonTree ContentLibrary::ParseFile(const std::string& path) const {
  const std::string text = ReadText(path);
  try {
    // Content is shallow; the loaders' walks are bounded by refusing deeper nesting.
    return JsonTree::Parse(text, kMaxJsonDepth);
  } catch (const JsonSyntaxError& e) {
    if (e.tooDeep()) {
      throw ContentError(path, "",
                         "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    throw ContentError(path, "", std::string("not valid JSON: ") + e.what());
  }
}

void ContentLibrary::ReadAhead(const std::string& path) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  (void)path;  // no threads in this build: every file is parsed when first read
#else
  if (json_.count(path) || assets_.count(path)) return;
  if (!readAhead_) {
    std::set<std::string> read;
    // Files read before the reader existed were not reported to it, so they are handed over here.
    // Later reads reach it through Take.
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
  // LoadAsset would catch the cycle too, but here the message can name the including node. With
  // a.json nesting b.json nesting a.json, the error stands at b.json's "template".
  if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
    throw ContentError(ctx.file(), where, path + " includes itself");
  }
  if (loading_.size() > static_cast<size_t>(kMaxTemplateDepth))
    throw ContentError(ctx.file(), where, "templates nest too deep");
  Asset* asset = nullptr;
  try {
    asset = &LoadAsset(path);
  } catch (const ContentError& e) {
    // A file that can't be read is reported at the node that names it. Errors inside a readable
    // file, or about another file, already name their own place and pass unchanged.
    if (e.unreadable() && e.file() == path) {
      throw ContentError(ctx.file(), where, path + ": " + e.reason());
    }
    throw;
  }
  const auto* prefab = dynamic_cast<const Template*>(asset);
  if (!prefab) throw ContentError(ctx.file(), where, path + " is an asset, not a template");
  return *prefab;
}

// The returned builder keeps references to `scene` and `ctx`, so both must outlive it.
ObjectBuilder ContentLibrary::Builder(Scene& scene, LoadContext& ctx) {
  return ObjectBuilder(scene, ctx, [this, &ctx](const std::string& path) -> const Template& {
    return LoadNested(path, ctx);
  });
}

std::unique_ptr<Asset> ContentLibrary::LoadTemplate(const std::string& path, JsonValue json) {
  auto prefab = std::make_unique<Template>();
  prefab->store_ = std::make_unique<Scene>(path, false);
  LoadContext ctx(path, this);
  prefab->root_ = &Builder(*prefab->store_, ctx).Build(json, nullptr);
  // References are resolved only after the whole tree is built, so one may point at an object
  // listed later in the file.
  ctx.ResolveRefs();
  prefab->store_->Activate(*prefab->root_);
  return prefab;
}

Asset& ContentLibrary::LoadAsset(const std::string& path) {
  if (auto it = assets_.find(path); it != assets_.end()) return *it->second;
  if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
    throw ContentError(path, "", "the asset refers to itself");
  }
  const JsonValue json = ReadJson(path);
  if (!json.IsObject()) throw ContentError(path, "", "expected an object");
  // Pushed only after the checks that throw outside the try block, so each push is matched by one
  // pop, on success or in the handler.
  loading_.push_back(path);
  std::unique_ptr<Asset> asset;
  try {
    if (json.Contains("type")) {
      const JsonValue typeName = json["type"];
      const TypeInfo* type =
          typeName.IsString() ? TypeRegistry::Instance().Find(typeName.AsString()) : nullptr;
      if (!type || !type->create)
        throw ContentError(path, "/type", "unknown asset type " + typeName.Dump());
      std::unique_ptr<Object> made = type->create();
      // For a moment both pointers own the object. If the cast fails, `asset` is empty and `made`
      // still frees it; otherwise `made` lets go straight after the check.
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
  // Path and name are set before OnLoaded, so the hook can use them. The asset enters assets_ only
  // once the hook returns, so one whose hook throws is not cached.
  asset->SetPath(path);
  asset->SetName(std::string(FileStem(path)));
  asset->OnLoaded();
  return *assets_.emplace(path, std::move(asset)).first->second;
}

void ContentLibrary::BuildScene(Scene& scene, const std::string& name) {
  const std::string path = "scenes/" + name + ".json";
  // Refusing separators and dots keeps the name to a single file directly in scenes/: "../x" and
  // "a/b" both fail before anything is read.
  if (name.empty() || name.find_first_of("/\\.") != std::string::npos) {
    throw ContentError(path, "", "a scene name is a plain name");
  }
  // Kept for the process: a reload builds from the same tree again.
  const JsonValue json = ReadJson(path);
  if (!json["objects"].IsArray()) {
    throw ContentError(path, "/objects", "a scene file holds an \"objects\" array");
  }
  const JsonValue objects = json["objects"];
  LoadContext ctx(path, this);
  ObjectBuilder builder = Builder(scene, ctx);
  std::vector<SceneObject*> roots;
  LoadContext::PathScope o(ctx, "objects");
  for (size_t i = 0; i < objects.Size(); ++i) {
    LoadContext::PathScope item(ctx, i);
    // With both scopes open, an error in the third entry is reported under /objects/2.
    roots.push_back(&builder.Build(objects[i], nullptr));
  }
  ctx.ResolveRefs();
  // A separate pass, in file order, so no root is activated before every root exists and its
  // references are resolved.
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
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("MORPHLANE_CONTENT"); env && *env) return env;
  std::error_code ec;
  if (argv0 && *argv0) {
    fs::path dir = fs::absolute(argv0, ec).lexically_normal().parent_path();
    // Checks the executable's folder and up to three above it: /g/build/bin/app tries
    // /g/build/bin, /g/build, /g and /. The count is what ends the climb, as the parent of / is /
    // again.
    for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
      // Looks for "scenes" inside, so an unrelated folder called "content" is passed over. The
      // error code overload makes an unreadable folder a miss instead of an exception.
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
