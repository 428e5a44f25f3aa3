// The frame loop under load: 1000 scene objects with a component each, half of them
// also moved by endless ping-pong tweens and the rest waiting on chains of delayed calls.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

namespace {

// The per-object work of a frame: reads the local angles, turns them about y and writes them back.
class Spinner : public ml::Component {
 public:
  float speed = 90.0f;
  static void Reflect(ml::TypeBuilder<Spinner>& t) { t.Field("speed", &Spinner::speed); }

 protected:
  void OnFrame() override {
    glm::vec3 e = transform().localEulerAngles();
    e.y += speed * ml::SceneManager::Get().time().deltaTime;
    transform().SetLocalEulerAngles(e);
  }
};

// Each call schedules the next, so a chain goes on until the manager shuts down. The delay depends
// on the index, from 0.25 to 0.34 s (index 13 waits 0.28), which spreads the calls over several
// frames.
void Rearm(int index) {
  ml::Tween::DelayedCall(0.25f + 0.01f * static_cast<float>(index % 10), [index] { Rearm(index); });
}

void BuildScene(int objects) {
  ml::SceneManager& manager = ml::SceneManager::Get();
  // The benchmark library may run BM_Frame more than once in a process, so each build starts by
  // clearing the shared manager.
  manager.Shutdown();
  manager.SetQuietLog(true);
  ml::Register<Spinner>("Spinner");
  manager.InstallSystems<ml::TweenSystem>();
  ml::Scene& scene = manager.CreateEmptyScene("Bench");
  ml::SceneObject& root = scene.CreateObject("Root");
  for (int i = 0; i < objects; ++i) {
    ml::SceneObject& o = scene.CreateObject("Object" + std::to_string(i), &root);
    o.transform().SetLocalPosition({static_cast<float>(i % 10), 0.0f, static_cast<float>(i / 10)});
    o.AddComponent<Spinner>().speed = 30.0f + static_cast<float>(i % 7);
  }
  scene.Activate(root);
  for (int i = 0; i < objects; ++i) {
    ml::SceneObject& o = *root.children()[static_cast<size_t>(i)];
    // Even indices get a tween, odd ones a call chain: 500 of each for 1000 objects. Tween lengths
    // of 0.5 to 0.62 s keep the turns from all falling together.
    if (i % 2 == 0) {
      ml::Tween::MoveLocalY(o, 1.0f, 0.5f + 0.01f * static_cast<float>(i % 13))
          .SetEase(ml::Ease::InOutSine)
          .SetLoopPingPong();
    } else {
      Rearm(i);
    }
  }
}

void BM_Frame(benchmark::State& state) {
  BuildScene(static_cast<int>(state.range(0)));
  ml::SceneManager& manager = ml::SceneManager::Get();
  // Two simulated seconds, longer than the longest delay (0.34 s) and tween leg (0.62 s), so every
  // chain has rearmed and every tween has turned before counting starts.
  for (int i = 0; i < 120; ++i) manager.Step(1.0f / 60.0f);  // warm the pools
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) manager.Step(1.0f / 60.0f);
  // Items are objects stepped, so the reported rate is objects per second, not frames.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) /
                                       static_cast<double>(state.iterations());
  manager.Shutdown();
}
BENCHMARK(BM_Frame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
