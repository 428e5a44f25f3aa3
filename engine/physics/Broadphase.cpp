/*
 * Finds the boxes that overlap a given one by filing them in a flat grid over x and z; height
 * plays no part in choosing cells. Each cell heads a linked list of nodes from one shared pool,
 * and a box has a node in each cell its range covers. Build lays out the grid and files the boxes,
 * Move refiles one by its index in Build's list, and Query walks the cells under a box.
 */
#include "engine/physics/Broadphase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ml {
namespace {

constexpr float kBaseCellSize = 2.0f;
constexpr float kMaxCells = 16384.0f;
// Spare room in the node pool over what the loaded layout files, for boxes that move
// across cell borders and layouts rebuilt with a finer grid.
constexpr size_t kNodeSlack = 2;

bool Inside(const Aabb& inner, const Aabb& outer) {
  return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.min.z >= outer.min.z &&
         inner.max.x <= outer.max.x && inner.max.y <= outer.max.y && inner.max.z <= outer.max.z;
}

bool IsFinite(const Aabb& box) {
  return std::isfinite(box.min.x) && std::isfinite(box.min.z) && std::isfinite(box.max.x) &&
         std::isfinite(box.max.z);
}

// Cell coordinate, clamped to the grid; NaN lands in cell 0 instead of being cast.
int CellOf(float value, float origin, float cellSize, int count) {
  const float cell = (value - origin) / cellSize;
  if (!(cell >= 0.0f)) return 0;
  // Compared as a float, so a huge or infinite value never reaches the cast. With origin 0, cell
  // size 2 and 10 cells, 7 gives cell 3 and 50 gives cell 9.
  if (cell >= static_cast<float>(count - 1)) return count - 1;
  return static_cast<int>(cell);
}

}  // namespace

Broadphase::CellRange Broadphase::RangeIn(const Layout& l, const Aabb& box) {
  return {CellOf(box.min.x, l.origin.x, l.cellSize, l.columns),
          CellOf(box.max.x, l.origin.x, l.cellSize, l.columns),
          CellOf(box.min.z, l.origin.y, l.cellSize, l.rows),
          CellOf(box.max.z, l.origin.y, l.cellSize, l.rows)};
}

Broadphase::CellRange Broadphase::RangeOf(const Aabb& box) const {
  return RangeIn({origin_, cellSize_, columns_, rows_}, box);
}

Broadphase::Layout Broadphase::LayoutOf(const std::vector<Aabb>& boxes) {
  glm::vec2 lo(std::numeric_limits<float>::max());
  glm::vec2 hi(std::numeric_limits<float>::lowest());
  for (const Aabb& box : boxes) {
    if (!IsFinite(box)) continue;
    lo = glm::min(lo, glm::vec2(box.min.x, box.min.z));
    hi = glm::max(hi, glm::vec2(box.max.x, box.max.z));
  }
  // Without a single finite box lo is still above hi; collapsing both to zero gives a grid of one
  // cell.
  if (lo.x > hi.x) lo = hi = glm::vec2(0.0f);
  const glm::vec2 span = hi - lo;
  Layout layout;
  // Boxes spread over 1000 by 1000 get cells of 1000 / 128 = 7.8125, so 129 columns and rows; over
  // 100 by 100 the root is only 0.78 and the base size wins.
  layout.cellSize = std::max(kBaseCellSize, std::sqrt(span.x * span.y / kMaxCells));
  // A very long, thin layout must not blow up one side of the grid either.
  layout.cellSize = std::max(layout.cellSize, std::max(span.x, span.y) / kMaxCells);
  layout.origin = lo;
  layout.columns = static_cast<int>(span.x / layout.cellSize) + 1;
  layout.rows = static_cast<int>(span.y / layout.cellSize) + 1;
  return layout;
}

void Broadphase::GrowCells(size_t count) {
  // Never shrunk; every cell beyond the ones in use is empty.
  if (heads_.size() < count) heads_.resize(count, -1);
}

void Broadphase::Reserve(const std::vector<Aabb>& boxes) {
  const Layout layout = LayoutOf(boxes);
  GrowCells(static_cast<size_t>(layout.columns) * static_cast<size_t>(layout.rows));
  size_t filed = 0;
  for (const Aabb& box : boxes) {
    const CellRange r = RangeIn(layout, box);
    filed += static_cast<size_t>(r.x1 - r.x0 + 1) * static_cast<size_t>(r.z1 - r.z0 + 1);
  }
  nodes_.reserve(filed * kNodeSlack);
  boxes_.reserve(boxes.size());
  filed_.reserve(boxes.size());
  ranges_.reserve(boxes.size());
  seen_.reserve(boxes.size());
}

