/*
 * Checks the visible side of bodies: colour flashes, step marks, ragdolls and hidden trigger
 * volumes. For the flashes, a fixture hangs four mesh parts below the player; a request made on
 * the player goes to its Feedback component, which blends the drawn material toward green or red
 * and back, and the tests step time and read the colours. A second fixture writes a step template
 * to disk and places the player away from the origin, so that the position of a mark can be told
 * from that of its foot. The components get a frame to set themselves up before the tests rely on
 * them.
 */
#include <filesystem>
#include <fstream>

#include "engine/assets/ContentLibrary.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "game/boss/Boss.h"
#include "game/boss/Stepper.h"
#include "game/player/Feedback.h"
#include "game/player/Feet.h"
#include "game/player/PlayerTrigger.h"
#include "game/player/Ragdoll.h"
#include "tests/game/player/PlayerFixture.h"

namespace {

using playertest::PlayerTest;

std::unique_ptr<ml::Material> Look(glm::vec4 color) {
  auto m = std::make_unique<ml::Material>();
  m->color = color;
  return m;
}

const glm::vec4 kWhite{1, 1, 1, 1};
const glm::vec4 kGreen{0, 1, 0, 1};
const glm::vec4 kRed{1, 0, 0, 1};

class Flashes : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    player = &MakePlayer();
    ml::SceneObject& body = scene->CreateObject("Body", &player->sceneObject());
    for (int i = 0; i < 4; ++i) {
      ml::SceneObject& part = scene->CreateObject("Part" + std::to_string(i), &body);
      parts.push_back(&part.AddComponent<ml::MeshRenderer>());
      looks.push_back(Look(PartColor(i)));
      // The renderer is handed a plain pointer while looks owns the material. Growing the vector
      // moves the owners, not the materials, so pointers taken earlier stay valid.
      parts.back()->sharedMaterial = looks.back().get();
    }
    feedback = &player->sceneObject().AddComponent<game::Feedback>();
    feedback->bodyParts = &body.transform();
    feedback->materialGreen = green.get();
    feedback->materialRed = red.get();
    player->feedback = feedback;
    Step();
  }

  // Called from SetUp, not from a constructor, so an override in a derived fixture takes effect.
  virtual glm::vec4 PartColor(int) const { return kWhite; }

  glm::vec4 Color(int part) const {
    return parts[static_cast<size_t>(part)]->drawnMaterial().color;
  }
  void ExpectColor(int part, glm::vec4 expected) const {
    const glm::vec4 c = Color(part);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(c[i], expected[i], 1e-4f) << "part " << part;
  }

  std::vector<std::unique_ptr<ml::Material>> looks;
  std::unique_ptr<ml::Material> green = Look(kGreen);
  std::unique_ptr<ml::Material> red = Look(kRed);
  game::Player* player = nullptr;
  game::Feedback* feedback = nullptr;
  std::vector<ml::MeshRenderer*> parts;
};

TEST_F(Flashes, AFlashWithoutRiseTimeShowsThePeakAtOnceAndFadesOverTheFallTime) {
  struct Case {
    bool isGreen;
    glm::vec4 peak;
    float fall;
  };
  for (const Case& c : {Case{true, kGreen, 0.2f}, Case{false, kRed, 0.1f}}) {
    SCOPED_TRACE(c.isGreen);
    player->SetFeedbackFullBody(c.isGreen);
    Step();
    for (int i = 0; i < 4; ++i) ExpectColor(i, c.peak);
    // Half of the fall time has passed, so 1 - 0.5 * 0.5 = 0.75 of the flash is left; for green
    // that is the colour (0.25, 1, 0.25).
    StepSeconds(c.fall * 0.5f);  // eased in: three quarters of the peak remain
    ExpectColor(2, glm::mix(kWhite, c.peak, 0.75f));
    // The extra 0.02 s is more than one frame at 60 per second, so the fade has ended whatever the
    // rounding of the steps.
    StepSeconds(c.fall * 0.5f + 0.02f);
    for (int i = 0; i < 4; ++i) ExpectColor(i, kWhite);
  }
}

TEST_F(Flashes, ARiseTimeEasesOutTowardThePeak) {
  feedback->greenFeedbackInDuration = 0.2f;
  feedback->SetFeedbackFullBody(true);
  StepSeconds(0.1f);
  ExpectColor(0, glm::mix(kWhite, kGreen, 0.75f));  // 1 - (1 - 0.5)^2
  StepSeconds(0.1f);
  ExpectColor(0, kGreen);
}

