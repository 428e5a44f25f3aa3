#include "engine/services/PreferencesFormat.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include <nlohmann/json.hpp>

namespace ml {
namespace {

using Json = nlohmann::json;

constexpr std::size_t kShownValueLength = 40;
// A line's room beside its key: indent, quotes, colon, a value of up to 11 characters.
constexpr std::size_t kRoomPerKey = 24;
// Room for keys a run adds after loading (levels reached, records).
constexpr std::size_t kSpareRoom = 1024;

// A key as the JSON library writes it. The game's own keys are plain printable ASCII and
// are copied as they are; any other key (escapes, UTF-8, broken bytes) is left to the
// library, so that every key comes out exactly as it always did.
void AppendKey(const std::string& key, std::string& out) {
  const bool plain = std::all_of(key.begin(), key.end(), [](char c) {
    return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
  });
  if (plain) {
    out.push_back('"');
    out.append(key);
    out.push_back('"');
    return;
  }
  out.append(Json(key).dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::string Shown(const Json& value) {
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (text.size() > kShownValueLength) text = text.substr(0, kShownValueLength) + "...";
  return text;
}

bool FitsInt32(const Json& value, int32_t& out) {
  if (value.is_number_unsigned()) {
    const auto v = value.get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  if (!value.is_number_integer()) return false;
  const auto v = value.get<int64_t>();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  out = static_cast<int32_t>(v);
  return true;
}

// The parser's message without its "[json.exception.parse_error.101] " prefix.
std::string ParseMessage(const Json::exception& e) {
  std::string message = e.what();
  const auto close = message.find("] ");
  return close == std::string::npos ? message : message.substr(close + 2);
}

// A preferences file is flat: a deeply nested one is refused before anything recurses.
Json::parser_callback_t DepthLimit() {
  return [](int depth, Json::parse_event_t, Json&) {
    if (depth > 32) throw Json::other_error::create(501, "nested too deep", nullptr);
    return true;
  };
}

}  // namespace

ParsedPreferences ParsePreferences(std::string_view text) {
  ParsedPreferences result;
  Json root;
  try {
    root = Json::parse(text, DepthLimit());
  } catch (const Json::exception& e) {  // also a number too large for a double
    result.error = ParseMessage(e);
    return result;
  }
  if (!root.is_object()) {
    result.error = "expected an object of whole numbers at the top, found " + Shown(root);
    return result;
  }
  for (auto it = root.begin(); it != root.end(); ++it) {
    int32_t value = 0;
    if (FitsInt32(it.value(), value)) {
      result.values.emplace(it.key(), value);
    } else {
      result.dropped.push_back(
          {it.key(), "expected a 32-bit whole number, found " + Shown(it.value())});
    }
  }
  return result;
}

std::string FormatPreferences(const PreferenceValues& values) {
  std::string text;
  FormatPreferences(values, text);
  return text;
}

void FormatPreferences(const PreferenceValues& values, std::string& out) {
  out.clear();
  if (values.empty()) {
    out.append("{}\n");
    return;
  }
  out.append("{\n");
  bool first = true;
  for (const auto& [key, value] : values) {
    if (!first) out.append(",\n");
    first = false;
    out.append("  ");
    AppendKey(key, out);
    out.append(": ");
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
  }
  out.append("\n}\n");
}

std::size_t FormattedRoom(const PreferenceValues& values) {
  std::size_t room = kSpareRoom;
  for (const auto& [key, value] : values) room += key.size() + kRoomPerKey;
  return room;
}

}  // namespace ml
