#include "engine/physics/ContactPoints.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ml {
namespace {

// A round core point (radius `radius`) of one shape against the other shape.
void RoundPoint(const glm::vec3& core, float radius, const WorldShape& other, float margin,
                bool flip, std::vector<ContactPoint>& out) {
  const SurfaceHit hit = ClosestToPoint(other, core);
  const float gap = hit.distance - radius;
  if (gap >= margin) return;
  out.push_back({hit.point, flip ? -hit.normal : hit.normal, -gap});
}

struct Face {
  glm::vec3 center;
  glm::vec3 normal;  // outward
  glm::vec3 u, v;    // in-plane axes
  float halfU, halfV;
};

Face FaceOf(const WorldShape& box, const glm::mat3& axes, int axis, float side) {
  const int iu = (axis + 1) % 3;
  const int iv = (axis + 2) % 3;
  return {box.center + axes[axis] * (side * box.halfExtents[axis]),
          axes[axis] * side,
          axes[iu],
          axes[iv],
          box.halfExtents[iu],
          box.halfExtents[iv]};
}

constexpr int kMaxPolygon = 8;

// Keeps the part of a polygon where dot(p, axis) <= limit. A corner on the line is
// kept and not cut again, so no corner is doubled.
int Clip(const glm::vec3* in, int count, const glm::vec3& axis, float limit, glm::vec3* out) {
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const glm::vec3& p = in[i];
    const glm::vec3& q = in[(i + 1) % count];
    const float dp = glm::dot(p, axis) - limit;
    const float dq = glm::dot(q, axis) - limit;
    const bool pInside = dp <= 0.0f;
    if (pInside && kept < kMaxPolygon) out[kept++] = p;
    if (pInside != (dq <= 0.0f) && kept < kMaxPolygon) out[kept++] = p + (q - p) * (dp / (dp - dq));
  }
  return kept;
}

// One point for two edges that cross: midway between their nearest points. `n` is
// the axis across both, pointing from b toward a.
void EdgeAgainstEdge(const WorldShape& a, const glm::mat3& axesA, int i, const WorldShape& b,
                     const glm::mat3& axesB, int j, const glm::vec3& n, float overlap,
                     std::vector<ContactPoint>& out) {
  // Each box's edge along its axis that lies furthest toward the other box.
  glm::vec3 pa = a.center;
  glm::vec3 pb = b.center;
  for (int k = 0; k < 3; ++k) {
    if (k != i)
      pa += axesA[k] * (glm::dot(axesA[k], n) > 0.0f ? -a.halfExtents[k] : a.halfExtents[k]);
    if (k != j)
      pb += axesB[k] * (glm::dot(axesB[k], n) > 0.0f ? b.halfExtents[k] : -b.halfExtents[k]);
  }
  const glm::vec3& ua = axesA[i];
  const glm::vec3& ub = axesB[j];
  const glm::vec3 r = pa - pb;
  const float along = glm::dot(ua, ub);
  const float c = glm::dot(ua, r);
  const float f = glm::dot(ub, r);
  const float denom = std::max(1.0f - along * along, 1e-6f);
  float s = std::clamp((along * f - c) / denom, -a.halfExtents[i], a.halfExtents[i]);
  const float t = std::clamp(along * s + f, -b.halfExtents[j], b.halfExtents[j]);
  s = std::clamp(along * t - c, -a.halfExtents[i], a.halfExtents[i]);
  out.push_back({(pa + ua * s + pb + ub * t) * 0.5f, n, overlap});
}

