#pragma once
// An engine system (input, UI, tweens, physics, cameras, animation, effects, audio,
// rendering) hooks into the frame at the stages it declares. Systems live for the whole
// process and are installed once, each at its place in SystemPlace's list.
#include <array>
#include <initializer_list>
#include <string_view>

namespace ml {

// The stages of the frame a system can run in, in frame order (docs/architecture.md,
// "The frame").
enum class Stage {
  Input,      // touch and key events, before any component step
  Tweens,     // tweens and delayed calls, after the components' per-frame steps
  Physics,    // fixed physics steps for the frame's time
  Late,       // after the components' late steps: cameras and followers
  Animation,  // layer blending, animation events, particles
  Audio,
  Render,
  Count
};

// Every system's place, in frame order: within a stage, systems run in this order. This
// is the one list of what makes up the engine and the app around it; a new system gets
// its place here (and its name in System.cpp).
enum class SystemPlace {
  RenderStartProbe,  // the render benchmark's clock at the start of the render stage
  Input,             // TouchService: touch and key events
  Ui,                // UiSystem: the hit test, taps on buttons, the UI's draw list
  Services,          // Services: preferences, haptics, analytics, the social SDK
  DeveloperKeys,     // the app's keys for trying the game by hand
  Tweens,            // TweenSystem
  Physics,           // PhysicsWorld
  Cameras,           // CameraBrain
  Animation,         // AnimationSystem
  RenderList,        // the renderers, lights, sky and particle effects to draw
  Particles,         // ParticleSystem
  Audio,             // AudioMixer
  Renderer,          // the platform's OpenGL ES / WebGL renderer
  RenderEndProbe,    // the render benchmark's clock after the renderer's calls
  Count
};

// The place's name for messages ("tweens", "physics"...).
std::string_view PlaceName(SystemPlace place);

class System {
 public:
  System(SystemPlace place, std::initializer_list<Stage> stages);
  virtual ~System() = default;
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  SystemPlace place() const { return place_; }
  bool RunsIn(Stage stage) const { return stages_[static_cast<size_t>(stage)]; }

  // After the systems installed with this one are in place: a system that works with
  // another finds it here.
  virtual void OnInstalled() {}
  // The frame's stages; each is called only in a system that declared it.
  virtual void OnInput() {}
  virtual void OnTweens() {}
  virtual void OnPhysics() {}
  virtual void OnLate() {}
  virtual void OnAnimation() {}
  virtual void OnAudio() {}
  virtual void OnRender() {}
  // Before the active scene's objects are destroyed by a load, and after a load (every
  // system).
  virtual void OnSceneUnloading() {}
  virtual void OnSceneLoaded() {}

 private:
  SystemPlace place_;
  std::array<bool, static_cast<size_t>(Stage::Count)> stages_{};
};

}  // namespace ml