TEST_F(Flashes, ABodyPartFlashStopsAtTheFirstMissingPart) {
  player->playerBodyParts.push_back({"Legs",
                                     {&parts[0]->sceneObject(), &parts[1]->sceneObject(),
                                      &parts[2]->sceneObject(), &parts[3]->sceneObject()}});
  // The list keeps its entry for the destroyed part. The flash ends at that gap, so part 3 stays
  // white although it still exists.
  scene->Destroy(parts[2]->sceneObject());
  Step();
  player->SetFeedbackBodyParts("Legs", true);
  Step();
  ExpectColor(0, kGreen);
  ExpectColor(1, kGreen);
  ExpectColor(3, kWhite);
}

TEST_F(Flashes, AnUnknownParameterFlashesThePreviousBodyParts) {
  player->SetFeedbackBodyParts("Tail", true);
  Step();
  for (int i = 0; i < 4; ++i) ExpectColor(i, kWhite);  // no body-part list yet

  player->playerBodyParts.push_back({"Neck", {&parts[1]->sceneObject()}});
  player->SetFeedbackBodyParts("Neck", false);
  // Lets the red flash run out, so the green seen below can only come from the second call: the
  // unknown name reuses Neck's parts but takes the new colour.
  StepSeconds(0.2f);
  player->SetFeedbackBodyParts("Tail", true);
  Step();
  ExpectColor(0, kWhite);
  ExpectColor(1, kGreen);
}

// Every part in its own colour, so a part that fades back to another part's look shows.
class ColouredFlashes : public Flashes {
 protected:
  glm::vec4 PartColor(int i) const override {
    const float f = static_cast<float>(i);
    return {0.1f * f, 0.2f, 1.0f - 0.2f * f, 1};
  }
};

TEST_F(ColouredFlashes, EachFlashedPartFadesBackToItsOwnLook) {
  player->playerBodyParts.push_back({"Neck", {&parts[2]->sceneObject(), &parts[3]->sceneObject()}});
  player->SetFeedbackBodyParts("Neck", true);
  Step();
  ExpectColor(2, kGreen);
  ExpectColor(0, PartColor(0));
  StepSeconds(0.1f);
  // Part 3 starts from (0.3, 0.2, 0.4), so with three quarters of the green left it is (0.075,
  // 0.8, 0.1).
  ExpectColor(3, glm::mix(PartColor(3), kGreen, 0.75f));
  StepSeconds(0.15f);
  for (int i = 0; i < 4; ++i) ExpectColor(i, PartColor(i));

  // After a flash on just two parts, the full-body flash must still give each of the four its own
  // colour back.
  player->SetFeedbackFullBody(false);
  StepSeconds(0.15f);
  for (int i = 0; i < 4; ++i) ExpectColor(i, PartColor(i));
}

TEST_F(Flashes, MakeDamageFlashesTheWholeBodyRed) {
  player->MakeDamage(10);
  Step();
  for (int i = 0; i < 4; ++i) ExpectColor(i, kRed);
}

class BodyParts : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    std::filesystem::create_directories(dir / "templates");
    std::ofstream(dir / "templates" / "step.json") << R"({ "name": "StepMark" })";
    library = std::make_unique<ml::ContentLibrary>(dir);
    player = &MakePlayer({1.0f, 2.0f, 5.0f});
  }

  game::Feet& MakeFoot(bool isLeft, glm::vec3 local) {
    ml::SceneObject& foot = scene->CreateObject(isLeft ? "FootL" : "FootR", &player->sceneObject());
    foot.transform().SetLocalPosition(local);
    auto& feet = foot.AddComponent<game::Feet>();
    feet.isLeft = isLeft;
    return feet;
  }

  size_t Marks() const {
    size_t n = 0;
    // Marks are expected at the root of the scene, not under the player, so they stay behind as
    // the runner moves on.
    for (ml::SceneObject* root : scene->roots()) n += root->name() == "StepMark" ? 1 : 0;
    return n;
  }

  std::unique_ptr<ml::ContentLibrary> library;
  game::Player* player = nullptr;
};

