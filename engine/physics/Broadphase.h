#pragma once
// A uniform grid over the ground plane (x and z) that finds which boxes may touch a
// query box. The track is long along z and narrow along x, so a flat grid keeps the
// candidates of a query to the few colliders around it. Rebuilt from scratch when
// poses change; its buffers are kept, so a rebuild allocates nothing once warm.
#include <cstdint>
#include <vector>

#include "engine/physics/Geometry.h"

namespace ml {

class Broadphase {
 public:
  void Build(const std::vector<Aabb>& boxes);
  void Clear() { boxes_.clear(); }
  // Replaces `out` with the indices of the boxes overlapping `query`, ascending.
  void Query(const Aabb& query, std::vector<int>& out);

 private:
  struct CellRange {
    int x0, x1, z0, z1;
  };
  CellRange RangeOf(const Aabb& box) const;

  std::vector<Aabb> boxes_;
  std::vector<int> cellStart_;  // per cell, where its items begin in items_
  std::vector<int> items_;
  std::vector<int> cursor_;     // fill position per cell while building
  std::vector<uint32_t> seen_;  // per box, the last query that met it
  uint32_t query_ = 0;
  glm::vec2 origin_{0.0f};
  float cellSize_ = 2.0f;
  int columns_ = 0;  // along x
  int rows_ = 0;     // along z
};

}  // namespace ml
