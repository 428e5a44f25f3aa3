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
// kept and not cut again, so no corner is doubled. Each corner's distance from the line
// is taken once, for both edges it ends.
int Clip(const glm::vec3* in, int count, const glm::vec3& axis, float limit, glm::vec3* out) {
  float distance[kMaxPolygon];
  for (int i = 0; i < count; ++i) distance[i] = glm::dot(in[i], axis) - limit;
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const int next = i + 1 < count ? i + 1 : 0;
    const glm::vec3& p = in[i];
    const glm::vec3& q = in[next];
    const float dp = distance[i];
    const float dq = distance[next];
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

// Four points hold a box on a face as well as eight do, and every point more is one
// more contact in each of the solver's passes. A box turned on another clips to as many
// as eight: kept are the deepest, the one furthest from it, and the two that span the
// most area on either side of the line through those.
void KeepFour(const ContactPoint* points, int count, const glm::vec3& normal,
              std::vector<ContactPoint>& out) {
  if (count <= 4) {
    out.insert(out.end(), points, points + count);
    return;
  }
  int deepest = 0;
  for (int i = 1; i < count; ++i) {
    if (points[i].depth > points[deepest].depth) deepest = i;
  }
  const glm::vec3& p0 = points[deepest].point;
  int far = deepest;
  float farthest = -1.0f;
  for (int i = 0; i < count; ++i) {
    const glm::vec3 d = points[i].point - p0;
    if (glm::dot(d, d) > farthest) {
      farthest = glm::dot(d, d);
      far = i;
    }
  }
  const glm::vec3 line = points[far].point - p0;
  int left = -1;
  int right = -1;
  float most = 0.0f;
  float least = 0.0f;
  for (int i = 0; i < count; ++i) {
    const float area = glm::dot(glm::cross(line, points[i].point - p0), normal);
    if (area > most) {
      most = area;
      left = i;
    } else if (area < least) {
      least = area;
      right = i;
    }
  }
  out.push_back(points[deepest]);
  if (far != deepest) out.push_back(points[far]);
  if (left >= 0) out.push_back(points[left]);
  if (right >= 0) out.push_back(points[right]);
}

using Lanes = float __attribute__((vector_size(16)));

// The axes across A's edge i and each of B's three edges (A_i x B_j), lane j for B's
// edge j: each lane takes the same products in the same order as one axis worked out
// alone would, so the numbers are the same to the bit.
struct EdgeAxes {
  Lanes x, y, z;  // the axis, not made unit
  Lanes length2;  // its squared length: next to nothing for parallel edges
  Lanes length;
  Lanes along;    // the offset between the centres along it
  Lanes overlap;  // how deep the boxes overlap along it, in units of length
};

EdgeAxes EdgeAxesOf(int i, const glm::mat3& axesA, const glm::mat3& axesB,
                    const float (&absTurn)[3][3], const glm::vec3& hA, const glm::vec3& hB,
                    const glm::vec3& offset) {
  const int i1 = (i + 1) % 3;
  const int i2 = (i + 2) % 3;
  const glm::vec3& a = axesA[i];
  const Lanes bx{axesB[0].x, axesB[1].x, axesB[2].x, 0.0f};
  const Lanes by{axesB[0].y, axesB[1].y, axesB[2].y, 0.0f};
  const Lanes bz{axesB[0].z, axesB[1].z, axesB[2].z, 0.0f};
  EdgeAxes e;
  e.x = a.y * bz - by * a.z;
  e.y = a.z * bx - bz * a.x;
  e.z = a.x * by - bx * a.y;
  e.length2 = e.x * e.x + e.y * e.y + e.z * e.z;
  for (int j = 0; j < 3; ++j) e.length[j] = std::sqrt(e.length2[j]);
  e.length[3] = 1.0f;
  // Along A_i x B_j, A's axis i and B's axis j reach nothing; the others reach as far
  // as they lie across the other box's edge.
  const Lanes turnI1{absTurn[i1][0], absTurn[i1][1], absTurn[i1][2], 0.0f};
  const Lanes turnI2{absTurn[i2][0], absTurn[i2][1], absTurn[i2][2], 0.0f};
  const Lanes reachA = hA[i1] * turnI2 + hA[i2] * turnI1;
  const float* t = absTurn[i];
  const Lanes reachB = Lanes{hB.y, hB.z, hB.x, 0.0f} * Lanes{t[2], t[0], t[1], 0.0f} +
                       Lanes{hB.z, hB.x, hB.y, 0.0f} * Lanes{t[1], t[2], t[0], 0.0f};
  e.along = offset.x * e.x + offset.y * e.y + offset.z * e.z;
  const Lanes distance = e.along < 0.0f ? -e.along : e.along;
  e.overlap = (reachA + reachB - distance) / e.length;
  return e;
}

// Box against box: the face of least overlap is the reference; the other box's most
// opposed face is clipped to it, and its points below the face are the contacts.
void BoxAgainstBox(const WorldShape& a, const WorldShape& b, float margin,
                   std::vector<ContactPoint>& out) {
  const glm::mat3 axesA = glm::mat3_cast(a.rotation);
  const glm::mat3 axesB = glm::mat3_cast(b.rotation);
  const glm::vec3 offset = a.center - b.center;
  // How far each box reaches along an axis follows from the turn between their axes,
  // |A's axis i . B's axis j|, worked out once for all fifteen axes.
  float absTurn[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) absTurn[i][j] = std::abs(glm::dot(axesA[i], axesB[j]));
  }
  const glm::vec3& hA = a.halfExtents;
  const glm::vec3& hB = b.halfExtents;
  float best = std::numeric_limits<float>::max();
  bool referenceIsA = false;
  int referenceAxis = 0;
  for (int owner = 0; owner < 2; ++owner) {  // the other box's faces first: they win ties
    for (int i = 0; i < 3; ++i) {
      float overlap = 0.0f;
      if (owner == 0) {
        overlap = hA.x * absTurn[0][i] + hA.y * absTurn[1][i] + hA.z * absTurn[2][i] + hB[i] -
                  std::abs(glm::dot(offset, axesB[i]));
      } else {
        overlap = hA[i] + hB.x * absTurn[i][0] + hB.y * absTurn[i][1] + hB.z * absTurn[i][2] -
                  std::abs(glm::dot(offset, axesA[i]));
      }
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
    const EdgeAxes edges = EdgeAxesOf(i, axesA, axesB, absTurn, hA, hB, offset);
    for (int j = 0; j < 3; ++j) {
      if (edges.length2[j] < 1e-6f) continue;  // parallel edges: the face axes cover them
      const float overlap = edges.overlap[j];
      if (overlap < -margin) return;
      if (overlap < bestEdge) {
        bestEdge = overlap;
        edgeA = i;
        edgeB = j;
        const glm::vec3 axis(edges.x[j], edges.y[j], edges.z[j]);
        edgeAxis = (edges.along[j] < 0.0f ? -axis : axis) / edges.length[j];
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
  ContactPoint found[kMaxPolygon];
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const float separation = glm::dot(polygon[i] - face.center, face.normal);
    if (separation < margin) found[kept++] = {polygon[i], push, -separation};
  }
  KeepFour(found, kept, face.normal, out);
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
