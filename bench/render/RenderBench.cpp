// render_bench: runs a scene in a real window (Xvfb + Mesa in CI) with vsync off, through
// the start-up the game's executable uses, and prints the renderer's figures: median frame
// time, draw calls, time to first frame.
//   render_bench [--scene Game] [--level N] [--frames 600] [--skip F] [--seed S]
//                [--screenshot FILE --at-frame N] [--split]
//   render_bench --figures [--runs 5]
// The Game scene is played by the game's bot (as with --autoplay), so the frames timed
// after the first `--skip` are frames of the run under way. --split also prints where the
// frame goes: the game's step before drawing, the renderer's GL calls, the rasteriser (a
// glFinish after them) and the present. --figures runs the bench on the busiest level
// with llvmpipe's default threads and with LP_NUM_THREADS=4, in turn, and prints the
// performance table's FIGURE lines.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "FrameSplit.h"
#include "RenderFigures.h"
#include "app/Bootstrap.h"
#include "app/MemoryPreferences.h"
#include "engine/core/SceneManager.h"
#include "platform/FrameDriver.h"
#include "platform/desktop/DesktopPlatform.h"
#include "render/Renderer.h"

namespace {

// Taken while the process starts (static initialisation), before main runs.
const auto kProcessStart = std::chrono::steady_clock::now();

// What every thread of the process has run (the rasteriser's threads included), in ms:
// on a busy machine it shows the frame's work where the wall clock also shows the waits.
double ProcessMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double SecondsSinceStart() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProcessStart).count();
}

struct BenchOptions {
  std::string scene = "Game";
  int level = bench::kBusiestLevel;
  int frames = 600;
  int skip = -1;  // -1: the scene's own (the run under way for Game)
  unsigned long long seed = 1;
  std::string screenshot;
  int atFrame = -1;
  bool split = false;
  bool figures = false;
  int runs = 5;
};

// Frames before the figures count: caches build and warm up; in the Game scene the bot
// also picks in the lobby and taps to run (the runner sets off near frame 130).
int DefaultSkip(const std::string& scene) {
  return scene == "Game" ? 180 : 30;
}

bool Parse(int argc, char** argv, BenchOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--scene" && hasValue) {
      options.scene = argv[++i];
    } else if (arg == "--level" && hasValue) {
      options.level = std::atoi(argv[++i]);
    } else if (arg == "--frames" && hasValue) {
      options.frames = std::atoi(argv[++i]);
    } else if (arg == "--skip" && hasValue) {
      options.skip = std::atoi(argv[++i]);
    } else if (arg == "--seed" && hasValue) {
      options.seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--screenshot" && hasValue) {
      options.screenshot = argv[++i];
    } else if (arg == "--at-frame" && hasValue) {
      options.atFrame = std::atoi(argv[++i]);
    } else if (arg == "--split") {
      options.split = true;
    } else if (arg == "--figures") {
      options.figures = true;
    } else if (arg == "--runs" && hasValue) {
      options.runs = std::max(std::atoi(argv[++i]), 1);
    } else {
      std::fprintf(stderr, "render_bench: unknown argument %s\n", arg.c_str());
      return false;
    }
  }
  return true;
}

// The game's own options for the run: the bot plays the Game scene from the level asked
// for, with preferences kept in memory.
app::Options GameOptions(const BenchOptions& bench) {
  app::Options options;
  options.scene = bench.scene;
  options.seed = bench.seed;
  options.autoplay = bench.scene == "Game";
  if (bench.scene == "Game") options.level = bench.level;
  return options;
}

int RunScene(BenchOptions bench, const char* argv0) {
  if (bench.skip < 0) bench.skip = DefaultSkip(bench.scene);
  const auto skip = static_cast<size_t>(bench.skip);
  const int total = std::max(bench.frames, 1) + bench.skip;
  app::Bootstrap bootstrap(GameOptions(bench), argv0);
  bootstrap.UsePreferences(app::MemoryPreferences::Make);
  bench::FrameMarks marks;
  bench::SplitTimes split(static_cast<size_t>(total));
  ml::AppHooks hooks;
  hooks.start = [&](ml::SystemList systems) {
    for (auto& probe : bench::MakeProbes(marks, bench.split)) systems.push_back(std::move(probe));
    if (!bootstrap.Start("desktop", std::move(systems))) return false;
    ml::SceneManager::Get().SetQuietLog(true);
    return true;
  };
  hooks.beforeFrame = [&] {
    marks.start = bench::Clock::now();
    bootstrap.BeforeFrame();
  };
  // With vsync off and a fixed step nothing waits between frames: the time from one
  // frame's end to the next is the frame's work (events, step, present).
  std::vector<double> frameTimes;
  frameTimes.reserve(static_cast<size_t>(total));
  bench::Clock::time_point frameStart = bench::Clock::now();
  double firstFrame = -1.0;
  int maxDrawCalls = 0;
  ml::RenderStats last;
  double cpuAtSkip = 0.0, cpuAtEnd = 0.0;
  hooks.afterFrame = [&](long long frame) {
    const bench::Clock::time_point end = bench::Clock::now();
    if (frame == 1) firstFrame = SecondsSinceStart();
    if (frame == bench.skip) cpuAtSkip = ProcessMilliseconds();
    if (frame == total) cpuAtEnd = ProcessMilliseconds();
    frameTimes.push_back(std::chrono::duration<double, std::milli>(end - frameStart).count());
    if (bench.split) split.Add(marks, end);
    last = ml::SceneManager::Get().GetSystem<ml::Renderer>().stats();
    if (frameTimes.size() > skip) maxDrawCalls = std::max(maxDrawCalls, last.drawCalls);
    frameStart = bench::Clock::now();
  };
  hooks.finish = [&](long long frames) { bootstrap.Finish(frames); };
  ml::RunOptions run;
  run.frames = total;
  run.vsync = false;
  run.screenshotPath = bench.screenshot;
  run.screenshotFrame = bench.atFrame;
  int code = 0;
  {
    ml::DesktopPlatform platform(run);
    code = ml::FrameDriver(platform, run, hooks).Run();
  }
  if (code != 0 || bootstrap.failed()) return code != 0 ? code : 1;
  const double cpuPerFrame =
      (cpuAtEnd - cpuAtSkip) / static_cast<double>(std::max(bench.frames, 1));
  std::printf("scene %s", bench.scene.c_str());
  if (bench.scene == "Game") std::printf(" level %d (zero-based)", bench.level);
  std::printf(", %zu frames at 540x960\n", frameTimes.size());
  const bench::Spread times = bench::SpreadOf(frameTimes, skip);
  std::printf("frame time median: %.2f ms, p99 %.2f ms (after %zu warm-up frames)\n", times.median,
              times.p99, skip);
  std::printf("processor time per frame, all threads: %.2f ms\n", cpuPerFrame);
  std::printf("draw calls: %d (most in one frame: %d)\n", last.drawCalls, maxDrawCalls);
  std::printf(
      "mesh instances: %d in %d batches, %d triangles; particles: %d; ui quads: %d; meshes: %d\n",
      last.meshInstances, last.meshBatches, last.triangles, last.particles, last.uiQuads,
      last.meshesBuilt);
  std::printf("time to first frame: %.0f ms after process start\n", firstFrame * 1000.0);
  if (bench.split) {
    std::printf("medians of the parts of a frame (with a glFinish between them):\n");
    split.Print(skip);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  BenchOptions bench;
  if (!Parse(argc, argv, bench)) return 2;
  if (bench.figures) return bench::PrintFigures(argv[0], bench.runs);
  return RunScene(bench, argv[0]);
}
