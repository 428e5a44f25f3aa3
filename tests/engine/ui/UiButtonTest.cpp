/*
 * Sends touches to a button on a canvas and checks which bound methods and listeners run.
 * UiButtonTest builds the objects in code: bindings are added while the canvas is inactive, then
 * Ready activates it, and Tap or the raw pointer calls drive the input. UiContentTest writes
 * sprite and scene JSON to a temporary folder and loads it through a ContentLibrary, covering
 * authored bindings and the location named in load errors. A Receiver component records the calls
 * that arrive.
 */
#include <filesystem>
#include <fstream>

#include "engine/assets/ContentLibrary.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using uitest::Receiver;
using uitest::UiTest;

class UiButtonTest : public UiTest {
 protected:
  // The base setup comes first because the scene it provides is used right after. The canvas is
  // left inactive here so that each test can finish its bindings before calling Ready.
  void SetUp() override {
    UiTest::SetUp();
    ml::SceneObject& game = scene->CreateObject("Game");
    receiver = &game.AddComponent<Receiver>();
    scene->Activate(game);
    canvas = &MakeCanvas();
    buttonObject = &MakeImage(*canvas, "Button", {0, 0}, {100, 100}, {200, 100});
    button = &buttonObject->AddComponent<ml::UiButton>();
  }
  // Without a component name the call finds the method on the target by itself, as with Ping; a
  // name such as UiTestReceiver selects the component. The default argument stands for a call
  // without one.
  void Bind(std::string method, ml::MethodArg arg = {}, std::string component = "") {
    ml::UiCall call;
    call.target = &receiver->sceneObject();
    call.method = std::move(method);
    call.component = std::move(component);
    call.argument.value = std::move(arg);
    // Bindings run in the order they are appended, and reports name them by their index in this
    // list.
    button->onClick.push_back(call);
  }
  void Ready() { scene->Activate(*canvas); }

  Receiver* receiver = nullptr;
  ml::SceneObject* canvas = nullptr;
  ml::SceneObject* buttonObject = nullptr;
  ml::UiButton* button = nullptr;
  // The button is placed at (100, 100) with size 200 by 100, so this is its centre; the other
  // point lies well clear of it.
  const glm::vec2 inside{200, 150};
  const glm::vec2 outside{600, 900};
};

TEST_F(UiButtonTest, TapCallsTheBoundMethodsWithTheirArguments) {
  Bind("Ping");
  Bind("Add", 5);
  Bind("Say", std::string("go"), "UiTestReceiver");
  int codeListener = 0;
  // Listeners added in code run alongside the bindings in onClick and take no argument.
  button->AddListener([&] { ++codeListener; });
  Ready();
  Tap(inside);
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Ping", "Add 5", "Say go"}));
  EXPECT_EQ(codeListener, 1);
}

TEST_F(UiButtonTest, OnlyADownAndUpOverTheSameButtonClicks) {
  Bind("Ping");
  Ready();
  // Down on the button, slide off, up elsewhere.
  touch->PointerDown(0, inside.x, inside.y);
  Step();
  // The pressed state needs a step after the pointer event before it is read, and it ends once the
  // pointer has slid off.
  EXPECT_TRUE(button->pressed());
  touch->PointerMove(0, outside.x, outside.y);
  Step();
  EXPECT_FALSE(button->pressed());
  touch->PointerUp(0, outside.x, outside.y);
  Step();
  // Down elsewhere, up on the button.
  touch->PointerDown(0, outside.x, outside.y);
  Step();
  // A release over the button is not enough: the press began elsewhere.
  touch->PointerUp(0, inside.x, inside.y);
  Step();
  EXPECT_TRUE(receiver->calls.empty());
  // Held across frames, released over it: a click.
  touch->PointerDown(0, inside.x, inside.y);
  Step(5);
  // The pointer may travel between press and release as long as it is still over the same button.
  touch->PointerUp(0, inside.x + 10, inside.y);
  Step();
  EXPECT_EQ(receiver->calls.size(), 1u);
}

