#include "platform/web/WebPlatform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/TouchService.h"
#include "engine/services/Services.h"
#include "platform/FrameDriver.h"
#include "platform/web/WebBridge.h"
#include "render/Renderer.h"
#include "render/WarmUpFrame.h"

namespace ml {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kFont = "/fonts/DejaVuSans.atlas";

void MirrorTrace(const std::string& line) {
  web::ConsoleLog(line);
}

// Vibration patterns (milliseconds on, off, on...) for the five haptic patterns.
void Vibrate(HapticPattern pattern) {
  static constexpr int kLight[] = {12};
  static constexpr int kMedium[] = {25};
  static constexpr int kHeavy[] = {45};
  static constexpr int kSuccess[] = {20, 60, 20, 60, 40};
  static constexpr int kFailure[] = {60, 80, 60};
  switch (pattern) {
    case HapticPattern::LightImpact:
      return web::Vibrate(kLight, 1);
    case HapticPattern::MediumImpact:
      return web::Vibrate(kMedium, 1);
    case HapticPattern::HeavyImpact:
      return web::Vibrate(kHeavy, 1);
    case HapticPattern::Success:
      return web::Vibrate(kSuccess, 5);
    case HapticPattern::Failure:
      return web::Vibrate(kFailure, 3);
  }
}

int AttributeBits(const EmscriptenWebGLContextAttributes& a) {
  return (a.antialias ? 1 : 0) | (a.alpha ? 2 : 0) | (a.depth ? 4 : 0) | (a.stencil ? 8 : 0);
}

// The page makes the canvas's context early, while the game downloads (index.html), and
// a canvas keeps its first context: this then takes that one, whose attributes must be
// these.
bool CreateContext() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_TRUE;
  // The renderer needs nothing beyond WebGL 2 itself; switching every extension on took
  // the context's creation a few dozen milliseconds.
  attributes.enableExtensionsByDefault = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
      emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0) {
    LogError("web: this browser has no WebGL 2");
    return false;
  }
  if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) return false;
  if (web::ContextAttributes() != AttributeBits(attributes)) {
    LogError(
        "web: the canvas's WebGL context has other attributes than the game asks for "
        "(the page's early context in index.html and CreateContext must agree)");
  }
  return true;
}

}  // namespace

bool WebPlatform::Open() {
  SceneManager::Get().trace().SetMirror(&MirrorTrace);
  // Sounds wait until the game shows (the page renders them when idle, or the mixer
  // when it first mixes one; both on the page's one thread): rendering them all at load
  // held the first frame back by a sixth of a second. A page makes no sound before the
  // player's first touch starts its audio, so a sound played before it (the lobby's
  // ambience, on the first frame: 50 ms of rendering) waits too.
  AudioClip::SetSynthesis(AudioClip::Synthesis::WhenHeard);
  return CreateContext();
}

SystemList WebPlatform::Systems() {
  SystemList systems;
  auto renderer = std::make_unique<Renderer>(kFont);
  // SwiftShader, the browser's GL without a GPU, compiles each drawing state at its first
  // draw in the GPU's process: warmed up here, that runs beside the scene's load.
  renderer->WarmUp(WarmUpVariants::Few);
  // Started after the warm-up's wait, the lobbies' variants compile in the GPU's process
  // while the scene loads (Started then starts any the loaded lobby draws besides).
  renderer->StartWarmUp(WarmUpVariants::Lobby);
  systems.push_back(std::move(renderer));
  return systems;
}

bool WebPlatform::Started() {
  SceneManager& manager = SceneManager::Get();
  touch_ = &manager.GetSystem<TouchService>();
  renderer_ = &manager.GetSystem<Renderer>();
  if (!renderer_->ready()) {
    LogError("web: the renderer could not start");
    return false;
  }
  if (Services* services = manager.FindSystem<Services>()) {
    services->haptics().SetPlatformHook(&Vibrate);
  }
  input_.Attach(kCanvas, *touch_, &web::StartAudio);
  UpdateSize();
  // The mesh variants the first scene's first frame draws, read from that scene at its
  // size: whatever the lobby holds, its first frame waits for none that was not started
  // (the warm-up's before the load, the rest now). Asked for now, the first frame asks
  // nothing between its draws and hands them all to the GPU's process at once.
  renderer_->StartSceneMeshPrograms();
  renderer_->FinishStartedMeshPrograms();
  return true;
}

double WebPlatform::Now() {
  return emscripten_get_now() / 1000.0;
}

bool WebPlatform::PumpEvents() {
  UpdateSize();
  return true;
}

void WebPlatform::Present() {
  if (running_) return;
  running_ = true;
  web::SignalRunning();
  web::RenderSoundsWhenIdle();
}

void WebPlatform::UpdateSize() {
  double cssWidth = 0.0, cssHeight = 0.0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
  const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  // The page gives the canvas this size before it makes the context (index.html); set
  // again, even to the same size, the GL would remake its buffers.
  int canvasWidth = 0, canvasHeight = 0;
  emscripten_get_canvas_element_size(kCanvas, &canvasWidth, &canvasHeight);
  if (canvasWidth != width || canvasHeight != height) {
    emscripten_set_canvas_element_size(kCanvas, width, height);
  }
  input_.SetScale(cssWidth > 0.0 ? static_cast<float>(width / cssWidth) : 1.0f);
  touch_->SetScreenSize(width, height);
  renderer_->SetDrawableSize(width, height);
}

namespace {

// The page owns the process: the platform and its driver live as long as it does.
struct WebRun {
  WebPlatform device;
  FrameDriver driver;
  WebRun(const RunOptions& options, const AppHooks& hooks) : driver(device, options, hooks) {}
};

void FrameCallback(void* run) {
  FrameDriver& driver = static_cast<WebRun*>(run)->driver;
  if (driver.Frame()) return;
  emscripten_cancel_main_loop();
  driver.End();
}

}  // namespace

int RunWeb(const RunOptions& options, const AppHooks& hooks) {
  auto* run = new WebRun(options, hooks);
  if (!run->driver.Begin()) return 1;
  // The browser calls FrameCallback at its display rate once main has returned. (Main is
  // not left by a thrown unwind: with native wasm exceptions that would run the
  // destructors of everything main holds.)
  emscripten_set_main_loop_arg(&FrameCallback, run, 0, EM_FALSE);
  return 0;
}

}  // namespace ml
