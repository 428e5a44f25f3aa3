/*
 * Turns JSON text into a tree's flat node and character arrays, and reads them back through views.
 * Parsing alternates between Value, which reads a scalar or opens a container, and Next, which
 * steps over a comma or closes finished containers; both share the text position, the pending key
 * and two stacks. Close moves a finished container's items from the scratch stack to the tree, so
 * children land before their parent and the root goes in last. The members are sorted there, which
 * is what lets a lookup by key use binary search.
 */
#include "engine/core/JsonTree.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

namespace ml {
namespace {

using Node = JsonTree::Node;

// One pass over the text. Values are gathered on a scratch stack; when an array or
// object closes, its items move to the tree's nodes as one run, so the run of every
// container is contiguous and the parse needs no recursion.
class Parser {
 public:
  Parser(std::string_view text, int maxDepth, JsonTree::Storage& out)
      : text_(text), maxDepth_(static_cast<size_t>(std::max(maxDepth, 0))), out_(out) {}

  void Run();

 private:
  // A container still being read. It holds its own key because the members inside it overwrite
  // key_ before it closes.
  struct Open {
    JsonKind kind;
    size_t start;  // its first item on the scratch stack
    uint32_t key;  // its own key in the object that holds it
    uint32_t keyLength;
  };

  [[noreturn]] void Fail(const std::string& reason, bool tooDeep = false) const;
  bool AtEnd() const { return pos_ >= text_.size(); }
  // The end reads as a zero byte, which starts no token. Hex4 relies on this to refuse a text that
  // stops inside an escape.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  void SkipSpace();
  void Expect(char c, const char* reason);

  // Reads one value; returns true when it opened an array or object.
  bool Value();
  void Scalar(Node& node);
  void Push(Node node);
  void OpenContainer(JsonKind kind);
  void Close();
  // After a value: a comma and the next member's key, or the closing brackets. Returns
  // false once the text's value is whole.
  bool Next();
  void Key();
  uint32_t String();
  void Escape();
  void Utf8();
  uint32_t Hex4();
  void Number(Node& node);
  void Literal(std::string_view word);
  void Append(uint32_t codePoint);

