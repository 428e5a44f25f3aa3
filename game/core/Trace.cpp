/*
 * Builds a log line by walking nested values and appending their text to one static string. Line
 * empties that string and starts the walk, in which WriteArray and WriteOb call each other for
 * each level of nesting, and Log sends off the finished copy. As the string is shared, one line
 * has to be complete before the next is begun.
 */
#include "game/core/Trace.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"

namespace game {

std::string Trace::s;

std::string TraceValue::ToString() const {
  struct Visitor {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(long long v) const { return std::to_string(v); }
    std::string operator()(double v) const {
      if (std::isnan(v)) return "NaN";
      char text[32];
      // At most seven significant digits, without trailing zeros: 0.1f widened to a double prints
      // as 0.1, and 2.0 as 2.
      std::snprintf(text, sizeof text, "%.7g", v);
      return text;
    }
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(const std::vector<TraceValue>& v) const {
      return "List(" + std::to_string(v.size()) + ")";
    }
  };
  return std::visit(Visitor{}, value_);
}

std::string Trace::Line(const std::vector<TraceValue>& objArr) {
  s.clear();
  GetS(objArr);
  return s;
}

void Trace::Log(const std::vector<TraceValue>& objArr) {
  ml::Log(Line(objArr));
}

void Trace::GetS(const std::vector<TraceValue>& collection) {
  WriteArray(collection, " ");
}

void Trace::WriteArray(const std::vector<TraceValue>& collection, const std::string& separator) {
  for (size_t i = 0; i < collection.size(); ++i) {
    if (i > 0) s += separator;
    WriteOb(collection[i]);
  }
}

void Trace::WriteOb(const TraceValue& element) {
  // Collections are expanded here, not by ToString, which would give only their size: the value 1
  // followed by a list of 2 and 3 becomes "1 [2, 3]".
  if (element.IsCollection()) {
    s += "[";
    WriteArray(element.items(), ", ");
    s += "]";
  } else {
    s += element.ToString();
  }
}

}  // namespace game
