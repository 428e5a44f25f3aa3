/*
 * Runs touch input and the UI system in a test engine, so that tests can build a small hierarchy,
 * send pointer events and look at the outcome. A test makes a canvas, hangs elements below it,
 * activates the canvas through the scene, then steps a frame or asks the UI system directly.
 */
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
#include "tests/support/EngineFixture.h"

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

  // The strings are the names reflection knows the methods by, so they must match the names a test
  // uses.
  static void Reflect(ml::TypeBuilder<Receiver>& t) {
    t.Method("Ping", &Receiver::Ping).Method("Add", &Receiver::Add).Method("Say", &Receiver::Say);
  }
};

class UiTest : public support::EngineFixture {
 protected:
  void SetUp() override {
    ml::RegisterUiTypes();
    ml::Register<Receiver>("UiTestReceiver");
    EngineFixture::SetUp();
  }
  void InstallSystems() override {
    Engine().InstallSystems<ml::TouchService, ml::UiSystem>();
    // Fetched on each installation, so that the pointers follow the systems now running; both are
    // null before the first.
    ui = &Engine().GetSystem<ml::UiSystem>();
    touch = &Engine().GetSystem<ml::TouchService>();
    touch->SetScreenSize(1080, 1920);
  }
  void Tap(glm::vec2 p) {
    // Press and release are both queued before the step, so a single frame sees the whole tap.
    touch->PointerDown(0, p.x, p.y);
    touch->PointerUp(0, p.x, p.y);
    Step();
  }

  ml::SceneObject& MakeCanvas(const std::string& name = "Canvas") {
    // Not activated here: the caller does that, usually once the canvas is filled.
    ml::SceneObject& o = scene->CreateObject(name);
    o.AddComponent<ml::Canvas>();
    return o;
  }
  // An element at a fixed size, anchored and pivoted at `anchor`.
  ml::SceneObject& MakeElement(ml::SceneObject& parent, const std::string& name, glm::vec2 anchor,
                               glm::vec2 position, glm::vec2 size) {
    ml::SceneObject& o = scene->CreateObject(name, &parent);
    auto& rect = o.AddComponent<ml::UiRect>();
    // With both anchors on one point the parent's size adds nothing, so sizeDelta is the full
    // size. Anchor {1, 1}, position 0 and size 100 in a parent 400 wide span 300..400.
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(anchor);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return o;
  }
  ml::UiImage& AddImage(ml::SceneObject& o) { return o.AddComponent<ml::UiImage>(); }
  ml::SceneObject& MakeImage(ml::SceneObject& parent, const std::string& name, glm::vec2 anchor,
                             glm::vec2 position, glm::vec2 size) {
    ml::SceneObject& o = MakeElement(parent, name, anchor, position, size);
    AddImage(o);
    return o;
  }

  ml::UiSystem* ui = nullptr;
  ml::TouchService* touch = nullptr;
};

}  // namespace uitest
