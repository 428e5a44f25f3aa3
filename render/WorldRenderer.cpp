/*
 * Turns a RenderFrame into GL draws. Draw gives each mesh its shading bits, sorts the meshes into
 * batches, uploads them in that order, then draws the shadow map, opaque meshes, sky, glass and
 * particles. The passes share batches_, whose first, count, casters and hidden index both
 * frame.meshes and the uploaded buffer, so the meshes must keep their order once uploaded. Mesh
 * programs are built per shading, started ahead or at first use. Initialise must come before
 * Finish and Draw, with the GL context current throughout.
 */
#include "render/WorldRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/ShaderSources.h"
#include "render/ViewMath.h"

namespace ml {
namespace {

// Seven vec4 attributes, 112 bytes an instance. The count must match what UploadInstances writes
// and BindInstances points at.
constexpr int kInstanceFloats = 28;  // model (16), colour (4), emission + power (4), flags (4)
constexpr int kParticleFloats = 12;  // centre + size (4), colour (4), flags (4)
// Strength is 0.8 times the squared smoothness, so 0.2 gives 0.032 and is cut, while 0.21 gives
// 0.0353 and stays.
constexpr float kFaintestHighlight = 0.035f;  // the strength of a smoothness of about 0.2

// Gives mesh keys an order for sorting. BuildBatches splits batches with the key's own ==, so a
// field compared there but absent here could leave equal meshes apart and cost extra draws.
auto KeyTuple(const MeshKey& k) {
  return std::make_tuple(k.shape, k.segments, k.extent.x, k.extent.y, k.extent.z, k.radius);
}

glm::vec3 Linear(const glm::vec3& c) {
  return glm::pow(glm::max(c, glm::vec3(0.0f)), glm::vec3(2.2f));
}

// The colour the sky has at and below the horizon.
glm::vec3 SkyHorizonColor(const EnvironmentSetup& env) {
  return env.fog ? env.fogColor : env.skyBottom;
}

// glUniform writes to the program in use, so `p` must have been made current first; the same holds
// for SetMat4.
void SetVec3(const ShaderProgram& p, const char* name, const glm::vec3& v) {
  glUniform3fv(p.Uniform(name), 1, glm::value_ptr(v));
}

void SetMat4(const ShaderProgram& p, const char* name, const glm::mat4& m) {
  glUniformMatrix4fv(p.Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

// Where an opaque instance goes within its batch (see BuildBatches).
int Group(const MeshInstance& m) {
  // Casters out of view are 0, casters in view 1, the rest 2. The sort by this number lets both
  // passes take one unbroken range of a batch.
  if (!m.castShadows) return 2;
  return m.visible ? 1 : 0;
}

// The defines of a shading's program variant.
std::string VariantDefines(uint8_t shading) {
  // Each name is defined either way, as 1 or 0, so the shader can test it by value. Shading 5
  // gives LIT 1, SHADOW 0, HIGHLIGHT 1, FOG 0.
  const auto line = [&](const char* name, uint8_t bit) {
    return std::string("#define ") + name + ((shading & bit) ? " 1\n" : " 0\n");
  };
  return line("LIT", Shading::kLit) + line("SHADOW", Shading::kShadow) +
         line("HIGHLIGHT", Shading::kHighlight) + line("FOG", Shading::kFog);
}

}  // namespace

// Used both for the shading bit and for the uploaded strength, so the two agree on which surfaces
// have a highlight. A smoothness of 0.5 gives 0.2.
float HighlightStrength(float smoothness) {
  const float strength = smoothness * smoothness * 0.8f;
  return strength < kFaintestHighlight ? 0.0f : strength;
}

// Must run before BuildBatches, which sorts by the bits set here. An unlit mesh ends with 0 or
// kFog alone.
void AssignShading(std::vector<MeshInstance>& meshes, const LightSetup& light,
                   const EnvironmentSetup& environment) {
  const bool shadows = light.castShadows && light.shadowStrength > 0.0f;
  // A fog range that is empty or reversed counts as no fog.
  const bool fog = environment.fog && environment.fogEnd > environment.fogStart;
  for (MeshInstance& m : meshes) {
    uint8_t bits = m.reachesFog && fog ? Shading::kFog : 0;
    if (!m.unlit) {
      bits |= Shading::kLit;
      // Glass shows the shadows through it, not on it.
      if (shadows && m.receiveShadows && !m.transparent) bits |= Shading::kShadow;
      if (HighlightStrength(m.smoothness) > 0.0f) bits |= Shading::kHighlight;
    }
    m.shading = bits;
  }
}

void BuildBatches(std::vector<MeshInstance>& meshes, const glm::vec3& cameraPosition,
                  std::vector<MeshBatch>& batches) {
  batches.clear();
  const auto distance = [&](const MeshInstance& m) {
    const glm::vec3 d = glm::vec3(m.model[3]) - cameraPosition;
    return glm::dot(d, d);
  };
  // Glass goes after all opaque meshes, then equal keys come together. Within a key, glass is
  // split by depth writing and ordered far to near for blending; opaque meshes go by group, then
  // shading, then near to far. Group must come before shading, or the casters and the hidden ones
  // would no longer lead their batch.
  std::sort(meshes.begin(), meshes.end(), [&](const MeshInstance& a, const MeshInstance& b) {
    if (a.transparent != b.transparent) return b.transparent;
    const auto ka = KeyTuple(a.key), kb = KeyTuple(b.key);
    if (ka != kb) return ka < kb;
    if (a.transparent && a.writesDepth != b.writesDepth) return b.writesDepth;
    if (a.transparent) return distance(a) > distance(b);
    if (Group(a) != Group(b)) return Group(a) < Group(b);
    if (a.shading != b.shading) return a.shading < b.shading;
    return distance(a) < distance(b);
  });
  for (size_t i = 0; i < meshes.size(); ++i) {
    const MeshInstance& m = meshes[i];
    if (batches.empty() || !(batches.back().key == m.key) ||
        batches.back().transparent != m.transparent ||
        batches.back().writesDepth != m.writesDepth) {
      // Starts with no instances; the huge `nearest` lets the first instance's distance replace
      // it.
      batches.push_back({m.key, static_cast<int>(i), 0, 0, 0, m.transparent, m.writesDepth, 1e30f});
    }
    MeshBatch& b = batches.back();
    ++b.count;
    // These counts serve as lengths from the batch's start, which holds because of the sort. With
    // 3 casters out of view, 2 in view and 1 mesh that casts nothing, count is 6, casters 5 and
    // hidden 3: the shadow pass draws instances 0 to 4, the camera pass 3 to 5. Glass leaves both
    // at 0, so it is drawn whole and casts nothing.
    if (m.castShadows && !m.transparent) ++b.casters;
    if (m.castShadows && !m.transparent && !m.visible) ++b.hidden;
    b.nearest = std::min(b.nearest, distance(m));
  }
  // Opaque meshes near the camera go first, so the depth test spares the pixels they
  // hide (software GL shades every pixel it keeps). Glass keeps its order, last.
  std::sort(batches.begin(), batches.end(), [](const MeshBatch& a, const MeshBatch& b) {
    // Only the batches move here; `first` still names the same place in `meshes`. It differs
    // between batches, so ties have a fixed order.
    if (a.transparent != b.transparent) return b.transparent;
    if (!a.transparent && a.nearest != b.nearest) return a.nearest < b.nearest;
    return a.first < b.first;
  });
}

bool WorldRenderer::Initialise() {
  // The sky takes its corners from a uniform and reads no vertex attributes, but a vertex array is
  // still bound for its draw.
  glGenVertexArrays(1, &emptyVertexArray_);

  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT16, kShadowMapSize, kShadowMapSize);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Clamping sends a lookup beyond the map to the outermost texels, which DrawShadows keeps clear
  // of casters.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Lookups return the result of comparing a depth with the map, not the stored depth: lit when
  // the reference is at most what is stored. Linear filtering then softens the result between
  // texels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  // There is no colour attachment, so drawing and reading colour are turned off; some GL versions
  // call the framebuffer incomplete otherwise.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  // Kept until the end: a failure is reported, but the remaining objects and programs are still
  // made.
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f,  0.5f,
                           -0.5f, -0.5f, 0.5f, 0.5f,  -0.5f, 0.5f};
  glGenVertexArrays(1, &particleVertexArray_);
  glBindVertexArray(particleVertexArray_);
  glGenBuffers(1, &particleCorners_);
  glBindBuffer(GL_ARRAY_BUFFER, particleCorners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // Attribute 0 is read per vertex from the fixed corners; 1 to 3 advance once per particle
  // through their divisor of 1.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  // The per-particle attributes point into the frame's stream buffer at each draw.
  for (GLuint i = 0; i < 3; ++i) {
    glEnableVertexAttribArray(1 + i);
    glVertexAttribDivisor(1 + i, 1);
  }
  glBindVertexArray(0);
  // Room for 146 mesh instances of 28 floats before the vector first has to grow.
  staging_.reserve(4096);
  // The programs come last: a question to the GL after them (the framebuffer's status
  // above) would wait for them to compile. The variant with every part is started now,
  // so that a fault in the sources shows at start-up (Finish); the others are started
  // when asked for or first drawn.
  StartMeshProgram(Shading::kVariants - 1);
  shadowProgram_.Start("shadow", shaders::kShadowVertex, shaders::kShadowFragment);
  skyProgram_.Start("sky", shaders::kSkyVertex, shaders::kSkyFragment);
  particleProgram_.Start("particles", shaders::kParticleVertex, shaders::kParticleFragment);
  return complete;
}

// Needs the GL context that made these objects. Names still 0 are ignored by the glDelete calls.
WorldRenderer::~WorldRenderer() {
  glDeleteBuffers(1, &particleCorners_);
  glDeleteVertexArrays(1, &emptyVertexArray_);
  glDeleteVertexArrays(1, &particleVertexArray_);
  glDeleteFramebuffers(1, &shadowFramebuffer_);
  glDeleteTextures(1, &shadowTexture_);
}

void WorldRenderer::Draw(RenderFrame& frame, RenderStats& stats) {
  // Counted up before any drawing, so a mesh program holding an earlier frame's uniforms is seen
  // as stale. The first frame is 1, unlike the initial frameSet of 0.
  ++frameNumber_;
  AssignShading(frame.meshes, frame.light, frame.environment);
  BuildBatches(frame.meshes, frame.camera.position, batches_);
  // Has to follow the sort: a batch's `first` is also its place in the uploaded buffer.
  UploadInstances(frame);
  stats.meshInstances = static_cast<int>(frame.meshes.size());
  stats.meshBatches = static_cast<int>(batches_.size());

  // A height of 0, as a minimised window may give, would otherwise divide by zero.
  const float aspect =
      static_cast<float>(frame.width) / static_cast<float>(std::max(frame.height, 1));
  const glm::mat4 viewProjection =
      ProjectionMatrix(frame.camera, aspect) * ViewMatrix(frame.camera);
  const glm::mat4 lightViewProjection =
      ShadowViewProjection(frame.camera, aspect, frame.light.direction, kShadowMapSize);

  // Cleared each frame and set only when a caster is really drawn, so DrawMeshes never looks up a
  // map left from an earlier frame.
  shadowsDrawn_ = false;
  if (frame.light.castShadows && frame.light.shadowStrength > 0.0f) {
    DrawShadows(frame, lightViewProjection, stats);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, frame.width, frame.height);
  // glClear obeys the depth mask, so writing must be on for the depth to be cleared.
  glDepthMask(GL_TRUE);
  // The sky's colour below the horizon: the sky pass draws only above it.
  const glm::vec3 horizon = SkyHorizonColor(frame.environment);
  glClearColor(horizon.x, horizon.y, horizon.z, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The sky follows the opaque meshes so that the depth test drops what they cover, and precedes
  // the glass so that the glass blends over it. Particles blend over all of these.
  DrawMeshes(frame, viewProjection, lightViewProjection, false, stats);
  DrawSky(frame, viewProjection, stats);
  DrawMeshes(frame, viewProjection, lightViewProjection, true, stats);
  DrawParticles(frame, viewProjection, stats);
  // Read last, since the passes above may have added meshes to the cache.
  stats.meshesBuilt = static_cast<int>(meshes_.size());
}

void WorldRenderer::UploadInstances(const RenderFrame& frame) {
  staging_.clear();
  for (const MeshInstance& m : frame.meshes) {
    const float* model = glm::value_ptr(m.model);
    staging_.insert(staging_.end(), model, model + 16);
    const glm::vec3 linear = glm::vec3(m.color) * glm::vec3(m.color);
    // A smoother surface has a tighter and brighter highlight.
    const float power = std::exp2(m.smoothness * 9.0f + 2.0f);
    const float highlight = HighlightStrength(m.smoothness);
    staging_.insert(staging_.end(), {linear.x, linear.y, linear.z, m.color.w});
    staging_.insert(staging_.end(), {m.emission.x, m.emission.y, m.emission.z, power});
    staging_.insert(staging_.end(),
                    {m.receiveShadows ? 1.0f : 0.0f, m.unlit ? 1.0f : 0.0f, highlight, 0.0f});
  }
  // The buffer's name is taken anew from each upload, and both the shadow and the camera pass read
  // from it.
  instanceBuffer_ = instances_.Upload(staging_.data(), staging_.size() * sizeof(float));
}

// Points the per-instance attributes of the bound mesh at the instances from `first` on.
void WorldRenderer::BindInstances(int first) {
  // The mesh's vertex array must already be bound, as it records these pointers together with the
  // buffer bound here.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // The draws carry no base instance, so the start is put into the pointers instead: instance 10
  // begins at byte 1120.
  const size_t base = static_cast<size_t>(first) * kInstanceFloats * sizeof(float);
  // Fills attributes 2 to 8, in the order UploadInstances writes the floats: four columns of the
  // model matrix, colour, emission with power, flags.
  for (GLuint i = 0; i < 7; ++i) {
    glEnableVertexAttribArray(2 + i);
    glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float),
                          reinterpret_cast<const void*>(base + i * 4 * sizeof(float)));
    glVertexAttribDivisor(2 + i, 1);
  }
}

void WorldRenderer::DrawShadows(const RenderFrame& frame, const glm::mat4& lightViewProjection,
                                RenderStats& stats) {
  (void)frame;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glDepthMask(GL_TRUE);
  // Done before the scissor is enabled, because the scissor also limits glClear and the border
  // would keep its old contents.
  glClear(GL_DEPTH_BUFFER_BIT);
  // The outermost texels stay empty: a lookup past the map's edge reads them, and lit.
  glEnable(GL_SCISSOR_TEST);
  // Leaves a border of one texel: of 1024 texels a side, 1 to 1022 can be drawn into.
  glScissor(1, 1, kShadowMapSize - 2, kShadowMapSize - 2);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Closed shapes cast with their back faces: a face turned to the sun then lies a whole
  // thickness in front of what the map holds, so it never shades itself, and setup skips
  // half the triangles. An open plane has no back to cast with.
  glFrontFace(GL_CCW);
  glCullFace(GL_FRONT);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // A little slope-scaled offset keeps steep back faces off the receivers they touch;
  // the receivers' own lookups do the rest (see the mesh shader).
  glPolygonOffset(0.5f, 1.0f);
  shadowProgram_.Use();
  SetMat4(shadowProgram_, "uLightViewProjection", lightViewProjection);
  for (const MeshBatch& batch : batches_) {
    // Skips glass too, whose caster count stays 0.
    if (batch.casters == 0) continue;
    if (batch.key.shape == MeshShape::Plane) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
    }
    const GpuMesh& mesh = meshes_.Get(ShadowCasterKey(batch.key));
    glBindVertexArray(mesh.vertexArray);
    BindInstances(batch.first);
    // Starts at the batch's first instance and so includes the hidden casters: a mesh out of view
    // can still throw its shadow into it.
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            batch.casters);
    ++stats.drawCalls;
    stats.triangles += mesh.indexCount / 3 * batch.casters;
    shadowsDrawn_ = true;
  }
  // The offset and the scissor would otherwise carry over into the camera's passes, the scissor
  // cropping the screen's clear as well.
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