void Broadphase::Build(const std::vector<Aabb>& boxes) {
  // Has to run before the layout changes: it finds the used cells from the old ranges and the old
  // column count.
  Clear();
  boxes_ = boxes;
  filed_ = boxes;  // still colliders (nearly all) stay filed by their own bounds
  seen_.assign(boxes_.size(), 0);
  query_ = 0;
  const Layout layout = LayoutOf(boxes_);
  cellSize_ = layout.cellSize;
  origin_ = layout.origin;
  columns_ = layout.columns;
  rows_ = layout.rows;
  GrowCells(static_cast<size_t>(columns_) * static_cast<size_t>(rows_));

  ranges_.resize(boxes_.size());
  for (size_t i = 0; i < boxes_.size(); ++i) {
    ranges_[i] = RangeOf(boxes_[i]);
    File(static_cast<int>(i), ranges_[i]);
  }
}

void Broadphase::Clear() {
  // Only the cells in use are emptied, so a big grid costs nothing to clear.
  for (const CellRange& r : ranges_) {
    for (int z = r.z0; z <= r.z1; ++z) {
      for (int x = r.x0; x <= r.x1; ++x) heads_[static_cast<size_t>(z * columns_ + x)] = -1;
    }
  }
  nodes_.clear();
  free_ = -1;
  boxes_.clear();
  filed_.clear();
  ranges_.clear();
}

// The exact box is stored on every call, but the lists change only when it leaves its filed bounds
// and the widened ones cover other cells.
void Broadphase::Move(int index, const Aabb& box) {
  const size_t i = static_cast<size_t>(index);
  boxes_[i] = box;
  if (Inside(box, filed_[i])) return;
  filed_[i] = box.Expanded(kFatMargin);
  const CellRange range = RangeOf(filed_[i]);
  if (range == ranges_[i]) return;
  Unfile(index, ranges_[i]);
  ranges_[i] = range;
  File(index, range);
}

// Unfiled nodes form a free list through their next field and are reused before the pool grows.
int Broadphase::TakeNode() {
  if (free_ < 0) {
    nodes_.push_back({-1, -1});
    return static_cast<int>(nodes_.size()) - 1;
  }
  const int node = free_;
  free_ = nodes_[static_cast<size_t>(node)].next;
  return node;
}

void Broadphase::File(int index, const CellRange& r) {
  for (int z = r.z0; z <= r.z1; ++z) {
    for (int x = r.x0; x <= r.x1; ++x) {
      int& head = heads_[static_cast<size_t>(z * columns_ + x)];
      const int node = TakeNode();
      nodes_[static_cast<size_t>(node)] = {index, head};
      head = node;
    }
  }
}

void Broadphase::Unfile(int index, const CellRange& r) {
  for (int z = r.z0; z <= r.z1; ++z) {
    for (int x = r.x0; x <= r.x1; ++x) {
      // Points at whichever index leads to the current node, the cell's head or a node's next, so
      // the first node is unlinked like one in the middle.
      int* link = &heads_[static_cast<size_t>(z * columns_ + x)];
      while (*link >= 0 && nodes_[static_cast<size_t>(*link)].box != index)
        link = &nodes_[static_cast<size_t>(*link)].next;
      if (*link < 0) continue;
      const int node = *link;
      *link = nodes_[static_cast<size_t>(node)].next;
      nodes_[static_cast<size_t>(node)].next = free_;
      free_ = node;
    }
  }
}

void Broadphase::Query(const Aabb& query, std::vector<int>& out) {
  out.clear();
  if (boxes_.empty()) return;
  // Boxes are stamped with the number of the query that met them, so one filed in several cells is
  // reported once. When the counter wraps to zero, old stamps could match new numbers and are
  // wiped.
  if (++query_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    query_ = 1;
  }
  const CellRange r = RangeOf(query);
  for (int z = r.z0; z <= r.z1; ++z) {
    for (int x = r.x0; x <= r.x1; ++x) {
      for (int node = heads_[static_cast<size_t>(z * columns_ + x)]; node >= 0;
           node = nodes_[static_cast<size_t>(node)].next) {
        const int item = nodes_[static_cast<size_t>(node)].box;
        if (seen_[static_cast<size_t>(item)] == query_) continue;
        seen_[static_cast<size_t>(item)] = query_;
        if (boxes_[static_cast<size_t>(item)].Overlaps(query)) out.push_back(item);
      }
    }
  }
  // List order depends on the history of moves; sorting gives the same order whatever that was.
  std::sort(out.begin(), out.end());
}

}  // namespace ml
