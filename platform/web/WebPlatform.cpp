#include "platform/web/WebPlatform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/TouchService.h"
#include "engine/services/Services.h"
#include "platform/web/WebBridge.h"
#include "render/Renderer.h"

namespace ml {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kFont = "/fonts/DejaVuSans.ttf";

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

bool CreateContext() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_TRUE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
      emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0) {
    LogError("web: this browser has no WebGL 2");
    return false;
  }
  return emscripten_webgl_make_context_current(context) == EMSCRIPTEN_RESULT_SUCCESS;
}

}  // namespace

int WebPlatform::Start() {
  SceneManager& manager = SceneManager::Get();
  manager.trace().SetMirror(&MirrorTrace);
  if (!CreateContext()) return 1;
  if (!hooks_.start || !hooks_.start()) return 1;
  touch_ = &InstallInput();
  renderer_ = &InstallRenderer(kFont);
  if (!renderer_->ready()) {
    LogError("web: the renderer could not start");
    return 1;
  }
  if (Services* services = manager.GetSystem<Services>()) {
    services->haptics().SetPlatformHook(&Vibrate);
  }
  input_.Attach(kCanvas, *touch_, &web::StartAudio);
  UpdateSize();
  lastTime_ = emscripten_get_now();
  // The browser calls FrameCallback at its display rate; this call does not return.
  emscripten_set_main_loop_arg(&WebPlatform::FrameCallback, this, 0, EM_TRUE);
  return 0;
}

void WebPlatform::FrameCallback(void* self) {
  static_cast<WebPlatform*>(self)->Frame();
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
  emscripten_set_canvas_element_size(kCanvas, width, height);
  input_.SetScale(cssWidth > 0.0 ? static_cast<float>(width / cssWidth) : 1.0f);
  touch_->SetScreenSize(width, height);
  renderer_->SetDrawableSize(width, height);
}

void WebPlatform::Frame() {
  const double now = emscripten_get_now();
  float delta = static_cast<float>(std::min((now - lastTime_) / 1000.0, 0.1));
  lastTime_ = now;
  if (options_.frames >= 0) delta = 1.0f / 60.0f;
  UpdateSize();
  ++frame_;
  if (hooks_.beforeFrame) hooks_.beforeFrame();
  SceneManager::Get().Step(delta);
  if (frame_ == 1) web::SignalRunning();
  if (SceneManager::Get().quitRequested() || (options_.frames >= 0 && frame_ >= options_.frames)) {
    Stop();
  }
}

void WebPlatform::Stop() {
  emscripten_cancel_main_loop();
  if (hooks_.finish) hooks_.finish(frame_);
}

int RunWeb(const RunOptions& options, const AppHooks& hooks) {
  // The page owns the process: the platform lives as long as it does.
  auto* platform = new WebPlatform(options, hooks);
  return platform->Start();
}

}  // namespace ml
