/*
 * Plays out a start-up as a small state machine: Initialize notes the frame, a later Update
 * completes it, and only a success opens activation and the overlay.
 */
#include "engine/services/SocialSdk.h"

#include "engine/core/SceneManager.h"

namespace ml {
namespace {

void TraceCall(const char* call) {
  if (EventTrace& trace = SceneManager::Get().trace(); trace.active())
    trace.Emit("social", {{"call", call}});
}

}  // namespace

void SocialSdk::Initialize(Completion onComplete, OverlayCallback onOverlay) {
  TraceCall("init");
  onOverlay_ = std::move(onOverlay);
  if (initialized_) return;
  onComplete_ = std::move(onComplete);
  // A repeated call keeps the first frame, so it does not postpone the completion.
  if (pendingSince_ < 0) pendingSince_ = SceneManager::Get().time().frameCount;
}

void SocialSdk::Update(int64_t frame) {
  // Requested in frame 10, it is still pending at Update(10) and completes at Update(11).
  if (pendingSince_ >= 0 && frame > pendingSince_) Complete();
}

void SocialSdk::Complete() {
  // Cleared before the callback runs, so a retry made there counts as a new request.
  pendingSince_ = -1;
  initialized_ = !failInit_;
  TraceCall(initialized_ ? "init_complete" : "init_failed");
  // Moved out first: the completion may call Initialize again (a retry).
  Completion done = std::move(onComplete_);
  onComplete_ = nullptr;
  if (done) done();
}

void SocialSdk::ActivateApp() {
  TraceCall("activate");
  if (initialized_) ++activations_;
}

void SocialSdk::ToggleOverlay() {
  if (!initialized_) return;
  overlayShown_ = !overlayShown_;
  TraceCall(overlayShown_ ? "overlay_shown" : "overlay_hidden");
  if (onOverlay_) onOverlay_(!overlayShown_);
}

}  // namespace ml
