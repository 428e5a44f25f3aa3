#pragma once
// One authored action of a control: call `method` (bound by name in the type registry)
// on `target`, with an optional argument. Authored as
//   { "target": "../../Lobby", "method": "PlayButton" }
//   { "target": "/Canvas/Settings", "component": "SettingsView", "method": "Show",
//     "argument": true }
// Without `component`, every component of the target that binds the method is called
// (as SendMessage does). The component "SceneObject" with method "SetActive" switches
// the target object itself on or off.
#include <string>

#include "engine/core/Reflection.h"

namespace ml {

// The argument of a call: null (none), true/false, a whole number, a number or a string.
struct UiCallArgument {
  MethodArg value;
  bool operator==(const UiCallArgument&) const = default;
};

template <>
struct FieldTraits<UiCallArgument> : PlainFieldTraits<UiCallArgument> {
  static std::string Kind() { return "argument"; }
  static void Load(JsonValue v, UiCallArgument& f, LoadContext& ctx);
  static Json Dump(const UiCallArgument& f);
};

struct UiCall {
  Ref<SceneObject> target;
  std::string component;
  std::string method;
  UiCallArgument argument;

  // Calls it; false (and a logged warning naming `where`) when nothing took the call.
  bool Invoke(std::string_view where) const;
  // The same, the warning naming the caller's path ("Canvas/Panel/Button"), which is
  // only spelled out when there is something to say.
  bool Invoke(const SceneObject& caller) const;

  // "Canvas/Panel/Button": an object's path from its root.
  static std::string PathOf(const SceneObject& object);

  static void Reflect(TypeBuilder<UiCall>& t);

 private:
  // Makes the call; false when nothing took it (then no code of the game ran).
  bool Call(SceneObject& object) const;
  void WarnNoMethod(std::string_view where, const SceneObject& object) const;
};

}  // namespace ml
