#pragma once
// A live scene with the UI installed on a 1080 x 1920 screen, and builders for canvases
// and elements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiTypes.h"

namespace uitest {

// Records the calls a button makes.
class Receiver : public ml::Component {
 public:
  std::vector<std::string> calls;
  int total = 0;

  void Ping() { calls.push_back("Ping"); }
  void Add(int n) {
    total += n;
    calls.push_back("Add " + std::to_string(n));
  }
  void Say(std::string word) { calls.push_back("Say " + word); }

  static void Reflect(ml::TypeBuilder<Receiver>& t) {
    t.Method("Ping", &Receiver::Ping).Method("Add", &Receiver::Add).Method("Say", &Receiver::Say);
  }
};

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ml::SceneManager::Get().Shutdown();
    ml::SceneManager::Get().SetQuietLog(true);
    ml::RegisterUiTypes();
    ml::Register<Receiver>("UiTestReceiver");
    scene = &ml::SceneManager::Get().CreateEmptyScene("T");
    ml::SceneManager::Get().InstallSystems<ml::TouchService, ml::UiSystem>();
    ui = &ml::SceneManager::Get().GetSystem<ml::UiSystem>();
    touch = &ml::SceneManager::Get().GetSystem<ml::TouchService>();
    touch->SetScreenSize(1080, 1920);
  }
  void TearDown() override {
    ml::SceneManager::Get().Shutdown();
    ml::SceneManager::Get().SetQuietLog(false);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) ml::SceneManager::Get().Step(1.0f / 60.0f);
  }
  void Tap(glm::vec2 p) {
    touch->PointerDown(0, p.x, p.y);
    touch->PointerUp(0, p.x, p.y);
    Step();
  }

  ml::SceneObject& MakeCanvas(const std::string& name = "Canvas") {
    ml::SceneObject& o = scene->CreateObject(name);
    o.AddComponent<ml::Canvas>();
    return o;
  }
  // An element at a fixed size, anchored and pivoted at `anchor`.
  ml::SceneObject& MakeElement(ml::SceneObject& parent, const std::string& name, glm::vec2 anchor,
                               glm::vec2 position, glm::vec2 size) {
    ml::SceneObject& o = scene->CreateObject(name, &parent);
    auto& rect = o.AddComponent<ml::UiRect>();
    rect.anchorMin = rect.anchorMax = rect.pivot = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return o;
  }
  ml::UiImage& AddImage(ml::SceneObject& o) { return o.AddComponent<ml::UiImage>(); }
  ml::SceneObject& MakeImage(ml::SceneObject& parent, const std::string& name, glm::vec2 anchor,
                             glm::vec2 position, glm::vec2 size) {
    ml::SceneObject& o = MakeElement(parent, name, anchor, position, size);
    AddImage(o);
    return o;
  }

  ml::Scene* scene = nullptr;
  ml::UiSystem* ui = nullptr;
  ml::TouchService* touch = nullptr;
};

}  // namespace uitest
