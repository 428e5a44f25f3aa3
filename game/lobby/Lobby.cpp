/*
 * Runs the lobby before a run: it lists the obstacles ahead on indicators, refreshes them on
 * request, and hands over to the track when play is pressed. OnFirstFrame sorts the shared
 * obstacle list, and SetupModifiers later relies on that order to give gates to obstacles.
 * PlayButton leads the handover: gates first, then the lobby's animations, the turn, the camera
 * and the runner, and its event last.
 */
#include "game/lobby/Lobby.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/tween/Tween.h"
#include "game/lobby/ObstacleIndicator.h"
#include "game/player/Player.h"
#include "game/track/Enemy.h"
#include "game/track/Modifier.h"
#include "game/track/Obstacle.h"

namespace game {

namespace {

constexpr int kRunCameraTakesOver = 9;  // below the run camera's priority
constexpr float kTurnTime = 1.0f;

// Ascending z; a NaN sorts first, as the usual three-way comparison of floats does.
bool Nearer(const ObstacleItem& a, const ObstacleItem& b) {
  // Two NaNs count as equal, so neither moves past the other.
  if (std::isnan(a.z)) return !std::isnan(b.z);
  return a.z < b.z;
}

// Nearest first, equals kept in their order. An insertion sort, since a lobby has a
// handful of obstacles: unlike std::stable_sort it needs no buffer in the first frame.
void SortNearestFirst(std::vector<ObstacleItem>& obstacles) {
  for (size_t i = 1; i < obstacles.size(); ++i) {
    // Each item moves forward only while it is strictly nearer, which keeps equals in order: 30,
    // 10, 20 becomes 10, 30, 20 and then 10, 20, 30.
    for (size_t j = i; j > 0 && Nearer(obstacles[j], obstacles[j - 1]); --j)
      std::swap(obstacles[j], obstacles[j - 1]);
  }
}

ObstacleIndicator* IndicatorOf(ml::SceneObject& slot) {
  return slot.GetComponent<ObstacleIndicator>();
}

}  // namespace

void Lobby::Reflect(ml::TypeBuilder<Lobby>& t) {
  t.Base<GameClass>()
      .Field("gateAnimator", &Lobby::gateAnimator)
      .Field("modifiersCountText", &Lobby::modifiersCountText)
      .Field("playButton", &Lobby::playButton)
      .Field("obstaclesIndicators", &Lobby::obstaclesIndicators)
      .Field("lobbyPlatform", &Lobby::lobbyPlatform)
      .Field("vCam", &Lobby::vCam)
      .Method("Hide", &Lobby::Hide)
      .Method("ShowButton", &Lobby::ShowButton)
      .Method("OpenGate", &Lobby::OpenGate)
      .Method("ShowModifiersCount", &Lobby::ShowModifiersCount)
      .Method("CheckObstacles", &Lobby::CheckObstacles)
      .Method("PlayButton", &Lobby::PlayButton);
}

void Lobby::OnFirstFrame() {
  animator = sceneObject().GetComponent<ml::Animator>();
  if (!obstaclesList) return;
  std::vector<ObstacleItem>& obstacles = *obstaclesList;
  // Sorted in place and before the slots are looked up, so the shared list is in order even in a
  // lobby without indicators.
  SortNearestFirst(obstacles);
  ml::SceneObject* slots = obstaclesIndicators.Get();
  if (!slots) return;
  const auto& children = slots->children();
  // Stops at the shorter of the two lists: with five obstacles and three slots, the nearest three
  // are shown. A slot without an indicator still uses up its obstacle.
  for (size_t i = 0; i < obstacles.size() && i != children.size(); ++i) {
    if (ObstacleIndicator* indicator = IndicatorOf(*children[i])) {
      indicator->Init(obstacles[i].name, obstacles[i].obstacle.Get());
    }
  }
}

void Lobby::Hide() {
  if (ml::Animator* a = animator.Get()) a->SetTrigger("HideLobby");
}

void Lobby::ShowButton(bool status) {
  if (ml::SceneObject* button = playButton.Get()) button->SetActive(true);
  if (ml::Animator* a = animator.Get()) a->SetBool("ShowButton", status);
}

void Lobby::OpenGate() {
  if (ml::Animator* gate = gateAnimator.Get()) gate->SetTrigger("Open");
}

void Lobby::ShowModifiersCount(int val) {
  if (ml::UiText* text = modifiersCountText.Get()) text->SetText(std::to_string(val));
}

void Lobby::CheckObstacles() {
  ml::SceneObject* slots = obstaclesIndicators.Get();
  if (!slots) return;
  for (ml::SceneObject* slot : slots->children()) {
    // The first inactive slot ends the walk, so slots in use have to come before unused ones.
    if (!slot->activeSelf()) break;
    ObstacleIndicator* indicator = IndicatorOf(*slot);
    Obstacle* obstacle = indicator ? indicator->obstacle.Get() : nullptr;
    // A slot with no indicator or no obstacle is passed over, and later slots are still refreshed.
    if (!obstacle) continue;
    const bool found = obstacle->FindMainParam().has_value();
    indicator->Show(found, obstacle->mainIcon.Get());
  }
}

void Lobby::PlayButton() {
  // The gates are handed out and set up once; a second press would do it again.
  if (played_) return;
  played_ = true;
  TracePlay();
  // Comes before SetupModifiers, which erases from modifiersList each gate it hands out;
  // afterwards only the leftovers would be there to copy.
  Enemy::CopyGates(modifiersList);
  SetupModifiers();
  Hide();
  OpenGate();
  TurnToTrack();
  if (ml::VirtualCamera* camera = vCam.Get()) camera->SetPriority(kRunCameraTakesOver);
  if (Player* runner = player.Get()) runner->InitShapes(true);
  playButtonEvent.Invoke();
}

void Lobby::TurnToTrack() {
  if (ml::SceneObject* platform = lobbyPlatform.Get()) {
    ml::Tween::RotateY(*platform, 0.0f, kTurnTime);
  }
  if (Player* runner = player.Get()) {
    // The runner starts waiting only when its one-second turn is complete. The callback holds a
    // Ref, as the runner may be gone by then.
    ml::Tween::RotateY(runner->sceneObject(), 0.0f, kTurnTime)
        .SetOnComplete([runner = ml::Ref<Player>(runner)] {
          if (runner) runner->WaitForStart();
        });
  }
}

// Obstacles are taken nearest first and each removes its gates from the list, so a farther one
// sees only what is left. With obstacles at 20 and 50 and gates at 5, 15, 30 and 60, the first
// takes 15 and then 5, the second takes 30, and 60 stays in the list.
void Lobby::SetupModifiers() {
  if (!obstaclesList || !modifiersList) return;
  std::vector<ml::Ref<Modifier>>& gates = *modifiersList;
  // Every gate goes to the nearest obstacle beyond it; walking from the end lets the
  // list shrink under the walk.
  for (const ObstacleItem& entry : *obstaclesList) {
    Obstacle* obstacle = entry.obstacle.Get();
    if (!obstacle) continue;
    // The test reads i and then lowers it, so the body runs from the last index down to 0 and an
    // empty list is skipped without the unsigned index wrapping into use.
    for (size_t i = gates.size(); i-- > 0;) {
      Modifier* gate = gates[i].Get();
      // Strictly before the obstacle: a gate at the same z is left for a farther one. The negated
      // test also leaves a gate whose z is NaN.
      if (!gate || !(gate->transform().position().z < entry.z)) continue;
      gate->handedTo = obstacle;
      obstacle->AddModifier(*gate);
      // Erasing shifts only the gates behind i, which this walk has already visited.
      gates.erase(gates.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // A separate pass, so SetModifiers runs once all gates are handed out, and also for obstacles
  // that received none.
  for (const ObstacleItem& entry : *obstaclesList) {
    if (Obstacle* obstacle = entry.obstacle.Get()) obstacle->SetModifiers();
  }
}

void Lobby::TracePlay() const {
  ml::EventTrace& trace = ml::SceneManager::Get().trace();
  if (!trace.active()) return;
  // With no selection the event still goes out, with an empty list.
  trace.Emit("play", {{"params", selectedParams ? *selectedParams : std::vector<std::string>{}}});
}

}  // namespace game
