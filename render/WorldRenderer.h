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

// Orders the instances so that equal meshes are neighbours, and within a mesh: casters
// out of view, casters in view, the rest (each near to far; transparent ones back to
// front). So the shadow pass draws the first `casters` and the camera pass all but the
// first `hidden`. Batches come opaque ones nearest first, then the transparent ones.
void BuildBatches(std::vector<MeshInstance>& meshes, const glm::vec3& cameraPosition,
                  std::vector<MeshBatch>& batches);

class WorldRenderer {
 public:
  static constexpr int kShadowMapSize = 1024;

  bool Initialise();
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

  ShaderProgram meshProgram_, shadowProgram_, skyProgram_, particleProgram_;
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
