/*
 * Drives the choice of level through small fixture scenes and the shipped level lists. A test sets
 * the shared level number or the saved preference, loads or reloads a scene, then reads the chosen
 * template, the caption and the log. The level and location numbers are statics of GameClass and
 * outlive a scene, so a test that needs a fresh start rebuilds the services, installs the content
 * and resets the process state, in that order, before it loads. After ReloadActiveScene a Step
 * must run before the new scene is looked at.
 */
#include <algorithm>
#include <limits>
#include <set>

#include "engine/assets/ContentLibrary.h"
#include "engine/ui/UiText.h"
#include "game/core/Saving.h"
#include "game/level/GameManager.h"
#include "tests/game/GameFixture.h"

namespace game {

// Reaches the level selection, which the game keeps private.
class GameManagerProbe {
 public:
  // True when the level number itself picks the level, false when it lies past the end and a
  // random one is drawn. The tests pass -1 and let the shared level number decide.
  static bool Select(GameManager& m, int lN) { return m.GetLevelTemplate(lN); }
  static void ChangeLocation(GameManager& m) { m.ChangeLocation(); }
};

}  // namespace game

namespace {

using game::GameClass;
using game::GameManager;
using game::GameManagerProbe;

class LevelLoop : public gametest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    content = std::make_unique<ml::ContentLibrary>(ML_FIXTURE_DIR "/levels");
    content->Install();
  }
  void TearDown() override {
    // The base fixture goes down first, so the library outlives whatever that tears down.
    GameFixture::TearDown();
    content.reset();
  }
  GameManager& Load(const std::string& sceneName) {
    // The scene must hold a "GameManager" object with the component, as neither lookup is checked.
    // The returned reference belongs to this scene, so after a reload look things up again through
    // the SceneManager.
    ml::SceneManager::Get().LoadSceneNow(sceneName);
    return *ml::SceneManager::Get().activeScene().Find("GameManager")->GetComponent<GameManager>();
  }
  std::string Caption() {
    return ml::SceneManager::Get()
        .activeScene()
        .Find("Canvas/Caption")
        ->GetComponent<ml::UiText>()
        ->text;
  }
  std::string TemplateName(GameManager& m) {
    // No template gives an empty name, so a comparison with a level's name fails instead of
    // dereferencing null.
    return m.levelTemplate ? m.levelTemplate->name() : "";
  }

  std::unique_ptr<ml::ContentLibrary> content;
};

TEST_F(LevelLoop, LevelNumbersRunThroughTheGroupsInOrder) {
  GameManager& m = Load("Levels");
  // The first group holds three levels and the second two, so number 3 is index 0 of the second
  // group and number 4 is index 1. The expected next location is 0 in the first group and -1 in
  // the last, which has no group after it.
  struct Case {
    int levelN;
    const char* level;
    int inLocation;
    int location;
    int next;
  };
  // "Nowhere" names no location, so it counts as location 0.
  const std::vector<Case> cases = {{0, "level0", 0, 1, 0},
                                   {1, "level1", 1, 1, 0},
                                   {2, "level2", 2, 1, 0},
                                   {3, "level3", 0, 0, -1},
                                   {4, "level4", 1, 0, -1}};
  for (const Case& c : cases) {
    GameClass::levelN = c.levelN;
    EXPECT_TRUE(GameManagerProbe::Select(m, -1)) << c.levelN;
    EXPECT_EQ(TemplateName(m), c.level);
    EXPECT_EQ(m.levInLoc, c.inLocation);
    EXPECT_EQ(GameClass::locationN, c.location);
    EXPECT_EQ(m.nextLocN, c.next);
  }
}

TEST_F(LevelLoop, PastTheLastLevelEveryLoadDrawsARandomOne) {
  GameManager& m = Load("Levels");
  // The list holds levels 0 to 4, so 5 is the first number past its end.
  GameClass::levelN = 5;
  std::set<std::string> seen;
  // With even draws a given level is missed 60 times running with a chance of 0.8^60, about 1.5 in
  // a million, so a full set is as good as certain.
  for (int i = 0; i < 60; ++i) {
    EXPECT_FALSE(GameManagerProbe::Select(m, -1));
    seen.insert(TemplateName(m));
  }
  EXPECT_EQ(seen.size(), 5u) << "every authored level can come up";
  EXPECT_EQ(GameClass::levelN, 5) << "the level number keeps counting";
}

