#include "engine/services/PreferencesFormat.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace ml {
namespace {

using Json = nlohmann::json;

constexpr std::size_t kShownValueLength = 40;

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
  Json root = Json::object();
  for (const auto& [key, value] : values) root[key] = value;
  return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace ml
