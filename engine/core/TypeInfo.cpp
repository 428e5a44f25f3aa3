/*
 * Carries values between JSON, live objects and their copies through the table of fields in
 * TypeInfo. TypeRegistry owns those tables and finds them by name or C++ type; Load, Copy and Dump
 * walk a table and hand each field's address to the functions of its FieldType. During a load,
 * LoadContext tracks the place being read, so that errors can name it, and holds references back
 * until ResolveRefs runs against the finished hierarchy. CopyContext answers which copy stands for
 * an original.
 */
#include "engine/core/TypeInfo.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace ml {

std::string LoadContext::Step::Text() const {
  switch (kind) {
    case kKey:
      return std::string(key);
    case kIndex:
      return std::to_string(index);
    case kOwned:
      break;
  }
  return owned;
}

// Key "a", index 2 and key "b" give "/a/2/b"; at the top of the file the path is empty.
std::string LoadContext::JsonPath() const {
  std::string out;
  for (const Step& step : path_) out.append("/").append(step.Text());
  return out;
}

std::vector<std::string> LoadContext::path() const {
  std::vector<std::string> out;
  out.reserve(path_.size());
  for (const Step& step : path_) out.push_back(step.Text());
  return out;
}

LoadContext::AtPath::AtPath(LoadContext& ctx, const std::vector<std::string>& path) : ctx_(ctx) {
  saved_.reserve(path.size());
  for (const std::string& segment : path) saved_.push_back({{}, 0, Step::kOwned, segment});
  // After the swap `saved_` holds the path that was in force, and the destructor swaps it back.
  // Scopes opened on the context meanwhile must close first, since they pop from whichever path is
  // in place.
  ctx_.path_.swap(saved_);
}

void LoadContext::Fail(const std::string& reason) const {
  throw ContentError(file_, JsonPath(), reason);
}

void LoadContext::ResolveRefs() {
  for (const PendingRef& ref : pendingRefs) {
    SceneObject* target = ref.base ? ref.base->Find(ref.path) : nullptr;
    if (!target) {
      // Reports the path stored with the reference, because the context has moved on from the
      // place where it was read.
      throw ContentError(file_, ref.jsonPath, "no object at path \"" + ref.path + "\"");
    }
    // The reference's own function does the type check: false means the object was found but
    // cannot fill the slot.
    if (!ref.assign(ref.slot, target)) {
      throw ContentError(file_, ref.jsonPath,
                         "object \"" + ref.path + "\" has no component of the field's type");
    }
  }
  pendingRefs.clear();
}

Object* CopyContext::Find(const Object* original) const {
  const auto byOriginal = [](const auto& a, const auto& b) {
    // std::less orders pointers to unrelated objects, which a plain < does not promise.
    return std::less<const Object*>()(a.first, b.first);
  };
  if (!sorted_) {
    // In place: a stable sort would take a buffer from the heap at every copy.
    std::sort(pairs_.begin(), pairs_.end(), byOriginal);
    sorted_ = true;
  }
  const std::pair<const Object*, Object*> key(original, nullptr);
  // Finds the first pair past the original, so a match is the one just before it. With originals A
  // < B < C, looking for B lands on C and steps back.
  auto it = std::upper_bound(pairs_.begin(), pairs_.end(), key, byOriginal);
  if (it == pairs_.begin() || (it - 1)->first != original) return nullptr;
  return (it - 1)->second;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const FieldInfo& f : fields) {
    if (f.name == fieldName) return &f;
  }
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
  for (const MethodInfo& m : methods) {
    if (m.name == methodName) return &m;
  }
  return nullptr;
}

// A type counts as its own kind. Addresses are compared, so both sides must be the registry's
// entries rather than copies of them.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    if (t == &other) return true;
  }
  return false;
}

