#pragma once
// Ref<T>: a handle to an Object that tests empty once the object is destroyed.
// Objects never hold raw pointers to each other; they hold Refs.
#include <cassert>

#include "engine/core/Object.h"

namespace ml {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : handle_(object ? object->Handle() : ObjectHandle{}) {}
  Ref(T& object) : handle_(object.Handle()) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

  T* Get() const { return static_cast<T*>(Object::Resolve(handle_)); }
  // Needs no complete T: code that only asks whether a slot is filled need not see the type.
  explicit operator bool() const { return Object::Resolve(handle_) != nullptr; }
  T* operator->() const {
    T* object = Get();
    assert(object && "dereferencing an empty Ref");
    return object;
  }
  T& operator*() const { return *operator->(); }
  ObjectHandle Handle() const { return handle_; }
  void Reset() { handle_ = {}; }

  bool operator==(const Ref& other) const { return handle_ == other.handle_; }
  bool operator==(const T* object) const { return Get() == object; }

 private:
  ObjectHandle handle_;
};

}  // namespace ml