  // Only a view: the text must outlive the parse. Keys and strings are copied out of it.
  std::string_view text_;
  size_t pos_ = 0;
  size_t maxDepth_;
  JsonTree::Storage& out_;
  // Values whose container is still open. Each open container's items begin at its start, and
  // those of an inner one lie above them.
  std::vector<Node> scratch_;
  std::vector<Open> open_;
  uint32_t key_ = 0;  // the key read for the value to come
  uint32_t keyLength_ = 0;
};

void Parser::Fail(const std::string& reason, bool tooDeep) const {
  const size_t at = std::min(pos_, text_.size());
  int line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < at; ++i) {
    if (text_[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  throw JsonSyntaxError(line, static_cast<int>(at - lineStart) + 1, reason, tooDeep);
}

void Parser::SkipSpace() {
  while (!AtEnd()) {
    const char c = text_[pos_];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++pos_;
    } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
      // A comment on the last line finds no line break, and min turns that npos into the end of
      // the text.
      pos_ = std::min(text_.find_first_of("\n\r", pos_), text_.size());
    } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
      const size_t close = text_.find("*/", pos_ + 2);
      if (close == std::string_view::npos) Fail("a comment is never closed");
      pos_ = close + 2;
    } else if (c == '/') {
      Fail("expected a comment after '/'");
    } else {
      return;
    }
  }
}

void Parser::Expect(char c, const char* reason) {
  SkipSpace();
  if (Peek() != c || AtEnd()) Fail(reason);
  ++pos_;
}

void Parser::Run() {
  // Offsets and counts are stored in 32 bits. Node positions fit too, as each value takes at least
  // one character of text.
  if (text_.size() >= std::numeric_limits<uint32_t>::max()) Fail("the text is too long");
  out_.chars.reserve(text_.size());  // decoded strings are never longer than written
  out_.nodes.reserve(text_.size() / 16 + 1);
  // For [1,[2]] Value opens the outer array, then reads 1; Next takes the comma; Value opens the
  // inner array, then reads 2; Next closes both and ends the loop.
  do {
    while (Value()) {
    }
  } while (Next());
  SkipSpace();
  if (!AtEnd()) Fail("expected the end of the text after the value");
  // What remains on the scratch stack is the finished root. It must be added last, because root()
  // takes the last node.
  out_.nodes.push_back(scratch_.back());
}

bool Parser::Value() {
  SkipSpace();
  if (AtEnd()) Fail("the text ends where a value should be");
  const char c = text_[pos_];
  // Counts the containers around this value. With a limit of 1, [[]] passes, as the inner array
  // has one around it, but [[1]] fails at the 1, which has two.
  if (open_.size() > maxDepth_) {
    Fail("nested deeper than " + std::to_string(maxDepth_) + " levels", true);
  }
  if (c == '[' || c == '{') {
    ++pos_;
    OpenContainer(c == '[' ? JsonKind::Array : JsonKind::Object);
    SkipSpace();
    // An empty container closes at once and returns false, since returning true would make the
    // caller demand a value.
    if (Peek() == (c == '[' ? ']' : '}') && !AtEnd()) {
      ++pos_;
      Close();
      return false;
    }
    // The first key is read here and later ones in Next, so a key is pending whenever a member's
    // value begins.
    if (c == '{') Key();
    return true;
  }
  Node node;
  Scalar(node);
  Push(node);
  return false;
}

void Parser::Push(Node node) {
  // Inside an array the pending key is a leftover from some earlier member, so the node keeps its
  // empty one.
  if (!open_.empty() && open_.back().kind == JsonKind::Object) {
    node.key = key_;
    node.keyLength = keyLength_;
  }
  scratch_.push_back(node);
}

void Parser::OpenContainer(JsonKind kind) {
  // The parent must be looked at before the push, after which the back of the stack is the new
  // container itself.
  const bool member = !open_.empty() && open_.back().kind == JsonKind::Object;
  open_.push_back({kind, scratch_.size(), member ? key_ : 0, member ? keyLength_ : 0});
}

void Parser::Scalar(Node& node) {
  const char c = text_[pos_];
  if (c == '"') {
    node.kind = JsonKind::String;
    node.run.first = String();
    // The string's bytes were just appended, so the growth of the buffer since its offset is its
    // length.
    node.run.count = static_cast<uint32_t>(out_.chars.size()) - node.run.first;
  } else if (c == '-' || (c >= '0' && c <= '9')) {
    Number(node);
  } else if (c == 't') {
    Literal("true");
    node.kind = JsonKind::Bool;
    node.boolean = true;
  } else if (c == 'f') {
    Literal("false");
    node.kind = JsonKind::Bool;
    node.boolean = false;
  } else if (c == 'n') {
    // The node needs no change: it starts out as Null.
    Literal("null");
  } else {
    Fail("expected a value");
  }
}

void Parser::Literal(std::string_view word) {
  // Only the word's own length is compared. In "truex" the x is refused afterwards, by Next or
  // Run.
  if (text_.substr(pos_, word.size()) != word) Fail("expected a value");
  pos_ += word.size();
}

// For {"b":1,"a":2,"b":3} the sort gives a:2, b:1, b:3 and the pass after it drops b:1. The tree
// gains a:2 and b:3, and an object node with a count of 2 takes their place on the scratch stack.
// Arrays skip both steps and keep their order.
void Parser::Close() {
  const Open open = open_.back();
  open_.pop_back();
  const auto first = scratch_.begin() + static_cast<std::ptrdiff_t>(open.start);
  auto last = scratch_.end();
  if (open.kind == JsonKind::Object && last - first > 1) {
    const char* chars = out_.chars.data();
    const auto less = [chars](const Node& a, const Node& b) {
      return std::string_view(chars + a.key, a.keyLength) <
             std::string_view(chars + b.key, b.keyLength);
    };
    // Stable, so that of a key given twice the last value comes last and is kept.
    if (last - first <= 16) {
      for (auto i = first + 1; i < last; ++i) {
        const Node moving = *i;
        auto j = i;
        // The strict comparison stops at an equal key, which keeps equal keys in written order.
        for (; j > first && less(moving, *(j - 1)); --j) *j = *(j - 1);
        *j = moving;
      }
    } else {
      std::stable_sort(first, last, less);
    }
    auto kept = first;
    // Compacts in place, as kept never passes i. When a dropped value is a container, its own
    // items are already in the tree and stay there, unreachable from the root.
    for (auto i = first; i < last; ++i) {
      if (i + 1 < last && !less(*i, *(i + 1))) continue;  // a later value of the same key
      *kept++ = *i;
    }
    last = kept;
  }
  Node node;
  node.kind = open.kind;
  node.key = open.key;
  node.keyLength = open.keyLength;
  // Inner containers closed earlier and moved their items then, so nothing can come between the
  // items added here.
  node.run.first = static_cast<uint32_t>(out_.nodes.size());
  node.run.count = static_cast<uint32_t>(last - first);
  out_.nodes.insert(out_.nodes.end(), first, last);
  // Drops all of this container's items, replaced ones too, so that the container itself becomes
  // the next item of its parent.
  scratch_.resize(open.start);
  scratch_.push_back(node);
}

bool Parser::Next() {
  while (!open_.empty()) {
    SkipSpace();
    const bool array = open_.back().kind == JsonKind::Array;
    const char c = Peek();
    if (c == ',' && !AtEnd()) {
      ++pos_;
      // The comma commits to another item: in [1,] Value then meets the bracket and fails, and in
      // an object Key does.
      if (!array) Key();
      return true;
    }
    if (c != (array ? ']' : '}') || AtEnd()) {
      Fail(array ? "expected ',' or ']' after an item" : "expected ',' or '}' after a member");
    }
    ++pos_;
    // The closed container now counts as a value of its parent, so the loop goes on to the
    // parent's comma or bracket.
    Close();
  }
  return false;
}

void Parser::Key() {
  SkipSpace();
  if (Peek() != '"' || AtEnd()) Fail("expected a member's key in double quotes");
  // Kept as an offset, not a pointer, so it stays right when the buffer grows.
  key_ = String();
  keyLength_ = static_cast<uint32_t>(out_.chars.size()) - key_;
  Expect(':', "expected ':' after a member's key");
}

// Copies plain ASCII in whole stretches, stopping only at a quote, a backslash, a control
// character or a non-ASCII byte. It returns the offset of the decoded bytes; the caller must take
// the length before anything else is appended.
uint32_t Parser::String() {
  const auto start = static_cast<uint32_t>(out_.chars.size());
  ++pos_;  // the opening quote
  for (;;) {
    const size_t plain = pos_;
    while (!AtEnd()) {
      const auto c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
      ++pos_;
    }
    out_.chars.append(text_.data() + plain, pos_ - plain);
    if (AtEnd()) Fail("a string is never closed");
    const auto c = static_cast<unsigned char>(text_[pos_]);
    if (c == '"') {
      ++pos_;
      return start;
    }
    if (c == '\\') {
      Escape();
    } else if (c < 0x20) {
      Fail("a control character in a string (write it as an escape)");
    } else {
      Utf8();
    }
  }
}

void Parser::Escape() {
  const size_t start = pos_;
  ++pos_;
  if (AtEnd()) Fail("a string is never closed");
  const char c = text_[pos_++];
  switch (c) {
    case '"':
    case '\\':
    case '/':
      out_.chars.push_back(c);
      return;
    case 'b':
      out_.chars.push_back('\b');
      return;
    case 'f':
      out_.chars.push_back('\f');
      return;
    case 'n':
      out_.chars.push_back('\n');
      return;
    case 'r':
      out_.chars.push_back('\r');
      return;
    case 't':
      out_.chars.push_back('\t');
      return;
    case 'u':
      break;
    default:
      // Steps back so that the error points at the unknown letter, not past it.
      --pos_;
      Fail("an unknown escape in a string");
  }
  uint32_t code = Hex4();
  // Surrogate faults show only after digits have been read, so the position returns to the first
  // escape's backslash for the message.
  const auto unpaired = [this, start](const char* reason) {
    pos_ = start;
    Fail(reason);
  };
  if (code >= 0xDC00 && code <= 0xDFFF) unpaired("a low surrogate with no high one before it");
  if (code >= 0xD800 && code <= 0xDBFF) {
    if (text_.substr(pos_, 2) != "\\u") unpaired("a high surrogate with no low one after it");
    pos_ += 2;
    const uint32_t low = Hex4();
    if (low < 0xDC00 || low > 0xDFFF) unpaired("a high surrogate with no low one after it");
    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
  }
  Append(code);
}

// Leaves the position after the fourth digit, or on the bad character when it fails. Either letter
// case is accepted.
uint32_t Parser::Hex4() {
  uint32_t code = 0;
  for (int i = 0; i < 4; ++i, ++pos_) {
    const char c = Peek();
    uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      Fail("expected four hexadecimal digits after \\u");
    }
    code = code * 16 + digit;
  }
  return code;
}

