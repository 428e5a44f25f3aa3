#pragma once
// Turns a list of values into one log line: top-level values separated by a space,
// collections in brackets with their elements separated by a comma and a space,
// to any depth.
#include <string>
#include <variant>
#include <vector>

namespace game {

// One value of a log line: none, a bool, a number, a text or a collection of values.
class TraceValue {
 public:
  TraceValue() = default;
  TraceValue(std::nullptr_t) {}
  TraceValue(bool v) : value_(v) {}
  TraceValue(int v) : value_(static_cast<long long>(v)) {}
  TraceValue(long long v) : value_(v) {}
  TraceValue(float v) : value_(static_cast<double>(v)) {}
  TraceValue(double v) : value_(v) {}
  TraceValue(const char* v) : value_(std::string(v)) {}
  TraceValue(std::string v) : value_(std::move(v)) {}
  template <class T>
  TraceValue(const std::vector<T>& items) : value_(Collection(items.begin(), items.end())) {}
  static TraceValue List(std::vector<TraceValue> items) {
    TraceValue v;
    v.value_ = std::move(items);
    return v;
  }

  bool IsNone() const { return std::holds_alternative<std::monostate>(value_); }
  bool IsCollection() const { return std::holds_alternative<Collection>(value_); }
  const std::vector<TraceValue>& items() const { return std::get<Collection>(value_); }
  // The value's own text form; a collection's is its kind and size, as in "List(2)".
  std::string ToString() const;

 private:
  using Collection = std::vector<TraceValue>;
  std::variant<std::monostate, bool, long long, double, std::string, Collection> value_;
};

class Trace {
 public:
  static void Log(const std::vector<TraceValue>& objArr);
  // The line Log writes (exposed for tests).
  static std::string Line(const std::vector<TraceValue>& objArr);

 private:
  static void GetS(const std::vector<TraceValue>& collection);
  static void WriteArray(const std::vector<TraceValue>& collection, const std::string& separator);
  static void WriteOb(const TraceValue& element);
  static std::string s;
};

}  // namespace game
