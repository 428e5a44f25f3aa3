#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace ml {

namespace {

// Frame times are floats summed in double; 25 steps of 0.02f fall just short of 0.5,
// and a half-second wait must still end on the 25th step.
constexpr double kEpsilon = 1e-6;

// Process-wide so that an id stays unique across engine restarts (tests, reloads).
int NextId() {
  static int next = 0;
  return ++next;
}

struct Progress {
  float t;  // position between the start (0) and the end (1) values, before easing
  bool done;
};

Progress Evaluate(const TweenRecord& record, double phase) {
  if (record.duration <= 0.0f) return {1.0f, true};
  const double legs = phase / record.duration;
  if (!record.pingPong) {
    if (phase >= record.duration - kEpsilon) return {1.0f, true};
    return {static_cast<float>(legs), false};
  }
  if (record.cycles > 0 && phase >= 2.0 * record.cycles * record.duration - kEpsilon) {
    return {0.0f, true};
  }
  const double leg = std::floor(legs);
  const auto fraction = static_cast<float>(legs - leg);
  const bool back = std::fmod(leg, 2.0) != 0.0;
  return {back ? 1.0f - fraction : fraction, false};
}

float Mix(float from, float to, float eased) {
  if (eased >= 1.0f) return to;
  if (eased <= 0.0f) return from;
  return from + (to - from) * eased;
}

}  // namespace

TweenSystem::TweenSystem() : System(kPlace, {Stage::Tweens}) {
  // The records are made up front, for the most tweens a level runs at once (a lobby's
  // play press starts dozens): a frame that starts a tween then only takes a free one.
  constexpr size_t kInitialRecords = 160;
  pool_.reserve(kInitialRecords);
  free_.reserve(kInitialRecords);
  active_.reserve(kInitialRecords);
  for (size_t i = 0; i < kInitialRecords; ++i) {
    pool_.push_back(std::make_unique<TweenRecord>());
    free_.push_back(pool_.back().get());
  }
}

TweenSystem* TweenSystem::Find() {
  return SceneManager::Get().FindSystem<TweenSystem>();
}

TweenRecord& TweenSystem::Create(TweenKind kind, SceneObject* target) {
  if (free_.empty()) {
    pool_.push_back(std::make_unique<TweenRecord>());
    // Every record sits in exactly one of the two lists, so neither ever outgrows this.
    free_.reserve(pool_.capacity());
    active_.reserve(pool_.capacity());
    free_.push_back(pool_.back().get());
  }
  TweenRecord& record = *free_.back();
  free_.pop_back();
  record = TweenRecord{};
  record.id = NextId();
  record.kind = kind;
  record.alive = true;
  record.hasTarget = target != nullptr;
  record.target = target;
  record.createdFrame = SceneManager::Get().time().frameCount;
  active_.push_back(&record);  // ids only grow, so the list stays sorted by id
  return record;
}

TweenRecord* TweenSystem::Lookup(int id) {
  if (id == 0) return nullptr;
  auto it = std::lower_bound(active_.begin(), active_.end(), id,
                             [](const TweenRecord* record, int key) { return record->id < key; });
  if (it == active_.end() || (*it)->id != id || !(*it)->alive) return nullptr;
  return *it;
}

bool TweenSystem::IsTweening(int id) {
  return Lookup(id) != nullptr;
}

bool TweenSystem::IsTweening(const SceneObject& target) const {
  return std::any_of(active_.begin(), active_.end(), [&](const TweenRecord* record) {
    return record->alive && record->hasTarget && record->target.Handle() == target.Handle();
  });
}

void TweenSystem::Cancel(int id) {
  if (TweenRecord* record = Lookup(id)) Kill(*record);
  if (passDepth_ == 0 && needsCompact_) Compact();
}

void TweenSystem::Cancel(const SceneObject& target) {
  for (TweenRecord* record : active_) {
    if (record->alive && record->hasTarget && record->target.Handle() == target.Handle()) {
      Kill(*record);
    }
  }
  if (passDepth_ == 0 && needsCompact_) Compact();
}

void TweenSystem::Reset() {
  for (TweenRecord* record : active_) {
    if (record->alive) Kill(*record);
  }
  if (passDepth_ == 0 && needsCompact_) Compact();
}

