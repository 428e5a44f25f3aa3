/*
 * Holds an object's pose relative to its parent and works out the world pose from it when asked. A
 * setter that changes a local value runs LocalChanged, which marks this transform and its
 * descendants stale through Moved and tells their watchers. A read of a stale pose goes through
 * UpdateWorld, which first climbs to the stale parents and then caches matrix, rotation and scale
 * together. World setters convert into the parent's space and end in the local fields, so the
 * local values remain the source of the pose.
 */
#include "engine/core/Transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace ml {
namespace {

// fmod keeps the sign of its input, so -90 stays -90 there and becomes 270 by the added turn.
float WrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  // A tiny negative angle such as -0.000001 rounds to exactly 360 when the turn is added; this
  // brings it back to 0 and keeps the range half open.
  if (wrapped >= 360.0f) wrapped -= 360.0f;
  return wrapped == 0.0f ? 0.0f : wrapped;  // no negative zero
}

bool IsEven(const glm::vec3& scale) {
  return scale.x == scale.y && scale.y == scale.z;
}

}  // namespace

glm::quat EulerToQuat(const glm::vec3& e) {
  // yaw * pitch * roll, each a turn about one axis, multiplied out without the terms the
  // axes' zeros make. A sum of what is left has the bits of the whole product's unless
  // it comes out zero: then the zero's sign hangs on the dropped terms too, so that one
  // component is summed whole (a turn about a single axis, an angle of zero).
  const glm::vec3 half = glm::radians(e) * 0.5f;
  const float sx = std::sin(half.x), cx = std::cos(half.x);
  const float sy = std::sin(half.y), cy = std::cos(half.y);
  const float sz = std::sin(half.z), cz = std::cos(half.z);
  // The zeros of a turn's other axes, times its sine.
  const float zx = 0.0f * sx, zy = 0.0f * sy, zz = 0.0f * sz;
  // The constructor takes w first. A yaw of 90 alone has a half angle of 45 and gives w = y =
  // 0.7071, x = z = 0.
  glm::quat p(cy * cx, cy * sx, sy * cx, -(sy * sx));  // yaw * pitch
  if (p.w == 0.0f) p.w = cy * cx - zy * sx - sy * zx - zy * zx;
  if (p.x == 0.0f) p.x = cy * sx + zy * cx + sy * zx - zy * zx;
  if (p.y == 0.0f) p.y = cy * zx + sy * cx + zy * sx - zy * zx;
  if (p.z == 0.0f) p.z = cy * zx + zy * cx + zy * zx - sy * sx;
  glm::quat q(p.w * cz - p.z * sz, p.x * cz + p.y * sz, p.y * cz - p.x * sz,
              p.w * sz + p.z * cz);  // * roll
  if (q.w == 0.0f) q.w = p.w * cz - p.x * zz - p.y * zz - p.z * sz;
  if (q.x == 0.0f) q.x = p.w * zz + p.x * cz + p.y * sz - p.z * zz;
  if (q.y == 0.0f) q.y = p.w * zz + p.y * cz + p.z * zz - p.x * sz;
  if (q.z == 0.0f) q.z = p.w * sz + p.z * cz + p.x * zz - p.y * zz;
  return glm::normalize(q);
}

glm::vec3 QuatToEuler(const glm::quat& q) {
  // R = Ry(y) Rx(x) Rz(z); glm matrices are indexed [column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Rounding can push the element slightly past 1, where asin would return NaN.
  const float sinX = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sinX);
  float y;
  float z;
  // The limit lies at a pitch of about 89.7 degrees. Beyond it the elements read for yaw and roll
  // shrink toward zero with the cosine of the pitch, and their ratio loses meaning.
  if (std::abs(sinX) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // looking straight up or down: put all the turn into the yaw
    // At a pitch of 90, yaw and roll turn about the same axis: yaw 30 with roll 10 reads back as
    // yaw 20 with roll 0, which is the same rotation.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  const glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
  return {WrapDegrees(degrees.x), WrapDegrees(degrees.y), WrapDegrees(degrees.z)};
}

Transform* Transform::parent() const {
  SceneObject* p = sceneObject().parent();
  return p ? &p->transform() : nullptr;
}

// Applied to a point from right to left: scale, then turn, then move.
glm::mat4 Transform::localMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

// The list's link lives inside the watcher, so nothing is allocated, and a watcher can stand in
// one transform's list at a time and once in it.
void Transform::AddWatcher(TransformWatcher& watcher) {
  watcher.nextWatcher_ = watchers_;
  watchers_ = &watcher;
}

void Transform::RemoveWatcher(TransformWatcher& watcher) {
  // Walks the links rather than the watchers, so removing the first needs no case of its own. A
  // watcher that is not in the list changes nothing.
  for (TransformWatcher** at = &watchers_; *at; at = &(*at)->nextWatcher_) {
    if (*at != &watcher) continue;
    *at = watcher.nextWatcher_;
    watcher.nextWatcher_ = nullptr;
    return;
  }
}

