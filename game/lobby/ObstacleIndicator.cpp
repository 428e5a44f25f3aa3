/*
 * Runs one slot of the lobby's row: Init binds it to an obstacle and looks up the icon by name in
 * the shared table, and Show switches the animator and swaps the small icon. Changes of the shown
 * state go to the event trace.
 */
#include "game/lobby/ObstacleIndicator.h"

#include <algorithm>

#include "engine/core/SceneManager.h"
#include "game/core/ObstacleIcon.h"
#include "game/track/Obstacle.h"

namespace game {

void ObstacleIndicator::Reflect(ml::TypeBuilder<ObstacleIndicator>& t) {
  t.Base<GameClass>()
      .Field("icon", &ObstacleIndicator::icon)
      .Field("paramIcon", &ObstacleIndicator::paramIcon);
}

void ObstacleIndicator::OnFirstFrame() {
  animator = sceneObject().GetComponent<ml::Animator>();
}

void ObstacleIndicator::Init(const std::string& param_, Obstacle* obstacle_) {
  sceneObject().SetActive(true);
  param = param_;
  obstacle = obstacle_;
  if (ml::UiImage* image = icon.Get()) image->SetSprite(FindIcon(param_));
}

ml::Sprite* ObstacleIndicator::FindIcon(const std::string& name) {
  if (!obstaclesIcons) return nullptr;
  for (const ObstacleIcon& record : *obstaclesIcons) {
    if (record.name == name) return record.icon.Get();
  }
  return nullptr;
}

void ObstacleIndicator::Show(bool status, ml::Sprite* smallIcon) {
  // Bound slots are told at the lobby's first click, before their own first frame has
  // run when the click comes in the same frame as the scene's start.
  if (!animator) animator = sceneObject().GetComponent<ml::Animator>();
  if (ml::Animator* a = animator.Get()) a->SetBool("Show", status);
  // Without a small icon the previous one stays, so a slot being hidden keeps its picture.
  if (smallIcon) {
    if (ml::UiImage* image = paramIcon.Get()) {
      image->SetSprite(nullptr);
      image->preserveAspect = true;
      image->SetSprite(smallIcon);
    }
  }
  // `shown_` starts false, so calls with false, true, true, false trace two changes, at the second
  // and the fourth.
  if (status != shown_) TraceShown(status);
  shown_ = status;
}

void ObstacleIndicator::TraceShown(bool shown) const {
  ml::EventTrace& trace = ml::SceneManager::Get().trace();
  if (!trace.active()) return;
  const ml::SceneObject* parent = sceneObject().parent();
  // Slots count from zero in child order, so the third child reports 2; without a parent the slot
  // is 0.
  long long slot = 0;
  if (parent) {
    const auto& siblings = parent->children();
    slot = std::find(siblings.begin(), siblings.end(), &sceneObject()) - siblings.begin();
  }
  const Obstacle* target = obstacle.Get();
  trace.Emit("indicator", {{"slot", slot},
                           {"obstacle", target ? ml::TraceFields(target->sceneObject().name())
                                               : ml::TraceFields()},
                           {"shown", shown}});
}

}  // namespace game
