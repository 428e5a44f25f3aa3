/*
 * Brings up SDL, the window and the GL context, then lends them to the renderer, the input
 * translator and the mixer for the length of a run. The frame driver calls Open, Systems and
 * Started in that order, because the renderer is built on the context and the audio and sizes need
 * installed systems. Each frame then pumps events and swaps buffers, while SDL pulls sound through
 * a callback of its own. Close undoes it all, also after a start that failed halfway.
 */
#include "platform/desktop/DesktopPlatform.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/TouchService.h"
#include "platform/FrameDriver.h"
#include "render/Renderer.h"

namespace ml {
namespace {

// SDL calls this on its audio thread. A stereo float frame is 8 bytes, so a request for 8192 bytes
// mixes 1024 frames.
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

DesktopPlatform::DesktopPlatform(const RunOptions& options)
    : width_(options.width), height_(options.height), vsync_(options.vsync) {}

// Does nothing if the driver has already closed the device.
DesktopPlatform::~DesktopPlatform() {
  Close();
}

bool DesktopPlatform::Open() {
  AudioClip::SetSynthesis(AudioClip::Synthesis::OnFirstPlay);  // before the content loads
  // Touches stay touches and the mouse stays the mouse: no synthesised doubles.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Keeps SDL from asking an X11 window manager to suspend its compositor for this window.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    LogError(std::string("desktop: cannot start SDL video: ") + SDL_GetError());
    return false;
  }
  // Set before the window exists, so that Close also cleans up when a later step here fails.
  sdlStarted_ = true;
  // The attributes must precede SDL_CreateWindow, which picks the window's pixel format from them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  window_ = SDL_CreateWindow("Morphlane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_,
                             height_, flags);
  if (!window_) {
    LogError(std::string("desktop: cannot open the window: ") + SDL_GetError());
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    LogError(std::string("desktop: no OpenGL ES 3 context: ") + SDL_GetError());
    return false;
  }
  // Applies to the current context, which SDL_GL_CreateContext has just made current.
  SDL_GL_SetSwapInterval(vsync_ ? 1 : 0);
  return true;
}

// Sound is optional: each failure here leaves the game running silent instead of stopping it.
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
  // Only the rate may differ from the request; SDL converts format and channels itself, so
  // FillAudio can count on stereo floats.
  audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (audio_ == 0) {
    Log(std::string("desktop: no audio device (") + SDL_GetError() + ")");
    return;
  }
  // The device opens paused, so the mixer learns the real rate (say 48000 for a wanted 44100)
  // before the first callback.
  mixer->SetOutputRate(have.freq);
  SDL_PauseAudioDevice(audio_, 0);
}

void DesktopPlatform::Close() {
  if (!sdlStarted_) return;
  sdlStarted_ = false;
  // Audio goes first: once this returns, the callback can no longer touch the mixer.
  if (audio_) SDL_CloseAudioDevice(audio_);
  audio_ = 0;
  // The renderer outlives this platform (the scene manager owns it): its GL objects go
  // now, while their context is current.
  if (auto* renderer = SceneManager::Get().FindSystem<Renderer>()) renderer->ReleaseGpu();
  renderer_ = nullptr;
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_Quit();
}

SystemList DesktopPlatform::Systems() {
  SystemList systems;
  // Needs the context from Open, as warming up compiles GL programs.
  auto renderer = std::make_unique<Renderer>(FindFontFile(ExecutableFolder()));
  // A software GL (llvmpipe) compiles each program's pixel code for a drawing state at
  // its first draw: done here, it costs start-up a little instead of a hitch in the run.
  renderer->WarmUp(WarmUpVariants::Every);
  systems.push_back(std::move(renderer));
  return systems;
}

bool DesktopPlatform::Started() {
  SceneManager& manager = SceneManager::Get();
  touch_ = &manager.GetSystem<TouchService>();
  renderer_ = &manager.GetSystem<Renderer>();
  if (!renderer_->ready()) {
    LogError("desktop: the renderer could not start");
    return false;
  }
  OpenAudio();
  UpdateSizes();
  return true;
}

// Mouse events come in points and drawing is in pixels: 540 points over 1080 pixels give a scale
// of 2. The divisor is at least 1, so a zero window size cannot divide by zero.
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

bool DesktopPlatform::PumpEvents() {
  bool open = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) open = false;
    // Sizes are updated in queue order, so input after a resize already uses the new scale.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      UpdateSizes();
    }
    input_.Handle(event, *touch_);
  }
  return open;
}

double DesktopPlatform::Now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

void DesktopPlatform::Wait(double seconds) {
  // SDL_Delay takes whole milliseconds, so the fraction is dropped: 0.0123 s asks for 12.
  SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}

void DesktopPlatform::Present() {
  SDL_GL_SwapWindow(window_);
}

bool DesktopPlatform::RequestScreenshot(const std::string& path) {
  // True means only that the request was passed on; the driver asks ScreenshotWritten after the
  // present.
  renderer_->RequestScreenshot(path);
  return true;
}

bool DesktopPlatform::ScreenshotWritten() const {
  return renderer_->screenshotWritten();
}

int RunDesktop(const RunOptions& options, const AppHooks& hooks) {
  // The driver keeps a reference to the device, so the device must outlive it.
  DesktopPlatform device(options);
  return FrameDriver(device, options, hooks).Run();
}

}  // namespace ml
