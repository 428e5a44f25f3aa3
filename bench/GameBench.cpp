// A frame of the real game: the Game scene with the runner under way, through the
// same start-up the executable uses (headless, no trace).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "AllocationCounter.h"
#include "app/Bootstrap.h"
#include "bench/BotPlay.h"
#include "engine/core/SceneManager.h"
#include "game/core/GameClass.h"

namespace {

void BM_GameFrame(benchmark::State& state) {
  const auto prefs = std::filesystem::temp_directory_path() / "morphlane-bench-prefs.json";
  const app::Options options = bench::BotPlay(prefs);
  app::Bootstrap bootstrap(options, nullptr);
  if (!bootstrap.Start("headless")) {
    state.SkipWithError("the game did not start");
    return;
  }
  ml::SceneManager& manager = ml::SceneManager::Get();
  for (int i = 0; i < 240; ++i) {  // the bot starts the run; pools warm up
    bootstrap.BeforeFrame();
    manager.Step(1.0f / 60.0f);
  }
  const uint64_t before = bench::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    manager.Step(1.0f / 60.0f);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
  std::filesystem::remove(prefs);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
