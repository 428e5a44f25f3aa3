// Frames of the real game's levels, headless, with the bot playing through the touch
// screen. Two figures:
//
// - a running frame of the busiest level (the most scene objects once loaded): every
//   frame from the runner setting off to the start of the duel is timed on its own;
//   the figure is the median (and the 99th percentile) of those frames, over several
//   runs of the level.
// - a frame of a whole wall break: on the level with the most rigid bodies, once the
//   runner is under way the first brick wall is blown whole (every brick of it) and
//   every enemy of the level is punched away at once; the figure is the median frame
//   of the second that follows.
//
// Each run reloads the level as the game does. Only the scene manager's step is
// timed, not the bot's look at the scene before it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Bootstrap.h"
#include "bench/BotPlay.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "game/boss/Boss.h"
#include "game/core/GameClass.h"
#include "game/player/Player.h"
#include "game/track/BreakWall.h"
#include "game/track/Enemy.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLevels = 12;
constexpr int kRuns = 9;
constexpr int kLongestRun = 60 * 90;  // frames; no level's run is this long
constexpr int kWallBreakFrames = 60;  // the second after the blast

struct LevelCensus {
  int level = 0;
  size_t objects = 0;
  int renderers = 0;
  int animators = 0;
  int bodies = 0;
};

template <class T>
int CountOf(const ml::Scene& scene) {
  int n = 0;
  for (const ml::Component* c : scene.components()) n += dynamic_cast<const T*>(c) ? 1 : 0;
  return n;
}

template <class T>
std::vector<T*> All(const ml::Scene& scene) {
  std::vector<T*> out;
  for (ml::Component* c : scene.components()) {
    if (auto* typed = dynamic_cast<T*>(c)) out.push_back(typed);
  }
  return out;
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t at = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[at];
}

// The game started headless as the executable starts it, the bot at the controls.
class Game {
 public:
  Game() : prefs_(std::filesystem::temp_directory_path() / "morphlane-level-bench-prefs.json") {
    bootstrap_ = std::make_unique<app::Bootstrap>(bench::BotPlay(prefs_), nullptr);
    started_ = bootstrap_->Start("headless");
  }
  ~Game() {
    bootstrap_.reset();
    std::filesystem::remove(prefs_);
  }
  bool started() const { return started_; }

  void Load(int level) {
    game::GameClass::levelN = level;
    ml::SceneManager::Get().ReloadActiveScene();
    Step();
  }

  LevelCensus Census(int level) {
    Load(level);
    const ml::Scene& scene = ml::SceneManager::Get().activeScene();
    return {level, scene.objectCount(), CountOf<ml::MeshRenderer>(scene),
            CountOf<ml::Animator>(scene), CountOf<ml::Rigidbody>(scene)};
  }

  // Lets the bot pick and start the run; false if the runner never sets off.
  bool StartRun() {
    for (int i = 0; i < kLongestRun; ++i) {
      if (RunnerMoving()) return true;
      Step();
    }
    return false;
  }

  // Times every frame from now to the start of the duel.
  void TimeRun(std::vector<double>& micros) {
    std::vector<game::Boss*> bosses = All<game::Boss>(ml::SceneManager::Get().activeScene());
    for (int i = 0; i < kLongestRun && !DuelStarted(bosses); ++i) micros.push_back(TimedStep());
  }

  // Blows the first wall whole and punches every enemy away, then times a second of
  // frames. Returns the rigid bodies set flying.
  int TimeWallBreak(std::vector<double>& micros) {
    const ml::Scene& scene = ml::SceneManager::Get().activeScene();
    const std::vector<game::BreakWall*> walls = All<game::BreakWall>(scene);
    if (walls.empty()) return 0;
    game::BreakWall* first = *std::min_element(
        walls.begin(), walls.end(), [](const game::BreakWall* a, const game::BreakWall* b) {
          return a->transform().position().z < b->transform().position().z;
        });
    first->WallBreak(true);
    for (game::Enemy* enemy : All<game::Enemy>(scene)) enemy->Punch();
    for (int i = 0; i < kWallBreakFrames; ++i) micros.push_back(TimedStep());
    int flying = 0;
    for (const ml::Rigidbody* body : All<ml::Rigidbody>(scene)) flying += body->isKinematic ? 0 : 1;
    return flying;
  }

 private:
  static bool RunnerMoving() {
    const game::Player* runner = game::GameClass::player.Get();
    return runner && runner->isMoving;
  }
  static bool DuelStarted(const std::vector<game::Boss*>& bosses) {
    return std::any_of(bosses.begin(), bosses.end(),
                       [](const game::Boss* b) { return b->IsActiveAndEnabled(); });
  }
  void Step() {
    bootstrap_->BeforeFrame();
    ml::SceneManager::Get().Step(kFrame);
  }
  double TimedStep() {
    bootstrap_->BeforeFrame();
    const auto start = std::chrono::steady_clock::now();
    ml::SceneManager::Get().Step(kFrame);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count();
  }