size_t TweenSystem::activeCount() const {
  return static_cast<size_t>(std::count_if(
      active_.begin(), active_.end(), [](const TweenRecord* record) { return record->alive; }));
}

void TweenSystem::OnTweens() {
  const Time& time = SceneManager::Get().time();
  if (!(time.deltaTime > 0.0f)) return;
  ++passDepth_;
  // Tweens created by callbacks during this pass wait for the next frame: the loop
  // stops at the count it started with, and indices stay valid because nothing is
  // removed before the pass ends.
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    TweenRecord& record = *active_[i];
    if (record.alive && record.createdFrame != time.frameCount) Advance(record, time.deltaTime);
  }
  --passDepth_;
  if (passDepth_ == 0 && needsCompact_) Compact();
}

void TweenSystem::Advance(TweenRecord& record, float deltaTime) {
  if (record.hasTarget && !record.target) {
    Kill(record);
    return;
  }
  record.elapsed += deltaTime;
  const double phase = record.elapsed - record.delay;
  if (phase < -kEpsilon) return;
  if (!record.started) {
    record.started = true;
    CaptureStart(record);
  }
  const Progress progress = Evaluate(record, std::max(phase, 0.0));
  Apply(record, ApplyEase(record.ease, progress.t));
  if (progress.done && record.alive) Finish(record);
}

void TweenSystem::CaptureStart(TweenRecord& record) const {
  SceneObject* target = record.target.Get();
  if (!target) return;
  const Transform& transform = target->transform();
  switch (record.kind) {
    case TweenKind::WorldAxis:
      record.from = glm::vec3(transform.position()[record.axis]);
      break;
    case TweenKind::LocalAxis:
      record.from = glm::vec3(transform.localPosition()[record.axis]);
      break;
    case TweenKind::LocalPosition:
      record.from = transform.localPosition();
      break;
    case TweenKind::LocalYaw:
      record.startEuler = transform.localEulerAngles();
      record.from = glm::vec3(record.startEuler.y);
      break;
    case TweenKind::Call:
    case TweenKind::Value:
      break;
  }
}

void TweenSystem::Apply(TweenRecord& record, float eased) const {
  const float value = Mix(record.from.x, record.to.x, eased);
  if (record.kind == TweenKind::Value) {
    if (record.onStep) record.onStep(value);
    return;
  }
  SceneObject* target = record.target.Get();
  if (!target || record.kind == TweenKind::Call) return;
  Transform& transform = target->transform();
  switch (record.kind) {
    case TweenKind::WorldAxis: {
      glm::vec3 position = transform.position();
      position[record.axis] = value;
      transform.SetPosition(position);
      break;
    }
    case TweenKind::LocalAxis: {
      glm::vec3 position = transform.localPosition();
      position[record.axis] = value;
      transform.SetLocalPosition(position);
      break;
    }
    case TweenKind::LocalPosition:
      transform.SetLocalPosition({Mix(record.from.x, record.to.x, eased),
                                  Mix(record.from.y, record.to.y, eased),
                                  Mix(record.from.z, record.to.z, eased)});
      break;
    case TweenKind::LocalYaw:
      transform.SetLocalEulerAngles({record.startEuler.x, value, record.startEuler.z});
      break;
    case TweenKind::Call:
    case TweenKind::Value:
      break;
  }
}

void TweenSystem::Finish(TweenRecord& record) {
  // Dead before its callbacks run, so they see it as finished; the record itself
  // (and the callback being run) stays untouched until the pass ends.
  Kill(record);
  if (record.action) record.action();
  if (record.onComplete) record.onComplete();
}

void TweenSystem::Kill(TweenRecord& record) {
  record.alive = false;
  needsCompact_ = true;
}

void TweenSystem::Compact() {
  needsCompact_ = false;
  size_t kept = 0;
  for (size_t i = 0; i < active_.size(); ++i) {
    TweenRecord* record = active_[i];
    if (record->alive) {
      active_[kept++] = record;
      continue;
    }
    // Drop the callbacks now so what they captured is released with the tween.
    record->onStep = nullptr;
    record->action = nullptr;
    record->onComplete = nullptr;
    record->target.Reset();
    free_.push_back(record);
  }
  active_.resize(kept);
}

}  // namespace ml
