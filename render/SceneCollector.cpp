/*
 * Turns the live scene into one frame of plain draw data. Collect empties the frame and fills it
 * in an order that matters: the camera first, because culling, mesh detail and world canvases read
 * it back from the frame, then light and fog, which help decide what meshes are kept, then meshes,
 * particles and UI. The frame's width and height are read here and not set, so they must be right
 * beforehand. The free functions turn a renderer's shape into a mesh key and a matrix, and culling
 * measures those same two.
 */
#include "render/SceneCollector.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera/CameraBrain.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/fx/Environment.h"
#include "engine/fx/Light.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/RenderList.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "render/ViewMath.h"

namespace ml {
namespace {

// The share of its distance a world canvas is drawn nearer the eye than it stands.
constexpr float kCanvasPull = 0.004f;

// Proportions are rounded so that objects of nearly the same shape share one mesh.
float Quantise(float v, float step) {
  // The step must not be zero. With a step of 0.05, 1.52 is 30.4 steps, which rounds to 30 and
  // gives 1.5.
  return std::round(v / step) * step;
}

// Rounds up to a multiple of four, then clamps, so that few distinct counts, and so few distinct
// meshes, arise: 18 gives 20, while 3 gives 4 and is raised to 8.
int Segments(int authored) {
  return std::clamp((authored + 3) / 4 * 4, 8, 64);
}

// Relies on the enum counting row by row, three to a row, from 0 to 8: 5 gives x = 5 % 3 = 2 (End)
// and y = 5 / 3 = 1 (Centre).
void AlignmentOf(TextAlignment a, TextAlign& x, TextAlign& y) {
  const int i = static_cast<int>(a);
  constexpr TextAlign kSteps[3] = {TextAlign::Start, TextAlign::Centre, TextAlign::End};
  x = kSteps[i % 3];
  y = kSteps[i / 3];
}

UiItem ShapeItem(glm::vec2 min, glm::vec2 max, const glm::vec4& color, float rotation) {
  UiItem item;
  item.kind = UiItemKind::Shape;
  item.min = min;
  item.max = max;
  item.color = color;
  item.rotation = rotation;
  return item;
}

// Gives a UI shape the look of a sprite shape (not Glyph or Icon).
void ApplyShape(SpriteShape shape, const Sprite& sprite, float scale, const glm::vec4& tint,
                UiItem& item) {
  const glm::vec2 size = item.max - item.min;
  item.color = tint * sprite.fillColor;
  item.borderWidth = sprite.borderWidth * scale;
  // The border takes the tint's alpha but not its colour, so it fades with the item and keeps its
  // own hue.
  item.borderColor = sprite.borderColor * glm::vec4(1, 1, 1, tint.w);
  if (sprite.gradient) item.bottomColor = tint * sprite.gradientColor;
  switch (shape) {
    case SpriteShape::Rect:
      break;
    case SpriteShape::RoundedRect:
      item.cornerRadius = sprite.cornerRadius * scale;
      break;
    case SpriteShape::Capsule:
      // Half the shorter side makes the ends full half circles: 80 by 20 gets a radius of 10.
      item.cornerRadius = 0.5f * std::min(size.x, size.y);
      break;
    case SpriteShape::Circle:
      item.shape = UiShapeKind::Ellipse;
      break;
    case SpriteShape::Ring:
      item.shape = UiShapeKind::Ellipse;
      // A ring shows by its border alone: the fill colour moves to the border, replacing the
      // sprite's own, and the fill turns transparent. Its thickness is the border width set above.
      item.borderColor = item.color;
      item.color.w = 0.0f;
      item.bottomColor = glm::vec4(-1.0f);
      break;
    case SpriteShape::Glyph:
    case SpriteShape::Icon:
      break;
  }
}

}  // namespace

// Names are compared exactly, case included. The result views a string literal, so it stays valid
// after the call.
std::string_view IconGlyph(std::string_view name) {
  struct Icon {
    std::string_view name, glyph;
  };
  static constexpr Icon kIcons[] = {
      {"play", "\u25B6"},        {"settings", "\u2699"},
      {"gear", "\u2699"},        {"star", "\u2605"},
      {"starOutline", "\u2606"}, {"heart", "\u2665"},
      {"check", "\u2714"},       {"cross", "\u2716"},
      {"close", "\u2716"},       {"restart", "\u21BB"},
      {"retry", "\u21BB"},       {"sound", "\u266A"},
      {"music", "\u266A"},       {"warning", "\u26A0"},
      {"arrowLeft", "\u2190"},   {"arrowRight", "\u2192"},
      {"arrowUp", "\u2191"},     {"arrowDown", "\u2193"},
      {"next", "\u279C"},        {"up", "\u25B2"},
      {"down", "\u25BC"},        {"left", "\u25C0"},
      {"right", "\u25B6"},       {"dot", "\u25CF"},
      {"vibration", "\u2261"},   {"plus", "+"},
      {"minus", "\u2212"},
  };
  for (const Icon& icon : kIcons) {
    if (icon.name == name) return icon.glyph;
  }
  return {};
}

// Splits a shape into a key, which renderers of like shape can share, and a matrix that carries
// the size. Proportions go into the key just where stretching would spoil round ends or corners.
ShapePlacement PlaceShape(const MeshRenderer& r, float detail) {
  ShapePlacement p;
  // Negative sides count as positive, and a zero side becomes 1e-4 so that the divisions by a side
  // below stay finite.
  const glm::vec3 size = glm::max(glm::abs(r.size), glm::vec3(1e-4f));
  // Cylinders, cones and capsules take the smaller horizontal side both ways, so their cross
  // section stays a circle.
  const float across = std::min(size.x, size.z);
  glm::vec3 scale = size;
  // An authored 32 at detail 0.25 becomes 8 segments. Boxes and planes replace the whole key
  // below, so distance does not split them into several meshes.
  p.key.segments = Segments(static_cast<int>(static_cast<float>(r.segments) * detail));
  switch (r.primitive) {
    case PrimitiveKind::Box:
      p.key = {MeshShape::Box, 16, glm::vec3(1.0f), 0.0f};
      break;
    case PrimitiveKind::Plane:
      p.key = {MeshShape::Plane, 16, glm::vec3(1.0f), 0.0f};
      scale = {size.x, 1.0f, size.z};
      break;
    case PrimitiveKind::Sphere:
      p.key.shape = MeshShape::Sphere;
      break;
    case PrimitiveKind::Cylinder:
    case PrimitiveKind::Cone:
      p.key.shape = r.primitive == PrimitiveKind::Cone ? MeshShape::Cone : MeshShape::Cylinder;
      scale = {across, size.y, across};
      break;
    case PrimitiveKind::Capsule:
      p.key.shape = MeshShape::Capsule;
      // The uniform scale below keeps the caps round, so the height has to be in the key. Size y
      // 5.04 across 2 is a ratio of 2.52, rounded to 2.5 and drawn 5.0 high; a ratio under 1 is
      // raised to 1.
      p.key.extent = {1.0f, std::max(Quantise(size.y / across, 0.05f), 1.0f), 1.0f};
      scale = glm::vec3(across);
      break;
    case PrimitiveKind::RoundedBox: {
      // Built at its proportions (largest side 1) so the corners stay round.
      const float largest = std::max({size.x, size.y, size.z});
      const float smallest = std::min({size.x, size.y, size.z});
      p.key.shape = MeshShape::RoundedBox;
      // Steps of 0.02 of the largest side: for a size of (5, 2.03, 1) the extent is (1, 0.4, 0.2).
      // The lower limit keeps a very thin side from rounding to nothing.
      p.key.extent = glm::max(glm::round(size / largest * 50.0f) / 50.0f, glm::vec3(0.02f));
      // Full roundness reaches half the smallest side. Size (5, 2, 1) with roundness 0.5 gives 0.5
      // * 0.5 * 1 / 5 = 0.05, in units of the largest side.
      p.key.radius =
          Quantise(std::clamp(r.roundness, 0.0f, 1.0f) * 0.5f * smallest / largest, 0.01f);
      if (p.key.radius <= 0.0f) p.key = {MeshShape::Box, 16, glm::vec3(1.0f), 0.0f};
      // Asks the key and not the renderer's primitive, because a radius that rounded to zero has
      // just turned the key into a unit box, which needs all three sides as its scale.
      scale = p.key.shape == MeshShape::Box ? size : glm::vec3(largest);
      break;
    }
  }
  // The scale applies first, so the offset is not multiplied by the size.
  p.local = glm::translate(glm::mat4(1.0f), r.offset) * glm::scale(glm::mat4(1.0f), scale);
  return p;
}

float LowestPoint(const MeshKey& key, const glm::mat4& model) {
  // The world box around the mesh's local box (half `extent` on each side).
  const glm::vec3 half = 0.5f * key.extent;
  // Each column is a local axis in the world, and its y is how far a unit step along it rises or
  // falls. A unit cube turned 45 degrees about z reaches 0.707 * 0.5 twice, 0.707 below its
  // centre.
  const float below =
      std::abs(model[0].y) * half.x + std::abs(model[1].y) * half.y + std::abs(model[2].y) * half.z;
  return model[3].y - below;
}

float BoundingRadius(const MeshKey& key, const glm::mat4& model) {
  // The longest axis stands for all three, so a stretched mesh gets a generous sphere: a unit box
  // scaled (2, 1, 1) gets 0.866 * 2 = 1.73 where 1.22 would do. Culling then errs towards keeping
  // it.
  const float stretch =
      std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                glm::length(glm::vec3(model[2]))});
  return 0.5f * glm::length(key.extent) * stretch;
}

