/*
 * Runs two independent timers from OnFrame, both adding up the scene manager's deltaTime. One
 * drops copies of a template and, at every cratesPerBlast-th drop, pushes the copies made since
 * the last blast and schedules their removal. The other swaps the priorities of two cameras. Wave
 * and Waved are two ends of one animation: the first sets its trigger, the second reports the
 * clip's event to the trace.
 */
#include "app/demo/DemoDirector.h"

#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace demo {

void DemoDirector::Reflect(ml::TypeBuilder<DemoDirector>& t) {
  t.Field("crate", &DemoDirector::crate)
      .Field("dropEvery", &DemoDirector::dropEvery)
      .Field("cratesPerBlast", &DemoDirector::cratesPerBlast)
      .Field("blastForce", &DemoDirector::blastForce)
      .Field("blastRadius", &DemoDirector::blastRadius)
      .Field("cameraA", &DemoDirector::cameraA)
      .Field("cameraB", &DemoDirector::cameraB)
      .Field("switchEvery", &DemoDirector::switchEvery)
      .Field("waver", &DemoDirector::waver)
      .Method("Wave", &DemoDirector::Wave);
}

void DemoDirector::OnFrame() {
  const float dt = ml::SceneManager::Get().time().deltaTime;
  dropClock_ += dt;
  if (crate && dropClock_ >= dropEvery) {
    // Back to zero, not down by dropEvery, so a long frame drops one crate and the excess is lost:
    // at 0.5 with 0.2 s frames, a drop comes every 0.6 s.
    dropClock_ = 0.0f;
    DropCrate();
  }
  cameraClock_ += dt;
  if (cameraA && cameraB && cameraClock_ >= switchEvery) {
    cameraClock_ = 0.0f;
    // Equal priorities hand the view to B first; the 20 and 10 set below make later turns
    // alternate.
    const bool toB = cameraA->priority >= cameraB->priority;
    (toB ? cameraB : cameraA)->priority = 20;
    (toB ? cameraA : cameraB)->priority = 10;
    ml::SceneManager::Get().trace().Emit("demo_camera", {{"live", toB ? "B" : "A"}});
  }
}

void DemoDirector::DropCrate() {
  ml::Random& random = ml::SceneManager::Get().random();
  const glm::vec3 at = transform().position() +
                       glm::vec3(random.Range(-1.5f, 1.5f), 4.0f, random.Range(-1.5f, 1.5f));
  ml::SceneObject& copy =
      ml::Instantiate(*crate, at, ml::EulerToQuat({0, random.Range(0.0f, 90.0f), 0}));
  crates_.emplace_back(copy);
  // dropped_ runs on across blasts: with 6, they come at drops 6, 12, 18. It is a divisor, so
  // cratesPerBlast must not be zero.
  if (++dropped_ % cratesPerBlast == 0) Blast();
}

void DemoDirector::Blast() {
  const glm::vec3 centre = transform().position();
  // Only counted for the trace; the push below goes by crates_, so other bodies in the sphere are
  // left alone.
  const std::vector<ml::Collider*> hits = ml::OverlapSphere(centre, blastRadius);
  int pushed = 0;
  for (const ml::Ref<ml::SceneObject>& o : crates_) {
    if (auto* body = o ? o->GetComponent<ml::Rigidbody>() : nullptr) {
      body->AddExplosionForce(blastForce, centre, blastRadius, 1.0f);
      ++pushed;
    }
  }
  ml::SceneManager::Get().trace().Emit(
      "demo_blast", {{"bodies", pushed}, {"inRadius", static_cast<int>(hits.size())}});
  // Old crates make room: each goes four seconds after its blast.
  for (const ml::Ref<ml::SceneObject>& o : crates_) {
    if (o) ml::SceneManager::Get().activeScene().Destroy(*o, 4.0f);
  }
  // Forgotten at once, though still in the scene for four seconds, so that the next blast neither
  // pushes them nor schedules them again.
  crates_.clear();
}

void DemoDirector::Wave() {
  if (waver) waver->SetTrigger("Wave");
  ml::SceneManager::Get().trace().Emit("demo_wave");
}

void DemoDirector::Waved() {
  ml::SceneManager::Get().trace().Emit("demo_anim_event", {{"name", "Waved"}});
}

}  // namespace demo
