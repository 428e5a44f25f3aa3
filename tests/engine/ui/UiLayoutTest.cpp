/*
 * Checks where rectangles end up, from the arithmetic of a single UiRect through the canvas scale
 * to bounds on the screen. The first two tests use a bare UiRect and Canvas without a scene, as
 * Layout and ScaleFactor take what they need as arguments. The fixture tests then ask
 * ScreenBoundsOf, which reflects changes to screen size and transforms without a Step. Positions
 * are top-left corners with y growing downwards.
 */
#include <cmath>

#include "tests/engine/ui/UiFixture.h"

namespace {

using ml::UiBounds;
using uitest::UiTest;

// UiBounds holds a position and a size, not two corners.
struct LayoutCase {
  const char* what;
  glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  UiBounds expected;
};

TEST(UiRectLayout, AnchorsPivotAndOffsetsPlaceTheRectangle) {
  const UiBounds parent{{100, 200}, {400, 800}};
  // On each axis the size is the parent's size * (anchorMax - anchorMin) + sizeDelta. The pivot
  // lands on the anchor point plus anchoredPosition, and the corner lies pivot * size before it.
  // Bottom-right case: the parent ends at x = 500, so 500 - 10 - 100 = 390. Stretched case: 400 -
  // 20 = 380 wide, centred on 300, so it starts at 110.
  const LayoutCase cases[] = {
      {"centred fixed size",
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {0, 0},
       {100, 50},
       {{250, 575}, {100, 50}}},
      {"top-left corner, pivot top-left",
       {0, 0},
       {0, 0},
       {0, 0},
       {10, 20},
       {100, 50},
       {{110, 220}, {100, 50}}},
      {"bottom-right corner, pivot bottom-right",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -20},
       {100, 50},
       {{390, 930}, {100, 50}}},
      {"pivot top-centre on the bottom edge",
       {.5f, 1},
       {.5f, 1},
       {.5f, 0},
       {0, 0},
       {80, 40},
       {{260, 1000}, {80, 40}}},
      {"stretched with 10 margins",
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {0, 0},
       {-20, -20},
       {{110, 210}, {380, 780}}},
      {"stretched across, 120 high at the top",
       {0, 0},
       {1, 0},
       {.5f, 0},
       {0, 30},
       {0, 120},
       {{100, 230}, {400, 120}}},
  };
  for (const LayoutCase& c : cases) {
    ml::UiRect rect;
    rect.SetAnchors(c.anchorMin, c.anchorMax);
    rect.SetPivot(c.pivot);
    rect.SetAnchoredPosition(c.anchoredPosition);
    rect.SetSizeDelta(c.sizeDelta);
    EXPECT_EQ(rect.Layout(parent), c.expected) << c.what;
  }
}

struct ScreenCase {
  glm::vec2 screen;
  float match;
  float scale;
};

