// A libFuzzer target for one of the game's loaders. Every input must either load or
// fail with one ContentError naming a file; any other exception, a crash, a hang or a
// sanitizer report is a finding. The kind of loader is chosen when the target is built.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/InputScript.h"
#include "engine/EngineSetup.h"
#include "engine/assets/ContentLibrary.h"
#include "engine/core/ContentError.h"
#include "engine/core/JsonTree.h"
#include "engine/core/SceneManager.h"
#include "engine/services/PreferencesFormat.h"
#include "game/GameTypes.h"
#include "game/core/GameClass.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kKind = ML_FUZZ_KIND;      // "asset", "scene", "prefs", "script" or "json"
constexpr const char* kFolder = ML_FUZZ_FOLDER;  // where a content input lives

// A content folder of links to the shipped one, with a real copy of the input's
// folder, so the input can name any shipped file and is written nowhere shipped.
fs::path MakeRoot() {
  const fs::path shipped = ML_CONTENT_DIR;
  const fs::path root = fs::temp_directory_path() / ("ml-fuzz-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / kFolder);
  for (const auto& entry : fs::directory_iterator(shipped)) {
    if (entry.path().filename() == fs::path(kFolder).begin()->string()) continue;
    fs::create_directory_symlink(entry.path(), root / entry.path().filename());
  }
  for (const auto& entry : fs::directory_iterator(shipped / kFolder)) {
    fs::create_symlink(entry.path(), root / kFolder / entry.path().filename());
  }
  return root;
}

void Expect(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
  }
}

struct Engine {
  Engine() : root(MakeRoot()) {
    ml::SceneManager& manager = ml::SceneManager::Get();
    manager.SetQuietLog(true);
    ml::RegisterEngineTypes();
    game::RegisterGameTypes();
    ml::ServicesConfig config;
    config.prefsFile = root / "prefs.json";
    config.writeAnalyticsFile = false;
    ml::SceneManager::Get().InstallSystems(ml::EngineSystems(config));
  }
  ~Engine() { fs::remove_all(root); }
  fs::path root;
};

Engine& TheEngine() {
  static Engine engine;
  return engine;
}

void LoadContent(const std::string& text) {
  Engine& engine = TheEngine();
  const std::string name = std::string(kKind) == "scene" ? "Fuzz" : "fuzz";
  const std::string path = std::string(kFolder) + "/" + name + ".json";
  std::ofstream(engine.root / path, std::ios::binary) << text;
  ml::SceneManager& manager = ml::SceneManager::Get();
  game::GameClass::ResetProcessStateForTests();
  {
    ml::ContentLibrary content(engine.root);
    content.Install();
    try {
      if (std::string(kKind) == "scene") {
        manager.LoadSceneNow(name);
        for (int i = 0; i < 3; ++i) manager.Step(1.0f / 60.0f);
      } else {
        content.LoadAsset(path);
      }
    } catch (const ml::ContentError& e) {
      Expect(!e.file().empty(), "a content error names no file");
    }
    // The scene goes before the content it was built from.
    manager.CreateEmptyScene("Between");
  }
  game::GameClass::ResetProcessStateForTests();
}

void LoadPreferences(const std::string& text) {
  const ml::ParsedPreferences parsed = ml::ParsePreferences(text);
  if (!parsed.error.empty()) return;
  const ml::ParsedPreferences again = ml::ParsePreferences(ml::FormatPreferences(parsed.values));
  Expect(again.error.empty() && again.values == parsed.values,
         "saved values do not read back as themselves");
}

void LoadScript(const std::string& text) {
  try {
    app::InputScript::Parse(text, "fuzz.jsonl");
  } catch (const ml::ContentError& e) {
    Expect(e.file() == "fuzz.jsonl", "a script error names another file");
  }
}

// The content's JSON tree against the general-purpose library: the same texts are JSON
// (any depth, since neither recurses while parsing), and a tree reads back the same.
// Texts with a NUL byte are only parsed: the library ends the text at one.
void ParseJson(const std::string& text) {
  bool parsed = false;
  try {
    ml::JsonTree::Parse(text, 1 << 30);
    parsed = true;
  } catch (const ml::JsonSyntaxError&) {
  }
  // The library takes a NUL byte outside a string for the end of the text; the tree
  // refuses what follows the value.
  if (text.find('\0') != std::string::npos) return;
  Expect(parsed == nlohmann::json::accept(text, true), "the tree and the library disagree");
  if (!parsed) return;
  try {
    const ml::JsonTree shallow = ml::JsonTree::Parse(text, 64);
    Expect(shallow.root().Dump() == nlohmann::json::parse(text, nullptr, true, true).dump(),
           "a tree reads otherwise than the library's");
  } catch (const ml::JsonSyntaxError& e) {
    Expect(e.tooDeep(), "a text parsed once and not twice");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string kind = kKind;
  if (kind == "prefs") {
    LoadPreferences(text);
  } else if (kind == "script") {
    LoadScript(text);
  } else if (kind == "json") {
    ParseJson(text);
  } else {
    LoadContent(text);
  }
  return 0;
}