  std::filesystem::path prefs_;
  std::unique_ptr<app::Bootstrap> bootstrap_;
  bool started_ = false;
};

std::vector<LevelCensus> TakeCensus(Game& game) {
  std::vector<LevelCensus> levels;
  for (int level = 0; level < kLevels; ++level) levels.push_back(game.Census(level));
  for (const LevelCensus& c : levels) {
    std::printf("level %2d: %4zu objects, %3d mesh renderers, %2d animators, %3d rigid bodies\n",
                c.level + 1, c.objects, c.renderers, c.animators, c.bodies);
  }
  return levels;
}

struct RunFigures {
  std::vector<double> p10s;
  std::vector<double> p90s;
  std::vector<double> medians;
  std::vector<double> p99s;
  size_t frames = 0;
  size_t framesOver30 = 0;  // of every run: what the 99th percentile is made of
  size_t framesTimed = 0;
};

void PrintFigure(const char* name, const char* target, const RunFigures& runs, bool withP99) {
  const auto [low, high] = std::minmax_element(runs.medians.begin(), runs.medians.end());
  char p99[64] = "";
  if (withP99) std::snprintf(p99, sizeof p99, " (p99 %.1f)", Percentile(runs.p99s, 0.5));
  std::printf("FIGURE | %s | %s | %.1f | %.1f-%.1f%s | us\n", name, target,
              Percentile(runs.medians, 0.5), *low, *high, p99);
}

void BM_RunningFrameBusiestLevel(benchmark::State& state) {
  Game game;
  if (!game.started()) {
    state.SkipWithError("the game did not start");
    return;
  }
  const std::vector<LevelCensus> levels = TakeCensus(game);
  const LevelCensus busiest = *std::max_element(
      levels.begin(), levels.end(),
      [](const LevelCensus& a, const LevelCensus& b) { return a.objects < b.objects; });
  RunFigures runs;
  for (auto _ : state) {
    for (int run = 0; run < kRuns; ++run) {
      game.Load(busiest.level);
      if (!game.StartRun()) {
        state.SkipWithError("the runner never set off");
        return;
      }
      std::vector<double> micros;
      game.TimeRun(micros);
      runs.p10s.push_back(Percentile(micros, 0.1));
      runs.p90s.push_back(Percentile(micros, 0.9));
      runs.medians.push_back(Percentile(micros, 0.5));
      runs.p99s.push_back(Percentile(micros, 0.99));
      runs.frames = micros.size();
      runs.framesTimed += micros.size();
      runs.framesOver30 += static_cast<size_t>(
          std::count_if(micros.begin(), micros.end(), [](double us) { return us > 30.0; }));
    }
  }
  state.counters["level"] = busiest.level + 1;
  state.counters["frames_per_run"] = static_cast<double>(runs.frames);
  state.counters["median_us"] = Percentile(runs.medians, 0.5);
  state.counters["p10_us"] = Percentile(runs.p10s, 0.5);
  state.counters["p90_us"] = Percentile(runs.p90s, 0.5);
  state.counters["p99_us"] = Percentile(runs.p99s, 0.5);
  state.counters["over_30us_percent"] = 100.0 * static_cast<double>(runs.framesOver30) /
                                        static_cast<double>(std::max<size_t>(runs.framesTimed, 1));
  PrintFigure("simulation of a running frame, busiest level", "<= 8 (p99 <= 30)", runs, true);
}
BENCHMARK(BM_RunningFrameBusiestLevel)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GameWallBreakFrame(benchmark::State& state) {
  Game game;
  if (!game.started()) {
    state.SkipWithError("the game did not start");
    return;
  }
  const std::vector<LevelCensus> levels = TakeCensus(game);
  const LevelCensus fullest = *std::max_element(
      levels.begin(), levels.end(),
      [](const LevelCensus& a, const LevelCensus& b) { return a.bodies < b.bodies; });
  RunFigures runs;
  for (auto _ : state) {
    for (int run = 0; run < kRuns; ++run) {
      game.Load(fullest.level);
      if (!game.StartRun()) {
        state.SkipWithError("the runner never set off");
        return;
      }
      std::vector<double> micros;
      state.counters["flying_bodies"] = game.TimeWallBreak(micros);
      runs.medians.push_back(Percentile(micros, 0.5));
      runs.p99s.push_back(Percentile(micros, 0.99));
      runs.frames = micros.size();
    }
  }
  state.counters["level"] = fullest.level + 1;
  state.counters["median_us"] = Percentile(runs.medians, 0.5);
  state.counters["slowest_us"] = Percentile(runs.p99s, 0.5);
  PrintFigure("a frame of a whole wall break", "<= 60", runs, false);
}
BENCHMARK(BM_GameWallBreakFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
