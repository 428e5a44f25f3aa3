// render_bench: runs a scene in a real window (Xvfb + Mesa in CI) with vsync off and
// prints the renderer's figures: median frame time, draw calls, time to first frame.
//   render_bench [--scene RenderDemo] [--frames 300] [--screenshot FILE --at-frame N] [--split]
// --split also prints where the frame goes: the game's step before drawing, the
// renderer's GL calls, the rasteriser (a glFinish after them) and the present.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ContentLibrary.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioTypes.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraTypes.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/RenderList.h"
#include "engine/input/InputTypes.h"
#include "engine/input/TouchService.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "platform/FrameDriver.h"
#include "platform/desktop/DesktopPlatform.h"
#include "render/Gl.h"
#include "render/Renderer.h"

namespace {

// Taken while the process starts (static initialisation), before main runs.
const auto kProcessStart = std::chrono::steady_clock::now();

double SecondsSinceStart() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProcessStart).count();
}

struct BenchOptions {
  std::string scene = "RenderDemo";
  int frames = 300;
  std::string screenshot;
  int atFrame = -1;
  bool split = false;
};

using Clock = std::chrono::steady_clock;

// Frames that build caches and warm up before the figures count.
constexpr int kWarmUp = 30;

// Moments of one frame, taken by two probes that sit before and after the renderer's
// render stage.
struct FrameMarks {
  Clock::time_point start, beforeRender, afterCalls, afterRaster;
  double cpuBeforeRender = 0.0, cpuAfterCalls = 0.0;  // the main thread's own time, ms
};

// Time the calling thread has run: unlike the wall clock, it leaves out waiting and what
// other processes on a shared machine take.
double ThreadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Sits at one of the two probe places around the renderer, in the render stage.
class RenderProbe final : public ml::System {
 public:
  RenderProbe(ml::SystemPlace place, FrameMarks& marks, bool finish)
      : System(place, {ml::Stage::Render}), marks_(marks), finish_(finish) {}
  void OnRender() override {
    if (place() == ml::SystemPlace::RenderStartProbe) {
      marks_.beforeRender = Clock::now();
      marks_.cpuBeforeRender = ThreadMilliseconds();
      return;
    }
    marks_.afterCalls = Clock::now();
    marks_.cpuAfterCalls = ThreadMilliseconds();
    if (finish_) glFinish();
    marks_.afterRaster = Clock::now();
  }

 private:
  FrameMarks& marks_;
  bool finish_;
};

// The median of the frames after the first `skip` (which build caches and warm up).
double Median(std::vector<double> values, size_t skip) {
  if (values.size() <= skip) return 0.0;
  const auto middle = values.begin() + static_cast<long>(skip + (values.size() - skip) / 2);
  std::nth_element(values.begin() + static_cast<long>(skip), middle, values.end());
  return *middle;
}

// The median of each part of the frame, in milliseconds.
class SplitTimes {
 public:
  explicit SplitTimes(size_t frames) {
    for (auto& part : parts_) part.reserve(frames);
  }
  void Add(const FrameMarks& m, Clock::time_point end) {
    const Clock::time_point at[] = {m.start, m.beforeRender, m.afterCalls, m.afterRaster, end};
    for (size_t i = 0; i + 1 < parts_.size(); ++i) {
      parts_[i].push_back(std::chrono::duration<double, std::milli>(at[i + 1] - at[i]).count());
    }
    parts_.back().push_back(m.cpuAfterCalls - m.cpuBeforeRender);
  }
  void Print(size_t skip) {
    const char* names[] = {"step before drawing", "renderer's GL calls", "rasteriser (glFinish)",
                           "present", "GL calls' own CPU"};
    for (size_t i = 0; i < parts_.size(); ++i) {
      std::vector<double>& v = parts_[i];
      if (v.size() <= skip) return;
      std::sort(v.begin() + static_cast<long>(skip), v.end());
      std::printf("  %-22s %.2f ms\n", names[i], v[skip + (v.size() - skip) / 2]);
    }
  }

 private:
  std::array<std::vector<double>, 5> parts_;
};

