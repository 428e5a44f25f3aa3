// render_bench: runs a scene in a real window (Xvfb + Mesa in CI) with vsync off and
// prints the renderer's figures: median frame time, draw calls, time to first frame.
//   render_bench [--scene RenderDemo] [--frames 300] [--screenshot FILE --at-frame N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/assets/ContentLibrary.h"
#include "engine/audio/AudioTypes.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraTypes.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/FxTypes.h"
#include "engine/input/InputTypes.h"
#include "engine/input/TouchService.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "platform/desktop/DesktopPlatform.h"
#include "render/Renderer.h"

namespace {

// Taken while the process starts (static initialisation), before main runs.
const auto kProcessStart = std::chrono::steady_clock::now();

// Uses the steady clock, so a change of the system time during a run cannot bend the result.
// Counting starts at static initialisation, so the loading of the program before that is not
// included.
double SecondsSinceStart() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProcessStart).count();
}

struct BenchOptions {
  std::string scene = "RenderDemo";
  int frames = 300;
  std::string screenshot;
  int atFrame = -1;
};

bool Parse(int argc, char** argv, BenchOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A flag given last has no value to take and falls through to the error branch: a bare
    // "--frames" is reported as an unknown argument and main returns 2.
    const bool hasValue = i + 1 < argc;
    if (arg == "--scene" && hasValue) {
      options.scene = argv[++i];
    } else if (arg == "--frames" && hasValue) {
      options.frames = std::atoi(argv[++i]);
    } else if (arg == "--screenshot" && hasValue) {
      options.screenshot = argv[++i];
    } else if (arg == "--at-frame" && hasValue) {
      options.atFrame = std::atoi(argv[++i]);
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
  // Filled by the start hook but owned here, because the scene goes on running after the hook
  // returns. Being declared before the platform, it is destroyed after it.
  std::unique_ptr<ml::ContentLibrary> content;
  ml::AppHooks hooks;
  hooks.start = [&] {
    ml::RegisterInputTypes();
    ml::RegisterUiTypes();
    ml::RegisterCameraTypes();
    ml::RegisterFxTypes();
    ml::RegisterAudioTypes();
    ml::InstallInput();
    ml::InstallUi();
    ml::InstallCameras();
    ml::InstallFx();
    ml::InstallAudio();
    content = std::make_unique<ml::ContentLibrary>(ml::FindContentRoot("", argv[0]));
    content->Install();
    // Only content errors are turned into a logged message and a false return; an exception of
    // another type leaves the hook.
    try {
      ml::SceneManager::Get().LoadSceneNow(bench.scene);
    } catch (const ml::ContentError& e) {
      ml::LogError(e.what());
      return false;
    }
    return true;
  };
  ml::RunOptions run;
  run.frames = bench.frames;
  // Without vsync a frame's time reflects the work done, not the wait for the display's next
  // refresh.
  run.vsync = false;
  run.screenshotPath = bench.screenshot;
  run.screenshotFrame = bench.atFrame;
  ml::DesktopPlatform platform(run, hooks);
  double firstFrame = -1.0;
  int maxDrawCalls = 0;
  ml::RenderStats last;
  // The observer writes to main's locals by reference, so they have to outlive Run. It overwrites
  // last on each call and keeps only the peak apart: frames with 40, 55 and 42 draw calls print as
  // "42 (most in one frame: 55)".
  platform.SetFrameObserver([&](long long frame) {
    if (frame == 1) firstFrame = SecondsSinceStart();
    last = platform.renderer()->stats();
    maxDrawCalls = std::max(maxDrawCalls, last.drawCalls);
  });
  const int code = platform.Run();
  // Scene objects go before the systems they unregister from.
  ml::SceneManager::Get().Shutdown();
  // Checked after Shutdown, so the scene is taken down for a failed run too, which then prints no
  // figures.
  if (code != 0) return code;
  const ml::FrameTimes& times = platform.frameTimes();
  std::printf("scene %s, %zu frames at 540x960\n", bench.scene.c_str(), times.count());
  // Median is in seconds: 0.0045 prints as 4.50 ms.
  std::printf("frame time median: %.2f ms (after 30 warm-up frames)\n", times.Median(30) * 1000.0);
  std::printf("draw calls: %d (most in one frame: %d)\n", last.drawCalls, maxDrawCalls);
  std::printf(
      "mesh instances: %d in %d batches, %d triangles; particles: %d; ui quads: %d; meshes: %d\n",
      last.meshInstances, last.meshBatches, last.triangles, last.particles, last.uiQuads,
      last.meshesBuilt);
  std::printf("time to first frame: %.0f ms after process start\n", firstFrame * 1000.0);
  return 0;
}
