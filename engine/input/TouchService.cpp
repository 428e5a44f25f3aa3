/*
 * Queues raw pointer and key events and, once a frame in OnInput, turns them into finger events
 * and key states. Apply works through the queue in feeding order, changing the finger list and
 * raising downs and ups; a pass over the fingers still down then raises their updates. fingers_
 * and states_ are parallel arrays, so they must gain and lose entries together. Subscriptions are
 * held by pointer and, while a raise runs, are only marked as removed; Compact later moves them to
 * the spare list for reuse.
 */
#include "engine/input/TouchService.h"

#include "engine/core/SceneManager.h"

namespace ml {

// One record serves both kinds of subscription: a tied one is found by event, owner and handlerId
// and keeps token 0, an untied one by its token.
struct TouchService::Subscription {
  FingerEvent event = FingerEvent::Down;
  bool tied = false;
  ObjectHandle owner;
  int handlerId = 0;
  Token token = 0;
  Handler call;
  bool removed = false;

  bool Matches(FingerEvent e, ObjectHandle o, int id) const {
    return !removed && tied && event == e && owner == o && handlerId == id;
  }
};

namespace {
// Starting capacities, not limits: the vectors grow past them when needed.
constexpr size_t kReservedFingers = 10;
constexpr size_t kReservedEvents = 64;
// The game holds a handful of subscriptions at a time (steering, the start tap, the
// duel's taps, the UI); records are made up front so subscribing in a frame takes one.
constexpr size_t kReservedSubscriptions = 32;
}  // namespace

TouchService::TouchService() : System(kPlace, {Stage::Input}) {
  fingers_.reserve(kReservedFingers);
  states_.reserve(kReservedFingers);
  queue_.reserve(kReservedEvents);
  processing_.reserve(kReservedEvents);
  subscriptions_.reserve(kReservedSubscriptions);
  spare_.reserve(kReservedSubscriptions);
  for (size_t i = 0; i < kReservedSubscriptions; ++i)
    spare_.push_back(std::make_unique<Subscription>());
}

TouchService::~TouchService() = default;

void TouchService::PointerDown(int id, float x, float y) {
  // Escape merely fills the field; Apply reads the key for key events alone.
  queue_.push_back({RawEvent::Kind::Down, id, {x, y}, Key::Escape});
}

void TouchService::PointerMove(int id, float x, float y) {
  queue_.push_back({RawEvent::Kind::Move, id, {x, y}, Key::Escape});
}

void TouchService::PointerUp(int id, float x, float y) {
  queue_.push_back({RawEvent::Kind::Up, id, {x, y}, Key::Escape});
}

void TouchService::KeyDown(Key key) {
  queue_.push_back({RawEvent::Kind::KeyDown, 0, {}, key});
}

void TouchService::KeyUp(Key key) {
  queue_.push_back({RawEvent::Kind::KeyUp, 0, {}, key});
}

void TouchService::SetScreenSize(int widthPixels, int heightPixels) {
  // Both sizes are kept at 1 or more, whatever the platform reports.
  screenWidth_ = widthPixels > 0 ? widthPixels : 1;
  screenHeight_ = heightPixels > 0 ? heightPixels : 1;
}

glm::vec2 TouchService::screenSize() const {
  return {static_cast<float>(screenWidth_), static_cast<float>(screenHeight_)};
}

// The record goes to the back, so list order is subscription order, which calling order and the
// removal of the most recent one rely on.
TouchService::Subscription& TouchService::NewSubscription(FingerEvent event) {
  std::unique_ptr<Subscription> made;
  if (spare_.empty()) {
    // Beyond the records made up front: the spare list keeps room for every record.
    made = std::make_unique<Subscription>();
    spare_.reserve(subscriptions_.size() + 1);
  } else {
    made = std::move(spare_.back());
    spare_.pop_back();
    *made = Subscription();
  }
  made->event = event;
  subscriptions_.push_back(std::move(made));
  return *subscriptions_.back();
}

void TouchService::Subscribe(FingerEvent event, const Object& owner, int handlerId,
                             Handler handler) {
  Subscription& s = NewSubscription(event);
  s.tied = true;
  s.owner = owner.Handle();
  s.handlerId = handlerId;
  s.call = std::move(handler);
}

bool TouchService::Unsubscribe(FingerEvent event, const Object& owner, int handlerId) {
  // Searched from the back so that the most recent matching subscription goes first.
  for (size_t i = subscriptions_.size(); i-- > 0;) {
    Subscription& s = *subscriptions_[i];
    if (!s.Matches(event, owner.Handle(), handlerId)) continue;
    s.removed = true;
    needsCompact_ = true;
    // During a raise the record must stay put, since its handler may be the one running; Raise
    // compacts when it ends.
    if (raising_ == 0) Compact();
    return true;
  }
  return false;
}

int TouchService::SubscriptionCount(FingerEvent event, const Object& owner, int handlerId) const {
  int count = 0;
  for (const auto& s : subscriptions_) count += s->Matches(event, owner.Handle(), handlerId);
  return count;
}

TouchService::Token TouchService::Subscribe(FingerEvent event, Handler handler) {
  Subscription& s = NewSubscription(event);
  s.token = nextToken_++;
  s.call = std::move(handler);
  return s.token;
}

bool TouchService::Unsubscribe(Token token) {
  for (auto& s : subscriptions_) {
    if (s->removed || s->tied || s->token != token) continue;
    s->removed = true;
    needsCompact_ = true;
    if (raising_ == 0) Compact();
    return true;
  }
  return false;
}

// Closes the gaps without changing the order: with the middle one of three removed, the third
// moves to slot 1 and two are kept.
void TouchService::Compact() {
  needsCompact_ = false;
  size_t kept = 0;
  for (size_t i = 0; i < subscriptions_.size(); ++i) {
    if (subscriptions_[i]->removed) {
      subscriptions_[i]->call = nullptr;  // let go of what the handler captured
      spare_.push_back(std::move(subscriptions_[i]));
    } else {
      if (kept != i) subscriptions_[kept] = std::move(subscriptions_[i]);
      ++kept;
    }
  }
  subscriptions_.resize(kept);
}

void TouchService::Raise(FingerEvent event, const Finger& finger) {
  ++raising_;
  // Subscriptions stay where they are while raising (removal only marks them), and
  // those added by a handler lie beyond `count`.
  const size_t count = subscriptions_.size();
  for (size_t i = 0; i < count; ++i) {
    // Refers to the record itself, not its slot in the vector, so it holds even if the handler
    // subscribes and the vector reallocates.
    Subscription& s = *subscriptions_[i];
    if (s.removed || s.event != event) continue;
    // A destroyed owner is noticed here, when an event of the subscription's kind is next raised.
    if (s.tied && !Object::Resolve(s.owner)) {
      s.removed = true;
      needsCompact_ = true;
      continue;
    }
    s.call(finger);
  }
  // The count lets only the outermost raise compact, when no loop is still walking the list.
  if (--raising_ == 0 && needsCompact_) Compact();
}

bool TouchService::IsDown(Key key) const {
  return down_[static_cast<int>(key)];
}
bool TouchService::WentDown(Key key) const {
  return wentDown_[static_cast<int>(key)];
}
bool TouchService::WentUp(Key key) const {
  return wentUp_[static_cast<int>(key)];
}

// The pointer leads into fingers_, so do not keep it across OnInput, which adds and erases
// entries.
const Finger* TouchService::FindFinger(int index) const {
  const int slot = FindSlot(index);
  return slot < 0 ? nullptr : &fingers_[static_cast<size_t>(slot)];
}

int TouchService::FindSlot(int index) const {
  for (size_t i = 0; i < fingers_.size(); ++i) {
    if (fingers_[i].index == index) return static_cast<int>(i);
  }
  return -1;
}

bool TouchService::IsOverControl(glm::vec2 screenPoint) const {
  return controlQuery_ ? controlQuery_(screenPoint) : false;
}

// The delta runs from the last reported position, so several moves add up: reported at x 100, then
// moved to 110 and 130, the finger gets one delta of 30.
void TouchService::Refresh(size_t i, glm::vec2 position) {
  Finger& f = fingers_[i];
  FingerState& state = states_[i];
  f.screenPosition = position;
  f.screenDelta = position - state.reported;
  state.reported = position;
  f.overControl = IsOverControl(position);
  // Subtracted as doubles and narrowed afterwards, so a long running time does not coarsen the
  // age.
  f.age = static_cast<float>(SceneManager::Get().time().unscaledTime - state.startTime);
}

void TouchService::Apply(const RawEvent& e) {
  const int slot = FindSlot(e.id);
  switch (e.kind) {
    case RawEvent::Kind::KeyDown:
      // Only a change of state counts as an edge, so repeated downs of a held key add none. A down
      // and an up in one frame set both edges and leave the key not down.
      if (!down_[static_cast<int>(e.key)]) wentDown_[static_cast<int>(e.key)] = true;
      down_[static_cast<int>(e.key)] = true;
      return;
    case RawEvent::Kind::KeyUp:
      if (down_[static_cast<int>(e.key)]) wentUp_[static_cast<int>(e.key)] = true;
      down_[static_cast<int>(e.key)] = false;
      return;
    case RawEvent::Kind::Move:
      if (slot >= 0) fingers_[static_cast<size_t>(slot)].screenPosition = e.position;
      return;
    case RawEvent::Kind::Down: {
      // A second down of a finger that is already down is a move: its up was lost.
      if (slot >= 0) {
        // The start position, start time and reported position stay as they were, and no second
        // finger down is raised.
        fingers_[static_cast<size_t>(slot)].screenPosition = e.position;
        return;
      }
      Finger f;
      f.index = e.id;
      f.screenPosition = f.startScreenPosition = e.position;
      f.startedOverControl = f.overControl = IsOverControl(e.position);
      fingers_.push_back(f);
      // With the down position as the reported one, the first update's delta is measured from
      // there.
      states_.push_back({SceneManager::Get().time().unscaledTime, e.position});
      const Finger copy = f;  // handlers may feed events, never touch the list
      Raise(FingerEvent::Down, copy);
      return;
    }
    case RawEvent::Kind::Up: {
      if (slot < 0) return;
      const auto i = static_cast<size_t>(slot);
      // Must come before the erase, as it works out the last delta and age from the finger's
      // state.
      Refresh(i, e.position);
      const Finger copy = fingers_[i];
      fingers_.erase(fingers_.begin() + slot);
      states_.erase(states_.begin() + slot);
      // Raised after the erase, so handlers no longer find the finger in fingers(); one that went
      // down and up within a frame gets no update.
      Raise(FingerEvent::Up, copy);
      return;
    }
  }
}

void TouchService::OnInput() {
  for (int k = 0; k < kKeyCount; ++k) wentDown_[k] = wentUp_[k] = false;
  // Events fed by handlers during this frame wait for the next one.
  processing_.swap(queue_);
  for (const RawEvent& e : processing_) {
    // The observer sees each event before its handlers run.
    if (feedObserver_) feedObserver_(e);
    Apply(e);
  }
  // Clearing keeps the capacity, and the next swap hands this empty buffer back as the queue.
  processing_.clear();
  for (size_t i = 0; i < fingers_.size(); ++i) {
    Refresh(i, fingers_[i].screenPosition);
    const Finger copy = fingers_[i];
    Raise(FingerEvent::Update, copy);
  }
}

}  // namespace ml