TEST_F(LevelLoop, FirstSceneShowsLevelOneAndReportsLevel0) {
  ml::SceneManager::Get().trace().SetMirror(nullptr);
  Load("Levels");
  EXPECT_TRUE(GameClass::started);
  // The caption counts from one: level number 0 reads "LEVEL 1".
  EXPECT_EQ(Caption(), "LEVEL 1");
  ASSERT_TRUE(ml::SceneManager::Get().activeScene().Find("Level0")) << "the level is instantiated";
  EXPECT_FALSE(ml::SceneManager::Get().activeScene().Find("Canvas/Transition")->activeSelf())
      << "no transition on the first scene";
}

TEST_F(LevelLoop, LaterScenesSkipTheFirstSceneWorkAndShowTheTransition) {
  Load("Levels");
  // The static carries the number into the next scene. Were the preference of 3 read again, the
  // caption would be "LEVEL 4" instead of "LEVEL 42".
  GameClass::levelN = 41;
  services->preferences().SetInt("LevelN", 3);  // must not be read again
  ml::SceneManager::Get().ReloadActiveScene();
  Step();
  EXPECT_EQ(Caption(), "LEVEL 42");
  ml::SceneObject* transition = ml::SceneManager::Get().activeScene().Find("Canvas/Transition");
  EXPECT_TRUE(transition->activeSelf());
  // At 60 steps a second, 120 steps make the two seconds and one more takes the test past them.
  Step(121);
  EXPECT_FALSE(transition->activeSelf()) << "hidden 2 seconds later";
}

TEST_F(LevelLoop, AReloadWithinTwoSecondsDropsThePendingHide) {
  // The first scene shows no transition, so the first reload is what leaves a hide pending. The
  // second reload follows one step later, and 200 steps then outlast the two seconds of the last
  // scene's own hide.
  Load("Levels");
  ml::SceneManager::Get().ReloadActiveScene();
  Step();
  ml::SceneManager::Get().ReloadActiveScene();
  Step(200);  // the first scene's hide is gone with it; nothing touches a dead panel
  EXPECT_FALSE(ml::SceneManager::Get().activeScene().Find("Canvas/Transition")->activeSelf());
}

TEST_F(LevelLoop, TestLevelNumberAppliesOnlyInsideTheAuthoringTool) {
  GameClass::levelN = 0;
  Load("Levels");
  EXPECT_EQ(GameClass::levelN, 0);

  // The flag is set before the services are rebuilt. The process state is reset as well, so that
  // the next load counts as a first scene and picks its level number anew.
  editor = true;
  RestartServices();
  content->Install();
  GameClass::ResetProcessStateForTests();
  Load("Levels");
  EXPECT_EQ(GameClass::levelN, 2) << "testLevelNumber 3 is level 2";
}

TEST_F(LevelLoop, ALevelListWithoutLevelsKeepsTheSceneRunning) {
  GameManager& m = Load("Empty");
  EXPECT_FALSE(m.levelTemplate);
  EXPECT_EQ(Caption(), "LEVEL 1");
  ASSERT_FALSE(logLines.empty());
  // Only the last log line is looked at, so this message must be the final thing the load reports.
  EXPECT_NE(logLines.back().find("noLevels.json holds no level template"), std::string::npos);
  // Further frames show that updating without a level does no harm either.
  Step(10);
}