TEST_F(UiButtonTest, NoClickWhenNotInteractableCoveredOrInactive) {
  Bind("Ping");
  // Made after the button and reaching from 0 to 150 on both axes, it covers the button's corner
  // from 100 to 150, where the first tap lands.
  ml::SceneObject& cover = MakeImage(*canvas, "Cover", {0, 0}, {0, 0}, {150, 150});
  Ready();
  Tap({120, 120});  // under the cover
  EXPECT_TRUE(receiver->calls.empty());
  cover.SetActive(false);
  button->interactable = false;
  Tap(inside);
  EXPECT_TRUE(receiver->calls.empty());
  button->interactable = true;
  // The group sits on the canvas, not on the button, so this checks that it switches off buttons
  // beneath it.
  canvas->AddComponent<ml::UiGroup>().SetInteractable(false);
  Tap(inside);
  EXPECT_TRUE(receiver->calls.empty());
  canvas->GetComponent<ml::UiGroup>()->SetInteractable(true);
  Tap(inside);
  EXPECT_EQ(receiver->calls.size(), 1u);
  buttonObject->SetActive(false);
  // Calling Click directly bypasses the pointer, so the button itself has to refuse while its
  // object is inactive.
  button->Click();
  EXPECT_EQ(receiver->calls.size(), 1u);
}

TEST_F(UiButtonTest, SetActiveOnTheTargetObjectAndMissingMethodsAreReported) {
  ml::UiCall hide;
  hide.target = &receiver->sceneObject();
  // This name addresses the target object itself and not one of its components.
  hide.component = "SceneObject";
  hide.method = "SetActive";
  hide.argument.value = false;
  button->onClick.push_back(hide);
  Bind("NoSuchMethod");
  std::vector<std::string> log;
  // The sink has to be in place before Ready, or the report made at creation would be missed.
  ml::SceneManager::Get().SetLogSink([&](std::string_view line) { log.emplace_back(line); });
  Ready();  // the bad call is reported at creation
  ASSERT_EQ(log.size(), 1u);
  // The index counts from zero, so the second binding, the one with the missing method, is
  // onClick/1.
  EXPECT_NE(log[0].find("Canvas/Button: onClick/1"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find("NoSuchMethod"), std::string::npos) << log[0];
  Tap(inside);
  // The valid binding still takes effect although the one after it fails.
  EXPECT_FALSE(receiver->sceneObject().activeSelf());
  EXPECT_EQ(log.size(), 2u) << "and again when it is tapped";
}

TEST_F(UiButtonTest, ClickListenerTiedToADestroyedOwnerIsSkipped) {
  ml::SceneObject& other = scene->CreateObject("Other");
  // A plain component is enough as owner, since only its lifetime matters here.
  ml::Component& owner = other.AddComponent<ml::Component>();
  scene->Activate(other);
  int calls = 0;
  button->AddListener(owner, [&] { ++calls; });
  Ready();
  scene->Destroy(other);
  // Destruction takes effect at the end of a frame, so a step is needed before the tap.
  Step();
  Tap(inside);
  EXPECT_EQ(calls, 0);
}

// Content: a scene whose button names its target by path and passes an argument.
class UiContentTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The test name is part of the folder name, so tests of this class do not read each other's
    // files.
    root = std::filesystem::temp_directory_path() /
           ("morphlane_ui_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "ui");
  }
  void TearDown() override {
    // Teardown reverses the setup: the library goes first, then the engine, and last the files on
    // disk.
    library.reset();
    UiTest::TearDown();
    std::filesystem::remove_all(root);
  }
  void Write(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // load reads it.
    std::ofstream(root / path) << text;
  }
  void Load(const std::string& sceneName) {
    // Held in a member because the library is installed for the engine and has to outlast this
    // call.
    library = std::make_unique<ml::ContentLibrary>(root);
    library->Install();
    ml::SceneManager::Get().LoadSceneNow(sceneName);
    // The fixture's pointer is moved to the loaded scene so that later lookups search there.
    scene = &ml::SceneManager::Get().activeScene();
  }

  std::filesystem::path root;
  std::unique_ptr<ml::ContentLibrary> library;
};

