// What the engine keeps between frames so that a frame costs little: GetComponent's
// answers, transforms' world poses, the lists of components with frame steps. Each test
// changes the scene behind what was kept and checks that the next answer sees it.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/SceneManager.h"
#include "tests/engine/core/ProbeFixture.h"
#include "tests/support/EngineFixture.h"

namespace {

using probes::Journal;
using probes::Probe;

// Counts its frame steps; has no late frame step.
class Ticker : public ml::Component {
 public:
  int frames = 0;

 protected:
  void OnFrame() override { ++frames; }
};

// Has only a late frame step.
class LateTicker : public ml::Component {
 public:
  int lateFrames = 0;

 protected:
  void OnLateFrame() override { ++lateFrames; }
};

class Absent : public ml::Component {};

class KeptAnswers : public support::EngineFixture {
 protected:
  void SetUp() override {
    probes::RegisterProbes();
    Journal().clear();
    EngineFixture::SetUp();
  }
};

bool Near(const glm::vec3& a, const glm::vec3& b) {
  return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

TEST_F(KeptAnswers, GetComponentSeesComponentsJoinAndLeave) {
  ml::SceneObject& o = scene->CreateObject("O");
  scene->Activate(o);
  EXPECT_EQ(o.GetComponent<Ticker>(), nullptr);  // a kept "none"
  auto& ticker = o.AddComponent<Ticker>();
  EXPECT_EQ(o.GetComponent<Ticker>(), &ticker);
  EXPECT_EQ(o.GetComponent<const Ticker>(), &ticker);
  EXPECT_EQ(o.GetComponent<ml::Component>(), &o.transform());  // the first of that type

  // More types asked for than answers kept: the older ones are found again.
  auto& late = o.AddComponent<LateTicker>();
  auto& probe = o.AddComponent<Probe>();
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(o.GetComponent<Ticker>(), &ticker);
    EXPECT_EQ(o.GetComponent<LateTicker>(), &late);
    EXPECT_EQ(o.GetComponent<Probe>(), &probe);
    EXPECT_EQ(o.GetComponent<ml::Transform>(), &o.transform());
    EXPECT_EQ(o.GetComponent<Absent>(), nullptr);
  }

  scene->Destroy(ticker);
  EXPECT_EQ(o.GetComponent<Ticker>(), &ticker) << "destruction waits for the end of the frame";
  Step();
  EXPECT_EQ(o.GetComponent<Ticker>(), nullptr);
  auto& second = o.AddComponent<Ticker>();
  EXPECT_EQ(o.GetComponent<Ticker>(), &second);
}

TEST_F(KeptAnswers, ACopyAnswersWithItsOwnComponents) {
  ml::SceneObject& o = scene->CreateObject("O");
  auto& probe = o.AddComponent<Probe>();
  scene->Activate(o);
  ASSERT_EQ(o.GetComponent<Probe>(), &probe);
  ml::SceneObject& copy = scene->Instantiate(o);
  Probe* copied = copy.GetComponent<Probe>();
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, &probe);
  EXPECT_EQ(&copied->sceneObject(), &copy);
  EXPECT_EQ(o.GetComponent<Probe>(), &probe);
}

TEST_F(KeptAnswers, WorldPoseFollowsEveryChangeAboveIt) {
  ml::SceneObject& a = scene->CreateObject("A");
  ml::SceneObject& b = scene->CreateObject("B", &a);
  ml::SceneObject& c = scene->CreateObject("C", &b);
  c.transform().SetLocalPosition({0, 0, 1});
  EXPECT_TRUE(Near(c.transform().position(), {0, 0, 1}));

  a.transform().SetLocalPosition({5, 0, 0});
  EXPECT_TRUE(Near(c.transform().position(), {5, 0, 1}));
  // The middle read first: the grandchild must still see the grandparent's next move.
  b.transform().SetLocalEulerAngles({0, 90, 0});
  EXPECT_TRUE(Near(b.transform().position(), {5, 0, 0}));
  a.transform().SetLocalScale({2, 2, 2});
  EXPECT_TRUE(Near(c.transform().position(), {7, 0, 0}));
  EXPECT_TRUE(Near(c.transform().lossyScale(), {2, 2, 2}));
  EXPECT_TRUE(Near(c.transform().forward(), {1, 0, 0}));

  // A new parent, keeping the local values, then keeping the world pose.
  ml::SceneObject& d = scene->CreateObject("D");
  d.transform().SetLocalPosition({0, 10, 0});
  c.transform().SetParent(&d.transform(), false);
  EXPECT_TRUE(Near(c.transform().position(), {0, 10, 1}));
  c.transform().SetParent(nullptr, true);
  EXPECT_TRUE(Near(c.transform().position(), {0, 10, 1}));
  d.transform().SetLocalPosition({0, 20, 0});
  EXPECT_TRUE(Near(c.transform().position(), {0, 10, 1})) << "no longer below D";
  EXPECT_TRUE(Near(b.transform().worldMatrix()[3], {5, 0, 0}));
}

TEST_F(KeptAnswers, FrameStepsRunInCreationOrderAndSkipComponentsWithoutThem) {
  ml::SceneObject& o = scene->CreateObject("O");
  Probe& first = o.AddComponent<Probe>();
  first.label = "first";
  auto& ticker = o.AddComponent<Ticker>();
  auto& late = o.AddComponent<LateTicker>();
  Probe& second = o.AddComponent<Probe>();
  second.label = "second";
  scene->Activate(o);
  Journal().clear();
  Step();
  Step();
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"first.FirstFrame", "second.FirstFrame", "first.Frame",
                                      "second.Frame", "first.Frame", "second.Frame"}));
  EXPECT_EQ(ticker.frames, 2);
  EXPECT_EQ(late.lateFrames, 2);

  // Off and on again, a component keeps its steps; a new one starts with the next frame.
  ticker.SetEnabled(false);
  Step();
  ticker.SetEnabled(true);
  Step();
  EXPECT_EQ(ticker.frames, 3);
  auto& added = o.AddComponent<Ticker>();
  Step();
  EXPECT_EQ(added.frames, 1);
  EXPECT_EQ(late.lateFrames, 5);
}

TEST_F(KeptAnswers, AnObjectActivatedLaterGetsItsFirstFrame) {
  ml::SceneObject& o = scene->CreateObject("O");
  Probe& probe = o.AddComponent<Probe>();
  probe.label = "late";
  o.SetActive(false);
  scene->Activate(o);
  Step();
  Step();
  EXPECT_TRUE(Journal().empty());
  o.SetActive(true);
  Step();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"late.Create", "late.Activate", "late.FirstFrame",
                                                 "late.Frame"}));
}

}  // namespace
