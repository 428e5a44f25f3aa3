// Frames of a wall break: a runner's character controller moving down a track of
// fixed colliders while a wall of loose bricks is blown out by an explosion and two
// ragdolls are thrown. Each frame is timed on its own, so the counters give the
// median and spread of a frame over the second after the blast (and the median of
// the frame of the blast itself); every second the scene is put back and broken
// again, outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "AllocationCounter.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/DistanceJoint.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerBreak = 60;
// The friction in the ball joints of the game's enemies, newton-metres.
constexpr float kJointFriction = 0.1f;

// Runs forward and falls, as the game's runner does each frame.
class Runner : public ml::Component {
 public:
  static void Reflect(ml::TypeBuilder<Runner>&) {}

 protected:
  void OnFrame() override {
    sceneObject().GetComponent<ml::CharacterController>()->Move(
        {0.0f, -5.0f * kFrame, 8.0f * kFrame});
  }
};

struct Pose {
  ml::Rigidbody* body;
  glm::vec3 position;
  glm::quat rotation;
};

class WallBreak {
 public:
  explicit WallBreak(bool enableWall = true) {
    ml::SceneManager& manager = ml::SceneManager::Get();
    manager.Shutdown();
    manager.SetQuietLog(true);
    ml::RegisterPhysicsTypes();
    ml::Register<Runner>("Runner");
    manager.InstallSystems<ml::PhysicsWorld>();
    scene_ = &manager.CreateEmptyScene("Bench");
    BuildTrack();
    if (enableWall) {
      BuildWall();
      BuildRagdoll({-2.0f, 1.1f, 24.0f});
      BuildRagdoll({2.0f, 1.1f, 25.0f});
    }
    ml::SceneObject& runner = Object("Runner", {0.0f, 0.0f, 0.0f});
    auto& controller = runner.AddComponent<ml::CharacterController>();
    controller.center = {0.0f, 1.0f, 0.0f};
    runner.AddComponent<Runner>();
    scene_->Activate(runner);
    runner_ = &runner;
  }
  ~WallBreak() { ml::SceneManager::Get().Shutdown(); }

  // Back to the wall standing and the ragdolls held, the runner before the wall.
  void Reset() {
    for (const Pose& pose : poses_) {
      pose.body->isKinematic = true;
      pose.body->velocity = pose.body->angularVelocity = glm::vec3(0.0f);
      pose.body->transform().SetPosition(pose.position);
      pose.body->transform().SetRotation(pose.rotation);
    }
    runner_->transform().SetPosition({0.0f, 0.0f, 14.0f});
  }
  // What the wall does when the runner smashes it: everything in a 6-wide block is
  // released and blown from in front of it; the ragdolls are knocked out.
  void Break() {
    const std::vector<ml::Collider*>& found = found_;
    ml::FindPhysicsWorld()->OverlapBox({0.0f, 1.0f, 20.25f}, {3.0f, 1.0f, 0.25f},
                                       glm::quat(1.0f, 0.0f, 0.0f, 0.0f), found_);
    for (ml::Collider* collider : found) {
      auto* body = collider->sceneObject().GetComponent<ml::Rigidbody>();
      if (!body) continue;
      body->isKinematic = false;
      body->AddExplosionForce(1500.0f, {0.0f, 1.0f, 19.0f}, 6.0f);
    }
    for (ml::Rigidbody* bone : bones_) bone->isKinematic = false;
    for (ml::Rigidbody* chest : chests_)
      chest->AddForce({0.0f, 300.0f, 600.0f}, ml::ForceMode::Acceleration);
  }