TEST_F(UiContentTest, AuthoredButtonCallsItsTargetWithTheArgument) {
  Write("ui/button.json", R"({ "type": "Sprite", "shape": "RoundedRect", "cornerRadius": 20,
                               "nativeSize": [300, 120] })");
  Write("scenes/Menu.json", R"({ "objects": [
    { "name": "Game", "components": [ { "type": "UiTestReceiver" } ] },
    { "name": "Canvas", "components": [ { "type": "Canvas", "matchWidthOrHeight": 0 } ],
      "children": [
        { "name": "Plus", "components": [
            { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
              "sizeDelta": [300, 120] },
            { "type": "UiImage", "sprite": "ui/button.json", "color": [1, 0.5, 0, 1] },
            { "type": "UiButton", "onClick": [
                { "target": "/Game", "method": "Add", "argument": 7 },
                { "target": "../Counter", "component": "UiTestReceiver", "method": "Add",
                  "argument": 2.0 } ] } ] },
        { "name": "Counter", "components": [ { "type": "UiTestReceiver" } ] } ] } ] })");
  Load("Menu");
  // The centre of the 300 by 120 button, whose pivot and anchors sit at the origin.
  Tap({150, 60});
  // "/Game" is looked up from the scene root and "../Counter" from the button's own object.
  EXPECT_EQ(scene->Find("Game")->GetComponent<Receiver>()->total, 7);
  // The JSON argument 2.0 is accepted by the same Add that takes the whole number 7.
  EXPECT_EQ(scene->Find("Canvas/Counter")->GetComponent<Receiver>()->total, 2);
  const auto* image = scene->Find("Canvas/Plus")->GetComponent<ml::UiImage>();
  ASSERT_TRUE(image->sprite);
  EXPECT_EQ(image->sprite->shape, ml::SpriteShape::RoundedRect);
}

TEST_F(UiContentTest, BadContentNamesTheFileAndField) {
  struct Case {
    const char* file;
    const char* text;
    const char* jsonPath;
  };
  // A zero size, an unknown shape and a glyph shape without its glyph each have to be blamed on
  // one field, the last on a field that is absent.
  const Case cases[] = {
      {"ui/flat.json", R"({ "type": "Sprite", "nativeSize": [0, 10] })", "/nativeSize"},
      {"ui/star.json", R"({ "type": "Sprite", "shape": "Star" })", "/shape"},
      {"ui/noglyph.json", R"({ "type": "Sprite", "shape": "Glyph" })", "/glyph"},
  };
  for (const Case& c : cases) {
    Write(c.file, c.text);
    // Sprites are loaded straight from the library, so it needs no installing.
    ml::ContentLibrary content(root);
    try {
      content.Load<ml::Sprite>(c.file);
      // Reached only if the load did not throw; without it a file wrongly accepted would pass
      // unnoticed.
      ADD_FAILURE() << c.file << " loaded";
    } catch (const ml::ContentError& e) {
      EXPECT_EQ(e.file(), c.file);
      EXPECT_EQ(e.jsonPath(), c.jsonPath) << e.what();
    }
  }
  Write("scenes/Bad.json", R"({ "objects": [ { "name": "B", "components": [
      { "type": "UiButton", "onClick": [ { "target": "/B", "method": "Ping",
                                           "argument": [1, 2] } ] } ] } ] })");
  try {
    Load("Bad");
    ADD_FAILURE() << "a list argument loaded";
  } catch (const ml::ContentError& e) {
    EXPECT_EQ(e.file(), "scenes/Bad.json");
    // Path indices count from zero, so the error points down to the argument of the first binding,
    // not just to the button.
    EXPECT_EQ(e.jsonPath(), "/objects/0/components/0/onClick/0/argument");
  }
}

}  // namespace
