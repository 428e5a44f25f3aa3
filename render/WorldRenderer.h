#pragma once
// The 3D part of a frame: the sun's shadow map, the sky, the meshes drawn instanced (one
// draw per distinct mesh, so a wall of many bricks is one draw), and the particles.
#include <vector>

#include "render/Gl.h"
#include "render/MeshCache.h"
#include "render/RenderFrame.h"
#include "render/RenderStats.h"
#include "render/ShaderProgram.h"
#include "render/StreamBuffer.h"

namespace ml {

struct MeshBatch {
  MeshKey key;
  int first = 0;
  int count = 0;
  int casters = 0;  // the batch's first `casters` instances cast shadows
  int hidden = 0;   // of those, the first `hidden` are out of the camera's view
  bool transparent = false;
  bool writesDepth = false;
  float nearest = 0.0f;  // squared distance of its nearest instance to the camera
};

// What a surface's pixels work out: the bits of its mesh program's variant. Software GL
// runs every branch of a shader for every pixel, so a surface that needs no shadow
// lookup, highlight or fog is drawn by a program without them.
namespace Shading {
constexpr uint8_t kLit = 1;        // lit by the sun and the sky, with the rim
constexpr uint8_t kShadow = 2;     // takes the sun's shadow (lit ones only)
constexpr uint8_t kHighlight = 4;  // has a highlight (lit ones only)
constexpr uint8_t kFog = 8;        // reaches into the fog
constexpr int kVariants = 16;
}  // namespace Shading

// The highlight's strength for a smoothness: none where it would be too faint to see.
float HighlightStrength(float smoothness);

// Sets each instance's `shading` for this frame's light and environment.
void AssignShading(std::vector<MeshInstance>& meshes, const LightSetup& light,
                   const EnvironmentSetup& environment);

// Orders the instances so that equal meshes are neighbours, and within a mesh: casters
// out of view, casters in view, the rest (each by shading, then near to far; transparent
// ones back to front). So the shadow pass draws the first `casters` and the camera pass
// all but the first `hidden`, one draw per run of equal shading. Batches come opaque
// ones nearest first, then the transparent ones.
void BuildBatches(std::vector<MeshInstance>& meshes, const glm::vec3& cameraPosition,
                  std::vector<MeshBatch>& batches);

class WorldRenderer {
 public:
  static constexpr int kShadowMapSize = 1024;

  // Makes the GL objects and starts the programs (ShaderProgram); false if the shadow
  // map's framebuffer cannot be drawn into.
  bool Initialise();
  // Whether the programs started in Initialise built (waits for them; the log says why
  // not).
  bool Finish();
  // Starts the program of a shading, or of every shading the frame's meshes have, so
  // that it compiles before a draw needs it.
  void StartMeshProgram(uint8_t shading);
  void StartMeshPrograms(RenderFrame& frame);
  // Finishes every mesh program started and not yet finished (the log names any that
  // failed).
  void FinishStartedMeshPrograms();
  ~WorldRenderer();

  void Draw(RenderFrame& frame, RenderStats& stats);

 private:
  void UploadInstances(const RenderFrame& frame);
  void DrawShadows(const RenderFrame& frame, const glm::mat4& lightViewProjection,
                   RenderStats& stats);
  void DrawSky(const RenderFrame& frame, const glm::mat4& viewProjection, RenderStats& stats);
  void DrawMeshes(const RenderFrame& frame, const glm::mat4& viewProjection,
                  const glm::mat4& lightViewProjection, bool transparent, RenderStats& stats);
  void DrawParticles(const RenderFrame& frame, const glm::mat4& viewProjection, RenderStats& stats);
  void BindInstances(int first);
  // The program for a shading, started the first time it is asked for if not before, with this
  // frame's values set the first time it is used in the frame; null if it does not build.
  const ShaderProgram* UseMeshProgram(uint8_t shading);
  void SetMeshUniforms(const ShaderProgram& program) const;

  // This frame's values of the mesh programs' uniforms.
  struct MeshUniforms {
    glm::mat4 viewProjection{1.0f}, shadowMatrix{1.0f};
    glm::vec3 cameraPosition{0.0f}, cameraForward{0.0f}, lightDirection{0.0f};
    glm::vec3 lightColor{0.0f}, ambientSky{0.0f}, ambientGround{0.0f};
    glm::vec3 skyTop{0.0f}, skyBottom{0.0f}, fogColor{0.0f};
    glm::vec2 fogRange{0.0f};
    float shadowStrength = 0.0f;
  };
  struct MeshVariant {
    ShaderProgram program;
    unsigned frameSet = 0;  // the frame whose values it holds
  };

  MeshVariant meshPrograms_[Shading::kVariants];
  MeshUniforms meshUniforms_;
  unsigned frameNumber_ = 0;
  ShaderProgram shadowProgram_, skyProgram_, particleProgram_;
  MeshCache meshes_;
  std::vector<MeshBatch> batches_;
  std::vector<float> staging_;
  StreamBuffer instances_, particleStream_;
  GLuint instanceBuffer_ = 0;  // this frame's, from `instances_`
  GLuint shadowTexture_ = 0, shadowFramebuffer_ = 0;
  GLuint emptyVertexArray_ = 0;
  GLuint particleVertexArray_ = 0, particleCorners_ = 0;
  bool shadowsDrawn_ = false;
};

}  // namespace ml
