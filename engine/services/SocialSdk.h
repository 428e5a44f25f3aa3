#pragma once
// The social SDK: started once per process, it completes its start-up on the frame
// after Initialize (as a network round trip would), and covers the game with an
// overlay that the player can open and close (the app binds a key to it). Every
// call is written to the trace as "social" with a `call` field.
// The callbacks outlive scenes: a component that passes them must capture a handle
// to itself (Ref), never a raw pointer.
#include <cstdint>
#include <functional>

namespace ml {

class SocialSdk {
 public:
  using Completion = std::function<void()>;
  using OverlayCallback = std::function<void(bool isGameShown)>;

  // The start-up fails (completion is still called; IsInitialized stays false).
  void SetFailInit(bool fail) { failInit_ = fail; }

  bool IsInitialized() const { return initialized_; }
  // Completes on the next frame. A call while a start-up is pending replaces the
  // callbacks; a call once initialised only replaces the overlay callback.
  void Initialize(Completion onComplete, OverlayCallback onOverlay);
  // Ignored (but traced) before the start-up has succeeded.
  void ActivateApp();
  // Shows the overlay (the game is hidden: onOverlay(false)) or hides it again
  // (onOverlay(true)). Does nothing before the start-up has succeeded.
  void ToggleOverlay();

  bool overlayShown() const { return overlayShown_; }
  int activations() const { return activations_; }

  // Called by the services system at the start of every frame.
  void Update(int64_t frame);

 private:
  void Complete();

  Completion onComplete_;
  OverlayCallback onOverlay_;
  int64_t pendingSince_ = -1;  // frame of the pending Initialize, -1 when none
  bool failInit_ = false;
  bool initialized_ = false;
  bool overlayShown_ = false;
  int activations_ = 0;
};

}  // namespace ml
