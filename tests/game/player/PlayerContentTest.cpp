// The shipped runner: its template, controller, clips and materials load, and the
// wiring the code relies on is in place.
#include <filesystem>
#include <fstream>

#include "engine/EngineSetup.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/assets/ContentLibrary.h"
#include "engine/camera/CameraBrain.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/input/TouchService.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "game/core/GameSettings.h"
#include "game/core/MorphingSettings.h"
#include "game/core/NumericIndicator.h"
#include "game/player/Feedback.h"
#include "game/player/Feet.h"
#include "game/player/Player.h"
#include "tests/game/GameFixture.h"

namespace {

using game::GameClass;

// Each test loads the shipped settings and runner template through its own library, which has to
// outlive the runner because the GameClass settings point into what it loaded. The root and player
// pointers only observe the instantiated object.
class ShippedRunner : public gametest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ml::RegisterEngineTypes();
    library = std::make_unique<ml::ContentLibrary>(ML_CONTENT_DIR);
    // Both settings are in place before the template is instantiated, so the runner's components
    // find them from their first callback on.
    GameClass::gameSettings = &library->Load<game::GameSettings>("assets/gameSettings.json");
    GameClass::morphingSettings =
        &library->Load<game::MorphingSettings>("assets/morphingSettings.json");
    // The running value lives in the settings asset itself, so it is put back to the authored
    // value before the runner reads it.
    for (auto& s : GameClass::morphingSettings->morphingSettings) s.currentValue = s.value;
    root = &ml::Instantiate(library->Load<ml::Template>("templates/player.json"));
    player = root->GetComponent<game::Player>();
  }

  ml::Transform& Part(const char* name) const {
    return root->Find(std::string("Mesh/Rig/") + name)->transform();
  }

  std::unique_ptr<ml::ContentLibrary> library;
  ml::SceneObject* root = nullptr;
  game::Player* player = nullptr;
};

TEST_F(ShippedRunner, IsWiredTheWayTheRunnerExpects) {
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(GameClass::player.Get(), player);
  EXPECT_EQ(player->charMesh.Get(), &root->Find("Mesh")->transform());
  EXPECT_TRUE(player->charController);
  EXPECT_TRUE(player->feedback);
  EXPECT_EQ(player->rig.Get(), &root->Find("Mesh/Rig")->transform());
  for (ml::ParticleEffect* effect : {player->brickHit.Get(), player->hitEffect.Get(),
                                     player->trampolineSpeed.Get(), player->bodyPiece.Get()}) {
    // The assert ends the test here on a missing link, because the next line dereferences the
    // pointer.
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->sceneObject().activeSelf());
  }
  ASSERT_TRUE(player->animator);
  for (const std::string& layer : player->playerLayers) {
    // Index 0 is the base layer, so a morph layer has to be found at 1 or above.
    EXPECT_GE(player->animator->GetLayerIndex(layer), 1) << layer;
  }
  ASSERT_TRUE(GameClass::numericIndicator);
  EXPECT_FALSE(GameClass::numericIndicator->sceneObject().activeSelf());
  EXPECT_EQ(GameClass::numericIndicator->IndicatorValue(), 100);

  // The feet, renderers and body parts are checked only once a first frame has run.
  Step();
  EXPECT_TRUE(player->leftFeet);
  EXPECT_TRUE(player->rightFeet);
  EXPECT_NE(player->leftFeet.Get(), player->rightFeet.Get());
  EXPECT_EQ(player->feedback->renderers.size(), 11u);
  for (const game::PlayerBodyParts& parts : player->playerBodyParts) {
    for (const auto& part : parts.bodyParts) EXPECT_TRUE(part) << parts.paramName;
  }
}