void SceneCollector::Collect(RenderFrame& frame) {
  frame.Clear();
  CollectCamera(frame);
  CollectLighting(frame);
  CollectMeshes(frame);
  CollectParticles(frame);
  if (UiSystem* ui = SceneManager::Get().FindSystem<UiSystem>()) {
    const float aspect =
        static_cast<float>(frame.width) / static_cast<float>(std::max(frame.height, 1));
    CollectUi(ui->drawList(), ProjectionMatrix(frame.camera, aspect) * ViewMatrix(frame.camera),
              frame);
  }
}

// The brain's output, when there is one, overrides the main camera's position, rotation and field
// of view; the clip distances still come from the camera.
void SceneCollector::CollectCamera(RenderFrame& frame) const {
  const CameraBrain* brain = SceneManager::Get().FindSystem<CameraBrain>();
  if (!brain) return;
  if (const Camera* camera = brain->mainCamera()) {
    frame.camera.nearClip = camera->nearClip;
    frame.camera.farClip = camera->farClip;
    frame.camera.position = camera->transform().position();
    frame.camera.rotation = camera->transform().rotation();
    frame.camera.fieldOfView = camera->fieldOfView;
  }
  if (brain->hasOutput()) {
    const CameraPose& pose = brain->output();
    frame.camera.position = pose.position;
    frame.camera.rotation = pose.rotation;
    frame.camera.fieldOfView = pose.fieldOfView;
  }
}

