/*
 * Checks how the scene manager installs systems, runs them by stage and place, and lets components
 * join them. Recorder systems write each call into the list behind Calls(), and the tests compare
 * that list after a single step. The manager is one shared instance, so the fixture shuts it down
 * before and after each test and clears the list. Log lines go through a sink into the fixture,
 * where the last test reads them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"

namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Records the stages it is called in, under its place's name.
class Recorder : public ml::System {
 public:
  // The hooks below are overridden whatever stages are passed, so a call in a stage that was not
  // declared would show up in Calls().
  Recorder(ml::SystemPlace place, std::initializer_list<ml::Stage> stages)
      : System(place, stages) {}
  void OnInstalled() override { Record("installed"); }
  void OnInput() override { Record("input"); }
  void OnTweens() override { Record("tweens"); }
  void OnPhysics() override { Record("physics"); }
  void OnLate() override { Record("late"); }
  void OnAnimation() override { Record("animation"); }
  void OnAudio() override { Record("audio"); }
  void OnRender() override { Record("render"); }

 private:
  void Record(const char* what) {
    Calls().push_back(std::string(ml::PlaceName(place())) + " " + what);
  }
};

// A system that stands at the tweens' place, for the lookups and the join.
class TweenStandIn final : public Recorder {
 public:
  static constexpr ml::SystemPlace kPlace = ml::SystemPlace::Tweens;
  // With an empty stage list it records its installation and then stays silent during a step.
  TweenStandIn() : Recorder(kPlace, {}) {}
  // Raised by Joiner and not by the manager, so it counts the components that really got the
  // system back.
  int joined = 0;
};

class Joiner final : public ml::Component {
 public:
  static void Reflect(ml::TypeBuilder<Joiner>&) {}

 protected:
  void OnActivate() override {
    // Join gives null when the system is not installed, so the result is tested before the count
    // is raised.
    if (auto* system = ml::SceneManager::Get().Join<TweenStandIn>(*this)) ++system->joined;
  }
};

class Systems : public ::testing::Test {
 protected:
  void SetUp() override {
    ml::SceneManager& manager = ml::SceneManager::Get();
    // Systems or scenes left by an earlier test in the same process would change the results, so
    // this comes before the rest of the setup.
    manager.Shutdown();
    manager.SetQuietLog(true);
    manager.SetLogSink([this](std::string_view line) { logLines.emplace_back(line); });
    ml::Register<Joiner>("Joiner");
    Calls().clear();
  }
  void TearDown() override {
    ml::SceneManager::Get().Shutdown();
    ml::SceneManager::Get().SetQuietLog(false);
  }
  std::vector<std::string> logLines;
};

TEST_F(Systems, RunInTheirPlacesOrderInTheStagesTheyDeclare) {
  ml::SceneManager& manager = ml::SceneManager::Get();
  ml::SystemList systems;  // installed out of order, in two lists
  // The list type is spelled out because make_unique cannot deduce a bare braced list that it has
  // to forward.
  systems.push_back(std::make_unique<Recorder>(
      ml::SystemPlace::Renderer, std::initializer_list<ml::Stage>{ml::Stage::Render}));
  systems.push_back(std::make_unique<Recorder>(
      ml::SystemPlace::Ui, std::initializer_list<ml::Stage>{ml::Stage::Input, ml::Stage::Render}));
  manager.InstallSystems(std::move(systems));
  manager.InstallSystem(std::make_unique<Recorder>(
      ml::SystemPlace::Input,
      std::initializer_list<ml::Stage>{ml::Stage::Input, ml::Stage::Late, ml::Stage::Audio}));
  manager.CreateEmptyScene("T");
  // Each list is sorted by place as it goes in: UI comes before the renderer although it was added
  // second. Input has the earliest place but is last here, because it came with a later call.
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"UI installed", "renderer installed", "input installed"}));
  // Drops the installation entries so that the next comparison sees only the step.
  Calls().clear();
  manager.Step(1.0f / 60.0f);
  // Stages come first, places second: input and UI share the input stage in that order, then input
  // runs alone in late and audio, and UI precedes the renderer in the render stage.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"input input", "UI input", "input late",
                                               "input audio", "UI render", "renderer render"}));
}

TEST_F(Systems, AreInstalledOnceAndFoundOrMissedLoudly) {
  ml::SceneManager& manager = ml::SceneManager::Get();
  EXPECT_EQ(manager.FindSystem<TweenStandIn>(), nullptr);
  try {
    manager.GetSystem<TweenStandIn>();
    ADD_FAILURE() << "a missing system was found";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "the tweens system is not installed");
  }
  auto& first = manager.InstallSystem(std::make_unique<TweenStandIn>());
  EXPECT_EQ(&manager.GetSystem<TweenStandIn>(), &first);

  // A second system at a taken place is refused whole: nothing of its list goes in.
  ml::SystemList again;
  // This one has a free place and comes before the clashing one, so it would go in if the list
  // were installed item by item. It declares a stage, so the step below would then record it.
  again.push_back(std::make_unique<Recorder>(ml::SystemPlace::Audio,
                                             std::initializer_list<ml::Stage>{ml::Stage::Audio}));
  again.push_back(std::make_unique<TweenStandIn>());
  EXPECT_THROW(manager.InstallSystems(std::move(again)), std::logic_error);
  EXPECT_EQ(&manager.GetSystem<TweenStandIn>(), &first);
  manager.CreateEmptyScene("T");
  Calls().clear();
  manager.Step(1.0f / 60.0f);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(Calls().empty()) << Calls().front();
}

TEST_F(Systems, AComponentWithoutItsSystemIsReportedOnce) {
  ml::SceneManager& manager = ml::SceneManager::Get();
  ml::Scene& scene = manager.CreateEmptyScene("T");
  ml::SceneObject& a = scene.CreateObject("Lamp");
  a.AddComponent<Joiner>();
  ml::SceneObject& b = scene.CreateObject("Other lamp");
  b.AddComponent<Joiner>();
  // Activation triggers the join. Both components miss the system, yet one line is expected, and
  // it names the first object.
  scene.Activate(a);
  scene.Activate(b);
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_EQ(logLines[0],
            "Joiner on \"Lamp\" joins the tweens system, which is not installed: it will not run");

  // With the system there, components join it and nothing is reported.
  manager.Shutdown();
  logLines.clear();
  manager.SetLogSink([this](std::string_view line) { logLines.emplace_back(line); });
  auto& system = manager.InstallSystem(std::make_unique<TweenStandIn>());
  ml::Scene& next = manager.CreateEmptyScene("T");
  ml::SceneObject& c = next.CreateObject("Lamp");
  c.AddComponent<Joiner>();
  next.Activate(c);
  EXPECT_EQ(system.joined, 1);
  EXPECT_TRUE(logLines.empty());
}

}  // namespace