// Encodes as UTF-8. 0xE9 takes the two-byte branch: 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives
// 0xA9. Escape has already refused lone surrogates, and a pair reaches 0x10FFFF at most, so four
// bytes are enough.
void Parser::Append(uint32_t code) {
  std::string& s = out_.chars;
  if (code < 0x80) {
    s.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (code >> 6)));
    s.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (code >> 12)));
    s.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (code >> 18)));
    s.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// One well-formed UTF-8 sequence, copied as it is (no overlong forms, no surrogates,
// nothing past U+10FFFF).
void Parser::Utf8() {
  const auto lead = static_cast<unsigned char>(text_[pos_]);
  int more = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one above 0x9F
    // would be a surrogate.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F would pass
    // U+10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // Bytes 0x80 to 0xC1 and 0xF5 upward can begin no valid sequence.
    Fail("a string that is not UTF-8");
  }
  const size_t start = pos_++;
  for (int i = 0; i < more; ++i, ++pos_) {
    const auto c = static_cast<unsigned char>(Peek());
    if (AtEnd() || c < (i == 0 ? low : 0x80) || c > (i == 0 ? high : 0xBF)) {
      Fail("a string that is not UTF-8");
    }
  }
  out_.chars.append(text_.data() + start, pos_ - start);
}

