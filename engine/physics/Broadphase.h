#pragma once
// A uniform grid over the ground plane (x and z) that finds which boxes may touch a
// query box. The track is long along z and narrow along x, so a flat grid keeps the
// candidates of a query to the few colliders around it. Built once for a set of
// boxes; a box that moves is refiled in the cells it enters or leaves only, so a
// frame in which a few colliders move costs a few updates, not a rebuild. A box that
// moves is filed by a fattened copy of itself: while it stays inside that, it keeps its
// cells without a look at the grid (the animated bones of an enemy sway a few
// centimetres a frame). Queries test the exact boxes, so what they find is the same
// whatever the filing. A cell's boxes
// are a list threaded through one shared pool of nodes, so a crowded cell takes room
// from the pool instead of growing a buffer of its own; the pool is sized at load and
// kept, so neither building nor moving allocates once warm.
#include <cstdint>
#include <vector>

#include "engine/physics/Geometry.h"

namespace ml {

class Broadphase {
 public:
  void Build(const std::vector<Aabb>& boxes);
  void Clear();
  // Makes room for a build over these boxes (every collider of a freshly loaded scene),
  // so that the frames building over them later allocate nothing. Changes no contents.
  void Reserve(const std::vector<Aabb>& boxes);
  // Box `index` is now `box`. A box beyond the grid's area is filed in its edge cells,
  // which keeps queries right however far it goes.
  void Move(int index, const Aabb& box);
  // How far a moved box is fattened on every side for its filing.
  static constexpr float kFatMargin = 0.25f;
  // Replaces `out` with the indices of the boxes overlapping `query`, ascending.
  void Query(const Aabb& query, std::vector<int>& out);

 private:
  struct CellRange {
    int x0, x1, z0, z1;
    bool operator==(const CellRange&) const = default;
  };
  struct Node {
    int box;
    int next;  // the next node of the same cell, or -1
  };
  struct Layout {
    glm::vec2 origin{0.0f};
    float cellSize = 2.0f;
    int columns = 1;
    int rows = 1;
  };
  // The grid that covers these boxes.
  static Layout LayoutOf(const std::vector<Aabb>& boxes);
  void GrowCells(size_t count);
  static CellRange RangeIn(const Layout& layout, const Aabb& box);
  CellRange RangeOf(const Aabb& box) const;
  int TakeNode();
  void File(int index, const CellRange& range);
  void Unfile(int index, const CellRange& range);

  std::vector<Aabb> boxes_;        // exact, what queries test
  std::vector<Aabb> filed_;        // per box, what its cells cover: the box or a fattened one
  std::vector<CellRange> ranges_;  // per box, the cells it is filed in
  std::vector<int> heads_;         // per cell, its first node or -1
  std::vector<Node> nodes_;        // every cell's boxes, in no particular order
  int free_ = -1;                  // the first node given back, or -1
  std::vector<uint32_t> seen_;     // per box, the last query that met it
  uint32_t query_ = 0;
  glm::vec2 origin_{0.0f};
  float cellSize_ = 2.0f;
  int columns_ = 0;  // along x
  int rows_ = 0;     // along z
};

}  // namespace ml