TEST_F(LevelLoop, ALevelsTemplateIsReadWhenTheLevelIsFirstPlayed) {
  GameManager& m = Load("Levels");
  // The reference is taken before the reload and read after it, so the test relies on the list
  // outliving the scene it was reached through.
  const auto& groups = m.levelsList->locations;
  EXPECT_TRUE(groups[0].levels[0].loaded()) << "the level being played";
  EXPECT_FALSE(groups[0].levels[1].loaded());
  EXPECT_FALSE(groups[1].levels[1].loaded());
  // Number 4 less the three levels of the first group is index 1 of the second.
  GameClass::levelN = 4;
  ml::SceneManager::Get().ReloadActiveScene();
  Step();
  EXPECT_TRUE(groups[1].levels[1].loaded());
  EXPECT_TRUE(ml::SceneManager::Get().activeScene().Find("Level4"));
  EXPECT_FALSE(groups[0].levels[1].loaded()) << "levels not played are never read";
}

// Counts the lines that hold the text, not its occurrences: a line that holds it twice counts
// once.
size_t LinesWith(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& line) {
    return line.find(text) != std::string::npos;
  }));
}

// A broken level file must neither stop the game nor be met in silence: the log names
// the file and the field once, and the next level that loads is played in its place.
TEST_F(LevelLoop, ABrokenLevelIsNamedOnceAndTheNextLevelThatLoadsIsPlayed) {
  struct Case {
    int levelN;
    const char* message;
  };
  const std::vector<Case> cases = {
      {1, "templates/brokenField.json: /components/0/text: expected a string"},
      {2, "brokenLevels.json: /locations/0/levels/2: templates/missing.json: cannot read"}};
  for (const Case& c : cases) {
    // Each case gets new services and a new library, so no level file is already read when its
    // scene loads.
    RestartServices();
    content = std::make_unique<ml::ContentLibrary>(ML_FIXTURE_DIR "/levels");
    content->Install();
    GameClass::ResetProcessStateForTests();
    // The number goes in after the services are rebuilt and before the load, because the first
    // scene is the one that reads it.
    services->preferences().SetInt("LevelN", c.levelN);
    logLines.clear();
    GameManager& m = Load("Broken");
    // Both cases end at the same level: from number 1 the search passes the broken 1 and the
    // missing 2, from number 2 only the missing one.
    EXPECT_EQ(TemplateName(m), "level3") << c.levelN;
    EXPECT_TRUE(ml::SceneManager::Get().activeScene().Find("Level3")) << c.levelN;
    EXPECT_EQ(Caption(), "LEVEL " + std::to_string(c.levelN + 1)) << "the number stays";
    EXPECT_EQ(LinesWith(logLines, c.message), 1u) << c.levelN;
    ml::SceneManager::Get().ReloadActiveScene();
    Step(10);
    // The log was cleared before the load and not since, so this count covers both scenes.
    EXPECT_EQ(LinesWith(logLines, c.message), 1u) << "said once, not at every reload";
    EXPECT_TRUE(ml::SceneManager::Get().activeScene().Find("Level3")) << c.levelN;
  }
}

TEST_F(LevelLoop, ALevelListOfBrokenLevelsKeepsTheSceneRunning) {
  GameManager& m = Load("AllBroken");
  EXPECT_FALSE(m.levelTemplate);
  EXPECT_EQ(Caption(), "LEVEL 1");
  EXPECT_EQ(LinesWith(logLines, "templates/brokenField.json: /components/0/text"), 1u);
  EXPECT_EQ(LinesWith(logLines, "templates/missing.json: cannot read"), 1u);
  // The summary comes on top of one line for each fault, and its wording differs from that for a
  // list with no entries at all.
  EXPECT_EQ(LinesWith(logLines, "allBroken.json holds no level template that loads"), 1u);
  ml::SceneManager::Get().ReloadActiveScene();
  Step(10);
  EXPECT_EQ(LinesWith(logLines, "templates/brokenField.json"), 1u);
}

// Levels are read when played, so a fault in a shipped one would only show in play:
// every level of the shipped lists must load.
TEST_F(LevelLoop, EveryShippedLevelLoads) {
  // This library is used directly and never installed; the fixture's own content stays the
  // installed one.
  ml::ContentLibrary shipped(ML_CONTENT_DIR);
  for (const char* list : {"levels/gameLevels.json", "levels/loopDemoLevels.json"}) {
    for (const auto& group : shipped.Load<game::LevelsList>(list).locations) {
      for (const auto& level : group.levels) {
        // A failed expectation does not end the loop, so one run names every level that fails to
        // load.
        EXPECT_NO_THROW(level.Load()) << list << ": " << level.path();
      }
    }
  }
}