TEST_F(BodyParts, FeetRegisterAndLeaveStepsOnlyWhenActiveWithAnEffect) {
  game::Feet& left = MakeFoot(true, {-0.2f, 0.1f, 0.3f});
  game::Feet& right = MakeFoot(false, {0.2f, 0.1f, 0.0f});
  auto& stepper = player->sceneObject().AddComponent<game::Stepper>();
  Step();
  EXPECT_EQ(player->leftFeet.Get(), &left);
  EXPECT_EQ(player->rightFeet.Get(), &right);

  // A foot needs both switches: here it is neither active nor given an effect, and for the second
  // call it is active without one.
  stepper.LeftStep();
  left.Activate(true, nullptr);
  stepper.LeftStep();
  EXPECT_EQ(Marks(), 0u);

  left.Activate(true, &library->Load<ml::Template>("templates/step.json"));
  player->sceneObject().SendMessage("LeftStep");  // as the run clip's event does
  ASSERT_EQ(Marks(), 1u);
  const glm::vec3 at = scene->FindRoot("StepMark")->transform().position();
  EXPECT_NEAR(at.x, 0.8f, 1e-5f);
  EXPECT_NEAR(at.y, 2.0f, 1e-5f);  // on the runner's ground, not the foot's height
  // The foot stands at z = 5 + 0.3 = 5.3; the mark lands 0.1 ahead of it.
  EXPECT_NEAR(at.z, 5.4f, 1e-5f);
  stepper.RightStep();  // the right foot is not switched on
  EXPECT_EQ(Marks(), 1u);
}

TEST_F(BodyParts, StepsWithoutFeetAndEnableHitWithoutABossDoNothing) {
  auto& stepper = player->sceneObject().AddComponent<game::Stepper>();
  Step();
  stepper.LeftStep();
  stepper.RightStep();
  stepper.EnableHit();
  EXPECT_EQ(Marks(), 0u);

  ml::SceneObject& bossObject = scene->CreateObject("Boss");
  auto& boss = bossObject.AddComponent<game::Boss>();
  scene->Activate(bossObject);
  // Cleared by hand so that only EnableHit can explain the true below.
  boss.playerAllowed = false;
  player->boss = &boss;
  stepper.EnableHit();
  EXPECT_TRUE(boss.playerAllowed);
}

TEST_F(BodyParts, ARagdollReleasesTheBodiesOfItsActiveHierarchyAndStopsItsAnimator) {
  ml::SceneObject& enemy = scene->CreateObject("Enemy");
  auto& torso = enemy.AddComponent<ml::Rigidbody>();
  auto& anim = enemy.AddComponent<ml::Animator>();
  auto& ragdoll = enemy.AddComponent<game::Ragdoll>();
  ml::SceneObject& arm = scene->CreateObject("Arm", &enemy);
  auto& armBody = arm.AddComponent<ml::Rigidbody>();
  ml::SceneObject& hidden = scene->CreateObject("Hidden", &enemy);
  // Inactive before the enemy is activated, so its body is left out of bones and killRagdoll does
  // not reach it.
  hidden.SetActive(false);
  auto& hiddenBody = hidden.AddComponent<ml::Rigidbody>();
  for (ml::Rigidbody* body : {&torso, &armBody, &hiddenBody}) body->isKinematic = true;
  scene->Activate(enemy);
  Step();
  EXPECT_EQ(ragdoll.bones.size(), 2u);
  EXPECT_EQ(ragdoll.anim.Get(), &anim);

  ragdoll.killRagdoll();
  EXPECT_FALSE(torso.isKinematic);
  EXPECT_FALSE(armBody.isKinematic);
  EXPECT_TRUE(hiddenBody.isKinematic);
  // An animator left running would go on posing the bones against the physics.
  EXPECT_FALSE(anim.enabled());
}

TEST_F(BodyParts, TriggerVolumesAreHiddenInPlay) {
  ml::SceneObject& volume = scene->CreateObject("Volume");
  auto& renderer = volume.AddComponent<ml::MeshRenderer>();
  volume.AddComponent<game::PlayerTrigger>();
  scene->Activate(volume);
  // Activation alone does not hide the volume; its first frame does.
  EXPECT_TRUE(renderer.enabled());
  Step();
  EXPECT_FALSE(renderer.enabled());
}

}  // namespace