bool Parse(int argc, char** argv, BenchOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--scene" && hasValue) {
      options.scene = argv[++i];
    } else if (arg == "--frames" && hasValue) {
      options.frames = std::atoi(argv[++i]);
    } else if (arg == "--screenshot" && hasValue) {
      options.screenshot = argv[++i];
    } else if (arg == "--at-frame" && hasValue) {
      options.atFrame = std::atoi(argv[++i]);
    } else if (arg == "--split") {
      options.split = true;
    } else {
      std::fprintf(stderr, "render_bench: unknown argument %s\n", arg.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  BenchOptions bench;
  if (!Parse(argc, argv, bench)) return 2;
  std::unique_ptr<ml::ContentLibrary> content;
  ml::AppHooks hooks;
  FrameMarks marks;
  const auto frames = static_cast<size_t>(std::max(bench.frames, 1));
  SplitTimes split(frames);
  hooks.start = [&](ml::SystemList systems) {
    ml::RegisterInputTypes();
    ml::RegisterUiTypes();
    ml::RegisterCameraTypes();
    ml::RegisterFxTypes();
    ml::RegisterAudioTypes();
    systems.push_back(std::make_unique<ml::TouchService>());
    systems.push_back(std::make_unique<ml::UiSystem>());
    systems.push_back(std::make_unique<ml::CameraBrain>());
    systems.push_back(std::make_unique<ml::RenderList>());
    systems.push_back(std::make_unique<ml::ParticleSystem>());
    systems.push_back(std::make_unique<ml::AudioMixer>());
    systems.push_back(
        std::make_unique<RenderProbe>(ml::SystemPlace::RenderStartProbe, marks, false));
    systems.push_back(
        std::make_unique<RenderProbe>(ml::SystemPlace::RenderEndProbe, marks, bench.split));
    ml::SceneManager::Get().InstallSystems(std::move(systems));
    content = std::make_unique<ml::ContentLibrary>(ml::FindContentRoot("", argv[0]));
    content->Install();
    try {
      ml::SceneManager::Get().LoadSceneNow(bench.scene);
    } catch (const ml::ContentError& e) {
      ml::LogError(e.what());
      return false;
    }
    return true;
  };
  hooks.beforeFrame = [&] { marks.start = Clock::now(); };
  // With vsync off and a fixed step nothing waits between frames: the time from one
  // frame's end to the next is the frame's work (events, step, present).
  std::vector<double> frameTimes;
  frameTimes.reserve(frames);
  Clock::time_point frameStart = Clock::now();
  double firstFrame = -1.0;
  int maxDrawCalls = 0;
  ml::RenderStats last;
  hooks.afterFrame = [&](long long frame) {
    const Clock::time_point end = Clock::now();
    if (frame == 1) firstFrame = SecondsSinceStart();
    frameTimes.push_back(std::chrono::duration<double>(end - frameStart).count());
    if (bench.split) split.Add(marks, end);
    last = ml::SceneManager::Get().GetSystem<ml::Renderer>().stats();
    maxDrawCalls = std::max(maxDrawCalls, last.drawCalls);
    frameStart = Clock::now();
  };
  ml::RunOptions run;
  run.frames = bench.frames;
  run.vsync = false;
  run.screenshotPath = bench.screenshot;
  run.screenshotFrame = bench.atFrame;
  int code = 0;
  {
    ml::DesktopPlatform platform(run);
    code = ml::FrameDriver(platform, run, hooks).Run();
  }
  // Scene objects go before the systems they unregister from.
  ml::SceneManager::Get().Shutdown();
  if (code != 0) return code;
  std::printf("scene %s, %zu frames at 540x960\n", bench.scene.c_str(), frameTimes.size());
  std::printf("frame time median: %.2f ms (after %d warm-up frames)\n",
              Median(frameTimes, kWarmUp) * 1000.0, kWarmUp);
  std::printf("draw calls: %d (most in one frame: %d)\n", last.drawCalls, maxDrawCalls);
  std::printf(
      "mesh instances: %d in %d batches, %d triangles; particles: %d; ui quads: %d; meshes: %d\n",
      last.meshInstances, last.meshBatches, last.triangles, last.particles, last.uiQuads,
      last.meshesBuilt);
  std::printf("time to first frame: %.0f ms after process start\n", firstFrame * 1000.0);
  if (bench.split) {
    std::printf("medians of the parts of a frame (with a glFinish between them):\n");
    split.Print(kWarmUp);
  }
  return 0;
}