TEST_F(LevelLoop, ChangeLocationWrapsAfterTheLast) {
  GameManager& m = Load("Levels");
  // Starting one before the first location, the three calls give 0, 1 and 0 again.
  GameClass::locationN = -1;
  GameManagerProbe::ChangeLocation(m);
  EXPECT_EQ(GameClass::locationN, 0);
  GameManagerProbe::ChangeLocation(m);
  GameManagerProbe::ChangeLocation(m);
  EXPECT_EQ(GameClass::locationN, 0);
}

// A save from an older or edited file must never stop the game from starting.
TEST_F(LevelLoop, ASavedLevelOutsideTheValidRangeIsReadAsTheNearestWithOneWarning) {
  // This is 2147483646, one below the largest int, so that the caption's number, one higher, still
  // fits.
  constexpr int kLast = game::Saving::kLastLevelN;
  struct Case {
    int saved;
    int played;
    bool warned;
  };
  // Both ends of the range, 0 and kLast, are valid and must pass without a warning; values beyond
  // them are clamped and reported.
  const std::vector<Case> cases = {{-5, 0, true},
                                   {std::numeric_limits<int>::min(), 0, true},
                                   {std::numeric_limits<int>::max(), kLast, true},
                                   {kLast, kLast, false},
                                   {0, 0, false}};
  for (const Case& c : cases) {
    RestartServices();
    content->Install();
    GameClass::ResetProcessStateForTests();
    services->preferences().SetInt("LevelN", c.saved);
    logLines.clear();
    GameManager& m = Load("Levels");
    EXPECT_EQ(GameClass::levelN, c.played) << c.saved;
    // Even a number far past the list finds a template, by the random draw.
    EXPECT_TRUE(m.levelTemplate) << c.saved;
    const auto warnings = std::count_if(logLines.begin(), logLines.end(), [](const auto& line) {
      return line.find("\"LevelN\"") != std::string::npos;
    });
    EXPECT_EQ(warnings, c.warned ? 1 : 0) << c.saved;
    // The sum is widened first, so it could not overflow even for the largest int.
    EXPECT_EQ(Caption(), "LEVEL " + std::to_string(static_cast<long long>(c.played) + 1));
  }
}

TEST_F(LevelLoop, WinningTheLastLevelNumberNeverWrapsToANegativeSave) {
  GameManager& m = Load("Levels");
  // The first call reaches the last number and the second must stay there instead of adding one
  // more.
  GameClass::levelN = game::Saving::kLastLevelN - 1;
  m.NextLevel();
  m.NextLevel();
  EXPECT_EQ(GameClass::levelN, game::Saving::kLastLevelN);
  game::Saving::Save();
  EXPECT_EQ(services->preferences().GetInt("LevelN"), game::Saving::kLastLevelN);
  ml::SceneManager::Get().ReloadActiveScene();
  Step();
  EXPECT_EQ(Caption(), "LEVEL 2147483647");
}

TEST_F(LevelLoop, ANegativeSharedLevelNumberPlaysTheFirstLevel) {
  GameManager& m = Load("Levels");
  GameClass::levelN = -3;
  // Unlike a number past the end, a negative one is no random draw: it counts as 0 and the result
  // is true.
  EXPECT_TRUE(GameManagerProbe::Select(m, -1));
  EXPECT_EQ(TemplateName(m), "level0");
}

TEST_F(LevelLoop, NextLevelTwiceBeforeTheReloadAdvancesByTwo) {
  GameManager& m = Load("Levels");
  // The number moves at the call, not at the reload, so two calls take it from 0 to 2.
  m.NextLevel();
  m.NextLevel();
  EXPECT_EQ(GameClass::levelN, 2);
}

}  // namespace
