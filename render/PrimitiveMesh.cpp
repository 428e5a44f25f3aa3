#include "render/PrimitiveMesh.h"

#include <algorithm>
#include <cmath>

namespace ml {
namespace {

constexpr float kPi = 3.14159265358979f;

void AddQuad(MeshData& mesh, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

uint16_t AddVertex(MeshData& mesh, const glm::vec3& p, const glm::vec3& n) {
  mesh.vertices.push_back({p, n});
  return static_cast<uint16_t>(mesh.vertices.size() - 1);
}

// The six faces as (normal, u, v) with u x v = normal, so (-u-v, +u-v, +u+v) winds outward.
struct Face {
  glm::vec3 n, u, v;
};
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, -1}, {-1, 0, 0}}, {{0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
};

MeshData BuildBox() {
  MeshData mesh;
  for (const Face& f : kFaces) {
    const glm::vec3 c = f.n * 0.5f;
    const uint16_t a = AddVertex(mesh, c + (-f.u - f.v) * 0.5f, f.n);
    const uint16_t b = AddVertex(mesh, c + (f.u - f.v) * 0.5f, f.n);
    const uint16_t d = AddVertex(mesh, c + (f.u + f.v) * 0.5f, f.n);
    const uint16_t e = AddVertex(mesh, c + (-f.u + f.v) * 0.5f, f.n);
    AddQuad(mesh, a, b, d, e);
  }
  return mesh;
}

MeshData BuildPlane() {
  MeshData mesh;
  const glm::vec3 up(0, 1, 0);
  const uint16_t a = AddVertex(mesh, {-0.5f, 0, -0.5f}, up);
  const uint16_t b = AddVertex(mesh, {-0.5f, 0, 0.5f}, up);
  const uint16_t c = AddVertex(mesh, {0.5f, 0, 0.5f}, up);
  const uint16_t d = AddVertex(mesh, {0.5f, 0, -0.5f}, up);
  AddQuad(mesh, a, b, c, d);
  return mesh;
}

// Grid coordinates across one face of a rounded box: the curved band is spaced by angle
// so the corners stay smooth, the flat middle is one span.
std::vector<float> RoundedBoxCoordinates(float half, float radius, int steps) {
  std::vector<float> coords;
  for (int i = 0; i <= steps; ++i) {
    const float angle = 0.25f * kPi * (1.0f - static_cast<float>(i) / static_cast<float>(steps));
    coords.push_back(-half + radius - radius * std::tan(angle));
  }
  const size_t curved = coords.size();
  for (size_t i = curved; i-- > 0;) {
    const float mirrored = -coords[i];
    if (mirrored - coords.back() > 1e-5f) coords.push_back(mirrored);
  }
  return coords;
}

// The face grid runs over the face's two axes; a face's (u, v) axes pick the box's half
// extents along them.
float HalfAlong(const glm::vec3& axis, const glm::vec3& half) {
  return glm::dot(glm::abs(axis), half);
}

MeshData BuildRoundedBox(const glm::vec3& size, float radius, int steps) {
  const glm::vec3 half = glm::max(size, glm::vec3(1e-3f)) * 0.5f;
  radius = std::clamp(radius, 1e-3f, std::min({half.x, half.y, half.z}));
  const glm::vec3 inner = half - radius;
  MeshData mesh;
  for (const Face& f : kFaces) {
    const std::vector<float> us = RoundedBoxCoordinates(HalfAlong(f.u, half), radius, steps);
    const std::vector<float> vs = RoundedBoxCoordinates(HalfAlong(f.v, half), radius, steps);
    const auto columns = static_cast<uint16_t>(us.size());
    const auto base = static_cast<uint16_t>(mesh.vertices.size());
    for (float t : vs) {
      for (float s : us) {
        const glm::vec3 p = f.n * HalfAlong(f.n, half) + f.u * s + f.v * t;
        const glm::vec3 core = glm::clamp(p, -inner, inner);
        const glm::vec3 out = p - core;
        const glm::vec3 n = glm::length(out) > 1e-6f ? glm::normalize(out) : f.n;
        AddVertex(mesh, core + n * radius, n);
      }
    }
    const auto rows = static_cast<uint16_t>(vs.size());
    for (uint16_t j = 0; j + 1 < rows; ++j) {
      for (uint16_t i = 0; i + 1 < columns; ++i) {
        const auto at = [&](uint16_t x, uint16_t y) {
          return static_cast<uint16_t>(base + y * columns + x);
        };
        AddQuad(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
      }
    }
  }
  return mesh;
}

// A point of a lathe profile: radius and height, and the normal in the (radius, y) plane.
struct ProfilePoint {
  float r, y, nr, ny;
};
using Strip = std::vector<ProfilePoint>;

// Revolves strips (each ordered bottom to top, or centre to rim on a bottom cap) around y.
MeshData Lathe(const std::vector<Strip>& strips, int segments) {
  MeshData mesh;
  const int ring = segments + 1;  // the seam is doubled so every ring closes
  for (const Strip& strip : strips) {
    const auto base = static_cast<uint16_t>(mesh.vertices.size());
    for (const ProfilePoint& p : strip) {
      for (int i = 0; i < ring; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float c = std::cos(a);
        const float s = -std::sin(a);
        AddVertex(mesh, {p.r * c, p.y, p.r * s},
                  glm::normalize(glm::vec3(p.nr * c, p.ny, p.nr * s)));
      }
    }
    for (size_t j = 0; j + 1 < strip.size(); ++j) {
      for (int i = 0; i < segments; ++i) {
        const auto at = [&](size_t row, int col) {
          return static_cast<uint16_t>(base + row * static_cast<size_t>(ring) +
                                       static_cast<size_t>(col));
        };
        AddQuad(mesh, at(j, i), at(j, i + 1), at(j + 1, i + 1), at(j + 1, i));
      }
    }
  }
  return mesh;
}

// A quarter circle of radius 0.5 around (0, centreY) from angle `from` to `to` (radians).
void AddArc(Strip& strip, float centreY, float from, float to, int steps) {
  for (int i = 0; i <= steps; ++i) {
    const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    strip.push_back({0.5f * std::cos(a), centreY + 0.5f * std::sin(a), std::cos(a), std::sin(a)});
  }
}

MeshData BuildSphere(int segments) {
  Strip strip;
  AddArc(strip, 0.0f, -0.5f * kPi, 0.5f * kPi, segments / 2);
  return Lathe({strip}, segments);
}

// Diameter 1; `height` end to end, never less than the diameter.
MeshData BuildCapsule(float height, int segments) {
  const float straight = std::max(height, 1.0f) * 0.5f - 0.5f;
  Strip strip;
  AddArc(strip, -straight, -0.5f * kPi, 0.0f, segments / 4);
  AddArc(strip, straight, 0.0f, 0.5f * kPi, segments / 4);
  return Lathe({strip}, segments);
}

MeshData BuildCylinder(int segments) {
  return Lathe({{{0, -0.5f, 0, -1}, {0.5f, -0.5f, 0, -1}},
                {{0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 0}},
                {{0.5f, 0.5f, 0, 1}, {0, 0.5f, 0, 1}}},
               segments);
}

MeshData BuildCone(int segments) {
  const glm::vec2 side = glm::normalize(glm::vec2(1.0f, 0.5f));
  return Lathe({{{0, -0.5f, 0, -1}, {0.5f, -0.5f, 0, -1}},
                {{0.5f, -0.5f, side.x, side.y}, {0, 0.5f, side.x, side.y}}},
               segments);
}

}  // namespace

MeshData BuildMesh(const MeshKey& key) {
  const int segments = std::clamp(key.segments, 8, 64);
  switch (key.shape) {
    case MeshShape::Box:
      return BuildBox();
    case MeshShape::RoundedBox:
      return BuildRoundedBox(key.extent, key.radius, std::clamp(segments / 8, 1, 8));
    case MeshShape::Sphere:
      return BuildSphere(segments);
    case MeshShape::Capsule:
      return BuildCapsule(key.extent.y, segments);
    case MeshShape::Cylinder:
      return BuildCylinder(segments);
    case MeshShape::Cone:
      return BuildCone(segments);
    case MeshShape::Plane:
      return BuildPlane();
  }
  return BuildBox();
}

}  // namespace ml
