// The bot on a bare track with enemies ahead: it reads the number each one shows and
// runs into the weaker, around the stronger, as a person comparing numbers would.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/Autoplay.h"
#include "engine/assets/ContentLibrary.h"
#include "engine/assets/Template.h"
#include "engine/input/TouchService.h"
#include "engine/ui/UiText.h"
#include "game/core/GameSettings.h"
#include "game/core/MorphingSettings.h"
#include "game/core/NumericIndicator.h"
#include "game/player/Player.h"
#include "game/player/TouchInput.h"
#include "tests/game/GameFixture.h"

namespace {

class BotSight : public gametest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    library = std::make_unique<ml::ContentLibrary>(ML_CONTENT_DIR);
    ml::SceneManager::Get().GetSystem<ml::TouchService>().SetScreenSize(1080, 1920);
    ml::SceneObject& input = scene->CreateObject("TouchInput");
    auto& touchInput = input.AddComponent<game::TouchInput>();
    touchInput.gameSettingsAsset = &library->Load<game::GameSettings>("assets/gameSettings.json");
    touchInput.morphingSettingsAsset =
        &library->Load<game::MorphingSettings>("assets/morphingSettings.json");
    scene->Activate(input);
    runner = ml::Instantiate(library->Load<ml::Template>("templates/player.json"))
                 .GetComponent<game::Player>();
    runner->gravityEnabled = false;  // a bare track: no ground to stand on
    Step();
    runner->WaitForStart();
  }

  // An enemy standing on the track, showing its power the way enemies do.
  void PlaceEnemy(float x, float z, const char* power) {
    ml::SceneObject& enemy = scene->CreateObject("Enemy");
    enemy.SetTag("Enemy");
    enemy.transform().SetPosition({x, 0.0f, z});
    ml::SceneObject& label = scene->CreateObject("Power");
    label.transform().SetParent(&enemy.transform(), false);
    label.AddComponent<ml::UiText>().SetText(power);
    scene->Activate(enemy);
  }

  // A shipped enemy: the runner touches its tagged body, while its number floats beside
  // the body, above the enemy as a whole.
  void PlaceShippedEnemy(float x, float z, const char* power) {
    ml::SceneObject& enemy =
        ml::Instantiate(library->Load<ml::Template>("templates/enemy/enemy.json"));
    enemy.transform().SetPosition({x, 0.0f, z});
    std::vector<ml::UiText*> labels;
    enemy.GetComponentsInChildren(labels, true);
    ASSERT_EQ(labels.size(), 1u);
    labels.front()->SetText(power);
  }

  // Plays until the runner is level with depth `z`; returns its sideways position.
  float RunTo(float z) {
    app::Autoplay bot(7);
    for (int frame = 0; frame < 600 && runner->transform().position().z < z; ++frame) {
      bot.BeforeFrame();
      Step();
    }
    EXPECT_TRUE(runner->isMoving) << "the bot's tap started the run";
    return runner->transform().position().x;
  }

  std::unique_ptr<ml::ContentLibrary> library;
  game::Player* runner = nullptr;
};

TEST_F(BotSight, RunsIntoAWeakerEnemy) {
  ASSERT_EQ(game::GameClass::numericIndicator->IndicatorValue(), 100);
  PlaceEnemy(2.0f, 14.0f, "40");
  EXPECT_NEAR(RunTo(14.0f), 2.0f, 0.6f);
}

TEST_F(BotSight, SteersAroundAStrongerEnemy) {
  PlaceEnemy(0.5f, 14.0f, "150");
  EXPECT_GT(std::abs(RunTo(14.0f) - 0.5f), 1.8f);
}

TEST_F(BotSight, ReadsTheNumberAboveAShippedEnemy) {
  PlaceShippedEnemy(2.0f, 14.0f, "40");
  EXPECT_NEAR(RunTo(14.0f), 2.0f, 0.6f) << "weaker: run into it";
}

TEST_F(BotSight, KeepsAwayFromAStrongerShippedEnemy) {
  PlaceShippedEnemy(0.5f, 14.0f, "150");
  EXPECT_GT(std::abs(RunTo(14.0f) - 0.5f), 1.8f);
}

}  // namespace
