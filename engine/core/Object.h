#pragma once
// Every scene object, component and asset is an Object: it has a name and a handle
// slot. Handles (see Ref.h) look the slot up, so a handle to a destroyed object
// tests empty instead of dangling.
#include <cstdint>
#include <string>

namespace ml {

struct ObjectHandle {
  uint32_t index = 0;  // 0 is the empty handle
  uint32_t generation = 0;
  bool operator==(const ObjectHandle&) const = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectHandle Handle() const { return handle_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // The live object a handle names, or null once it has been destroyed. Inline: every
  // handle read in a frame (an animator's bones among them) comes through here.
  static Object* Resolve(ObjectHandle handle) {
    if (handle.index == 0 || handle.index >= slotCount_) return nullptr;
    const Slot& slot = slots_[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
  }
  // Counts the objects released (destroyed or invalidated): while it reads the same, every
  // object that was live at an earlier look still is, so a pointer resolved then is good.
  static uint64_t releases() { return releases_; }
  // Makes every handle to this object test empty; the memory stays until deleted.
  void Invalidate();
  bool IsValid() const { return Resolve(handle_) == this; }

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  friend struct SlotTable;

  // The slot table's storage, kept here for the inline look-up (slot 0 is never used, and
  // no slot is there before the first object is made).
  inline static const Slot* slots_ = nullptr;
  inline static uint32_t slotCount_ = 0;
  inline static uint64_t releases_ = 0;

  ObjectHandle handle_;
  std::string name_;
};

}  // namespace ml