void WorldRenderer::DrawSky(const RenderFrame& frame, const glm::mat4& viewProjection,
                            RenderStats& stats) {
  const EnvironmentSetup& env = frame.environment;
  const glm::mat4 inverse = glm::inverse(viewProjection);
  // Two pixels more than the line, so that its edge is the same colour on either side.
  glm::vec2 corners[5];
  const int count = SkyAboveHorizon(
      inverse, frame.camera.position,
      {static_cast<float>(frame.width), static_cast<float>(frame.height)}, 2.0f, corners);
  // Fewer than three corners make no area; the clear colour already stands for the horizon.
  if (count < 3) return;
  glEnable(GL_DEPTH_TEST);
  // Lets a surface exactly at the cleared depth of 1 pass, which GL_LESS would reject.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  skyProgram_.Use();
  SetMat4(skyProgram_, "uInverseViewProjection", inverse);
  SetVec3(skyProgram_, "uCameraPosition", frame.camera.position);
  // Sets just the corners in use, and the fan below draws as many vertices. A fan fills the
  // polygon because it is convex: five corners give three triangles.
  glUniform2fv(skyProgram_.Uniform("uCorners"), count, glm::value_ptr(corners[0]));
  SetVec3(skyProgram_, "uSkyTop", env.skyTop);
  SetVec3(skyProgram_, "uSkyBottom", env.skyBottom);
  SetVec3(skyProgram_, "uFogColor", SkyHorizonColor(env));
  glBindVertexArray(emptyVertexArray_);
  glDrawArrays(GL_TRIANGLE_FAN, 0, count);
  ++stats.drawCalls;
  glBindVertexArray(0);
}

