#include "render/WarmUpFrame.h"

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "render/WorldRenderer.h"

namespace ml {
namespace {

MeshInstance Mesh(MeshShape shape, glm::vec3 at) {
  MeshInstance m;
  m.key.shape = shape;
  m.model = glm::translate(glm::mat4(1.0f), at);
  return m;
}

// What a mesh of the warm-up frame looks like: the inputs of its shading and its glass.
struct Look {
  bool unlit, shadow, highlight, fog, transparent, writesDepth;
};

// Every look that draws differently: an unlit surface has no shadow or highlight, and
// glass takes no shadow (AssignShading).
std::vector<Look> Looks() {
  std::vector<Look> looks;
  for (int bits = 0; bits < 64; ++bits) {
    const auto bit = [&](int i) { return (bits >> i & 1) != 0; };
    const Look look{bit(0), bit(1), bit(2), bit(3), bit(4), bit(5)};
    if (look.unlit && (look.shadow || look.highlight)) continue;
    if (look.transparent && look.shadow) continue;
    if (!look.transparent && look.writesDepth) continue;
    looks.push_back(look);
  }
  return looks;
}

// The look of an opaque mesh of this shading (`Shading`).
Look OpaqueLook(uint8_t shading) {
  return {(shading & Shading::kLit) == 0,
          (shading & Shading::kShadow) != 0,
          (shading & Shading::kHighlight) != 0,
          (shading & Shading::kFog) != 0,
          false,
          false};
}

// Small boxes in rows across the camera's view, a little apart.
glm::vec3 Place(size_t index) {
  const float column = static_cast<float>(index % 6), row = static_cast<float>(index / 6);
  return {-2.5f + column, 0.5f + row * 0.9f, 3.0f};
}

void AddBox(RenderFrame& frame, const Look& look) {
  MeshInstance m = Mesh(MeshShape::Box, Place(frame.meshes.size()));
  m.unlit = look.unlit;
  m.transparent = look.transparent;
  m.writesDepth = look.writesDepth;
  m.receiveShadows = look.shadow;
  m.castShadows = !look.transparent;
  m.smoothness = look.highlight ? 0.5f : 0.0f;
  m.reachesFog = look.fog;
  if (look.transparent) m.color.w = 0.5f;
  frame.meshes.push_back(m);
}

UiItem Shape(glm::vec2 min, glm::vec2 max) {
  UiItem item;
  item.min = min;
  item.max = max;
  return item;
}

}  // namespace

void BuildWarmUpFrame(RenderFrame& frame, WarmUpVariants variants) {
  frame.Clear();
  frame.width = 64;
  frame.height = 96;
  frame.camera = CameraView{};
  frame.light = LightSetup{};
  frame.environment = EnvironmentSetup{};
  frame.environment.fog = true;

  frame.meshes.push_back(Mesh(MeshShape::Box, {0.0f, 0.5f, 2.0f}));
  frame.meshes.push_back(Mesh(MeshShape::Plane, {0.0f, 0.0f, 2.0f}));
  MeshInstance unlit = Mesh(MeshShape::Sphere, {-1.0f, 1.0f, 2.0f});
  unlit.unlit = true;
  unlit.castShadows = false;
  unlit.receiveShadows = false;
  frame.meshes.push_back(unlit);
  MeshInstance glass = Mesh(MeshShape::Box, {1.0f, 1.0f, 1.5f});
  glass.transparent = true;
  glass.castShadows = false;
  glass.color.w = 0.5f;
  frame.meshes.push_back(glass);
  glass.writesDepth = true;
  glass.model = glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 0.5f, 1.0f));
  frame.meshes.push_back(glass);
  // One box for each shading of the mesh program (WorldRenderer.h) and each way glass is
  // drawn, or for each shading the lobbies draw, side by side in view: a drawing state
  // is compiled only when something is drawn with it.
  if (variants == WarmUpVariants::Every) {
    for (const Look& look : Looks()) AddBox(frame, look);
  }
  if (variants == WarmUpVariants::Lobby) {
    for (const uint8_t shading : kLobbyShadings) AddBox(frame, OpaqueLook(shading));
  }

  frame.particles.push_back({{0.0f, 1.0f, 1.0f}, 0.3f, glm::vec4(1.0f), false, false});
  frame.particles.push_back({{0.2f, 1.0f, 1.0f}, 0.3f, glm::vec4(1.0f), true, false});
  frame.particles.push_back({{0.0f, 0.01f, 1.0f}, 0.3f, glm::vec4(1.0f), false, true});

  UiItem panel = Shape({4.0f, 4.0f}, {40.0f, 30.0f});
  panel.cornerRadius = 4.0f;
  panel.borderWidth = 2.0f;
  panel.borderColor = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  panel.bottomColor = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
  frame.ui.push_back(panel);
  UiItem ellipse = Shape({44.0f, 4.0f}, {60.0f, 20.0f});
  ellipse.shape = UiShapeKind::Ellipse;
  frame.ui.push_back(ellipse);
  UiItem text = Shape({4.0f, 40.0f}, {60.0f, 90.0f});
  text.kind = UiItemKind::Text;
  text.text = "Aa1";
  text.fontSize = 20.0f;
  text.bold = true;
  text.outlineWidth = 2.0f;
  text.outlineColor = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  frame.ui.push_back(text);
}

}  // namespace ml