TEST_F(ShippedRunner, MorphLayersReshapeTheBodyByTheirWeight) {
  Step();
  // Every layer starts a little grown; changes count from there.
  const float start = player->GetProperty("MorphLegs");
  // Taken after the first frame, so this height already includes the legs' starting growth.
  const float torsoY = Part("Torso").localPosition().y;
  player->SetShape("MorphLegs", 100, true, true);
  player->SetShape("MorphNeck", 50, true, true);
  for (int i = 0; i < 40; ++i) Step();
  // At full weight the leg's scale is 1 + 1.1 = 2.1, whatever weight it started from.
  EXPECT_NEAR(Part("LegL").localScale().y, 2.1f, 1e-3f);
  // The torso rides on the legs, rising 0.92 for each unit of leg scale. Only the growth still
  // left counts: from a start of 0.1 it is 1.012 * 0.9, about 0.91.
  EXPECT_NEAR(Part("Torso").localPosition().y, torsoY + 0.92f * 1.1f * (1.0f - start), 1e-3f);
  // A shape of 50 covers half the way from the start to 1: a start of 0.1 gives weight 0.55 and
  // scale 5.95. The start was read from MorphLegs, so this also relies on MorphNeck starting at
  // the same weight.
  EXPECT_NEAR(Part("Neck").localScale().y, 1.0f + 9.0f * (start + 0.5f * (1.0f - start)), 1e-3f);

  // The reset leads back to the starting weights, not to zero, so the legs keep their small
  // initial growth.
  player->InitShapes(true);
  for (int i = 0; i < 40; ++i) Step();
  EXPECT_NEAR(Part("LegL").localScale().y, 1.0f + 1.1f * start, 1e-3f);
  EXPECT_NEAR(Part("Torso").localPosition().y, torsoY, 1e-3f);
}

TEST_F(ShippedRunner, TheRunCycleStepsWithBothFeet) {
  std::filesystem::create_directories(dir / "templates");
  std::ofstream(dir / "templates" / "mark.json") << R"({ "name": "Mark" })";
  ml::ContentLibrary marks(dir);
  ml::Template& mark = marks.Load<ml::Template>("templates/mark.json");
  Step();
  // Both feet leave the same mark, so the count below adds up left and right steps.
  player->leftFeet->Activate(true, &mark);
  player->rightFeet->Activate(true, &mark);
  // The scene holds no ground, so with gravity on the runner would fall while it runs.
  player->gravityEnabled = false;
  player->Move(true, false);
  player->animator->SetBool("Run", true);
  for (int i = 0; i < 75; ++i) Step();  // over two strides
  size_t steps = 0;
  // Marks are counted by name among the scene's roots, which works only while they are spawned
  // without a parent.
  for (ml::SceneObject* r : scene->roots()) steps += r->name() == "Mark" ? 1 : 0;
  // Two strides make four footfalls; one more or less is allowed for where in the cycle the run
  // begins and ends.
  EXPECT_GE(steps, 3u);
  EXPECT_LE(steps, 5u);
  EXPECT_GT(root->transform().position().z, 5.0f);
}

TEST_F(ShippedRunner, ABlowFlashesTheWholeBodyRed) {
  Step();
  player->MakeDamage(10);
  Step();
  // The expected colour comes from the shipped material, so retinting the flash does not break the
  // test.
  const glm::vec4 red = library->Load<ml::Material>("materials/player/flashRed.json").color;
  for (const char* part : {"Torso", "Head", "LegR"}) {
    EXPECT_EQ(Part(part).sceneObject().GetComponent<ml::MeshRenderer>()->drawnMaterial().color, red)
        << part;
  }
  // This effect is inactive when the runner loads, so being active now is the blow's doing.
  EXPECT_TRUE(player->bodyPiece->sceneObject().activeSelf());
}

TEST_F(ShippedRunner, TheFloatingNumberShowsEachChangeAndFollowsTheHead) {
  game::NumericIndicator& number = *GameClass::numericIndicator;
  // The indicator ships inactive and would not update until it is switched on.
  number.sceneObject().SetActive(true);
  Step();
  ml::Transform& text = root->Find("Indicator/DamageText")->transform();
  EXPECT_FLOAT_EQ(text.localScale().x, 0.0f);
  number.AddValue(25);
  for (int i = 0; i < 12; ++i) Step();
  EXPECT_GT(text.localScale().x, 0.5f);
  // The text is the signed change, not the total, which would be 125 after starting at 100.
  EXPECT_EQ(root->Find("Indicator/DamageText")->GetComponent<ml::UiText>()->text, "+25");
  for (int i = 0; i < 60; ++i) Step();
  // By now 72 frames have passed since the change, and the text has shrunk back to nothing.
  EXPECT_FLOAT_EQ(text.localScale().x, 0.0f);
  EXPECT_NEAR(number.transform().position().y, Part("Head").position().y + number.offset,
              2e-3f);  // read before the frame's pose
}

}  // namespace
