#pragma once
// Everything a run needs before its first frame, whatever the platform: types,
// engine systems, content, the trace, the seed and the first scene.
#include <memory>

#include "app/Autoplay.h"
#include "app/InputScript.h"
#include "app/Options.h"
#include "app/WavRecorder.h"
#include "engine/assets/ContentLibrary.h"
#include "engine/core/SceneManager.h"

namespace app {

class Bootstrap {
 public:
  Bootstrap(Options options, const char* argv0);
  ~Bootstrap();
  // Installs the engine's systems, the app's and the platform's (its renderer) and loads
  // the first scene. Logs and returns false on failure.
  bool Start(const std::string& platformName, ml::SystemList platformSystems = {});
  void BeforeFrame();
  void Finish(long long frames);

 private:
  void InstallEngine(const std::string& platformName, ml::SystemList platformSystems);
  bool StartRecording();

  Options options_;
  const char* argv0_;
  std::unique_ptr<ml::ContentLibrary> content_;
  std::optional<InputScript> script_;
  std::optional<Autoplay> bot_;
  WavRecorder recorder_;
  long long frame_ = 0;
};

}  // namespace app