 private:
  ml::SceneObject& Object(const char* name, const glm::vec3& at,
                          ml::SceneObject* parent = nullptr) {
    ml::SceneObject& object = scene_->CreateObject(name, parent);
    object.transform().SetLocalPosition(at);
    return object;
  }
  void FixedBox(const char* name, const glm::vec3& at, const glm::vec3& size, bool trigger) {
    ml::SceneObject& object = Object(name, at);
    auto& box = object.AddComponent<ml::BoxCollider>();
    box.SetSize(size);
    box.isTrigger = trigger;
    scene_->Activate(object);
  }
  // A level's worth of fixed colliders: the floor in pieces, side rails, obstacles and
  // the trigger volumes of gates, along 300 units.
  void BuildTrack() {
    for (int i = 0; i < 30; ++i) {
      const float z = 10.0f * static_cast<float>(i);
      FixedBox("Floor", {0.0f, -0.5f, z + 5.0f}, {10.0f, 1.0f, 10.0f}, false);
      FixedBox("RailL", {-5.5f, 0.5f, z + 5.0f}, {1.0f, 1.0f, 10.0f}, false);
      FixedBox("RailR", {5.5f, 0.5f, z + 5.0f}, {1.0f, 1.0f, 10.0f}, false);
      FixedBox("Gate", {-2.0f, 1.5f, z + 3.0f}, {3.0f, 3.0f, 0.2f}, true);
      FixedBox("Obstacle", {3.0f, 0.5f, z + 7.0f}, {1.0f, 1.0f, 1.0f}, false);
    }
  }
  void Hold(ml::Rigidbody& body) {
    body.isKinematic = true;
    poses_.push_back({&body, body.transform().position(), body.transform().rotation()});
  }
  // Eight bricks across, four high, 1 by 0.5 by 0.5 each, touching.
  void BuildWall() {
    ml::SceneObject& wall = Object("Wall", {0.0f, 0.0f, 20.25f});
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 8; ++column) {
        ml::SceneObject& brick = Object(
            "Brick",
            {-3.5f + static_cast<float>(column), 0.25f + 0.5f * static_cast<float>(row), 0.0f},
            &wall);
        brick.AddComponent<ml::BoxCollider>().SetSize({1.0f, 0.5f, 0.5f});
        brick.AddComponent<ml::Rigidbody>().isKinematic = true;
      }
    }
    scene_->Activate(wall);
    for (const auto& brick : wall.children()) Hold(*brick->GetComponent<ml::Rigidbody>());
  }
  template <class Shape>
  Shape& Bone(const char* name, const glm::vec3& at, ml::SceneObject* parent,
              const glm::vec3& anchor) {
    ml::SceneObject& object = Object(name, at, parent);
    Shape& shape = object.AddComponent<Shape>();
    object.AddComponent<ml::Rigidbody>().isKinematic = true;
    if (parent) {
      auto& joint = object.AddComponent<ml::DistanceJoint>();
      joint.connectedBody = parent->GetComponent<ml::Rigidbody>();
      joint.anchor = anchor;
      joint.friction = kJointFriction;
    }
    return shape;
  }
  // Hips, torso, head, arms and legs: seven bones joined at six points.
  void BuildRagdoll(const glm::vec3& at) {
    auto& hips = Bone<ml::BoxCollider>("Hips", at, nullptr, {});
    hips.SetSize({0.6f, 0.3f, 0.3f});
    ml::SceneObject* h = &hips.sceneObject();
    auto& torso = Bone<ml::BoxCollider>("Torso", {0.0f, 0.45f, 0.0f}, h, {0.0f, -0.3f, 0.0f});
    torso.SetSize({0.6f, 0.6f, 0.3f});
    ml::SceneObject* t = &torso.sceneObject();
    Bone<ml::SphereCollider>("Head", {0.0f, 0.55f, 0.0f}, t, {0.0f, -0.25f, 0.0f}).SetRadius(0.2f);
    for (float side : {-1.0f, 1.0f}) {
      auto& arm = Bone<ml::CapsuleCollider>("Arm", {side * 0.55f, 0.15f, 0.0f}, t,
                                            {-side * 0.25f, 0.0f, 0.0f});
      arm.SetRadius(0.1f);
      arm.SetHeight(0.5f);
      arm.SetDirection(ml::CapsuleAxis::X);
      auto& leg =
          Bone<ml::CapsuleCollider>("Leg", {side * 0.15f, -0.5f, 0.0f}, h, {0.0f, 0.3f, 0.0f});
      leg.SetRadius(0.1f);
      leg.SetHeight(0.7f);
    }
    scene_->Activate(*h);
    std::vector<ml::Rigidbody*> found;
    Collect(*h, found);
    for (ml::Rigidbody* bone : found) {
      Hold(*bone);
      bones_.push_back(bone);
    }
    chests_.push_back(t->GetComponent<ml::Rigidbody>());
  }
  static void Collect(ml::SceneObject& object, std::vector<ml::Rigidbody*>& out) {
    if (auto* body = object.GetComponent<ml::Rigidbody>()) out.push_back(body);
    for (const auto& child : object.children()) Collect(*child, out);
  }

  ml::Scene* scene_ = nullptr;
  ml::SceneObject* runner_ = nullptr;
  std::vector<Pose> poses_;
  std::vector<ml::Rigidbody*> bones_;
  std::vector<ml::Rigidbody*> chests_;
  std::vector<ml::Collider*> found_;
};

