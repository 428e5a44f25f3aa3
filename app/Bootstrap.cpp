#include "app/Bootstrap.h"

#include <cstdio>

#include "app/DeveloperKeys.h"
#include "app/demo/DemoTypes.h"
#include "engine/EngineSetup.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/TouchService.h"
#include "engine/services/FilePreferencesBackend.h"
#include "engine/services/Services.h"
#include "game/GameTypes.h"
#if defined(ML_HAS_WEB)
#include "platform/web/LocalStorageBackend.h"
#endif

namespace app {
namespace {

ml::ServicesConfig ServicesFor(const Options& options, const std::string& platformName,
                               const PreferencesFactory& preferences) {
  ml::ServicesConfig config;
  config.prefsFile = options.prefs;
  if (preferences) {
    // A store of its own: nothing of the run is kept, analytics included.
    config.prefsBackend = preferences;
    config.writeAnalyticsFile = false;
  }
  // A run with its own preferences file keeps its analytics beside it, away from the
  // player's data folder.
  if (!options.prefs.empty()) {
    config.analyticsFile = std::filesystem::path(options.prefs).parent_path() / "analytics.jsonl";
  }
#if defined(ML_HAS_WEB)
  config.prefsBackend = ml::MakeLocalStorageBackend;  // the browser keeps them
  config.writeAnalyticsFile = false;
#endif
  config.socialFailInit = options.socialFail;
  config.platform.isAndroid = options.android;
  config.platform.isEditor = options.editor;
  config.platform.targetPlatform = platformName;
  return config;
}

}  // namespace

Bootstrap::Bootstrap(Options options, const char* argv0)
    : options_(std::move(options)), argv0_(argv0) {}

Bootstrap::~Bootstrap() {
  ml::SceneManager::Get().Shutdown();
}

void Bootstrap::InstallEngine(const std::string& platformName, ml::SystemList platformSystems) {
  ml::RegisterEngineTypes();
  game::RegisterGameTypes();
  demo::RegisterDemoTypes();
  // The whole composition, installed once: each system runs at its place (System.h).
  ml::SystemList systems = ml::EngineSystems(ServicesFor(options_, platformName, preferences_));
  systems.push_back(std::make_unique<DeveloperKeys>());
  for (auto& system : platformSystems) systems.push_back(std::move(system));
  ml::SceneManager::Get().InstallSystems(std::move(systems));
  if (options_.level) {
    // As if the saved level were N: the game reads it like any saved value.
    ml::SceneManager::Get().GetSystem<ml::Services>().preferences().SetInt("LevelN",
                                                                           *options_.level);
  }
}

bool Bootstrap::Start(const std::string& platformName, ml::SystemList platformSystems) {
  ml::SceneManager& manager = ml::SceneManager::Get();
  if (!options_.trace.empty() && !manager.trace().Open(options_.trace)) {
    ml::LogError("cannot write the trace file " + options_.trace);
    return false;
  }
  manager.random().Seed(options_.seed);
  if (!options_.script.empty()) {
    try {
      script_ = InputScript::Load(options_.script);
    } catch (const ml::ContentError& e) {
      ml::LogError(e.what());
      return false;
    }
  }
  if (options_.autoplay) {
    bot_.emplace(options_.seed,
                 BotStyle{options_.botSkill, options_.botSettings, options_.worstPicks},
                 options_.picks);
  }
  InstallEngine(platformName, std::move(platformSystems));
  if (!options_.audioOut.empty() && !StartSoundRecording()) return false;
  if (!StartRecording()) return false;
  content_ = std::make_unique<ml::ContentLibrary>(ml::FindContentRoot(options_.content, argv0_));
  content_->Install();
  try {
    manager.LoadSceneNow(options_.scene);
  } catch (const ml::ContentError& e) {
    ml::LogError(e.what());
    return false;
  }
  StartRandomPlay();
  return true;
}

bool Bootstrap::StartSoundRecording() {
  ml::AudioMixer* mixer = ml::AudioMixer::Find();
  // A headless run mixes one channel at the device rate, one frame's worth per frame.
  if (!mixer || !sound_.Open(options_.audioOut, mixer->outputRate(), 1)) {
    ml::LogError("cannot write the sound file " + options_.audioOut);
    return false;
  }
  mixer->SetTap([this](const float* out, int frames, int channels) {
    if (channels == 1) sound_.Write(out, frames);
  });
  return true;
}

bool Bootstrap::StartRecording() {
  if (options_.record.empty()) return true;
  recorder_ = std::make_unique<InputRecorder>([this] { return frame_; });
  if (!recorder_->Open(options_.record)) {
    ml::LogError("cannot write the input recording " + options_.record);
    return false;
  }
  recorder_->Attach(ml::SceneManager::Get().GetSystem<ml::TouchService>());
  return true;
}

void Bootstrap::StartRandomPlay() {
  if (options_.monkey <= 0) return;
  monkey_.emplace(options_.seed, options_.monkey);
  ml::PreferencesBackend& store =
      ml::SceneManager::Get().GetSystem<ml::Services>().preferences().backend();
  const auto* file = dynamic_cast<const ml::FilePreferencesBackend*>(&store);
  invariants_ = std::make_unique<Invariants>(file ? file->file() : std::filesystem::path());
  CheckInvariants();  // the first scene must already hold
}

void Bootstrap::CheckInvariants() {
  if (!invariants_ || failed_) return;
  const std::string failure = invariants_->Check();
  if (failure.empty()) return;
  failed_ = true;
  ml::LogError("random play broke an invariant: seed " + std::to_string(options_.seed) +
               ", event " + std::to_string(monkey_->eventIndex()) + ", frame " +
               std::to_string(frame_) + ": " + failure);
  ml::SceneManager::Get().Quit();
}

void Bootstrap::BeforeFrame() {
  CheckInvariants();  // what the last frame left
  ++frame_;
  if (script_) script_->Feed(frame_);
  if (bot_) bot_->BeforeFrame();
  if (monkey_ && !failed_) {
    if (monkey_->finished()) {
      ml::SceneManager::Get().Quit();
    } else {
      monkey_->BeforeFrame();
    }
  }
}

void Bootstrap::Finish(long long frames) {
  CheckInvariants();
  if (monkey_ && !failed_) {
    // Standard error only: the trace of a replay of this run must match it line for line.
    std::fprintf(stderr, "random play: seed %llu, %lld of %lld events over %lld frames%s\n",
                 options_.seed, monkey_->eventIndex(), options_.monkey, frames,
                 monkey_->finished() ? ", every invariant held"
                                     : ": stopped early, every invariant held so far");
  }
  if (recorder_ && !recorder_->Close()) {
    std::fprintf(stderr, "error: the input recording %s could not be written\n",
                 options_.record.c_str());
    failed_ = true;
  }
  // The last save reaches the disk before the run ends; a failed one is reported in
  // the trace, at the same place in every run.
  if (auto* services = ml::SceneManager::Get().FindSystem<ml::Services>()) {
    services->preferences().Flush();
  }
  ml::SceneManager::Get().trace().Emit("end", {{"frames", frames}});
  ml::EventTrace& trace = ml::SceneManager::Get().trace();
  trace.Close();
  if (trace.writeFailed()) {
    std::fprintf(stderr, "error: the trace file %s could not be written in full\n",
                 options_.trace.c_str());
    failed_ = true;
  }
  if (ml::AudioMixer* mixer = ml::AudioMixer::Find()) mixer->SetTap(nullptr);
  sound_.Close();
}

}  // namespace app
