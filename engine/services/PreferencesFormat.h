#pragma once
// The preferences text: one JSON object of 32-bit whole numbers by key, e.g.
// {"HapticEnabled": 1, "LevelN": 4, "SoundEnabled": 1}. Kept apart from the
// storage so that every backend writes the same text.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ml {

using PreferenceValues = std::map<std::string, int32_t, std::less<>>;

struct DroppedPreference {
  std::string key;
  std::string reason;
};

struct ParsedPreferences {
  PreferenceValues values;
  // Set when the text as a whole is unusable; `values` is then empty.
  std::string error;
  // Keys whose values are not 32-bit whole numbers; the other keys are kept.
  std::vector<DroppedPreference> dropped;
};

ParsedPreferences ParsePreferences(std::string_view text);
std::string FormatPreferences(const PreferenceValues& values);
// The same text into `out`, replacing what it held and keeping its room, so that a save
// into a buffer that has held a text as long allocates nothing.
void FormatPreferences(const PreferenceValues& values, std::string& out);
// Room for the text of these values with some more keys besides.
std::size_t FormattedRoom(const PreferenceValues& values);

}  // namespace ml