// Box against box: the face of least overlap is the reference; the other box's most
// opposed face is clipped to it, and its points below the face are the contacts.
void BoxAgainstBox(const WorldShape& a, const WorldShape& b, float margin,
                   std::vector<ContactPoint>& out) {
  const glm::mat3 axesA = glm::mat3_cast(a.rotation);
  const glm::mat3 axesB = glm::mat3_cast(b.rotation);
  const glm::vec3 offset = a.center - b.center;
  auto reach = [](const WorldShape& box, const glm::mat3& axes, const glm::vec3& n) {
    return box.halfExtents.x * std::abs(glm::dot(axes[0], n)) +
           box.halfExtents.y * std::abs(glm::dot(axes[1], n)) +
           box.halfExtents.z * std::abs(glm::dot(axes[2], n));
  };
  float best = std::numeric_limits<float>::max();
  bool referenceIsA = false;
  int referenceAxis = 0;
  for (int owner = 0; owner < 2; ++owner) {
    const glm::mat3& axes = owner == 0 ? axesB : axesA;  // prefer the other box's faces on ties
    for (int i = 0; i < 3; ++i) {
      const float overlap =
          reach(a, axesA, axes[i]) + reach(b, axesB, axes[i]) - std::abs(glm::dot(offset, axes[i]));
      if (overlap < -margin) return;
      if (overlap < best - 1e-4f) {
        best = overlap;
        referenceIsA = owner == 1;
        referenceAxis = i;
      }
    }
  }
  // Edges crossing edges: taken only when clearly shallower than any face, so that
  // boxes resting face on face keep their full set of points.
  float bestEdge = std::numeric_limits<float>::max();
  int edgeA = 0;
  int edgeB = 0;
  glm::vec3 edgeAxis(0.0f);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      glm::vec3 axis = glm::cross(axesA[i], axesB[j]);
      const float length2 = glm::dot(axis, axis);
      if (length2 < 1e-6f) continue;  // parallel edges: the face axes cover them
      axis /= std::sqrt(length2);
      const float overlap =
          reach(a, axesA, axis) + reach(b, axesB, axis) - std::abs(glm::dot(offset, axis));
      if (overlap < -margin) return;
      if (overlap < bestEdge) {
        bestEdge = overlap;
        edgeA = i;
        edgeB = j;
        edgeAxis = glm::dot(offset, axis) < 0.0f ? -axis : axis;
      }
    }
  }
  if (bestEdge < 0.95f * best - 0.005f) {
    EdgeAgainstEdge(a, axesA, edgeA, b, axesB, edgeB, edgeAxis, bestEdge, out);
    return;
  }

  const WorldShape& reference = referenceIsA ? a : b;
  const WorldShape& incident = referenceIsA ? b : a;
  const glm::mat3& refAxes = referenceIsA ? axesA : axesB;
  const glm::mat3& incAxes = referenceIsA ? axesB : axesA;
  const glm::vec3 toward = incident.center - reference.center;
  const float side = glm::dot(toward, refAxes[referenceAxis]) < 0.0f ? -1.0f : 1.0f;
  const Face face = FaceOf(reference, refAxes, referenceAxis, side);

  int incAxis = 0;
  for (int i = 1; i < 3; ++i) {
    if (std::abs(glm::dot(incAxes[i], face.normal)) >
        std::abs(glm::dot(incAxes[incAxis], face.normal))) {
      incAxis = i;
    }
  }
  const float incSide = glm::dot(incAxes[incAxis], face.normal) > 0.0f ? -1.0f : 1.0f;
  const Face inc = FaceOf(incident, incAxes, incAxis, incSide);
  glm::vec3 polygon[kMaxPolygon] = {inc.center + inc.u * inc.halfU + inc.v * inc.halfV,
                                    inc.center - inc.u * inc.halfU + inc.v * inc.halfV,
                                    inc.center - inc.u * inc.halfU - inc.v * inc.halfV,
                                    inc.center + inc.u * inc.halfU - inc.v * inc.halfV};
  glm::vec3 scratch[kMaxPolygon];
  int count = 4;
  const float tolerance = 1e-4f;
  const float du = glm::dot(face.center, face.u);
  const float dv = glm::dot(face.center, face.v);
  count = Clip(polygon, count, face.u, du + face.halfU + tolerance, scratch);
  count = Clip(scratch, count, -face.u, -du + face.halfU + tolerance, polygon);
  count = Clip(polygon, count, face.v, dv + face.halfV + tolerance, scratch);
  count = Clip(scratch, count, -face.v, -dv + face.halfV + tolerance, polygon);
  const glm::vec3 push = referenceIsA ? -face.normal : face.normal;  // out of the other box
  for (int i = 0; i < count; ++i) {
    const float separation = glm::dot(polygon[i] - face.center, face.normal);
    if (separation < margin) out.push_back({polygon[i], push, -separation});
  }
}

// The core points of a round shape against any shape: a sphere's centre, or a
// capsule's two ends and, when it lies across something, its deepest inner point.
void RoundAgainst(const WorldShape& round, const WorldShape& other, float margin, bool flip,
                  std::vector<ContactPoint>& out) {
  if (round.kind == ShapeKind::Sphere) {
    RoundPoint(round.center, round.radius, other, margin, flip, out);
    return;
  }
  if (other.IsRound()) {
    const SegmentHit deepest = ClosestToSegment(other, round.segmentA, round.segmentB);
    RoundPoint(glm::mix(round.segmentA, round.segmentB, deepest.t), round.radius, other, margin,
               flip, out);
    return;
  }
  RoundPoint(round.segmentA, round.radius, other, margin, flip, out);
  RoundPoint(round.segmentB, round.radius, other, margin, flip, out);
  const SegmentHit deepest = ClosestToSegment(other, round.segmentA, round.segmentB);
  if (deepest.t > 0.02f && deepest.t < 0.98f) {
    RoundPoint(glm::mix(round.segmentA, round.segmentB, deepest.t), round.radius, other, margin,
               flip, out);
  }
}

}  // namespace

void CollideShapes(const WorldShape& a, const WorldShape& b, float margin,
                   std::vector<ContactPoint>& out) {
  if (!a.IsRound() && !b.IsRound()) {
    BoxAgainstBox(a, b, margin, out);
  } else if (a.IsRound()) {
    RoundAgainst(a, b, margin, false, out);
  } else {
    RoundAgainst(b, a, margin, true, out);
  }
}

}  // namespace ml