void SceneCollector::CollectLighting(RenderFrame& frame) const {
  // Reset first, so that a reused frame does not keep the sun or fog of an earlier scene.
  frame.light = LightSetup{};
  frame.environment = EnvironmentSetup{};
  const RenderList* list = RenderList::Find();
  if (!list) return;
  if (const Light* light = list->light()) {
    frame.light.direction = light->direction();
    frame.light.color = light->color;
    frame.light.intensity = light->intensity;
    frame.light.castShadows = light->castShadows;
    frame.light.shadowStrength = light->shadowStrength;
    frame.light.ambientSky = light->ambientSky;
    frame.light.ambientGround = light->ambientGround;
  }
  if (const Environment* env = list->environment()) {
    EnvironmentSetup& e = frame.environment;
    e.skyTop = env->skyTop;
    e.skyBottom = env->skyBottom;
    e.fog = env->fog;
    e.fogColor = env->fogColor;
    e.fogStart = env->fogStart;
    e.fogEnd = env->fogEnd;
  }
}

// Works in two passes: the first adds what the camera sees or what may cast a shadow, and notes
// the lowest visible receiver; the second uses that height, known only once all are gathered, to
// drop casters whose shadows miss the view.
void SceneCollector::CollectMeshes(RenderFrame& frame) const {
  const RenderList* list = RenderList::Find();
  if (!list) return;
  const float aspect =
      static_cast<float>(frame.width) / static_cast<float>(std::max(frame.height, 1));
  const Frustum view(ProjectionMatrix(frame.camera, aspect) * ViewMatrix(frame.camera));
  const Frustum sun(ShadowViewProjection(frame.camera, aspect, frame.light.direction, 1024));
  const glm::vec3 forward = glm::normalize(frame.camera.rotation) * glm::vec3(0.0f, 0.0f, 1.0f);
  // Stays infinite when no visible mesh takes shadows; the reach below is then 0, and a caster is
  // tested where it stands.
  float floor = std::numeric_limits<float>::infinity();
  for (const MeshRenderer* r : list->renderers()) {
    if (!r->IsActiveAndEnabled()) continue;
    const glm::mat4 world = r->transform().worldMatrix();
    // Coarser far away: software GL pays for every vertex.
    const float distance = glm::distance(glm::vec3(world[3]), frame.camera.position);
    const float detail = distance < 20.0f ? 1.0f : distance < 45.0f ? 0.5f : 0.25f;
    const ShapePlacement place = PlaceShape(*r, detail);
    const glm::mat4 model = world * place.local;
    const glm::vec3 centre(model[3]);
    const float radius = BoundingRadius(place.key, model);
    // Wholly past the end of the fog, a mesh is the colour of the sky behind it.
    const bool fogged =
        frame.environment.fog &&
        glm::distance(centre, frame.camera.position) - radius >= frame.environment.fogEnd;
    // Fog hides a mesh from the camera only; it may still be kept as a caster.
    const bool visible = !fogged && view.Intersects(centre, radius);
    // Only what lies in the sun's shadow area can cast or take a shadow: the rest (far
    // scenery) is drawn without the lookup, which its pixels would pay to read lit.
    const bool inSunArea = frame.light.castShadows && sun.Intersects(centre, radius);
    const bool casts = r->castShadows && inSunArea;
    if (!visible && !casts) continue;
    // The box can reach lower than the mesh itself, which lengthens the shadows reckoned below and
    // so errs towards keeping casters.
    if (visible && r->receiveShadows) floor = std::min(floor, LowestPoint(place.key, model));
    const Material& m = r->drawnMaterial();
    MeshInstance& out = frame.meshes.emplace_back();
    out.key = place.key;
    out.model = model;
    out.color = m.color;
    out.emission = m.emissionColor * m.emission;
    out.smoothness = std::clamp(m.smoothness, 0.0f, 1.0f);
    // A transparent mesh casts nothing. One let in only as a caster ends up with neither flag, and
    // the second pass, when it runs, removes it.
    out.castShadows = casts && !m.transparent;
    out.visible = visible;
    out.receiveShadows = r->receiveShadows && inSunArea;
    out.unlit = m.unlit;
    out.transparent = m.transparent;
    out.writesDepth = m.transparent && m.writesDepth;
    // Takes the deepest point of the sphere along the view: a centre 28 deep with radius 3 reaches
    // 31, past a fog start of 30.
    out.reachesFog =
        frame.environment.fog &&
        glm::dot(centre - frame.camera.position, forward) + radius > frame.environment.fogStart;
  }
  // A caster out of view matters only if its shadow can reach something in view: its
  // shadow lies along the sunlight, above the lowest surface seen that takes shadows.
  const glm::vec3 sunlight = glm::normalize(frame.light.direction);
  // This also keeps the division below from meeting zero or a wrong sign, and holds the reach to
  // 20 times the height.
  if (sunlight.y > -0.05f) return;  // a low sun throws shadows too far to bound
  std::erase_if(frame.meshes, [&](const MeshInstance& m) {
    if (m.visible) return false;
    if (!m.castShadows) return true;
    const glm::vec3 centre(m.model[3]);
    const float radius = BoundingRadius(m.key, m.model);
    // How far the light travels from the caster's top down to the floor: a top 6 above it with
    // sunlight.y = -0.5 gives 12.
    const float reach = std::max(centre.y + radius - floor, 0.0f) / -sunlight.y;
    return !view.IntersectsSwept(centre, centre + sunlight * reach, radius);
  });
}

