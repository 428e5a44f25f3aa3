// The run's obstacle alarm and the lobby's indicator slots: one icon table, the list
// consumed from its front.
#include "tests/game/lobby/LobbyFixture.h"

namespace {

using game::GameClass;

class Alarm : public lobbytest::LobbyTest {
 protected:
  // Builds the banner and wires it before activating it, because its creation step publishes the
  // icon table to GameClass::obstaclesIcons. A table set after Activate would come too late for
  // that.
  game::ObstacleAlarm& MakeAlarm(std::vector<game::ObstacleIcon> table) {
    ml::SceneObject& object = scene->CreateObject("Alarm");
    animator = &AddAnimator(object, Controller({{"Hide", ml::AnimatorParameterType::Bool}}));
    auto& alarm = object.AddComponent<game::ObstacleAlarm>();
    alarm.icon = &scene->CreateObject("Icon", &object).AddComponent<ml::UiImage>();
    alarm.text = &scene->CreateObject("Name", &object).AddComponent<ml::UiText>();
    alarm.obstacleIcons = std::move(table);
    scene->Activate(object);
    return alarm;
  }

  ml::Animator* animator = nullptr;
};

TEST_F(Alarm, NamesTheObstaclesNearestFirstAndHidesInsideEach) {
  auto& alarm = MakeAlarm(*GameClass::obstaclesIcons);
  MakeLobby();
  MakeRegistered("Moat", "MOAT", 30.0f, {});
  MakeRegistered("Wall", "BRICK WALL", 10.0f, {});
  // The lobby's first frame has to run before the alarm is used. The moat was registered first but
  // lies farther away, so the wall must still come first.
  Step();
  EXPECT_FALSE(alarm.sceneObject().activeSelf()) << "hidden in the lobby";

  GameClass::obstacleEnd.Invoke();  // the run starts
  EXPECT_TRUE(alarm.sceneObject().activeSelf());
  EXPECT_EQ(alarm.text->text, "BRICK WALL");
  // The fixture adds the wall and moat sprites last, so the wall is the second from the end.
  EXPECT_EQ(alarm.icon->sprite.Get(), icons[icons.size() - 2].get());
  GameClass::obstacleBegin.Invoke();
  EXPECT_TRUE(animator->GetBool("Hide"));
  GameClass::obstacleEnd.Invoke();
  EXPECT_EQ(alarm.text->text, "MOAT");
  EXPECT_FALSE(animator->GetBool("Hide"));
  GameClass::obstacleBegin.Invoke();
  GameClass::obstacleEnd.Invoke();  // past the last one: the list is empty
  EXPECT_TRUE(alarm.sceneObject().activeSelf());
  EXPECT_TRUE(animator->GetBool("Hide")) << "stays hidden after the last obstacle";
  EXPECT_EQ(alarm.text->text, "MOAT");

  // Five events were sent but only four lines are expected: the last obstacleEnd finds an empty
  // list and reports nothing.
  const auto said = TraceEvents("alarm");
  ASSERT_EQ(said.size(), 4u);
  EXPECT_EQ(said[0]["name"], "BRICK WALL");
  EXPECT_EQ(said[1]["hidden"], true);
  EXPECT_EQ(said[2]["name"], "MOAT");
  EXPECT_EQ(said[3]["hidden"], true);
}

TEST_F(Alarm, WithTwoRecordsOfOneNameTheSlotTakesTheFirstAndTheBannerTheLast) {
  ml::Sprite* first = icons[0].get();
  ml::Sprite* second = icons[1].get();
  // Two different sprites under one name reveal which record each lookup settles on.
  auto& alarm = MakeAlarm({{"MOAT", first}, {"MOAT", second}});
  EXPECT_EQ(GameClass::obstaclesIcons->size(), 2u) << "published at its creation step";
  MakeLobby();
  MakeRegistered("Moat", "MOAT", 30.0f, {});
  Step();
  EXPECT_EQ(Slot(0).icon->sprite.Get(), first);
  GameClass::obstacleEnd.Invoke();
  EXPECT_EQ(alarm.icon->sprite.Get(), second);
}

TEST_F(Alarm, AnObstacleWithoutIconLeavesWhatTheBannerShowed) {
  auto& alarm = MakeAlarm(*GameClass::obstaclesIcons);
  MakeLobby();
  MakeRegistered("Wall", "BRICK WALL", 10.0f, {});
  // "DIRT" is not in the icon table. The second obstacleEnd therefore leaves the whole banner
  // alone, text included, while the lobby slot is bound with no sprite.
  MakeRegistered("Mud", "DIRT", 20.0f, {});
  Step();
  GameClass::obstacleEnd.Invoke();
  GameClass::obstacleEnd.Invoke();
  EXPECT_EQ(alarm.text->text, "BRICK WALL");
  EXPECT_EQ(Slot(1).icon->sprite.Get(), nullptr);
}

TEST_F(Alarm, AHiddenSlotStillTakesTheNewParameterIcon) {
  MakeLobby();
  MakeRegistered("Moat", "MOAT", 30.0f, {});
  Step();
  // The icon is stored even though the slot is told to hide; the null passed next must not clear
  // it.
  Slot(0).Show(false, icons[2].get());
  EXPECT_EQ(Slot(0).paramIcon->sprite.Get(), icons[2].get());
  EXPECT_TRUE(Slot(0).paramIcon->preserveAspect);
  Slot(0).Show(true, nullptr);
  EXPECT_EQ(Slot(0).paramIcon->sprite.Get(), icons[2].get()) << "no icon: only the bool changes";
  EXPECT_TRUE(Slot(0).animator->GetBool("Show"));
}

}  // namespace
