#pragma once
// The HUD of a level: shows and hides its panels and writes the level number.
#include <string>

#include "engine/ui/UiText.h"
#include "game/core/GameClass.h"

namespace game {

class Lobby;

class CanvasManager : public GameClass {
 public:
  ml::Ref<Lobby> lobby;  // the lobby's buttons reach it through LevelFlow::lobby()

  void Victory();
  void Finished();
  void GameOver();
  void SetGamePanel(bool show);
  void HideMenu();
  void ShowControlHint();
  void ShowLevelNumber();
  void Transition(bool starting);
  void ShowHint(bool status);

  // The caption ShowLevelNumber writes for a zero-based level number.
  static std::string LevelCaption(int zeroBasedLevel);

  static void Reflect(ml::TypeBuilder<CanvasManager>& t);

 protected:
  void OnFirstFrame() override;

 private:
  // Shows or hides a panel and says so in the trace.
  void SetPanel(const ml::Ref<ml::SceneObject>& panel, const char* name, bool shown);

  ml::Ref<ml::SceneObject> victoryPanel;
  ml::Ref<ml::SceneObject> gameOverPanel;
  ml::Ref<ml::SceneObject> menuPanel;
  ml::Ref<ml::SceneObject> gamePanel;
  ml::Ref<ml::SceneObject> hint;
  ml::Ref<ml::SceneObject> controlHint;
  ml::Ref<ml::UiText> levelText;
  ml::Ref<ml::SceneObject> transitionPanel;
};

}  // namespace game
