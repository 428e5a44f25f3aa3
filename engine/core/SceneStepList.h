#pragma once
// The components that run one frame step (a frame, a late frame), in the order they
// joined the scene. Only those that run are in it: enabled, on an active object, past
// their first frame, and with a step of their own so far. The walk so touches no
// component that would do nothing, and components join and leave as they switch on
// and off, even while the walk is under way.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ml {

class Component;

class SceneStepList {
 public:
  using Step = void (Component::*)();
  // `has`: the component's flag that its step is its own (the default clears it);
  // `listed`: the component's flag that it is in this list.
  SceneStepList(Step step, bool Component::*has, bool Component::*listed);

  // Brings the component's place in the list in line with whether it runs.
  void Update(Component& component, bool runs);
  // Calls the step of every component in the list. One that joins during the walk runs
  // in it if its place lies ahead of the walk; one that leaves before its turn does not.
  void Run();
  void Clear();
  // Keeps room for as many components as the scene has room for, so that joining while
  // played never grows the list (the scene grows it when it registers components).
  void Reserve(size_t components) { entries_.reserve(components); }
  // Drops the places left by components that left (kept meanwhile, so that one that
  // comes back takes its place without moving the others).
  void Compact();

 private:
  struct Entry {
    Component* component;  // null once it left
    uint64_t order;        // its place in the scene's joining order
  };
  void Join(Component& component);
  void Leave(Component& component);
  size_t PlaceOf(uint64_t order) const;

  Step step_;
  bool Component::*has_;
  bool Component::*listed_;
  std::vector<Entry> entries_;
  size_t vacant_ = 0;  // entries whose component left
  // The walk under way: the entry being run and the end of the entries it runs.
  bool walking_ = false;
  size_t next_ = 0;
  size_t end_ = 0;
};

}  // namespace ml