bool WorldRenderer::Finish() {
  // Each is asked even when one before failed, so that the log names every fault.
  const bool mesh = meshPrograms_[Shading::kVariants - 1].program.Finish();
  const bool shadow = shadowProgram_.Finish();
  const bool sky = skyProgram_.Finish();
  const bool particles = particleProgram_.Finish();
  // Speaks for the full mesh variant only. Another variant that fails shows in the log, and its
  // draws are skipped.
  return mesh && shadow && sky && particles;
}

// `shading` indexes an array of 16, which any mix of the four bits fits. A repeated call does
// nothing, so callers need not track what has started.
void WorldRenderer::StartMeshProgram(uint8_t shading) {
  ShaderProgram& program = meshPrograms_[shading].program;
  if (program.started()) return;
  const std::string name = "mesh " + std::to_string(shading);
  program.Start(name, shaders::kMeshVertex, shaders::kMeshFragment,
                VariantDefines(shading).c_str());
}

void WorldRenderer::StartMeshPrograms(RenderFrame& frame) {
  // Works out the bits as Draw does, but leaves the meshes in their order. If no caster is drawn,
  // Draw drops the shadow bit and may need a variant not started here; UseMeshProgram then starts
  // it.
  AssignShading(frame.meshes, frame.light, frame.environment);
  for (const MeshInstance& m : frame.meshes) StartMeshProgram(m.shading);
}

