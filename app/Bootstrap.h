#pragma once
// Everything a run needs before its first frame, whatever the platform: types,
// engine systems, content, the trace, the seed and the first scene.
#include <functional>
#include <memory>

#include "app/Autoplay.h"
#include "app/InputRecorder.h"
#include "app/InputScript.h"
#include "app/Invariants.h"
#include "app/Monkey.h"
#include "app/Options.h"
#include "app/WavRecorder.h"
#include "engine/assets/ContentLibrary.h"
#include "engine/core/SceneManager.h"
#include "engine/services/PreferencesBackend.h"

namespace app {

using PreferencesFactory = std::function<std::unique_ptr<ml::PreferencesBackend>()>;

class Bootstrap {
 public:
  Bootstrap(Options options, const char* argv0);
  ~Bootstrap();
  // Installs the engine's systems, the app's and the platform's (its renderer) and loads
  // the first scene. Logs and returns false on failure.
  bool Start(const std::string& platformName, ml::SystemList platformSystems = {});
  // Before Start: the run keeps its preferences in this store, not in a file, and
  // writes no analytics file (throw-away runs such as the balance check's).
  void UsePreferences(PreferencesFactory make) { preferences_ = std::move(make); }
  void BeforeFrame();
  void Finish(long long frames);
  // True when random play found a broken invariant, or the trace or the recording could
  // not be written (the run's exit code says so).
  bool failed() const { return failed_; }
  // The checks of random play (null without --monkey): more can join after Start.
  Invariants* invariants() { return invariants_.get(); }

 private:
  void InstallEngine(const std::string& platformName, ml::SystemList platformSystems);
  bool StartSoundRecording();
  bool StartRecording();
  void StartRandomPlay();
  void CheckInvariants();

  Options options_;
  const char* argv0_;
  PreferencesFactory preferences_;
  std::unique_ptr<ml::ContentLibrary> content_;
  std::optional<InputScript> script_;
  std::optional<Autoplay> bot_;
  WavRecorder sound_;
  std::optional<Monkey> monkey_;
  std::unique_ptr<Invariants> invariants_;
  std::unique_ptr<InputRecorder> recorder_;
  long long frame_ = 0;
  bool failed_ = false;
};

}  // namespace app