void Transform::LocalChanged() {
  Moved();
  // Counted even when Moved returned early: a second change before the next read is still a layout
  // change.
  if (sceneObject().watchesLayout()) sceneObject().NoteLayoutChange();
}

void Transform::Moved() {
  if (stale_) return;  // and so is everything below it
  // Several changes between two reads therefore cost one walk down the hierarchy and one call to
  // each watcher.
  stale_ = true;
  for (TransformWatcher* w = watchers_; w; w = w->nextWatcher_) w->OnTransformMoved();
  for (SceneObject* child : sceneObject().children()) child->transform().Moved();
}

void Transform::UpdateWorld() const {
  const Transform* p = parent();
  if (p) {
    // The parent must be fresh before its cached values are used. This also keeps the rule Moved
    // relies on: no fresh transform sits below a stale one.
    if (p->stale_) p->UpdateWorld();
    worldMatrix_ = p->worldMatrix_ * localMatrix();
    // Normalized at each level so that rounding does not build up down a deep hierarchy.
    worldRotation_ = glm::normalize(p->worldRotation_ * localRotation_);
    worldScale_ = p->worldScale_ * localScale_;
    // One uneven scale above is enough to make this false, since a turn below it can shear the
    // matrix.
    evenlyScaled_ = p->evenlyScaled_ && IsEven(localScale_);
  } else {
    worldMatrix_ = localMatrix();
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    evenlyScaled_ = IsEven(localScale_);
  }
  ++worldVersion_;
  stale_ = false;
}

const glm::mat4& Transform::worldMatrix() const {
  if (stale_) UpdateWorld();
  return worldMatrix_;
}

// Goes through the parent's matrix and leaves this transform's own cache as it was: reading the
// position alone does not clear `stale_`, so watchers are not told again until something brings
// the full pose up to date.
glm::vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& world) {
  const Transform* p = parent();
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

glm::quat Transform::rotation() const {
  if (stale_) UpdateWorld();
  return worldRotation_;
}

void Transform::SetRotation(const glm::quat& world) {
  const Transform* p = parent();
  // World is parent times local, so the parent's turn is undone from the left: a world yaw of 90
  // under a parent yaw of 30 leaves a local yaw of 60.
  Assign(localRotation_, glm::normalize(p ? glm::inverse(p->rotation()) * world : world));
}

void Transform::SetWorldPose(const glm::vec3& position, const glm::quat& rotation) {
  const Transform* p = parent();
  if (!p) {
    SetLocalRotation(rotation);
    SetLocalPosition(position);
    return;
  }
  const glm::quat parentRotation = p->rotation();  // brings the parent's pose up to date
  Assign(localRotation_, glm::normalize(glm::inverse(parentRotation) * rotation));
  const float scale = p->worldScale_.x;
  if (!p->evenlyScaled_ || scale == 0.0f) {
    SetLocalPosition(p->InverseTransformPoint(position));
    return;
  }
  const glm::vec3 offset = position - glm::vec3(p->worldMatrix_[3]);
  // Undoes move, turn and scale in that order; the conjugate is the inverse of a unit quaternion.
  // With an unturned parent at x = 10 and scale 2, a world x of 14 gives a local x of 2.
  SetLocalPosition(glm::conjugate(parentRotation) * offset / scale);
}

glm::vec3 Transform::lossyScale() const {
  if (stale_) UpdateWorld();
  return worldScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(worldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(glm::inverse(worldMatrix()) * glm::vec4(world, 1.0f));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 from = position();
  const glm::vec3 dir = target - from;
  // A target within a millionth of a unit gives no direction, so the rotation stays.
  if (glm::dot(dir, dir) < 1e-12f) return;
  const glm::vec3 f = glm::normalize(dir);
  glm::vec3 r = glm::cross(worldUp, f);
  // When the view runs along `worldUp` the cross product vanishes, so z stands in for up; if the
  // view runs along z as well, the next line settles on x.
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(glm::vec3(0, 0, 1), f);
  if (glm::dot(r, r) < 1e-12f) r = glm::vec3(1, 0, 0);
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
  SceneObject& self = sceneObject();
  // The world pose must be read before the move, while it still follows from the old parent.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  self.scene().Reparent(self, newParent ? &newParent->sceneObject() : nullptr);
  if (!keepWorld) return;
  SetPosition(worldPos);
  SetRotation(worldRot);
  const glm::vec3 parentScale = newParent ? newParent->lossyScale() : glm::vec3(1.0f);
  for (int i = 0; i < 3; ++i) {
    // Worked out per axis: a world scale of 6 under a parent scale of 2 becomes 3. A parent axis
    // of zero cannot be divided by, so the world value is stored as it is.
    localScale_[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : worldScale[i];
  }
  // The scale was written past Assign, so the stale mark has to be set by hand.
  Moved();
}

}  // namespace ml
