#pragma once
// Owns every pending tween and delayed call and advances them in the OnTweens stage.
// Records are pooled: once the pool has grown to the game's peak, creating and
// finishing tweens allocates nothing beyond what the callbacks themselves need.
#include <memory>
#include <vector>

#include "engine/core/System.h"
#include "engine/tween/TweenRecord.h"

namespace ml {

class TweenSystem final : public System {
 public:
  static constexpr SystemPlace kPlace = SystemPlace::Tweens;
  TweenSystem();

  // The installed system, or null.
  static TweenSystem* Find();

  // A fresh live record with a new id, to be filled in by the caller right away.
  TweenRecord& Create(TweenKind kind, SceneObject* target);
  // The live record with that id, or null.
  TweenRecord* Lookup(int id);

  bool IsTweening(int id);
  bool IsTweening(const SceneObject& target) const;
  void Cancel(int id);
  void Cancel(const SceneObject& target);
  void Reset();

  // Live tweens and delayed calls.
  size_t activeCount() const;
  // Records ever made: the start size, or the peak number of tweens alive at once
  // when a level runs more.
  size_t pooledCount() const { return pool_.size(); }

  void OnTweens() override;
  void OnSceneUnloading() override { Reset(); }

 private:
  void Advance(TweenRecord& record, float deltaTime);
  void CaptureStart(TweenRecord& record) const;
  void Apply(TweenRecord& record, float eased) const;
  void Finish(TweenRecord& record);
  void Kill(TweenRecord& record);
  void Compact();

  std::vector<std::unique_ptr<TweenRecord>> pool_;  // stable addresses for running callbacks
  std::vector<TweenRecord*> free_;
  std::vector<TweenRecord*> active_;  // ascending id; dead ones leave at the next compaction
  int passDepth_ = 0;
  bool needsCompact_ = false;
};

}  // namespace ml