void WorldRenderer::FinishStartedMeshPrograms() {
  for (MeshVariant& variant : meshPrograms_) {
    if (variant.program.started()) variant.program.Finish();
  }
}

const ShaderProgram* WorldRenderer::UseMeshProgram(uint8_t shading) {
  MeshVariant& variant = meshPrograms_[shading];
  StartMeshProgram(shading);
  // Waits here if the program is still compiling, which is the stall that starting it early
  // avoids.
  if (!variant.program.Finish()) return nullptr;
  variant.program.Use();
  // Uniform values stay with a program while others are used, so once a frame is enough. A variant
  // set in the opaque pass is not set again for glass, so the values in meshUniforms_ must be the
  // same in both passes.
  if (variant.frameSet != frameNumber_) {
    variant.frameSet = frameNumber_;
    SetMeshUniforms(variant.program);
  }
  return &variant.program;
}

void WorldRenderer::SetMeshUniforms(const ShaderProgram& p) const {
  const MeshUniforms& u = meshUniforms_;
  SetMat4(p, "uViewProjection", u.viewProjection);
  SetMat4(p, "uShadowMatrix", u.shadowMatrix);
  SetVec3(p, "uCameraPosition", u.cameraPosition);
  SetVec3(p, "uCameraForward", u.cameraForward);
  SetVec3(p, "uLightDirection", u.lightDirection);
  SetVec3(p, "uLightColor", u.lightColor);
  SetVec3(p, "uAmbientSky", u.ambientSky);
  SetVec3(p, "uAmbientGround", u.ambientGround);
  glUniform1f(p.Uniform("uShadowStrength"), u.shadowStrength);
  // Texture unit 0, where DrawMeshes binds the shadow map.
  glUniform1i(p.Uniform("uShadowMap"), 0);
  SetVec3(p, "uSkyTop", u.skyTop);
  SetVec3(p, "uSkyBottom", u.skyBottom);
  SetVec3(p, "uFogColor", u.fogColor);
  glUniform2f(p.Uniform("uFogRange"), u.fogRange.x, u.fogRange.y);
}

