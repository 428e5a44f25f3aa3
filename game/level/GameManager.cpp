#include "game/level/GameManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/tween/Tween.h"
#include "game/core/Saving.h"
#include "game/lobby/Lobby.h"
#include "game/player/TouchInput.h"

namespace game {
namespace {

ml::Services* GetServices() {
  return ml::SceneManager::Get().FindSystem<ml::Services>();
}

void ReportProgression(ml::ProgressionStatus status) {
  if (ml::Services* services = GetServices()) {
    services->analytics().ProgressionEvent(status, "Level" + std::to_string(GameClass::levelN));
  }
}

// A level's template, read the first time the level is played; null when its file is
// broken, which the log says once with the file and the field.
ml::Template* ReadLevel(const ml::LazyAssetRef<ml::Template>& level) {
  if (level.broken()) return nullptr;
  try {
    return &level.Load();
  } catch (const ml::ContentError& e) {
    ml::LogError(std::string(e.what()) + " (the level is skipped)");
    return nullptr;
  }
}

}  // namespace

void GameManager::Reflect(ml::TypeBuilder<GameManager>& t) {
  t.Field("locationsSettings", &GameManager::locationsSettings)
      .Field("levelsList", &GameManager::levelsList)
      .Field("canvas", &GameManager::canvas)
      .Field("water", &GameManager::water)
      .Field("locationIcon", &GameManager::locationIcon)
      .Field("locationNextIcon", &GameManager::locationNextIcon)
      .Field("levelTemplate", &GameManager::levelTemplate)
      .Field("nextLocN", &GameManager::nextLocN)
      .Field("levInLoc", &GameManager::levInLoc)
      .Method("StartLevel", &GameManager::StartLevel)
      .Method("LevelCompleted", &GameManager::LevelCompleted)
      .Method("LevelFailed", &GameManager::LevelFailed)
      .Method("NextLevel", &GameManager::NextLevel)
      .Method("ResetLevel", &GameManager::ResetLevel)
      .Method("HideHint", &GameManager::HideHint)
      .Method("ShowBossHint", &GameManager::ShowBossHint)
      .Method("ChangeLocation", &GameManager::ChangeLocation);
}

void GameManager::OnCreate() {
  gameManager = this;
  if (started) return;
  ml::SceneManager::Get().time().targetFrameRate = 60;
  if (!touchInput) ml::Tween::Reset();
  Saving::Load();
}

void GameManager::OnActivate() {
  if (started) {
    StartLevel();
    if (canvas) canvas->Transition(false);
    return;
  }
  started = true;
  if (ml::Services* services = GetServices()) {
    services->analytics().Initialize();
    if (services->platform().isEditor && levelsList && levelsList->testLevelNumber > 0) {
      levelN = levelsList->testLevelNumber - 1;
    }
  }
  StartLevel();
}

void GameManager::StartLevel() {
  // The gates and obstacles listed are the level's: whatever reloaded the scene (the
  // retry button's reset clears them too), the new level's objects list themselves anew.
  obstaclesList.reset();
  modifiersList.reset();
  GetLevelTemplate(-1);
  SkipBrokenLevels();
  if (!levelTemplate) {
    // Nothing to play: say so once and keep the scene (HUD, menus) running.
    ml::LogError("level list " + (levelsList ? levelsList->path() : std::string("(none)")) +
                 " holds no level template that loads; the scene runs without a level");
  } else {
    ml::Instantiate(*levelTemplate);
  }
  if (canvas) canvas->ShowLevelNumber();
  if (ml::EventTrace& trace = ml::SceneManager::Get().trace(); trace.active())
    trace.Emit("level_start", {{"levelN", levelN},
                               {"template", levelTemplate ? levelTemplate->path() : std::string()},
                               {"location", locationN},
                               {"caption", CanvasManager::LevelCaption(levelN)}});
  if (levelTemplate) ReportProgression(ml::ProgressionStatus::Start);
  ReadNextLevelAhead();
}

void GameManager::ReadNextLevelAhead() const {
  // The next level's files are parsed while this one plays, so its first reload frame
  // only builds (past the last authored level the next one is drawn: nothing to read).
  if (!levelsList || levelIndex_ < 0) return;
  int n = levelIndex_ + 1;
  for (const LocationsWithLevels& group : levelsList->locations) {
    const int count = static_cast<int>(group.levels.size());
    if (n < count) return group.levels[static_cast<size_t>(n)].ReadAhead();
    n -= count;
  }
}

int GameManager::TotalLevels() const {
  int total = 0;
  if (levelsList) {
    for (const LocationsWithLevels& group : levelsList->locations) {
      total += static_cast<int>(group.levels.size());
    }
  }
  return total;
}

bool GameManager::GetLevelTemplate(int lN) {
  // A negative number never indexes a list (the shared number may be set by anyone).
  int n = std::max(lN < 0 ? levelN : lN, 0);
  if (levelsList) {
    const std::vector<LocationsWithLevels>& groups = levelsList->locations;
    for (size_t i = 0, first = 0; i < groups.size(); ++i) {
      const int count = static_cast<int>(groups[i].levels.size());
      if (n < count) {
        levInLoc = n;
        levelIndex_ = static_cast<int>(first) + n;
        levelTemplate = ReadLevel(groups[i].levels[static_cast<size_t>(n)]);
        locationN = GetLocation(groups[i].location);
        nextLocN = i + 1 < groups.size() ? GetLocation(groups[i + 1].location) : -1;
        return true;
      }
      n -= count;
      first += static_cast<size_t>(count);
    }
  }
  // Past the last authored level: a random one on every load. With no level at all
  // there is nothing to draw from.
  const int total = TotalLevels();
  if (lN < 0 && total > 0) {
    GetLevelTemplate(ml::SceneManager::Get().random().Range(0, total));
  } else if (total == 0) {
    levelTemplate = nullptr;
  }
  return false;
}

void GameManager::SkipBrokenLevels() {
  // The level number and its caption stay; the next level of the list that loads is
  // played in its place, as past the last level a drawn one is.
  const int total = TotalLevels();
  for (int tried = 1; !levelTemplate && levelIndex_ >= 0 && tried < total; ++tried) {
    GetLevelTemplate((levelIndex_ + 1) % total);
  }
}

int GameManager::GetLocation(const std::string& locName) const {
  if (!locationsSettings) return 0;
  const auto& list = locationsSettings->locationsList;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].name == locName) return static_cast<int>(i);
  }
  return 0;
}

