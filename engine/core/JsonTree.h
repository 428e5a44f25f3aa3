#pragma once
// The content's JSON, parsed in one pass into flat arrays: every value is one node of a
// single vector, the items of an array and the members of an object one contiguous run
// of it, and every key and string one stretch of a single character buffer. An object's
// members are kept sorted by key, the order the loaders have always visited them in,
// and a key given twice keeps its last value. A tree is read through JsonValue, a view
// of one node that stays valid while the tree lives (moving the tree keeps it valid).
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ml {

enum class JsonKind : uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

// A file that is not JSON: where (line and column, from 1) and why. `tooDeep` marks
// nesting past the parse's limit rather than a slip of syntax.
class JsonSyntaxError : public std::runtime_error {
 public:
  JsonSyntaxError(int line, int column, const std::string& reason, bool tooDeep);
  int line() const { return line_; }
  int column() const { return column_; }
  bool tooDeep() const { return tooDeep_; }

 private:
  int line_;
  int column_;
  bool tooDeep_;
};

class JsonValue;

// Appends `text` as a JSON string, quoted and escaped.
void AppendJsonString(std::string_view text, std::string& out);

class JsonTree {
 public:
  struct Run {
    uint32_t first;  // a string's offset, a container's first node
    uint32_t count;  // its length in bytes, its items or members
  };
  struct Node {
    uint32_t key = 0;  // a member's key: offset and length in the characters
    uint32_t keyLength = 0;
    JsonKind kind = JsonKind::Null;
    union {
      bool boolean;
      int64_t integer;
      uint64_t whole;
      double number;
      Run run;
    };
    Node() : integer(0) {}
  };
  struct Storage {
    std::vector<Node> nodes;  // the root last
    std::string chars;
  };

  JsonTree();
  // Parses a whole text (comments allowed where white space is). Nothing may lie deeper
  // than `maxDepth` arrays and objects; the parse never recurses, so any depth is safe.
  static JsonTree Parse(std::string_view text, int maxDepth);

  JsonValue root() const;
  // Every node in no order, replaced duplicates' too (to scan all strings without a walk).
  const std::vector<Node>& nodes() const { return storage_->nodes; }
  const std::string& chars() const { return storage_->chars; }

 private:
  std::unique_ptr<Storage> storage_;
};

class JsonValue {
 public:
  JsonValue() = default;

  JsonKind kind() const { return node_->kind; }
  bool IsNull() const { return kind() == JsonKind::Null; }
  bool IsBool() const { return kind() == JsonKind::Bool; }
  // Whole numbers as written (no fraction, no exponent), of either sign.
  bool IsInteger() const { return kind() == JsonKind::Integer || kind() == JsonKind::Unsigned; }
  bool IsFloat() const { return kind() == JsonKind::Float; }
  bool IsNumber() const { return IsInteger() || IsFloat(); }
  bool IsString() const { return kind() == JsonKind::String; }
  bool IsArray() const { return kind() == JsonKind::Array; }
  bool IsObject() const { return kind() == JsonKind::Object; }
  bool IsStructured() const { return IsArray() || IsObject(); }

  bool AsBool() const { return IsBool() && node_->boolean; }
  double AsDouble() const;
  // The number as a signed 64-bit whole (an unsigned one beyond its range wraps).
  int64_t AsInt64() const;
  std::string_view AsString() const;

  // The items of an array or members of an object (0 for anything else).
  size_t Size() const { return IsStructured() ? node_->run.count : 0; }
  // The i-th item of an array, or the value of an object's i-th member.
  JsonValue operator[](size_t i) const { return {storage_, Child(i)}; }
  std::string_view KeyAt(size_t i) const;
  // An object's member (a null value when it has none, or this is no object).
  JsonValue operator[](std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }

  // The value written compactly (members by key), for messages.
  std::string Dump() const;

 private:
  friend class JsonTree;
  JsonValue(const JsonTree::Storage* storage, const JsonTree::Node* node)
      : storage_(storage), node_(node) {}
  const JsonTree::Node* Child(size_t i) const {
    return storage_->nodes.data() + node_->run.first + i;
  }
  const JsonTree::Node* Find(std::string_view key) const;
  std::string_view Key(const JsonTree::Node& n) const {
    return {storage_->chars.data() + n.key, n.keyLength};
  }
  void DumpTo(std::string& out) const;

  static const JsonTree::Node kNull;
  const JsonTree::Storage* storage_ = nullptr;
  const JsonTree::Node* node_ = &kNull;
};

}  // namespace ml
