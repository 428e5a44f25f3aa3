#pragma once
// The small builder every Tween:: call returns. It holds only the tween id, so it is
// cheap to copy and safe to keep: once the tween is over, every setter does nothing.
// Set options right after creation, before the next frame's tween stage.
#include <functional>

#include "engine/tween/Ease.h"

namespace ml {

class TweenHandle {
 public:
  TweenHandle() = default;  // id 0: no tween
  explicit TweenHandle(int id) : id_(id) {}

  // Never 0 for a created tween; never reused within the process.
  int id() const { return id_; }

  TweenHandle SetEase(Ease ease) const;
  // Seconds of scaled time to wait before the movement starts. Start values of
  // position and rotation tweens are read when the movement starts.
  TweenHandle SetDelay(float seconds) const;
  // There and back `cycles` times, then complete on the start value; a negative
  // count (the default) repeats without end and never completes. 0 plays once.
  TweenHandle SetLoopPingPong(int cycles = -1) const;
  // Runs inside the frame's tween stage once the tween has finished (after a
  // delayed call's own action). Not run on cancel or reset.
  TweenHandle SetOnComplete(std::function<void()> action) const;

  bool IsTweening() const;
  void Cancel() const;

 private:
  int id_ = 0;
};

}  // namespace ml