void SceneCollector::CollectParticles(RenderFrame& frame) const {
  const RenderList* list = RenderList::Find();
  if (!list) return;
  for (const ParticleEffect* effect : list->particleEffects()) {
    if (!effect->IsActiveAndEnabled()) continue;
    const glm::mat4 toWorld = effect->simulationToWorld();
    const bool local = effect->simulationSpace == SimulationSpace::Local;
    for (const Particle& p : effect->particles()) {
      // Only the position is transformed; the size passes on unscaled.
      const glm::vec3 position =
          local ? glm::vec3(toWorld * glm::vec4(p.position, 1.0f)) : p.position;
      frame.particles.push_back(
          {position, p.size, p.color, effect->additive, effect->facing == ParticleFacing::Ground});
    }
  }
}

// Batches name ranges in one shared item array. World items are turned into screen pixels here, so
// AddUiItem treats both kinds alike.
void SceneCollector::CollectUi(const UiDrawList& list, const glm::mat4& viewProjection,
                               RenderFrame& frame) const {
  const glm::vec2 screen(static_cast<float>(frame.width), static_cast<float>(frame.height));
  const glm::vec3 eye = frame.camera.position;
  const glm::vec3 forward = glm::normalize(frame.camera.rotation) * glm::vec3(0, 0, 1);
  // Pixels covered by one world unit at depth 1: a screen 1080 high with a 90 degree view gives
  // 540 / tan(45) = 540.
  const float focal = 0.5f * screen.y / std::tan(glm::radians(frame.camera.fieldOfView) * 0.5f);
  // World canvases lie under the screen's overlay: they go first.
  for (int pass = 0; pass < 2; ++pass) {
    for (const UiCanvasBatch& batch : list.canvases) {
      // Pass 0 takes the world canvases and pass 1 the rest, each in the list's order.
      if (batch.world != (pass == 0)) continue;
      glm::vec2 origin(0.0f);
      float pixelsPerUnit = 1.0f;
      glm::vec3 depthPlane(0.0f, 0.0f, -1.0f);
      if (batch.world) {
        // Drawn facing the camera at the canvas's depth, so numbers always read right.
        const glm::vec3 anchor(batch.localToWorld[3]);
        const float depth = glm::dot(anchor - eye, forward);
        // At or behind the eye the division by depth below would fail or flip the canvas.
        if (depth <= frame.camera.nearClip) continue;
        const glm::vec3 projected = WorldToScreen(viewProjection, anchor, screen);
        origin = glm::vec2(projected);
        // A canvas scaled 0.01 at depth 5.4 with a focal of 540 gets 0.01 * 540 / 5.4 = 1 pixel
        // per unit.
        pixelsPerUnit = glm::length(glm::vec3(batch.localToWorld[0])) * focal / depth;
        // Tested at the depth of the plane the canvas stands in, pulled a little toward
        // the eye so that it wins over the panel it is mounted on.
        depthPlane = ScreenDepthPlane(viewProjection, frame.camera, anchor,
                                      glm::vec3(batch.localToWorld[2]), screen, kCanvasPull);
      }
      for (uint32_t i = 0; i < batch.itemCount; ++i) {
        UiDrawItem item = list.items[batch.firstItem + i];
        if (batch.world) {
          item.bounds.position = origin + item.bounds.position * pixelsPerUnit;
          item.bounds.size *= pixelsPerUnit;
          item.scale *= pixelsPerUnit;
        }
        const size_t first = frame.ui.size();
        AddUiItem(item, frame);
        // One draw item may add nothing or up to three UI items (shadow, body, glyph), so whatever
        // was added since `first` gets the plane.
        for (size_t k = first; k < frame.ui.size(); ++k) frame.ui[k].depthPlane = depthPlane;
      }
    }
  }
}