// A number as the file writes it, read to the nearest double like the C library's.
double ReadDouble(std::string_view token) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  double d = 0.0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), d);
  if (error == std::errc() && end == token.data() + token.size()) return d;
#endif
  // Out of the double's range (or no floating from_chars): strtod tells overflow, which
  // is refused, from underflow, which gives zero or the nearest tiny value.
  const std::string copy(token);
  // strtod needs a terminating zero, which a slice of the text lacks, hence the copy. Overflow
  // comes back as infinity, which Number refuses.
  return std::strtod(copy.c_str(), nullptr);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Checks the grammar first and converts afterwards, so the conversion sees only a well-formed
// token. Whole numbers become Unsigned, or Integer with a minus sign; everything else becomes
// Float.
void Parser::Number(Node& node) {
  const size_t start = pos_;
  const bool negative = Peek() == '-';
  if (negative) ++pos_;
  const auto digits = [this] {
    const size_t from = pos_;
    while (!AtEnd() && IsDigit(text_[pos_])) ++pos_;
    return pos_ > from;
  };
  // A leading zero stands alone: 012 ends after the 0, and the 1 is refused by whatever reads on.
  if (Peek() == '0' && !AtEnd()) {
    ++pos_;
  } else if (!digits()) {
    Fail("expected a digit in a number");
  }
  bool whole = true;
  if (Peek() == '.' && !AtEnd()) {
    ++pos_;
    whole = false;
    if (!digits()) Fail("expected a digit after a number's decimal point");
  }
  if ((Peek() == 'e' || Peek() == 'E') && !AtEnd()) {
    ++pos_;
    whole = false;
    if ((Peek() == '+' || Peek() == '-') && !AtEnd()) ++pos_;
    if (!digits()) Fail("expected a digit in a number's exponent");
  }
  const std::string_view token = text_.substr(start, pos_ - start);
  const char* end = token.data() + token.size();
  if (whole && negative) {
    node.kind = JsonKind::Integer;
    if (std::from_chars(token.data(), end, node.integer).ec == std::errc()) return;
  } else if (whole) {
    node.kind = JsonKind::Unsigned;
    // A number out of range falls through to Float, which replaces the kind set above:
    // 18446744073709551615 still fits, 18446744073709551616 does not.
    if (std::from_chars(token.data(), end, node.whole).ec == std::errc()) return;
  }
  // A fraction, an exponent, or a whole number too long for 64 bits.
  node.kind = JsonKind::Float;
  node.number = ReadDouble(token);
  if (!std::isfinite(node.number)) {
    // For 1e999 the error then points at the number's first character.
    pos_ = start;
    Fail("a number too large for a double");
  }
}

// A double as the content's messages have always shown it: as the general-purpose JSON
// library writes it (the shortest digits that read back to it, a fraction or exponent
// always written), which the trace and the preferences still use.
void DumpDouble(double d, std::string& out) {
  // The library writes non-finite numbers as null, but Number lets none into a tree.
  out += nlohmann::json(d).dump();
}

}  // namespace

