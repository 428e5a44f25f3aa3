/*
 * Switches the HUD's panels on and off as the level loop reports its progress. Changes of panel
 * visibility pass through SetPanel, which also writes the trace event. End panels and the end of a
 * transition come after a delay through tween calls, which hold a Ref to this component and test
 * it before use, since a scene reload may come first.
 */
#include "game/level/CanvasManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneManager.h"
#include "engine/tween/Tween.h"
#include "game/lobby/Lobby.h"

namespace game {

void CanvasManager::Reflect(ml::TypeBuilder<CanvasManager>& t) {
  t.Field("victoryPanel", &CanvasManager::victoryPanel)
      .Field("gameOverPanel", &CanvasManager::gameOverPanel)
      .Field("menuPanel", &CanvasManager::menuPanel)
      .Field("gamePanel", &CanvasManager::gamePanel)
      .Field("hint", &CanvasManager::hint)
      .Field("controlHint", &CanvasManager::controlHint)
      .Field("levelText", &CanvasManager::levelText)
      .Field("transitionPanel", &CanvasManager::transitionPanel)
      .Field("lobby", &CanvasManager::lobby)
      .Method("Victory", &CanvasManager::Victory)
      .Method("Finished", &CanvasManager::Finished)
      .Method("GameOver", &CanvasManager::GameOver)
      .Method("SetGamePanel", &CanvasManager::SetGamePanel)
      .Method("HideMenu", &CanvasManager::HideMenu)
      .Method("ShowControlHint", &CanvasManager::ShowControlHint)
      .Method("ShowLevelNumber", &CanvasManager::ShowLevelNumber)
      .Method("Transition", &CanvasManager::Transition)
      .Method("ShowHint", &CanvasManager::ShowHint);
}

std::string CanvasManager::LevelCaption(int zeroBasedLevel) {
  // Widened before the addition, so the largest int does not overflow; level 0 reads "LEVEL 1".
  return "LEVEL " + std::to_string(static_cast<long long>(zeroBasedLevel) + 1);
}

void CanvasManager::SetPanel(const ml::Ref<ml::SceneObject>& panel, const char* name, bool shown) {
  ml::SceneObject* object = panel.Get();
  // An unassigned panel is skipped without a trace event, so a scene may leave out panels it does
  // not need.
  if (!object) return;
  object->SetActive(shown);
  // Emitted on every call, even when the panel was already in the requested state.
  if (ml::EventTrace& trace = ml::SceneManager::Get().trace(); trace.active())
    trace.Emit("panel", {{"name", name}, {"shown", shown}});
}

void CanvasManager::OnFirstFrame() {
  SetPanel(menuPanel, "menu", true);
}

void CanvasManager::Victory() {
  SetPanel(gamePanel, "game", false);
}

// GameManager calls this right after Victory: the game panel goes at once, and the victory panel
// follows a second later. LevelLoopDriver waits for that panel before it moves on.
void CanvasManager::Finished() {
  ml::Tween::DelayedCall(sceneObject(), 1.0f, [self = ml::Ref<CanvasManager>(this)] {
    if (self) self->SetPanel(self->victoryPanel, "victory", true);
  });
}

// The menu is hidden as well as the game panel, so neither is left beneath the defeat panel that
// comes 1.5 seconds later.
void CanvasManager::GameOver() {
  SetPanel(menuPanel, "menu", false);
  SetPanel(gamePanel, "game", false);
  ml::Tween::DelayedCall(sceneObject(), 1.5f, [self = ml::Ref<CanvasManager>(this)] {
    if (self) self->SetPanel(self->gameOverPanel, "defeat", true);
  });
}

void CanvasManager::SetGamePanel(bool show) {
  SetPanel(gamePanel, "game", show);
}

void CanvasManager::HideMenu() {
  SetPanel(menuPanel, "menu", false);
}

void CanvasManager::ShowControlHint() {
  SetPanel(controlHint, "controlHint", true);
}

void CanvasManager::ShowLevelNumber() {
  if (ml::UiText* text = levelText.Get()) text->SetText(LevelCaption(levelN));
}

// The two halves of a scene change: GameManager::ResetLevel passes true shortly before the reset,
// and OnActivate passes false once a later scene is up. Both show the panel first; only the second
// half hides it again, after two seconds.
void CanvasManager::Transition(bool starting) {
  SetPanel(transitionPanel, "transition", true);
  if (starting) {
    ml::SceneObject* panel = transitionPanel.Get();
    // The panel is already active here, so the trigger reaches an animator on a shown object. A
    // panel without an animator simply stays visible.
    if (auto* animator = panel ? panel->GetComponent<ml::Animator>() : nullptr) {
      animator->SetTrigger("Begin");
    }
    return;
  }
  ml::Tween::DelayedCall(2.0f, [self = ml::Ref<CanvasManager>(this)] {
    if (self) self->SetPanel(self->transitionPanel, "transition", false);
  });
}

void CanvasManager::ShowHint(bool status) {
  SetPanel(hint, "hint", status);
}

}  // namespace game