TEST(CanvasScale, ScalesTheReferenceResolutionToTheScreen) {
  ml::Canvas canvas;  // 1080 x 1920 reference
  // Match 0 takes the width ratio, 1 the height ratio, and 0.5 their geometric mean. For 1080 x
  // 2400 the ratios are 1 and 1.25, so the middle gives sqrt(1.25), about 1.118, not 1.125.
  const ScreenCase cases[] = {
      {{1080, 1920}, 0.5f, 1.0f},  {{540, 960}, 0.0f, 0.5f},
      {{540, 960}, 1.0f, 0.5f},    {{1080, 2400}, 0.0f, 1.0f},
      {{1080, 2400}, 1.0f, 1.25f}, {{1080, 2400}, 0.5f, std::sqrt(1.25f)},
      {{1440, 1920}, 1.0f, 1.0f},  {{1440, 1920}, 0.0f, 4.0f / 3.0f},
  };
  for (const ScreenCase& c : cases) {
    canvas.SetMatchWidthOrHeight(c.match);
    EXPECT_NEAR(canvas.ScaleFactor(c.screen), c.scale, 1e-5f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
  canvas.SetScaleWithScreen(false);
  canvas.SetConstantScale(2.0f);
  // A constant scale ignores the screen: 100 x 100 would give far less than 2 otherwise.
  EXPECT_EQ(canvas.ScaleFactor({100, 100}), 2.0f);
}

TEST_F(UiTest, ScreenBoundsFollowTheCanvasScaleOnDifferentScreens) {
  ml::SceneObject& canvas = MakeCanvas();
  canvas.GetComponent<ml::Canvas>()->SetMatchWidthOrHeight(0.0f);
  // A 400 x 160 button 100 units above the bottom centre.
  ml::SceneObject& button = MakeImage(canvas, "Play", {0.5f, 1.0f}, {0, -100}, {400, 160});
  button.GetComponent<ml::UiRect>()->SetPivot({0.5f, 1.0f});
  scene->Activate(canvas);

  struct Case {
    int w, h;
    UiBounds expected;
  };
  // At full size x = 540 - 400 / 2 = 340 and y = 1920 - 100 - 160 = 1660. On the taller screen the
  // scale stays 1 and y becomes 2340 - 260 = 2080.
  const Case cases[] = {
      {1080, 1920, {{340, 1660}, {400, 160}}},
      {540, 960, {{170, 830}, {200, 80}}},
      // A taller phone: matched on width, so the button keeps its size and hugs the bottom.
      {1080, 2340, {{340, 2080}, {400, 160}}},
  };
  for (const Case& c : cases) {
    touch->SetScreenSize(c.w, c.h);
    const auto bounds = ui->ScreenBoundsOf(button);
    // Stops before the optional is dereferenced below.
    ASSERT_TRUE(bounds.has_value());
    EXPECT_NEAR(bounds->position.x, c.expected.position.x, 1e-3f) << c.w << "x" << c.h;
    EXPECT_NEAR(bounds->position.y, c.expected.position.y, 1e-3f) << c.w << "x" << c.h;
    EXPECT_NEAR(bounds->size.x, c.expected.size.x, 1e-3f) << c.w << "x" << c.h;
    EXPECT_NEAR(bounds->size.y, c.expected.size.y, 1e-3f) << c.w << "x" << c.h;
  }
}

TEST_F(UiTest, NestedElementsAndTransformScaleAboutThePivot) {
  ml::SceneObject& canvas = MakeCanvas();
  ml::SceneObject& panel = MakeElement(canvas, "Panel", {0, 0}, {100, 100}, {400, 400});
  ml::SceneObject& child = MakeImage(panel, "Child", {1, 1}, {0, 0}, {100, 100});  // bottom-right
  ml::SceneObject& plain = scene->CreateObject("Plain", &panel);  // no UiRect: fills the panel
  AddImage(plain);
  scene->Activate(canvas);

  // The panel spans 100..500, so the child in its bottom-right corner starts at 500 - 100 = 400.
  EXPECT_EQ(*ui->ScreenBoundsOf(child), (UiBounds{{400, 400}, {100, 100}}));
  EXPECT_EQ(*ui->ScreenBoundsOf(plain), (UiBounds{{100, 100}, {400, 400}}));

  // Doubling the panel about its top-left pivot doubles the child's size and its
  // distance from that pivot; the transform's position adds an offset.
  panel.transform().SetLocalScale({2, 2, 1});
  // The child's corner lay 300 from the pivot at (100, 100); doubled, that is 100 + 600 = 700.
  EXPECT_EQ(*ui->ScreenBoundsOf(child), (UiBounds{{700, 700}, {200, 200}}));
  // Scale goes back to 1 first, so that the offset is checked alone: 400 + 50 and 400 - 20.
  panel.transform().SetLocalScale({1, 1, 1});
  panel.transform().SetLocalPosition({50, -20, 0});
  EXPECT_EQ(*ui->ScreenBoundsOf(child), (UiBounds{{450, 380}, {100, 100}}));

  // Inactive elements have no place on the screen.
  panel.SetActive(false);
  // The child is not switched off itself; its parent's state decides.
  EXPECT_FALSE(ui->ScreenBoundsOf(child).has_value());
}

TEST_F(UiTest, SetNativeSizeTakesTheSpritesSize) {
  ml::Sprite sprite;
  sprite.nativeSize = {64, 32};
  ml::SceneObject& canvas = MakeCanvas();
  ml::SceneObject& icon = scene->CreateObject("Icon", &canvas);  // no UiRect yet
  ml::UiImage& image = AddImage(icon);
  scene->Activate(canvas);
  image.sprite = &sprite;
  image.SetNativeSize();
  // SetNativeSize has to add the missing UiRect, since that is where the size is kept. The canvas
  // scale is 1 here, so 64 x 32 units are as many pixels.
  ASSERT_NE(icon.GetComponent<ml::UiRect>(), nullptr);
  EXPECT_EQ(ui->ScreenBoundsOf(icon)->size, glm::vec2(64, 32));
}

}  // namespace