// Fields are read in the order of the JSON members, and a field the object does not mention keeps
// the value it had. A failure throws midway, leaving the fields read so far changed.
void TypeInfo::Load(JsonValue object, void* instance, LoadContext& ctx,
                    std::initializer_list<std::string_view> skipKeys) const {
  for (size_t i = 0; i < object.Size(); ++i) {
    const std::string_view key = object.KeyAt(i);
    bool skipped = false;
    for (std::string_view skip : skipKeys) skipped = skipped || skip == key;
    if (skipped) continue;
    // Opened before the look-up so that the error for an unknown key includes that key in its
    // path.
    LoadContext::PathScope scope(ctx, key);
    const FieldInfo* field = FindField(key);
    if (!field) ctx.Fail(name + " has no field \"" + std::string(key) + "\"");
    field->type->load(object[i], field->address(instance), ctx);
  }
}

void TypeInfo::Copy(void* dst, const void* src, const CopyContext& ctx) const {
  for (const FieldInfo& f : fields) {
    // The cast is there because address() takes a plain pointer; the copy function receives the
    // source as const again.
    f.type->copy(f.address(dst), f.address(const_cast<void*>(src)), ctx);
  }
}

Json TypeInfo::Dump(const void* instance) const {
  Json out = Json::object();
  for (const FieldInfo& f : fields)
    out[f.name] = f.type->dump(f.address(const_cast<void*>(instance)));
  return out;
}

TypeRegistry& TypeRegistry::Instance() {
  // Built at the first call, so types can register during static initialization whatever order the
  // source files run in.
  static TypeRegistry registry;
  return registry;
}

TypeInfo& TypeRegistry::Add(std::string name, std::type_index type) {
  if (byName_.count(name)) throw std::logic_error("type name registered twice: " + name);
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = type;
  // The entry lives on the heap, so this pointer and the returned reference stay valid when
  // `types_` grows.
  TypeInfo* raw = info.get();
  types_.push_back(std::move(info));
  byName_[name] = raw;
  byType_[type] = raw;
  byTypeName_[type.name()] = raw;
  return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  // The same name string is the same type; only a type whose run-time type information
  // lives in more than one copy (another shared library's) needs the full comparison.
  if (auto it = byTypeName_.find(type.name()); it != byTypeName_.end()) return it->second;
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// Matches the exact type: an object whose own class is not registered gives null even if its base
// is.
const TypeInfo* TypeRegistry::TypeOf(const Object& object) const {
  return Find(std::type_index(typeid(object)));
}

void FieldTraits<int>::Load(JsonValue v, int& f, LoadContext& ctx) {
  // A float without a fraction is accepted: 3.0 loads as 3, while 3.5 is refused.
  bool ok = v.IsInteger() || (v.IsFloat() && std::floor(v.AsDouble()) == v.AsDouble());
  double d = ok ? v.AsDouble() : 0.0;
  // The range is checked as a double, which holds both int limits exactly, because casting a value
  // outside them is undefined.
  ok = ok && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max();
  if (!ok) ctx.Fail("expected a 32-bit whole number, found " + v.Dump());
  f = static_cast<int>(d);
}

bool IsUsableFloat(JsonValue v) {
  // No position, speed, duration or key time of the game comes near a million: a
  // larger number is a slip that would overflow later arithmetic.
  constexpr double kLargest = 1e6;
  // Both limits are allowed. A NaN fails the comparison and so is not usable.
  return std::fabs(v.AsDouble()) <= kLargest;
}

float CheckedFloat(JsonValue v, const LoadContext& ctx) {
  if (!IsUsableFloat(v)) ctx.Fail("expected a number from -1000000 to 1000000, found " + v.Dump());
  return static_cast<float>(v.AsDouble());
}

void FieldTraits<float>::Load(JsonValue v, float& f, LoadContext& ctx) {
  // JSON has no number for NaN, so content spells it as a string.
  if (v.AsString() == "NaN") {
    f = std::numeric_limits<float>::quiet_NaN();
    return;
  }
  if (!v.IsNumber()) ctx.Fail("expected a number or \"NaN\", found " + v.Dump());
  f = CheckedFloat(v, ctx);
}

Json FieldTraits<float>::Dump(float f) {
  // Writes the same spelling Load accepts; the JSON library would print a NaN number as null.
  return std::isnan(f) ? Json("NaN") : Json(f);
}

}  // namespace ml