void GameManager::ChangeLocation() {
  const int count =
      locationsSettings ? static_cast<int>(locationsSettings->locationsList.size()) : 0;
  locationN = locationN + 1 == count ? 0 : locationN + 1;
}

void GameManager::LevelCompleted() {
  if (touchInput) touchInput->DisableTouch();
  if (canvas) canvas->Victory();
  ReportProgression(ml::ProgressionStatus::Complete);
  if (canvas) canvas->Finished();
}

void GameManager::LevelFailed() {
  if (touchInput) touchInput->DisableTouch();
  if (canvas) canvas->GameOver();
}

void GameManager::NextLevel() {
  // The last level number repeats rather than wrapping to a negative one.
  if (levelN < Saving::kLastLevelN) levelN = levelN + 1;
  ResetLevel();
}

void GameManager::ResetLevel() {
  if (canvas) canvas->Transition(true);
  // One shared action, created on first use.
  static const std::function<void()> reset = [] {
    if (touchInput) touchInput->Reset();
  };
  ml::Tween::DelayedCall(0.5f, reset);
}

void GameManager::ShowControlHint() {
  if (canvas) canvas->ShowControlHint();
}

void GameManager::HideHint() {
  if (canvas) canvas->HideMenu();
}

void GameManager::ShowBossHint(bool status) {
  if (canvas) canvas->ShowHint(status);
}

Lobby* GameManager::lobby() const {
  return canvas ? canvas->lobby.Get() : nullptr;
}

}  // namespace game
