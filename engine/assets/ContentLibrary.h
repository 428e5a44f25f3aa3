#pragma once
// Reads the game's authored content from the content folder: configuration
// assets, templates and scenes, all JSON. Every file is read once per process.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/ContentReadAhead.h"
#include "engine/assets/ObjectBuilder.h"
#include "engine/assets/Template.h"
#include "engine/core/TypeInfo.h"

namespace ml {

class ContentLibrary final : public AssetLoader {
 public:
  explicit ContentLibrary(std::filesystem::path root);
  ~ContentLibrary() override;

  const std::filesystem::path& root() const { return root_; }
  // Makes this library the scene manager's scene builder and asset loader.
  void Install();

  Asset& LoadAsset(const std::string& path) override;
  // Parses the file and the content files it names on a reader thread of the library's
  // own (started on first use), for ReadJson to take; builds nothing.
  void ReadAhead(const std::string& path) override;
  template <class T>
  T& Load(const std::string& path) {
    Asset& asset = LoadAsset(path);
    T* typed = dynamic_cast<T*>(&asset);
    if (!typed) throw ContentError(path, "", "not an asset of the expected type");
    return *typed;
  }

  // Builds scenes/<name>.json into an empty scene and runs its creation steps.
  void BuildScene(Scene& scene, const std::string& name);
  // Parsed JSON of a content file, kept until the asset it holds is built (a scene's
  // stays for its reloads). Throws ContentError naming the file.
  JsonValue ReadJson(const std::string& path);
  // A path inside the content folder; throws when it would leave the folder.
  std::string Resolve(const std::string& path) const;
  // Reads a text file of the content folder (shaders, fonts are read by the renderer).
  std::string ReadText(const std::string& path) const;

 private:
  // The built template a file's node names (the node at the context's path): read once,
  // then copied wherever it is nested.
  const Template& LoadNested(const std::string& path, const LoadContext& ctx);
  ObjectBuilder Builder(Scene& scene, LoadContext& ctx);
  std::unique_ptr<Asset> LoadTemplate(const std::string& path, JsonValue json);
  // Reads and parses a file: touches nothing but the file, so the reader may call it.
  JsonTree ParseFile(const std::string& path) const;

  std::filesystem::path root_;
  std::string rootPrefix_;  // the folder as the start of its files' paths
  std::map<std::string, JsonTree> json_;
  std::map<std::string, std::unique_ptr<Asset>> assets_;
  std::vector<std::string> loading_;
  std::unique_ptr<ContentReadAhead> readAhead_;  // last: its thread ends before the rest goes
};

// A relative path written plainly, as the file system's lexical normal form writes it
// ("a/./b//c/../d" is "a/b/d"); the content's paths go through it on every read.
std::string NormalContentPath(std::string_view path);

// A file's name without its last extension, as the file system's stem is ("anim/Run.json"
// is "Run", ".rc" stays ".rc"): an asset's name.
std::string_view FileStem(std::string_view path);

// The content folder: `explicit` if given, else $MORPHLANE_CONTENT, else a
// "content" folder beside the executable or above it, else the source tree's.
std::filesystem::path FindContentRoot(const std::string& explicitRoot, const char* argv0);

}  // namespace ml
