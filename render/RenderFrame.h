#pragma once
// Everything one frame draws, gathered from the scene before any GL call. The vectors
// are cleared, not freed, between frames, so a warm frame allocates nothing.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "render/PrimitiveMesh.h"

namespace ml {

struct CameraView {
  glm::vec3 position{0.0f, 3.0f, -6.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // looks along its +z
  float fieldOfView = 60.0f;                   // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 250.0f;
};

struct LightSetup {
  glm::vec3 direction = glm::normalize(glm::vec3(0.35f, -1.0f, 0.55f));  // the way light travels
  glm::vec3 color{1.0f, 0.97f, 0.92f};
  float intensity = 1.0f;
  bool castShadows = true;
  float shadowStrength = 0.6f;
  glm::vec3 ambientSky{0.55f, 0.6f, 0.7f};
  glm::vec3 ambientGround{0.35f, 0.32f, 0.3f};
};

struct EnvironmentSetup {
  glm::vec3 skyTop{0.36f, 0.62f, 0.95f};
  glm::vec3 skyBottom{0.8f, 0.9f, 1.0f};
  bool fog = false;
  glm::vec3 fogColor{0.8f, 0.9f, 1.0f};
  float fogStart = 40.0f;
  float fogEnd = 120.0f;
};

struct MeshInstance {
  MeshKey key;
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};
  glm::vec3 emission{0.0f};  // already multiplied by its strength
  float smoothness = 0.5f;
  bool castShadows = true;     // into this frame's shadow area
  bool visible = true;         // to the camera (a shadow caster may be out of view)
  bool receiveShadows = true;  // and lies in this frame's shadow area
  bool unlit = false;
  bool transparent = false;
  bool writesDepth = false;  // transparent ones: hide later drawing behind them
  bool reachesFog = true;    // some of it lies beyond where the fog begins
  uint8_t shading = 0;       // what its pixels work out (`Shading`), set by the renderer
};

struct ParticleQuad {
  glm::vec3 position;
  float size;
  glm::vec4 color;
  bool additive;
  bool flat;  // lies on the ground instead of facing the camera
};

enum class UiItemKind : uint8_t { Shape, Text };
enum class UiShapeKind : uint8_t { Rect, Ellipse };
enum class TextAlign : uint8_t { Start, Centre, End };

// One element of the screen overlay, drawn in list order (later on top). Rectangles are
// in pixels with y down from the top of the screen.
struct UiItem {
  UiItemKind kind = UiItemKind::Shape;
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec4 color{1.0f};
  // Shapes: a rounded rectangle (corner radius in pixels) or an ellipse, with a border
  // drawn inside the edge.
  UiShapeKind shape = UiShapeKind::Rect;
  float cornerRadius = 0.0f;
  float borderWidth = 0.0f;
  glm::vec4 borderColor{0.0f};
  // A vertical gradient: the fill blends from `color` at the top to this at the bottom.
  glm::vec4 bottomColor{-1.0f};  // negative: no gradient
  // Text: one line or several (split at '\n'), laid out inside the rectangle.
  std::string_view text;
  float fontSize = 32.0f;  // em size in pixels
  TextAlign alignX = TextAlign::Centre;
  TextAlign alignY = TextAlign::Centre;
  bool bold = false;
  bool wrap = false;          // break lines at the rectangle's width
  float outlineWidth = 0.0f;  // pixels
  glm::vec4 outlineColor{0.0f};
  // Degrees counter-clockwise as seen, about the rectangle's centre.
  float rotation = 0.0f;
  // Depth over the screen, tested against the world's: the NDC depth at pixel (x, y) is
  // x * depthPlane.x + y * depthPlane.y + depthPlane.z. The default, the near plane,
  // lies in front of everything (the screen's overlay); a world canvas gives the plane
  // it stands in, so whatever stands in front of it hides it.
  glm::vec3 depthPlane{0.0f, 0.0f, -1.0f};
};

struct RenderFrame {
  int width = 540;  // the drawable, in pixels
  int height = 960;
  CameraView camera;
  LightSetup light;
  EnvironmentSetup environment;
  std::vector<MeshInstance> meshes;
  std::vector<ParticleQuad> particles;
  std::vector<UiItem> ui;

  void Clear() {
    meshes.clear();
    particles.clear();
    ui.clear();
  }
};

}  // namespace ml
