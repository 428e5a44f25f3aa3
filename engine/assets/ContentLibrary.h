#pragma once
// Reads the game's authored content from the content folder: configuration
// assets, templates and scenes, all JSON. Every file is read once per process.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
  template <class T>
  T& Load(const std::string& path) {
    Asset& asset = LoadAsset(path);
    T* typed = dynamic_cast<T*>(&asset);
    if (!typed) throw ContentError(path, "", "not an asset of the expected type");
    return *typed;
  }

  // Builds scenes/<name>.json into an empty scene and runs its creation steps.
  void BuildScene(Scene& scene, const std::string& name);
  // Parsed JSON of a content file, kept while templates may still nest it (an asset's
  // and a scene's own file go once built). Throws ContentError naming the file.
  const Json& ReadJson(const std::string& path);
  // A path inside the content folder; throws when it would leave the folder.
  std::filesystem::path Resolve(const std::string& path) const;
  // Reads a text file of the content folder (shaders, fonts are read by the renderer).
  std::string ReadText(const std::string& path) const;

 private:
  Json Expand(const Json& node, const std::string& file, const std::string& jsonPath, int depth);
  Json ExpandOwned(Json node, const std::string& file, const std::string& jsonPath, int depth);
  SceneObject& BuildObject(const Json& node, Scene& scene, SceneObject* parent, LoadContext& ctx);
  std::unique_ptr<Asset> LoadTemplate(const std::string& path, const Json& json);
  // Throws the error of the first nested template that fails to load on its own.
  void BlameNestedTemplates(const std::vector<std::string>& nested);

  std::filesystem::path root_;
  std::map<std::string, Json> json_;
  std::map<std::string, std::unique_ptr<Asset>> assets_;
  std::vector<std::string> loading_;
  std::vector<std::string> nested_;  // templates the last expansion took in
  // A scene's top objects with their templates merged in, per scene file: files are
  // read once per process, so a reload builds from the same expansion again.
  struct ExpandedObject {
    Json json;
    std::vector<std::string> nested;
  };
  const std::vector<ExpandedObject>& ExpandScene(const std::string& path);
  std::map<std::string, std::vector<ExpandedObject>> scenes_;
};

// The content folder: `explicit` if given, else $MORPHLANE_CONTENT, else a
// "content" folder beside the executable or above it, else the source tree's.
std::filesystem::path FindContentRoot(const std::string& explicitRoot, const char* argv0);

}  // namespace ml
