#pragma once
// One layer of one animator at run time: the state playing, a cross-fade under way,
// the automatic transitions, the events its clips pass, and its share of the pose.
#include <vector>

#include "engine/anim/AdditiveSample.h"
#include "engine/anim/AnimPose.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorParameters.h"

namespace ml {

class AnimatorLayerPlayer {
 public:
  struct Playback {
    int state = 0;
    double time = 0.0;      // normalised; every pass of a loop adds 1
    double previous = 0.0;  // where the last advance started
    bool fresh = true;      // just entered: an event at `previous` itself is still due
  };

  // The layer's default state from its start, at its authored weight.
  void Reset(const AnimatorLayer& layer, size_t boneCount);

  float weight() const { return weight_; }
  void SetWeight(float weight) { weight_ = weight; }

  // Jumps to a state; a negative infinite time keeps a state that is already playing
  // and starts any other from its beginning.
  void Play(int state, double normalizedTime);
  // Blends from what the layer shows now to the state over `duration` (a fraction of
  // the source state's clip length, or seconds when `fixedDuration`).
  void CrossFade(int state, float duration, bool fixedDuration, double normalizedTime);

  // Moves the states on by `deltaTime` seconds of the animator's clock, gathers the
  // events passed (when `fireEvents`), ends a finished cross-fade and then tries the
  // automatic transitions.
  void Advance(const AnimatorLayer& layer, float deltaTime, AnimatorParameters& parameters,
               bool fireEvents, std::vector<const ClipEvent*>& events);
  // Blends the layer's pose at `weight` into `result`, the pose of the layers below.
  void Apply(const AnimatorLayer& layer, float weight, AnimPose& result, AnimPose& scratch);

  const Playback& current() const { return current_; }
  const Playback& next() const { return next_; }
  bool inTransition() const { return inTransition_; }
  float transitionProgress() const { return static_cast<float>(progress_); }

 private:
  static void Enter(Playback& playback, int state, double normalizedTime);
  static void Step(Playback& playback, const AnimatorState& state, float deltaTime);
  static void Collect(const AnimatorState& state, const Playback& playback,
                      std::vector<const ClipEvent*>& events);
  static bool ExitTimeReached(const AnimatorTransition& transition, const Playback& playback,
                              const AnimatorState& state);
  void StartTransition(int state, float duration, bool fixedDuration, double normalizedTime);
  void TryTransitions(const AnimatorLayer& layer, AnimatorParameters& parameters);
  bool TryTransition(const AnimatorLayer& layer, int index, AnimatorParameters& parameters);
  void SourcePose(const AnimatorLayer& layer, const AnimPose& below, AnimPose& out) const;

  // What every frame reads comes first: the state playing, the weight, and the held
  // or sampled shape; what only a cross-fade needs follows.
  Playback current_;
  float weight_ = 1.0f;
  bool inTransition_ = false;
  bool sourceFrozen_ = false;  // a cross-fade cut short: blend from the pose it showed
  bool poseValid_ = false;
  // An additive layer playing one state keeps what it shows as `held_` alone
  // (`poseHeld_`) and writes it out to `pose_` only when a cut-short fade needs it.
  bool poseHeld_ = false;
  AdditiveSample held_;
  // An override layer at full weight playing one state samples it straight into the
  // result (it covers every channel it animates), and keeps only what it sampled:
  // `pose_` is written out from it when a cut-short fade needs it.
  const AnimatorState* sampledState_ = nullptr;
  double sampledTime_ = 0.0;
  Playback next_;
  double progress_ = 0.0;
  float duration_ = 0.0f;
  bool fixedDuration_ = false;
  AnimPose pose_;    // what the layer showed in the last frame
  AnimPose frozen_;  // the source pose of a cross-fade that cut another short
};

}  // namespace ml
