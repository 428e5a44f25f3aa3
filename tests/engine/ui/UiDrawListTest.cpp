/*
 * Builds small scenes, steps a frame and reads the draw list that the UI system then holds: a
 * batch for each drawn canvas and one flat array of items in drawing order. The tests compare item
 * bounds, colours and object pointers with values worked out by hand. A change made to a component
 * is followed by another Step before the list is read again. Screen canvases are checked in
 * pixels, the world canvas in its own units together with the matrix that places it.
 */
#include "tests/engine/ui/UiFixture.h"

namespace {

using ml::UiBounds;
using ml::UiDrawKind;
using uitest::UiTest;

TEST_F(UiTest, DrawListHoldsVisibleGraphicsInHierarchyOrderWithAlphaAndTint) {
  touch->SetScreenSize(540, 960);  // half the reference: everything at half size
  ml::SceneObject& canvas = MakeCanvas();
  ml::SceneObject& panel = MakeImage(canvas, "Panel", {0, 0}, {0, 0}, {1080, 400});
  panel.GetComponent<ml::UiImage>()->color = {0, 0, 1, 0.8f};
  // The group's alpha multiplies into the panel and what lies below it: 0.8 * 0.5 = 0.4 for the
  // image, 1 * 0.5 = 0.5 for the title.
  panel.AddComponent<ml::UiGroup>().SetAlpha(0.5f);
  ml::SceneObject& title = MakeElement(panel, "Title", {0.5f, 0.5f}, {0, 0}, {600, 100});
  auto& text = title.AddComponent<ml::UiText>();
  text.text = "LEVEL 1";
  ml::SceneObject& hidden = MakeImage(canvas, "Hidden", {0, 0}, {0, 0}, {10, 10});
  hidden.SetActive(false);
  ml::SceneObject& buttonObject = MakeImage(canvas, "Button", {0, 0}, {0, 1000}, {400, 200});
  auto& button = buttonObject.AddComponent<ml::UiButton>();
  button.interactable = false;
  scene->Activate(canvas);
  Step();

  const ml::UiDrawList& list = ui->drawList();
  ASSERT_EQ(list.canvases.size(), 1u);
  EXPECT_FALSE(list.canvases[0].world);
  // Panel, title text and button make three; the inactive Hidden is left out. ASSERT ends the test
  // on a wrong count, before the indexing below could run past the end.
  ASSERT_EQ(list.items.size(), 3u);
  EXPECT_EQ(list.items[0].object, &panel);
  EXPECT_EQ(list.items[0].bounds, (UiBounds{{0, 0}, {540, 200}}));
  EXPECT_FLOAT_EQ(list.items[0].color.w, 0.4f);
  EXPECT_EQ(list.items[1].kind, UiDrawKind::Text);
  EXPECT_EQ(list.items[1].text, &text);
  EXPECT_FLOAT_EQ(list.items[1].scale, 0.5f);
  EXPECT_FLOAT_EQ(list.items[1].color.w, 0.5f);
  EXPECT_EQ(list.items[2].object, &buttonObject);
  EXPECT_EQ(list.items[2].color, button.disabledTint);

  // The list follows changes from one frame to the next.
  panel.SetActive(false);
  // The title goes with its inactive parent, which leaves the button alone.
  Step();
  ASSERT_EQ(ui->drawList().items.size(), 1u);
  EXPECT_EQ(ui->drawList().items[0].object, &buttonObject);
}

TEST_F(UiTest, PreserveAspectFitsTheSpriteInsideTheRectangle) {
  ml::Sprite wide;
  wide.nativeSize = {200, 100};
  ml::SceneObject& canvas = MakeCanvas();
  ml::SceneObject& icon = MakeImage(canvas, "Icon", {0, 0}, {0, 0}, {300, 300});
  auto& image = *icon.GetComponent<ml::UiImage>();
  image.sprite = &wide;
  scene->Activate(canvas);
  Step();
  EXPECT_EQ(ui->drawList().items[0].bounds, (UiBounds{{0, 0}, {300, 300}}));
  image.preserveAspect = true;
  Step();
  // A 200 x 100 sprite fits 300 x 300 at min(300/200, 300/100) = 1.5, so it draws 300 x 150. The
  // spare height of 150 is split above and below, hence y = 75.
  EXPECT_EQ(ui->drawList().items[0].bounds, (UiBounds{{0, 75}, {300, 150}}));
  EXPECT_EQ(ui->drawList().items[0].sprite, &wide);
}

TEST_F(UiTest, WorldCanvasIsDrawnInItsOwnUnitsPlacedByItsTransform) {
  ml::SceneObject& screen = MakeCanvas();
  MakeImage(screen, "Hud", {0, 0}, {0, 0}, {10, 10});
  ml::SceneObject& floating = scene->CreateObject("Indicator");
  auto& canvas = floating.AddComponent<ml::Canvas>();
  canvas.SetRenderMode(ml::CanvasRenderMode::WorldSpace);
  auto& rect = floating.AddComponent<ml::UiRect>();
  rect.SetSizeDelta({2, 1});
  floating.transform().SetPosition({0, 3, 5});
  ml::SceneObject& label = scene->CreateObject("Value", &floating);
  label.AddComponent<ml::UiText>().text = "100";
  scene->Activate(screen);
  scene->Activate(floating);
  // Turned to face a camera behind it, as the indicator does.
  floating.transform().LookAt({0, 3, -5});
  Step();

  const ml::UiDrawList& list = ui->drawList();
  ASSERT_EQ(list.canvases.size(), 2u);
  EXPECT_FALSE(list.canvases[0].world);
  const ml::UiCanvasBatch& world = list.canvases[1];
  ASSERT_TRUE(world.world);
  ASSERT_EQ(world.itemCount, 1u);
  // Batches share one item array, so a canvas's items are found from firstItem on, not from 0.
  const ml::UiDrawItem& item = list.items[world.firstItem];
  // Without a UiRect the label fills the 2 x 1 canvas, whose origin is its centre.
  EXPECT_EQ(item.bounds, (UiBounds{{-1, -0.5f}, {2, 1}}));
  // Seen from the camera the label's left edge is on the viewer's left (world -x,
  // since the screen shows +x on the right) and its top is up.
  const glm::vec4 topLeft = world.localToWorld * glm::vec4(-1, -0.5f, 0, 1);
  EXPECT_NEAR(topLeft.x, -1.0f, 1e-5f);
  // Canvas y grows downwards: -0.5 lies half a unit above the centre at height 3.
  EXPECT_NEAR(topLeft.y, 3.5f, 1e-5f);
  EXPECT_NEAR(topLeft.z, 5.0f, 1e-5f);
}

}  // namespace
