// The HUD's progress bar: the share of the way from the start line to the finish.
#include "engine/assets/ContentLibrary.h"
#include "engine/input/TouchService.h"
#include "engine/ui/UiImage.h"
#include "game/level/GameManager.h"
#include "game/level/ProgressBar.h"
#include "game/lobby/Lobby.h"
#include "game/player/Player.h"
#include "tests/game/GameFixture.h"

namespace {

using game::GameClass;
using game::ProgressBar;

TEST(ProgressBarShare, IsTheWayCoveredClampedToTheTrack) {
  struct Case {
    float start, end, z, share;
  };
  // At 20 of 80 the share is 20 / 80 = 0.25; 95 is held at 1 and -3 at 0. In the last two cases
  // the end is not beyond the start, so there is no way to divide by and the share is 0.
  const Case cases[] = {
      {0, 80, 0, 0},  {0, 80, 20, 0.25f}, {0, 80, 80, 1}, {0, 80, 95, 1},
      {0, 80, -3, 0}, {10, 50, 30, 0.5f}, {0, 0, 5, 0},   {20, 10, 15, 0},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(ProgressBar::Progress(c.start, c.end, c.z), c.share)
        << c.start << " to " << c.end << " at " << c.z;
  }
}

class ShippedProgressBar : public gametest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    content = std::make_unique<ml::ContentLibrary>(ML_CONTENT_DIR);
    content->Install();
    ml::SceneManager::Get().LoadSceneNow("Game");
  }
  void TearDown() override {
    GameFixture::TearDown();
    content.reset();
  }
  std::unique_ptr<ml::ContentLibrary> content;
};

TEST_F(ShippedProgressBar, FillsAsTheRunnerRunsToTheFinish) {
  const ml::UiImage& fill = *ml::SceneManager::Get()
                                 .activeScene()
                                 .Find("Canvas/Game/Progress/Fill")
                                 ->GetComponent<ml::UiImage>();
  Step();
  ASSERT_TRUE(GameClass::player);
  // The runner's place before the run is the zero point of the bar, so it must be read before
  // anything moves.
  const float start = GameClass::player->transform().position().z;
  EXPECT_GT(GameClass::finishZ, start + 10.0f);
  EXPECT_FLOAT_EQ(fill.fillAmount, 0.0f);
  Step(30);
  GameClass::gameManager->lobby()->PlayButton();  // out of the lobby, turned to the track
  // A touch during the turn to the track starts no run, so these steps let the turn finish first.
  Step(70);
  auto& touch = ml::SceneManager::Get().GetSystem<ml::TouchService>();
  touch.PointerDown(0, 270, 700);  // the first touch starts the run
  Step();
  touch.PointerUp(0, 270, 700);
  Step(150);
  const float z = GameClass::player->transform().position().z;
  // Without this check a runner that never moved would pass the comparison below with 0 against 0.
  ASSERT_GT(z, start + 3.0f);
  EXPECT_NEAR(fill.fillAmount, (z - start) / (GameClass::finishZ - start), 0.01f);

  // Placing the runner past the line spares the test the rest of the run.
  GameClass::player->transform().SetPosition({0.0f, 0.0f, GameClass::finishZ + 1.0f});
  Step();
  EXPECT_FALSE(fill.sceneObject().activeInHierarchy()) << "gone at the finish";
}

}  // namespace
