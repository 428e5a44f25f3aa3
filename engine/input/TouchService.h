#pragma once
// The touch input service. Platforms, input scripts and the bot feed it raw pointer and
// key events at any time; they are queued and handled at the start of the next frame
// (the OnInput stage), so a run with the same input is the same run.
//
// Per frame, events are applied in the order they were fed: a pointer down raises
// finger down, a pointer up raises finger up (its delta is the movement since the last
// event of that finger), moves only update the position. Then every finger that is
// still down gets a finger update, even when it did not move.
//
// Handlers are subscriptions: adding the same handler twice makes it run twice, and
// removing takes away one subscription (the most recent) if there is one. A handler
// tied to an owner object is skipped once that object is destroyed. Subscriptions added
// while an event is being raised wait for the next event; removed ones are not called.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/System.h"
#include "engine/input/Finger.h"
#include "engine/input/Key.h"

namespace ml {

enum class FingerEvent { Down, Update, Up };

class TouchService final : public System {
 public:
  static constexpr SystemPlace kPlace = SystemPlace::Input;
  using Handler = std::function<void(const Finger&)>;
  using Token = uint64_t;  // 0 is never a valid token

  TouchService();
  ~TouchService() override;

  // --- Feeding (platforms, scripts, the bot) ---
  void PointerDown(int id, float x, float y);
  void PointerMove(int id, float x, float y);
  void PointerUp(int id, float x, float y);
  void KeyDown(Key key);
  void KeyUp(Key key);
  void SetScreenSize(int widthPixels, int heightPixels);
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  glm::vec2 screenSize() const;

  // --- Subscriptions ---
  // A handler named by (owner, handlerId): the owner's own number for each of its handlers.
  void Subscribe(FingerEvent event, const Object& owner, int handlerId, Handler handler);
  // Removes one subscription of that handler; false when there was none.
  bool Unsubscribe(FingerEvent event, const Object& owner, int handlerId);
  int SubscriptionCount(FingerEvent event, const Object& owner, int handlerId) const;
  // A handler with no owner, removed by its token.
  Token Subscribe(FingerEvent event, Handler handler);
  bool Unsubscribe(Token token);

  // --- Keys (state of the current frame) ---
  bool IsDown(Key key) const;
  bool WentDown(Key key) const;
  bool WentUp(Key key) const;

  // --- Fingers ---
  const std::vector<Finger>& fingers() const { return fingers_; }
  const Finger* FindFinger(int index) const;

  // The UI layer answers whether a screen point is over an active control.
  void SetControlQuery(std::function<bool(glm::vec2 screenPoint)> query) {
    controlQuery_ = std::move(query);
  }
  bool IsOverControl(glm::vec2 screenPoint) const;

  // One fed event as the input stage applies it (position in pixels).
  struct RawEvent {
    enum class Kind { Down, Move, Up, KeyDown, KeyUp } kind;
    int id;
    glm::vec2 position;
    Key key;
  };
  // Sees every fed event in the frame that applies it, whoever fed it (recording).
  void SetFeedObserver(std::function<void(const RawEvent&)> observer) {
    feedObserver_ = std::move(observer);
  }

  void OnInput() override;

 private:
  struct Subscription;

  Subscription& NewSubscription(FingerEvent event);
  void Raise(FingerEvent event, const Finger& finger);
  void Compact();
  void Apply(const RawEvent& e);
  void Refresh(size_t i, glm::vec2 position);
  int FindSlot(int index) const;

  std::vector<std::unique_ptr<Subscription>> subscriptions_;
  std::vector<std::unique_ptr<Subscription>> spare_;
  std::vector<RawEvent> queue_;
  std::vector<RawEvent> processing_;
  struct FingerState {
    double startTime;
    glm::vec2 reported;  // position at the finger's previous event
  };
  std::vector<Finger> fingers_;  // in the order they went down
  std::vector<FingerState> states_;
  std::function<bool(glm::vec2)> controlQuery_;
  std::function<void(const RawEvent&)> feedObserver_;
  bool down_[kKeyCount] = {};
  bool wentDown_[kKeyCount] = {};
  bool wentUp_[kKeyCount] = {};
  int raising_ = 0;
  bool needsCompact_ = false;
  Token nextToken_ = 1;
  int screenWidth_ = 540;
  int screenHeight_ = 960;
};

}  // namespace ml