double Percentile(std::vector<double>& values, double share) {
  std::sort(values.begin(), values.end());
  const size_t at = static_cast<size_t>(share * static_cast<double>(values.size() - 1));
  return values[at];
}

void BM_WallBreakFrame(benchmark::State& state) {
  WallBreak level;
  ml::SceneManager& manager = ml::SceneManager::Get();
  std::vector<double> frames;
  std::vector<double> breaks;  // the frames in which the wall breaks
  frames.reserve(1 << 16);
  breaks.reserve(1 << 12);
  // Two breaks to warm the pools.
  for (int round = 0; round < 2; ++round) {
    level.Reset();
    manager.Step(kFrame);
    level.Break();
    for (int i = 0; i < kFramesPerBreak; ++i) manager.Step(kFrame);
  }
  uint64_t allocations = 0;
  int frame = kFramesPerBreak;
  for (auto _ : state) {
    if (frame == kFramesPerBreak) {
      state.PauseTiming();
      level.Reset();
      manager.Step(kFrame);
      frame = 0;
      state.ResumeTiming();
    }
    const uint64_t before = bench::AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    if (frame == 0) level.Break();  // the game breaks the wall during its frame
    manager.Step(kFrame);
    const auto end = std::chrono::steady_clock::now();
    allocations += bench::AllocationCount() - before;
    const double micros = std::chrono::duration<double, std::micro>(end - start).count();
    if (frames.size() < frames.capacity()) frames.push_back(micros);
    if (frame == 0 && breaks.size() < breaks.capacity()) breaks.push_back(micros);
    ++frame;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["median_us"] = Percentile(frames, 0.5);
  state.counters["p10_us"] = Percentile(frames, 0.1);
  state.counters["p90_us"] = Percentile(frames, 0.9);
  state.counters["max_us"] = frames.back();
  state.counters["break_median_us"] = Percentile(breaks, 0.5);
}
BENCHMARK(BM_WallBreakFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The runner alone on the same track: the character controller's share of a frame.
void BM_RunnerFrame(benchmark::State& state) {
  WallBreak level(false);
  ml::SceneManager& manager = ml::SceneManager::Get();
  for (int i = 0; i < 120; ++i) manager.Step(kFrame);
  const uint64_t before = bench::AllocationCount();
  int frame = 0;
  for (auto _ : state) {
    if (++frame == 1000) {  // before the end of the track
      state.PauseTiming();
      level.Reset();
      frame = 0;
      state.ResumeTiming();
    }
    manager.Step(kFrame);
  }
  state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) /
                                       static_cast<double>(state.iterations());
}
BENCHMARK(BM_RunnerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
