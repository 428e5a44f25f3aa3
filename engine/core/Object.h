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

  // The live object a handle names, or null once it has been destroyed.
  static Object* Resolve(ObjectHandle handle);
  // Makes every handle to this object test empty; the memory stays until deleted.
  void Invalidate();
  bool IsValid() const { return Resolve(handle_) == this; }

 private:
  ObjectHandle handle_;
  std::string name_;
};

}  // namespace ml