void SceneCollector::AddUiItem(const UiDrawItem& d, RenderFrame& frame) const {
  glm::vec2 min = d.bounds.min();
  glm::vec2 max = d.bounds.max();
  if (d.kind == UiDrawKind::Text) {
    if (!d.text || d.text->text.empty()) return;
    const UiText& t = *d.text;
    UiItem& item = frame.ui.emplace_back();
    item.kind = UiItemKind::Text;
    item.min = min;
    item.max = max;
    item.color = d.color;
    item.text = t.text;
    item.fontSize = t.fontSize * d.scale;
    AlignmentOf(t.alignment, item.alignX, item.alignY);
    item.bold = t.bold;
    item.wrap = t.wrap;
    item.outlineWidth = t.outlineWidth * d.scale;
    item.outlineColor = t.outlineColor * glm::vec4(1, 1, 1, d.color.w);
    item.rotation = d.rotation;
    return;
  }
  // The fill keeps the min edge and pulls in the max one: 10 to 110 at 0.25 ends at 35. Corners
  // are worked out from the trimmed box, so a capsule keeps its round ends.
  if (d.fillMethod == UiFillMethod::Horizontal) max.x = min.x + (max.x - min.x) * d.fillAmount;
  if (d.fillMethod == UiFillMethod::Vertical) max.y = min.y + (max.y - min.y) * d.fillAmount;
  if (!d.sprite) {
    frame.ui.push_back(ShapeItem(min, max, d.color, d.rotation));
    return;
  }
  const Sprite& s = *d.sprite;
  const bool symbol = s.shape == SpriteShape::Glyph || s.shape == SpriteShape::Icon;
  const SpriteShape shape = symbol ? s.background : s.shape;
  // A glyph or icon on a plain rectangle with no visible fill is drawn alone, without body, border
  // or shadow.
  const bool hasBody = !(symbol && shape == SpriteShape::Rect && s.fillColor.w <= 0.0f);
  if (s.shadowColor.w > 0.0f && hasBody) {
    const glm::vec2 offset = s.shadowOffset * d.scale;
    UiItem shadow = ShapeItem(min + offset, max + offset, s.shadowColor, d.rotation);
    // Called for the outline, corners and border width; its colours are overwritten next, so that
    // the shadow is one flat colour that fades with the item.
    ApplyShape(shape, s, d.scale, glm::vec4(1, 1, 1, d.color.w), shadow);
    shadow.color = s.shadowColor * glm::vec4(1, 1, 1, d.color.w);
    shadow.borderColor = shadow.color;
    shadow.bottomColor = glm::vec4(-1.0f);
    frame.ui.push_back(shadow);
  }
  if (hasBody) {
    UiItem body = ShapeItem(min, max, d.color, d.rotation);
    ApplyShape(shape, s, d.scale, d.color, body);
    frame.ui.push_back(body);
  }
  if (symbol) {
    const std::string_view glyph =
        s.shape == SpriteShape::Icon ? IconGlyph(s.icon) : std::string_view(s.glyph);
    // The shadow and body are already added, so an unknown icon still shows its background.
    if (glyph.empty()) return;
    UiItem text = ShapeItem(min, max, d.color * s.glyphColor, d.rotation);
    text.kind = UiItemKind::Text;
    text.text = glyph;
    // Height sets the size unless the box is narrow: 100 by 100 gives 62, and 50 wide by 100 high
    // gives 0.62 * 70 = 43.4.
    text.fontSize = 0.62f * std::min(max.y - min.y, (max.x - min.x) * 1.4f);
    text.bold = true;
    frame.ui.push_back(text);
  }
}

}  // namespace ml
