#pragma once
// What the last frame cost the GPU side: kept small enough to print every frame.

namespace ml {

struct RenderStats {
  int drawCalls = 0;
  int meshInstances = 0;
  int meshBatches = 0;
  int triangles = 0;  // drawn in the shadow and main passes together
  int particles = 0;
  int uiQuads = 0;
  int meshesBuilt = 0;  // distinct meshes uploaded so far
};

}  // namespace ml
