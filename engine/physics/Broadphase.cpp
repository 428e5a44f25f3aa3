#include "engine/physics/Broadphase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ml {
namespace {

constexpr float kBaseCellSize = 2.0f;
constexpr float kMaxCells = 16384.0f;

bool IsFinite(const Aabb& box) {
  return std::isfinite(box.min.x) && std::isfinite(box.min.z) && std::isfinite(box.max.x) &&
         std::isfinite(box.max.z);
}

// Cell coordinate, clamped to the grid; NaN lands in cell 0 instead of being cast.
int CellOf(float value, float origin, float cellSize, int count) {
  const float cell = (value - origin) / cellSize;
  if (!(cell >= 0.0f)) return 0;
  if (cell >= static_cast<float>(count - 1)) return count - 1;
  return static_cast<int>(cell);
}

}  // namespace

Broadphase::CellRange Broadphase::RangeOf(const Aabb& box) const {
  return {CellOf(box.min.x, origin_.x, cellSize_, columns_),
          CellOf(box.max.x, origin_.x, cellSize_, columns_),
          CellOf(box.min.z, origin_.y, cellSize_, rows_),
          CellOf(box.max.z, origin_.y, cellSize_, rows_)};
}

void Broadphase::Build(const std::vector<Aabb>& boxes) {
  boxes_ = boxes;
  seen_.assign(boxes_.size(), 0);
  query_ = 0;
  glm::vec2 lo(std::numeric_limits<float>::max());
  glm::vec2 hi(std::numeric_limits<float>::lowest());
  for (const Aabb& box : boxes_) {
    if (!IsFinite(box)) continue;
    lo = glm::min(lo, glm::vec2(box.min.x, box.min.z));
    hi = glm::max(hi, glm::vec2(box.max.x, box.max.z));
  }
  if (lo.x > hi.x) lo = hi = glm::vec2(0.0f);
  const glm::vec2 span = hi - lo;
  cellSize_ = std::max(kBaseCellSize, std::sqrt(span.x * span.y / kMaxCells));
  // A very long, thin layout must not blow up one side of the grid either.
  cellSize_ = std::max(cellSize_, std::max(span.x, span.y) / kMaxCells);
  origin_ = lo;
  columns_ = static_cast<int>(span.x / cellSize_) + 1;
  rows_ = static_cast<int>(span.y / cellSize_) + 1;

  const size_t cellCount = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
  cellStart_.assign(cellCount + 1, 0);
  for (const Aabb& box : boxes_) {
    const CellRange r = RangeOf(box);
    for (int z = r.z0; z <= r.z1; ++z) {
      for (int x = r.x0; x <= r.x1; ++x) ++cellStart_[static_cast<size_t>(z * columns_ + x) + 1];
    }
  }
  for (size_t i = 1; i <= cellCount; ++i) cellStart_[i] += cellStart_[i - 1];
  items_.resize(static_cast<size_t>(cellStart_[cellCount]));
  cursor_.assign(cellStart_.begin(), cellStart_.end() - 1);
  // Boxes go in ascending order, so every cell lists them ascending.
  for (size_t i = 0; i < boxes_.size(); ++i) {
    const CellRange r = RangeOf(boxes_[i]);
    for (int z = r.z0; z <= r.z1; ++z) {
      for (int x = r.x0; x <= r.x1; ++x) {
        const size_t cell = static_cast<size_t>(z * columns_ + x);
        items_[static_cast<size_t>(cursor_[cell]++)] = static_cast<int>(i);
      }
    }
  }
}

void Broadphase::Query(const Aabb& query, std::vector<int>& out) {
  out.clear();
  if (boxes_.empty()) return;
  if (++query_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    query_ = 1;
  }
  const CellRange r = RangeOf(query);
  for (int z = r.z0; z <= r.z1; ++z) {
    for (int x = r.x0; x <= r.x1; ++x) {
      const size_t cell = static_cast<size_t>(z * columns_ + x);
      for (int i = cellStart_[cell]; i < cellStart_[cell + 1]; ++i) {
        const int item = items_[static_cast<size_t>(i)];
        if (seen_[static_cast<size_t>(item)] == query_) continue;
        seen_[static_cast<size_t>(item)] = query_;
        if (boxes_[static_cast<size_t>(item)].Overlaps(query)) out.push_back(item);
      }
    }
  }
  std::sort(out.begin(), out.end());
}

}  // namespace ml
