/*
 * Loads, saves and performs calls authored as data: a target object, an optional component name, a
 * method name and one argument. Both Invoke overloads resolve the target, pass it to Call and log
 * a warning when that reports failure. Call picks the route: the object itself, a message to the
 * object, or a method bound on a named component.
 */
#include "engine/ui/UiCall.h"

#include <limits>

#include "engine/core/Log.h"

namespace ml {

void FieldTraits<UiCallArgument>::Load(JsonValue v, UiCallArgument& f, LoadContext& ctx) {
  if (v.IsNull()) {
    f.value = std::monostate();
  } else if (v.IsBool()) {
    f.value = v.AsBool();
  } else if (v.IsInteger()) {
    // Integers are tested before numbers in general, so 3 is held as an int and 2.5 as a float.
    int i = 0;
    FieldTraits<int>::Load(v, i, ctx);
    f.value = i;
  } else if (v.IsNumber()) {
    f.value = static_cast<float>(v.AsDouble());
  } else if (v.IsString()) {
    f.value = std::string(v.AsString());
  } else {
    ctx.Fail("expected null, true/false, a number or a string, found " + v.Dump());
  }
}

Json FieldTraits<UiCallArgument>::Dump(const UiCallArgument& f) {
  return std::visit(
      [](const auto& value) -> Json {
        // The empty alternative is written as null, which Load reads back as empty.
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::monostate>) {
          return nullptr;
        } else {
          return value;
        }
      },
      f.value);
}

namespace {

// The method bound under `method` on the first component of the named type (or a type
// derived from it), called; false when there is none.
bool InvokeOnComponent(SceneObject& target, std::string_view typeName, std::string_view method,
                       const MethodArg& arg) {
  const TypeRegistry& registry = TypeRegistry::Instance();
  const TypeInfo* wanted = registry.Find(typeName);
  if (!wanted) return false;
  for (size_t i = 0; i < target.components().size(); ++i) {
    Component* c = target.components()[i].get();
    const TypeInfo* type = registry.TypeOf(*c);
    // A component being destroyed is passed over, so a later one of a matching type can still take
    // the call.
    if (!type || !type->IsA(*wanted) || c->IsBeingDestroyed()) continue;
    const MethodInfo* m = type->FindMethod(method);
    // The first live match decides: later components are not tried, even if one of them binds the
    // method.
    if (!m) return false;
    m->invoke(static_cast<Object*>(c), arg);
    return true;
  }
  return false;
}

}  // namespace

std::string UiCall::PathOf(const SceneObject& object) {
  std::string path = object.name();
  // Built from the object upward by prepending: "Play", then "Menu/Play", then "Canvas/Menu/Play".
  for (const SceneObject* o = object.parent(); o; o = o->parent()) path = o->name() + "/" + path;
  return path;
}

bool UiCall::Invoke(const SceneObject& caller) const {
  SceneObject* object = target.Get();
  if (!object) {
    LogWarning(PathOf(caller) + ": the call of " + method + " has no target");
    return false;
  }
  // Nothing of this call is read once it was made: the call may change the list it
  // sits in.
  if (Call(*object)) return true;
  WarnNoMethod(PathOf(caller), *object);
  return false;
}

// `where` is used only in the warnings, for a caller that supplies its own description of the
// place.
bool UiCall::Invoke(std::string_view where) const {
  SceneObject* object = target.Get();
  if (!object) {
    LogWarning(std::string(where) + ": the call of " + method + " has no target");
    return false;
  }
  if (Call(*object)) return true;
  WarnNoMethod(where, *object);
  return false;
}

bool UiCall::Call(SceneObject& object) const {
  if (component == "SceneObject") {
    // Only a bool argument is accepted here; null or the number 1 makes the call fail and ends in
    // the no-method warning.
    if (const bool* on = std::get_if<bool>(&argument.value); on && method == "SetActive") {
      object.SetActive(*on);
      return true;
    }
    return false;
  }
  if (component.empty()) return object.SendMessage(method, argument.value);
  return InvokeOnComponent(object, component, method, argument.value);
}

void UiCall::WarnNoMethod(std::string_view where, const SceneObject& object) const {
  LogWarning(std::string(where) + ": " + object.name() + " has no method " +
             (component.empty() ? "" : component + ".") + method);
}

void UiCall::Reflect(TypeBuilder<UiCall>& t) {
  t.Field("target", &UiCall::target)
      .Field("component", &UiCall::component)
      .Field("method", &UiCall::method)
      .Field("argument", &UiCall::argument);
}

}  // namespace ml
