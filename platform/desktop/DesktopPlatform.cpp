#include "platform/desktop/DesktopPlatform.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/TouchService.h"
#include "render/Renderer.h"

namespace ml {
namespace {

constexpr float kFrameTime = 1.0f / 60.0f;

void FillAudio(void* user, Uint8* stream, int bytes) {
  auto* mixer = static_cast<AudioMixer*>(user);
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  mixer->Mix(reinterpret_cast<float*>(stream), frames, 2);
}

std::string ExecutableFolder() {
  char* base = SDL_GetBasePath();
  std::string folder = base ? base : "";
  SDL_free(base);
  return folder;
}

}  // namespace

DesktopPlatform::DesktopPlatform(RunOptions options, AppHooks hooks)
    : options_(std::move(options)), hooks_(std::move(hooks)) {
  // Runs that stop at a frame (tests, screenshots, benchmarks) step a fixed 1/60 s, so
  // frame N shows the same moment of the game on every machine.
  fixedStep_ = options_.frames >= 0 || !options_.screenshotPath.empty();
}

DesktopPlatform::~DesktopPlatform() {
  Close();
}

bool DesktopPlatform::Open() {
  // Touches stay touches and the mouse stays the mouse: no synthesised doubles.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    LogError(std::string("desktop: cannot start SDL video: ") + SDL_GetError());
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  window_ = SDL_CreateWindow("Morphlane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options_.width, options_.height, flags);
  if (!window_) {
    LogError(std::string("desktop: cannot open the window: ") + SDL_GetError());
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    LogError(std::string("desktop: no OpenGL ES 3 context: ") + SDL_GetError());
    return false;
  }
  SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0);
  return true;
}

void DesktopPlatform::OpenAudio() {
  AudioMixer* mixer = AudioMixer::Find();
  if (!mixer) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log(std::string("desktop: no audio (") + SDL_GetError() + ")");
    return;
  }
  SDL_AudioSpec want{};
  want.freq = mixer->outputRate();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = FillAudio;
  want.userdata = mixer;
  SDL_AudioSpec have{};
  audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (audio_ == 0) {
    Log(std::string("desktop: no audio device (") + SDL_GetError() + ")");
    return;
  }
  mixer->SetOutputRate(have.freq);
  SDL_PauseAudioDevice(audio_, 0);
}

void DesktopPlatform::Close() {
  if (audio_) SDL_CloseAudioDevice(audio_);
  audio_ = 0;
  // The renderer outlives this platform (the scene manager owns it): its GL objects go
  // now, while their context is current.
  if (renderer_) renderer_->ReleaseGpu();
  renderer_ = nullptr;
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_Quit();
}

int DesktopPlatform::Run() {
  if (!Open()) return 1;
  if (!hooks_.start || !hooks_.start()) return 1;
  touch_ = &InstallInput();
  renderer_ = &InstallRenderer(FindFontFile(ExecutableFolder()));
  if (!renderer_->ready()) {
    LogError("desktop: the renderer could not start");
    return 1;
  }
  OpenAudio();
  UpdateSizes();
  lastCounter_ = SDL_GetPerformanceCounter();
  while (Frame()) {
  }
  if (hooks_.finish) hooks_.finish(frame_);
  Close();
  return exitCode_;
}

void DesktopPlatform::UpdateSizes() {
  int points[2] = {0, 0}, pixels[2] = {0, 0};
  SDL_GetWindowSize(window_, &points[0], &points[1]);
  SDL_GL_GetDrawableSize(window_, &pixels[0], &pixels[1]);
  const glm::vec2 drawable(static_cast<float>(pixels[0]), static_cast<float>(pixels[1]));
  input_.SetDrawableSize(drawable);
  input_.SetScale(drawable /
                  glm::max(glm::vec2(static_cast<float>(points[0]), static_cast<float>(points[1])),
                           glm::vec2(1.0f)));
  touch_->SetScreenSize(pixels[0], pixels[1]);
  renderer_->SetDrawableSize(pixels[0], pixels[1]);
}

void DesktopPlatform::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) quit_ = true;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      UpdateSizes();
    }
    input_.Handle(event, *touch_);
  }
}

float DesktopPlatform::NextDelta() {
  const Uint64 now = SDL_GetPerformanceCounter();
  const double elapsed =
      static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
  // Without vsync (or where the display ignores it) the loop holds itself to 60 fps.
  if (!fixedStep_ && options_.vsync && elapsed < kFrameTime - 0.0015) {
    SDL_Delay(static_cast<Uint32>((kFrameTime - elapsed) * 1000.0));
  }
  const Uint64 after = SDL_GetPerformanceCounter();
  const double delta = static_cast<double>(after - lastCounter_) /
                       static_cast<double>(SDL_GetPerformanceFrequency());
  lastCounter_ = after;
  if (fixedStep_) return kFrameTime;
  // A long stall (a dragged window, a breakpoint) counts as one slow frame.
  return static_cast<float>(std::min(delta, 0.1));
}

bool DesktopPlatform::Frame() {
  const float delta = NextDelta();
  const Uint64 start = SDL_GetPerformanceCounter();
  PumpEvents();
  SceneManager& manager = SceneManager::Get();
  if (quit_ || manager.quitRequested()) return false;
  ++frame_;
  const bool shoot = !options_.screenshotPath.empty() && frame_ >= options_.screenshotFrame;
  if (shoot) renderer_->RequestScreenshot(options_.screenshotPath);
  if (hooks_.beforeFrame) hooks_.beforeFrame();
  manager.Step(delta);
  SDL_GL_SwapWindow(window_);
  frameTimes_.Add(static_cast<double>(SDL_GetPerformanceCounter() - start) /
                  static_cast<double>(SDL_GetPerformanceFrequency()));
  if (observer_) observer_(frame_);
  if (shoot) {
    if (!renderer_->screenshotWritten()) exitCode_ = 1;
    return false;
  }
  return options_.frames < 0 || frame_ < options_.frames;
}

int RunDesktop(const RunOptions& options, const AppHooks& hooks) {
  DesktopPlatform platform(options, hooks);
  return platform.Run();
}

}  // namespace ml