void AppendJsonString(std::string_view text, std::string& out) {
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // Where char is signed, bytes from 0x80 up are negative; without the cast they would pass
        // for control characters instead of being copied as UTF-8.
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

JsonSyntaxError::JsonSyntaxError(int line, int column, const std::string& reason, bool tooDeep)
    : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) +
                         ": " + reason),
      line_(line),
      column_(column),
      tooDeep_(tooDeep) {}

JsonTree::JsonTree() : storage_(std::make_unique<Storage>()) {
  // One null node, so that root() has something to return before any parse.
  storage_->nodes.emplace_back();
}

JsonTree JsonTree::Parse(std::string_view text, int maxDepth) {
  JsonTree tree;
  // Removes the constructor's null node, which would otherwise show up in nodes() as an extra
  // value.
  tree.storage_->nodes.clear();
  Parser(text, maxDepth, *tree.storage_).Run();
  return tree;
}

JsonValue JsonTree::root() const {
  // The view points into the heap-held storage and not at the tree, which is why it survives a
  // move.
  return {storage_.get(), &storage_->nodes.back()};
}

// The node a default view points at. Reads need no pointer check, and a chain such as v["a"]["b"]
// with no "a" simply ends in null.
const JsonTree::Node JsonValue::kNull{};

double JsonValue::AsDouble() const {
  switch (kind()) {
    case JsonKind::Integer:
      return static_cast<double>(node_->integer);
    case JsonKind::Unsigned:
      return static_cast<double>(node_->whole);
    case JsonKind::Float:
      return node_->number;
    default:
      return 0.0;
  }
}

int64_t JsonValue::AsInt64() const {
  switch (kind()) {
    case JsonKind::Integer:
      return node_->integer;
    case JsonKind::Unsigned:
      return static_cast<int64_t>(node_->whole);
    case JsonKind::Float:
      // The cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
      return static_cast<int64_t>(node_->number);
    default:
      return 0;
  }
}

std::string_view JsonValue::AsString() const {
  if (!IsString()) return {};
  return {storage_->chars.data() + node_->run.first, node_->run.count};
}

std::string_view JsonValue::KeyAt(size_t i) const {
  return IsObject() ? Key(*Child(i)) : std::string_view();
}

// Relies on the order Close left the members in; both compare keys byte by byte and must keep
// doing so alike.
const JsonTree::Node* JsonValue::Find(std::string_view key) const {
  if (!IsObject()) return nullptr;
  const Node* first = Child(0);
  const Node* last = first + node_->run.count;
  const Node* found = std::lower_bound(
      first, last, key, [this](const Node& n, std::string_view k) { return Key(n) < k; });
  // The search stops at the first key not below the one asked for: looking for b among a and c
  // lands on c, so equality must be checked.
  return found != last && Key(*found) == key ? found : nullptr;
}

JsonValue JsonValue::operator[](std::string_view key) const {
  const Node* found = Find(key);
  return found ? JsonValue(storage_, found) : JsonValue();
}

std::string JsonValue::Dump() const {
  std::string out;
  DumpTo(out);
  return out;
}

// Appends everything to one buffer and calls itself for each item, so unlike the parse it recurses
// as deep as the value is nested, which the parse's limit bounds.
void JsonValue::DumpTo(std::string& out) const {
  switch (kind()) {
    case JsonKind::Null:
      out += "null";
      return;
    case JsonKind::Bool:
      out += node_->boolean ? "true" : "false";
      return;
    case JsonKind::Integer:
      out += std::to_string(node_->integer);
      return;
    case JsonKind::Unsigned:
      out += std::to_string(node_->whole);
      return;
    case JsonKind::Float:
      DumpDouble(node_->number, out);
      return;
    case JsonKind::String:
      AppendJsonString(AsString(), out);
      return;
    case JsonKind::Array:
    case JsonKind::Object:
      break;
  }
  out += IsArray() ? '[' : '{';
  for (size_t i = 0; i < Size(); ++i) {
    if (i > 0) out += ',';
    if (IsObject()) {
      AppendJsonString(KeyAt(i), out);
      out += ':';
    }
    (*this)[i].DumpTo(out);
  }
  out += IsArray() ? ']' : '}';
}

}  // namespace ml
