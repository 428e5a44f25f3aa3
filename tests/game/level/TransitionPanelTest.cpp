// The shipped transition curtain: "Begin" closes it before the scene is left, and the
// next scene opens it again long before the panel goes away.
#include "engine/anim/Animator.h"
#include "engine/assets/ContentLibrary.h"
#include "game/level/GameManager.h"
#include "tests/game/GameFixture.h"

namespace {

class TransitionPanel : public gametest::GameFixture {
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
  static ml::SceneObject& Panel() {
    return *ml::SceneManager::Get().activeScene().Find("Canvas/Transition");
  }
  // How far each shutter has closed: 0 open, 1 shut.
  static float Closed(const char* shutter) {
    return Panel().Find(shutter)->transform().localScale().y;
  }

  std::unique_ptr<ml::ContentLibrary> content;
};

TEST_F(TransitionPanel, BeginClosesTheCurtainBeforeTheReloadAndTheNextSceneOpensIt) {
  Step();
  EXPECT_FALSE(Panel().activeSelf());
  game::GameManager::Current()->ResetLevel();
  Step(27);  // the reload comes half a second after the call
  ASSERT_TRUE(Panel().activeSelf());
  EXPECT_TRUE(Panel().GetComponent<ml::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Begin"));
  EXPECT_FLOAT_EQ(Closed("Top"), 1.0f);
  EXPECT_FLOAT_EQ(Closed("Bottom"), 1.0f);

  Step(5);  // reloaded: the new scene's panel starts shut, as the old one left it
  ASSERT_TRUE(Panel().activeSelf());
  EXPECT_GT(Closed("Top"), 0.9f);
  Step(60);
  EXPECT_TRUE(Panel().activeSelf());
  EXPECT_FLOAT_EQ(Closed("Top"), 0.0f);
  EXPECT_FLOAT_EQ(Closed("Bottom"), 0.0f);
}

}  // namespace