void WorldRenderer::DrawMeshes(const RenderFrame& frame, const glm::mat4& viewProjection,
                               const glm::mat4& lightViewProjection, bool transparent,
                               RenderStats& stats) {
  const LightSetup& light = frame.light;
  const EnvironmentSetup& env = frame.environment;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the mirrored projection turns outward faces clockwise
  // Filled in both passes, from inputs that do not depend on `transparent`; UseMeshProgram relies
  // on that.
  MeshUniforms& u = meshUniforms_;
  u.viewProjection = viewProjection;
  // Clip space (-1 to 1) to the map's texture coordinates and depth (0 to 1).
  const glm::mat4 toMap = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                          glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
  // The scale applies first, then the shift: -1 goes to -0.5 and then 0, and 1 goes to 0.5 and
  // then 1.
  u.shadowMatrix = toMap * lightViewProjection;
  u.cameraPosition = frame.camera.position;
  u.cameraForward = glm::normalize(frame.camera.rotation) * glm::vec3(0.0f, 0.0f, 1.0f);
  // The direction needs a length above 0, or normalising gives no usable vector.
  u.lightDirection = glm::normalize(light.direction);
  u.lightColor = Linear(light.color) * light.intensity;
  u.ambientSky = Linear(light.ambientSky);
  u.ambientGround = Linear(light.ambientGround);
  u.shadowStrength = shadowsDrawn_ ? light.shadowStrength : 0.0f;
  u.skyTop = Linear(env.skyTop);
  u.skyBottom = Linear(env.skyBottom);
  u.fogColor = Linear(env.fog ? env.fogColor : env.skyBottom);
  // Without fog the range shrinks to nothing, its end equal to its start.
  u.fogRange = {env.fogStart, env.fog ? env.fogEnd : env.fogStart};
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  // Without a map this frame nothing takes a shadow.
  const uint8_t mask = shadowsDrawn_ ? 0xff : static_cast<uint8_t>(~Shading::kShadow);
  for (const MeshBatch& batch : batches_) {
    if (batch.transparent != transparent) continue;
    if (batch.transparent) {
      glEnable(GL_BLEND);
      // Alpha has its own factors so that glass does not make the target see-through: alpha 0.5
      // over 1 gives 0.5 + 0.5 = 1.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(batch.writesDepth ? GL_TRUE : GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    const GpuMesh& mesh = meshes_.Get(batch.key);
    glBindVertexArray(mesh.vertexArray);
    // One draw for each run of instances with the same shading.
    const int end = batch.first + batch.count;
    // Skips the hidden casters, which exist for the shadow map only. Shadings 3, 3, 7, 7, 7 give
    // two draws, of 2 and 3 instances. With the shadow bit masked off, neighbours of 1 and 3 both
    // count as 1 and share a draw.
    for (int first = batch.first + batch.hidden; first < end;) {
      const uint8_t shading = frame.meshes[first].shading & mask;
      int last = first + 1;
      while (last < end && (frame.meshes[last].shading & mask) == shading) ++last;
      // A program that does not build costs only its own run; the loop still moves on.
      if (UseMeshProgram(shading)) {
        BindInstances(first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                last - first);
        ++stats.drawCalls;
        stats.triangles += mesh.indexCount / 3 * (last - first);
      }
      first = last;
    }
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  // Back to GL's default winding, after the clockwise one the mirrored view needs.
  glFrontFace(GL_CCW);
}

void WorldRenderer::DrawParticles(const RenderFrame& frame, const glm::mat4& viewProjection,
                                  RenderStats& stats) {
  // Set before the early return, so an empty frame reports 0.
  stats.particles = static_cast<int>(frame.particles.size());
  if (frame.particles.empty()) return;
  // Blended particles first, then the glowing ones, each as one instanced draw.
  staging_.clear();
  int blended = 0;
  // Two passes over the same list keep each kind in the frame's order. Blended A, glowing B,
  // blended C are staged as A, C, B with `blended` 2, so the draws cover 0 to 1 and then 2.
  for (int pass = 0; pass < 2; ++pass) {
    for (const ParticleQuad& p : frame.particles) {
      if (p.additive != (pass == 1)) continue;
      staging_.insert(staging_.end(),
                      {p.position.x, p.position.y, p.position.z, p.size, p.color.x, p.color.y,
                       p.color.z, p.color.w, p.flat ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f});
      if (pass == 0) ++blended;
    }
  }
  const GLuint particleBuffer =
      particleStream_.Upload(staging_.data(), staging_.size() * sizeof(float));
  const int total = static_cast<int>(frame.particles.size());

  glEnable(GL_DEPTH_TEST);
  // Particles are tested against the depth but do not write it, so they cannot cut holes in one
  // another.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  particleProgram_.Use();
  SetMat4(particleProgram_, "uViewProjection", viewProjection);
  const glm::quat rotation = glm::normalize(frame.camera.rotation);
  SetVec3(particleProgram_, "uCameraRight", rotation * glm::vec3(1, 0, 0));
  SetVec3(particleProgram_, "uCameraUp", rotation * glm::vec3(0, 1, 0));
  glBindVertexArray(particleVertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
  // Points attributes 1 to 3 at the particle `first`: for 2 they begin at bytes 96, 112 and 128.
  // The particle buffer must be bound, as each pointer records it.
  const auto draw = [&](int first, int count) {
    if (count == 0) return;
    for (GLuint i = 0; i < 3; ++i) {
      glVertexAttribPointer(
          1 + i, 4, GL_FLOAT, GL_FALSE, kParticleFloats * sizeof(float),
          reinterpret_cast<const void*>((static_cast<size_t>(first) * kParticleFloats + i * 4) *
                                        sizeof(float)));
    }
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
    ++stats.drawCalls;
  };
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  draw(0, blended);
  // Glowing particles add their light to what is there, which makes their order irrelevant. The
  // target's alpha is left unchanged.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  draw(blended, total - blended);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace ml
