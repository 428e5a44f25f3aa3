/*
 * Turns each handle call into a fresh lookup of the id in the installed tween system and writes
 * the option straight into the record found. No record pointer is kept between calls, because the
 * pool hands a finished record to a later tween.
 */
#include "engine/tween/TweenHandle.h"

#include <algorithm>

#include "engine/tween/TweenSystem.h"

namespace ml {

namespace {

TweenRecord* Live(int id) {
  TweenSystem* system = TweenSystem::Find();
  return system ? system->Lookup(id) : nullptr;
}

}  // namespace

TweenHandle TweenHandle::SetEase(Ease ease) const {
  if (TweenRecord* record = Live(id_)) record->ease = ease;
  return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
  if (TweenRecord* record = Live(id_)) record->delay = std::max(seconds, 0.0f);
  return *this;
}

TweenHandle TweenHandle::SetLoopPingPong(int cycles) const {
  if (TweenRecord* record = Live(id_)) {
    // With a duration of 0.5, 3 cycles end 2 * 3 * 0.5 = 3 seconds after the delay.
    record->pingPong = cycles != 0;
    record->cycles = cycles;
  }
  return *this;
}

TweenHandle TweenHandle::SetOnComplete(std::function<void()> action) const {
  if (TweenRecord* record = Live(id_)) record->onComplete = std::move(action);
  return *this;
}

bool TweenHandle::IsTweening() const {
  return Live(id_) != nullptr;
}

void TweenHandle::Cancel() const {
  if (TweenSystem* system = TweenSystem::Find()) system->Cancel(id_);
}

}  // namespace ml
