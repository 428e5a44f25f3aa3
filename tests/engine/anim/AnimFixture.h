#pragma once
// A clean engine with the animation layer, content written on the fly into a folder
// of its own, and a probe that records the animation events it receives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ContentLibrary.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScratchFolder.h"

namespace animtest {

struct Received {
  std::string method;
  std::string arg;
  long long frame;
};

// Sits beside the animator and notes every event method called on it.
class EventProbe : public ml::Component {
 public:
  std::vector<Received> received;
  bool deactivateOnStep = false;

  static void Reflect(ml::TypeBuilder<EventProbe>& t) {
    t.Method("Step", &EventProbe::Step)
        .Method("Say", &EventProbe::Say)
        .Method("Count", &EventProbe::Count)
        .Method("Scale", &EventProbe::Scale)
        .Method("Waved", &EventProbe::Waved);
  }

  void Step() {
    Note("Step", "");
    if (deactivateOnStep) sceneObject().SetActive(false);
  }
  void Say(const std::string& word) { Note("Say", word); }
  void Count(int n) { Note("Count", std::to_string(n)); }
  void Scale(float f) { Note("Scale", std::to_string(f)); }
  void Waved() { Note("Waved", ""); }

  std::vector<std::string> Methods() const {
    std::vector<std::string> out;
    for (const Received& r : received) out.push_back(r.method + (r.arg.empty() ? "" : ":" + r.arg));
    return out;
  }

 private:
  void Note(std::string method, std::string arg) {
    received.push_back({std::move(method), std::move(arg),
                        static_cast<long long>(ml::SceneManager::Get().time().frameCount)});
  }
};

class AnimTest : public support::EngineFixture {
 protected:
  void SetUp() override {
    ml::RegisterAnimationTypes();
    ml::Register<EventProbe>("AnimEventProbe");
    EngineFixture::SetUp();
  }
  void InstallSystems() override {
    Engine().InstallSystems<ml::AnimationSystem>();
    library_ = std::make_unique<ml::ContentLibrary>(root_);
    library_->Install();
  }

  void TearDown() override {
    EngineFixture::TearDown();
    library_.reset();
  }

  void Write(const std::string& path, const std::string& json) {
    std::filesystem::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path) << json;
  }

  ml::AnimatorController& Controller(const std::string& path) {
    return library_->Load<ml::AnimatorController>(path);
  }

  // A live "Hero" with the children named in `children` (paths such as "Body/Arm"),
  // an animator running `controllerPath`, and an event probe.
  ml::Animator& Hero(const std::string& controllerPath,
                     std::vector<std::string> children = {"Body"}) {
    ml::SceneObject& hero = scene->CreateObject("Hero");
    for (const std::string& path : children) {
      ml::SceneObject* parent = &hero;
      const size_t slash = path.rfind('/');
      if (slash != std::string::npos) parent = hero.Find(path.substr(0, slash));
      scene->CreateObject(slash == std::string::npos ? path : path.substr(slash + 1), parent);
    }
    auto& animator = hero.AddComponent<ml::Animator>();
    animator.controller = &Controller(controllerPath);
    probe_ = &hero.AddComponent<EventProbe>();
    scene->Activate(hero);
    return animator;
  }

  ml::Transform& Bone(ml::Animator& animator, const std::string& path) {
    return animator.sceneObject().Find(path)->transform();
  }

  // Frames of `step` seconds for `seconds` (rounded to whole frames).
  static void Run(float seconds, float step = 0.1f) {
    Step(static_cast<int>(seconds / step + 0.5f), step);
  }

  support::ScratchFolder scratch_{"anim"};
  const std::filesystem::path root_ = scratch_.path();
  std::unique_ptr<ml::ContentLibrary> library_;
  EventProbe* probe_ = nullptr;
};

// A clip holding `value` on one channel of one bone for `length` seconds.
inline std::string HoldClip(const std::string& path, const std::string& property,
                            const std::string& value, float length = 1.0f) {
  return R"({ "type": "AnimationClip", "length": )" + std::to_string(length) +
         R"(, "curves": [ { "path": ")" + path + R"(", "property": ")" + property +
         R"(", "keys": [ { "time": 0, "value": )" + value + " } ] } ] }";
}

// A clip moving one channel of one bone linearly from `from` at 0 to `to` at `length`.
inline std::string RampClip(const std::string& path, const std::string& property,
                            const std::string& from, const std::string& to, float length = 1.0f) {
  const std::string end = std::to_string(length);
  return R"({ "type": "AnimationClip", "curves": [ { "path": ")" + path + R"(", "property": ")" +
         property + R"(", "keys": [ { "time": 0, "value": )" + from + " }, { \"time\": " + end +
         ", \"value\": " + to + " } ] } ] }";
}

}  // namespace animtest
