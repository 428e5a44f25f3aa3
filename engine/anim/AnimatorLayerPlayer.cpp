/*
 * Runs one layer of an animator. Advance moves the playing state's normalised time on, gathers the
 * events passed, ends a finished fade and then tries transitions; Apply samples the times it left
 * into a pose and lays that over the layers below. Apply also records in which form the shown pose
 * was kept, which CrossFade reads when it must freeze a fade it interrupts. Reset has to run
 * first, because it sizes the poses and picks the starting state.
 */
#include "engine/anim/AnimatorLayerPlayer.h"

#include <algorithm>
#include <cmath>

namespace ml {

void AnimatorLayerPlayer::Reset(const AnimatorLayer& layer, size_t boneCount) {
  weight_ = layer.weight;
  Enter(current_, layer.defaultIndex, 0.0);
  next_ = Playback{};
  inTransition_ = false;
  sourceFrozen_ = false;
  progress_ = 0.0;
  pose_.Resize(boneCount);
  frozen_.Resize(boneCount);
  sampledState_ = nullptr;
  poseValid_ = false;
  // One sample buffer serves every state, so it is reserved for the state with the most curves.
  size_t curves = 0;
  for (const AnimatorState& state : layer.states)
    curves = std::max(curves, state.curveBones.size());
  held_.Reserve(curves);
  held_.Forget();
  poseHeld_ = false;
}

void AnimatorLayerPlayer::Enter(Playback& playback, int state, double normalizedTime) {
  playback.state = state;
  playback.time = normalizedTime;
  playback.previous = normalizedTime;
  playback.fresh = true;
}

void AnimatorLayerPlayer::Play(int state, double normalizedTime) {
  // Read before the flag is cleared below. During a fade no state counts as playing, so asking for
  // the fade's own source with a negative infinite time ends the fade and restarts that state at
  // 0.
  const bool wasPlaying = current_.state == state && !inTransition_;
  inTransition_ = false;
  sourceFrozen_ = false;
  if (std::isinf(normalizedTime) && normalizedTime < 0.0) {
    if (wasPlaying) return;
    normalizedTime = 0.0;
  }
  Enter(current_, state, normalizedTime);
}

void AnimatorLayerPlayer::CrossFade(int state, float duration, bool fixedDuration,
                                    double normalizedTime) {
  if (std::isinf(normalizedTime) && normalizedTime < 0.0) normalizedTime = 0.0;
  // A half-done blend belongs to no single state and time, so the new fade starts from a still
  // copy of the last pose shown. If a transition fired after the last Apply, that pose exists only
  // as `held_` or as a sampled state and time, and is written out here.
  if (inTransition_) {
    if (poseValid_) {
      if (poseHeld_) {
        held_.WriteTo(frozen_);
      } else if (sampledState_) {
        frozen_.CopyValues(pose_);  // only the sampled channels count, as in `pose_`
        frozen_.Sample(*sampledState_, sampledTime_, false);
      } else {
        frozen_ = pose_;
      }
      sourceFrozen_ = true;
    } else {  // nothing shown yet: start from where the cut-short fade was going
      current_ = next_;
      sourceFrozen_ = false;
    }
  }
  StartTransition(state, duration, fixedDuration, normalizedTime);
}

void AnimatorLayerPlayer::StartTransition(int state, float duration, bool fixedDuration,
                                          double normalizedTime) {
  // No duration means a cut. CrossFade may just have frozen a pose for this call, so that flag is
  // cleared too.
  if (duration <= 0.0f) {
    Enter(current_, state, normalizedTime);
    inTransition_ = false;
    sourceFrozen_ = false;
    return;
  }
  Enter(next_, state, normalizedTime);
  inTransition_ = true;
  progress_ = 0.0;
  duration_ = duration;
  fixedDuration_ = fixedDuration;
}

// Time is counted in passes and is not wrapped: 0.5 s at speed 1.2 on a 2 s clip adds 0.5 * 1.2 /
// 2 = 0.3. Collect and ExitTimeReached need the whole passes kept in it.
void AnimatorLayerPlayer::Step(Playback& playback, const AnimatorState& state, float deltaTime) {
  playback.previous = playback.time;
  playback.time += static_cast<double>(deltaTime) * state.speed / state.clipLength();
}

void AnimatorLayerPlayer::Advance(const AnimatorLayer& layer, float deltaTime,
                                  AnimatorParameters& parameters, bool fireEvents,
                                  std::vector<const ClipEvent*>& events) {
  const AnimatorState& source = layer.states[static_cast<size_t>(current_.state)];
  if (!sourceFrozen_) Step(current_, source, deltaTime);
  if (inTransition_) {
    Step(next_, layer.states[static_cast<size_t>(next_.state)], deltaTime);
    // A fractional duration is measured on the source clip at speed 1, even when the source is
    // frozen: 0.1 of a 2 s clip is 0.2 s, so a 0.05 s step adds 0.25 to the progress. A span of
    // zero ends the fade at once.
    const double span = fixedDuration_ ? duration_ : duration_ * source.clipLength();
    progress_ = span > 0.0 ? progress_ + deltaTime / span : 1.0;
  }
  // Events are gathered before a finished fade replaces `current_`, so the outgoing state still
  // reports those of its last step.
  if (fireEvents) {
    if (!sourceFrozen_) Collect(source, current_, events);
    if (inTransition_) Collect(layer.states[static_cast<size_t>(next_.state)], next_, events);
  }
  // Cleared even when events are not fired, so a start event is not delivered late.
  current_.fresh = false;
  if (inTransition_) next_.fresh = false;  // a fade starts `next_` afresh
  // The target keeps its time and `previous`, so the exit time tests below see the step it has
  // just made.
  if (inTransition_ && progress_ >= 1.0) {
    current_ = next_;
    inTransition_ = false;
    sourceFrozen_ = false;
    progress_ = 0.0;
  }
  if (!inTransition_) TryTransitions(layer, parameters);
}

void AnimatorLayerPlayer::Collect(const AnimatorState& state, const Playback& playback,
                                  std::vector<const ClipEvent*>& events) {
  // Time running backwards passes no events.
  if (!state.hasEvents || playback.time < playback.previous) return;
  const double from = playback.previous;
  const double to = playback.time;
  // The start is left out because the last step already reported it, unless the state was just
  // entered. Going from 0.9 to 1.1 in a loop, an event at 0.05 is due in pass 1, at 1.05. The
  // search starts a pass early because an event at 1.0 lies on the next pass's start.
  auto passed = [&](double at) {
    return (at > from || (playback.fresh && at == from)) && at <= to;
  };
  // Every pass of a loop has its own events; a clip that does not loop has one pass.
  const double firstPass = state.loop ? std::max(0.0, std::floor(from) - 1.0) : 0.0;
  const double lastPass = state.loop ? std::floor(to) : 0.0;
  for (double pass = firstPass; pass <= lastPass; pass += 1.0) {
    for (const ClipEvent& event : state.clip->events) {
      if (passed(pass + event.time)) events.push_back(&event);
    }
  }
}

bool AnimatorLayerPlayer::ExitTimeReached(const AnimatorTransition& transition,
                                          const Playback& playback, const AnimatorState& state) {
  if (!transition.hasExitTime()) return true;
  const double exit = transition.exitTime;
  // Here the exit stays open once reached. The looping case below opens only in the step that
  // crosses it: with exit 0.9, going from 1.85 to 1.95 lifts the floor from 0 to 1, but the step
  // on to 2.05 leaves it at 1.
  if (!state.loop || exit >= 1.0) return playback.time >= exit;
  // A looping state offers a fractional exit time once in every pass.
  return std::floor(playback.time - exit) > std::floor(playback.previous - exit);
}

void AnimatorLayerPlayer::TryTransitions(const AnimatorLayer& layer,
                                         AnimatorParameters& parameters) {
  for (int index : layer.anyStateTransitions) {
    const AnimatorTransition& t = layer.transitions[static_cast<size_t>(index)];
    // Without this, a condition that stays true would keep restarting the state it led to.
    if (!t.canTransitionToSelf && t.toState == current_.state) continue;
    if (TryTransition(layer, index, parameters)) return;
  }
  for (int index : layer.states[static_cast<size_t>(current_.state)].transitions) {
    if (TryTransition(layer, index, parameters)) return;
  }
}

bool AnimatorLayerPlayer::TryTransition(const AnimatorLayer& layer, int index,
                                        AnimatorParameters& parameters) {
  const AnimatorTransition& t = layer.transitions[static_cast<size_t>(index)];
  const AnimatorState& state = layer.states[static_cast<size_t>(current_.state)];
  // Both tests come before any trigger is used up, so a trigger waiting for an exit time stays
  // set.
  if (!parameters.HoldAll(t) || !ExitTimeReached(t, current_, state)) return false;
  parameters.ConsumeTriggers(t);
  StartTransition(t.toState, t.duration, t.fixedDuration, t.offset);
  return true;
}

void AnimatorLayerPlayer::SourcePose(const AnimatorLayer& layer, const AnimPose& below,
                                     AnimPose& out) const {
  const bool additive = layer.blending == AnimatorLayerBlending::Additive;
  if (sourceFrozen_ && additive) {
    out = frozen_;
    return;
  }
  // Channels the state does not animate must change nothing: an additive pose starts from no
  // difference, an override pose from the layers below.
  if (additive) {
    out.ClearToZeroDelta();
  } else {
    out.CopyValues(below);
  }
  if (sourceFrozen_) {
    out.ApplyOverride(frozen_, 1.0f);
  } else {
    out.Sample(layer.states[static_cast<size_t>(current_.state)], current_.time, additive);
  }
}

void AnimatorLayerPlayer::Apply(const AnimatorLayer& layer, float weight, AnimPose& result,
                                AnimPose& scratch) {
  // Forgotten first, so that CrossFade cannot write out a state sampled in an earlier frame.
  sampledState_ = nullptr;
  if (weight <= 0.0f) {
    // A layer without weight showed nothing, so a later CrossFade must not freeze its old pose.
    poseValid_ = false;
    return;
  }
  const bool additive = layer.blending == AnimatorLayerBlending::Additive;
  if (!additive && weight >= 1.0f && !inTransition_ && !sourceFrozen_) {
    // The same values as sampling over a copy of `result` and laying it over at full
    // weight, without the two passes over every bone.
    sampledState_ = &layer.states[static_cast<size_t>(current_.state)];
    sampledTime_ = current_.time;
    result.Sample(*sampledState_, sampledTime_, false);
    poseHeld_ = false;
    poseValid_ = true;
    return;
  }
  poseHeld_ = additive && !inTransition_ && !sourceFrozen_;
  if (poseHeld_) {
    held_.Update(current_.state, layer.states[static_cast<size_t>(current_.state)], current_.time);
    held_.AddTo(result, weight);
    poseValid_ = true;
    return;
  }
  SourcePose(layer, result, pose_);
  if (inTransition_) {
    // The target starts from the same base as the source, so a channel only one of them animates
    // fades to or from the value below. `result` must stay unchanged until both are sampled.
    if (additive) {
      scratch.ClearToZeroDelta();
    } else {
      scratch.CopyValues(result);
    }
    scratch.Sample(layer.states[static_cast<size_t>(next_.state)], next_.time, additive);
    // At progress 0.25 the pose is a quarter of the way to the target. `pose_` is kept without the
    // layer's weight, which is applied again when a frozen copy is shown.
    pose_.Blend(scratch, static_cast<float>(progress_));
  }
  if (additive) {
    result.ApplyAdditive(pose_, weight);
  } else {
    result.ApplyOverride(pose_, weight);
  }
  poseValid_ = true;
}

}  // namespace ml
