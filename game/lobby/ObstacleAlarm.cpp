/*
 * Drives the run's banner from the two obstacle events: the end of an obstacle takes the next name
 * off the shared list and displays it, the beginning of one hides it. The icon table is shared at
 * creation, the listeners are added at the first frame, and the banner is then inactive until
 * Show.
 */
#include "game/lobby/ObstacleAlarm.h"

#include "engine/core/SceneManager.h"

namespace game {

void ObstacleAlarm::Reflect(ml::TypeBuilder<ObstacleAlarm>& t) {
  t.Base<GameClass>()
      .Field("icon", &ObstacleAlarm::icon)
      .Field("text", &ObstacleAlarm::text)
      .Field("obstacleIcons", &ObstacleAlarm::obstacleIcons)
      .Method("Show", &ObstacleAlarm::Show)
      .Method("Hide", &ObstacleAlarm::Hide);
}

void ObstacleAlarm::OnCreate() {
  // Before the lobby's first frame, where the indicators look their icons up.
  obstaclesIcons = obstacleIcons;
  obstacleBegin.Expect();  // both listened to from the first frame
  obstacleEnd.Expect();
}

void ObstacleAlarm::OnFirstFrame() {
  animator = sceneObject().GetComponent<ml::Animator>();
  obstacleBegin.AddListener(*this, [self = ml::Ref<ObstacleAlarm>(this)] {
    if (self) self->Hide();
  });
  obstacleEnd.AddListener(*this, [self = ml::Ref<ObstacleAlarm>(this)] {
    if (self) self->Show();
  });
  sceneObject().SetActive(false);
}

void ObstacleAlarm::Show() {
  sceneObject().SetActive(true);
  // With no obstacle left, the banner is active but its icon, text and "Hide" state remain as they
  // were.
  if (!obstaclesList || obstaclesList->empty()) return;
  // Copied, because the erase below removes the front entry while the trace still needs its name.
  // With A and B listed, the first call names A and leaves B.
  const std::string name = obstaclesList->front().name;
  ShowObstacle(name);
  obstaclesList->erase(obstaclesList->begin());
  if (ml::Animator* a = animator.Get()) a->SetBool("Hide", false);
  ml::EventTrace& trace = ml::SceneManager::Get().trace();
  if (trace.active()) trace.Emit("alarm", {{"name", name}});
}

void ObstacleAlarm::Hide() {
  if (ml::Animator* a = animator.Get()) a->SetBool("Hide", true);
  ml::EventTrace& trace = ml::SceneManager::Get().trace();
  if (trace.active()) trace.Emit("alarm", {{"hidden", true}});
}

void ObstacleAlarm::ShowObstacle(const std::string& name) {
  for (const ObstacleIcon& record : obstacleIcons) {
    if (record.name != name) continue;
    if (ml::UiImage* image = icon.Get()) image->SetSprite(record.icon.Get());
    if (ml::UiText* label = text.Get()) label->SetText(record.name);
  }
}

}  // namespace game
