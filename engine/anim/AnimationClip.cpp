/*
 * Turns a clip as read from its file into one ready to play. OnLoaded checks curves and then
 * events in file order, throwing a ContentError with the field's path at the first fault; it also
 * fills in a missing length, sorts the events and builds the sampling tracks. The event argument
 * loader picks the stored type from the JSON value's own type.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace ml {
namespace {

// Results can be joined, as each starts with a slash: At("curves", 0) + At("keys", 2, "time")
// gives /curves/0/keys/2/time.
std::string At(const char* list, size_t index, const char* field = nullptr) {
  std::string path = "/";
  path.append(list).append("/").append(std::to_string(index));
  if (field) path.append("/").append(field);
  return path;
}

const char* PropertyName(ClipProperty property) {
  return EnumNames<ClipProperty>::names[static_cast<size_t>(property)];
}

}  // namespace

void FieldTraits<ClipEventArgument>::Load(JsonValue v, ClipEventArgument& f, LoadContext& ctx) {
  if (v.IsNull()) {
    f.value = std::monostate{};
  } else if (v.IsBool()) {
    f.value = v.AsBool();
  } else if (v.IsInteger()) {
    int whole = 0;
    FieldTraits<int>::Load(v, whole, ctx);
    f.value = whole;
  } else if (v.IsFloat()) {
    f.value = static_cast<float>(v.AsDouble());
  } else if (v.IsString()) {
    f.value = std::string(v.AsString());
  } else {
    ctx.Fail("expected a bool, a number or a string, found " + v.Dump());
  }
}

Json FieldTraits<ClipEventArgument>::Dump(const ClipEventArgument& f) {
  return std::visit(
      [](const auto& value) -> Json {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::monostate>) {
          return Json();
        } else {
          return Json(value);
        }
      },
      f.value);
}

void AnimationClip::OnLoaded() {
  // Written so that the "NaN" marker fails every check as well.
  if (!(length >= 0.0f)) {
    throw ContentError(path(), "/length", "a clip's length is not negative");
  }
  float latest = 0.0f;
  for (size_t i = 0; i < curves.size(); ++i) {
    const ClipCurve& curve = curves[i];
    if (curve.keys.empty())
      throw ContentError(path(), At("curves", i, "keys"), "a curve needs a key");
    for (size_t k = 0; k < curve.keys.size(); ++k) {
      const float t = curve.keys[k].time;
      // The place is spelled out only for a message: clips have thousands of keys.
      const auto fail = [&](const char* reason) {
        throw ContentError(path(), At("curves", i) + At("keys", k, "time"), reason);
      };
      if (!(t >= 0.0f)) fail("key times count seconds from 0");
      // Equal times fail too: with keys at 0, 0.5 and 0.5 the third is refused, so no two
      // neighbouring keys span zero time.
      if (k > 0 && !(t > curve.keys[k - 1].time)) fail("key times must increase");
      if (length > 0.0f && t > length) fail("key after the clip's end");
      latest = std::max(latest, t);
    }
    for (size_t j = 0; j < i; ++j) {
      if (curves[j].path == curve.path && curves[j].property == curve.property) {
        throw ContentError(path(), At("curves", i),
                           std::string("a second ") + PropertyName(curve.property) +
                               " curve for \"" + curve.path + "\"");
      }
    }
  }
  // A length of 0 takes the latest key time over all curves: last keys at 0.5 and 0.8 give 0.8. If
  // every key sits at 0, or there are no curves, it stays 0 and the next check throws.
  if (length == 0.0f) length = latest;
  if (length <= 0.0f) {
    throw ContentError(path(), "/length", "a clip needs a length above 0 (or a key after 0)");
  }
  for (size_t i = 0; i < events.size(); ++i) {
    if (!(events[i].time >= 0.0f && events[i].time <= 1.0f)) {
      throw ContentError(path(), At("events", i, "time"), "event times are normalised, 0 to 1");
    }
    if (events[i].function.empty()) {
      throw ContentError(path(), At("events", i, "function"), "an event names a method to call");
    }
  }
  // Sorted only after the checks, so that their messages carry the file's indexes. Stability keeps
  // events at the same time in file order.
  std::stable_sort(events.begin(), events.end(),
                   [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  tracks_.Build(curves);
}

}  // namespace ml
