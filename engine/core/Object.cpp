#include "engine/core/Object.h"

#include <vector>

namespace ml {

// Slot 0 is reserved so that a zero handle never resolves. The free list always has
// room for every slot, made when the table grows (an object being made), so that
// destroying an object, in a frame, frees its slot without allocating.
struct SlotTable {
  std::vector<Object::Slot> slots{1};
  std::vector<uint32_t> freeList;

  ObjectHandle Acquire(Object* object) {
    uint32_t index;
    if (!freeList.empty()) {
      index = freeList.back();
      freeList.pop_back();
    } else {
      index = static_cast<uint32_t>(slots.size());
      slots.emplace_back();
      if (freeList.capacity() < slots.size()) freeList.reserve(slots.capacity());
      Object::slots_ = slots.data();
      Object::slotCount_ = static_cast<uint32_t>(slots.size());
    }
    slots[index].object = object;
    return {index, slots[index].generation};
  }

  void Release(ObjectHandle handle) {
    if (handle.index == 0 || handle.index >= slots.size()) return;
    Object::Slot& slot = slots[handle.index];
    if (slot.generation != handle.generation) return;
    slot.object = nullptr;
    ++slot.generation;
    ++Object::releases_;
    freeList.push_back(handle.index);
  }
};

namespace {

// Never destroyed: objects may still be released while other statics (the scene
// manager among them) are torn down at exit.
SlotTable& Table() {
  static SlotTable* table = new SlotTable;
  return *table;
}

}  // namespace

Object::Object() : handle_(Table().Acquire(this)) {}

Object::~Object() {
  Table().Release(handle_);
}

void Object::Invalidate() {
  Table().Release(handle_);
}

}  // namespace ml
