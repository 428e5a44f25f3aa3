#pragma once
// Runs the level loop: picks and instantiates the level of `levelN`, shows its
// number, reports its start and end, and reloads the scene for the next attempt.
#include "engine/assets/Template.h"
#include "engine/ui/UiImage.h"
#include "game/core/LevelFlow.h"
#include "game/level/CanvasManager.h"
#include "game/level/LevelsList.h"

namespace game {

class GameManager : public LevelFlow {
 public:
  ml::AssetRef<LocationSettingsList> locationsSettings;
  ml::AssetRef<LevelsList> levelsList;
  ml::Ref<CanvasManager> canvas;
  ml::Ref<ml::SceneObject> water;  // the water surface; not used by the level loop
  ml::Ref<ml::UiImage> locationIcon;
  ml::Ref<ml::UiImage> locationNextIcon;
  ml::AssetRef<ml::Template> levelTemplate;
  int nextLocN = -1;
  int levInLoc = 0;

  // The running scene's level manager, or null.
  static GameManager* Current() { return static_cast<GameManager*>(gameManager.Get()); }

  void StartLevel();
  void LevelCompleted() override;
  void LevelFailed() override;
  void NextLevel();
  void ResetLevel();
  void ShowControlHint() override;
  void HideHint() override;
  void ShowBossHint(bool status) override;
  Lobby* lobby() const override;
  void ChangeLocation();

  static void Reflect(ml::TypeBuilder<GameManager>& t);

 protected:
  void OnCreate() override;
  void OnActivate() override;

 private:
  friend class GameManagerProbe;  // tests reach the level selection
  bool GetLevelTemplate(int lN);
  // A broken level gives way to the next one of the list that loads.
  void SkipBrokenLevels();
  void ReadNextLevelAhead() const;
  int GetLocation(const std::string& locName) const;
  int TotalLevels() const;

  int levelIndex_ = -1;  // the selected level's place in the whole list
};

}  // namespace game
