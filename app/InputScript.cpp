/*
 * Reads input events from JSON lines and hands them to the touch service frame by frame. Load
 * reads the file and Parse checks each line, so a script is either accepted whole or refused with
 * a ContentError. Feed walks the parsed events with next_, which only moves forward, so each event
 * is sent once. This rests on Parse keeping the frames in order.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/TextFile.h"
#include "engine/core/ContentError.h"
#include "engine/core/SceneManager.h"
#include "engine/input/TouchService.h"

namespace app {
namespace {

using Json = nlohmann::json;

// A string member, or "" when it is missing or not a string.
std::string StringField(const Json& j, const char* key) {
  const auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

ScriptEvent ParseLine(const Json& j, const std::string& file, const std::string& where) {
  // fail always throws, so the code after a call can rely on the field being good; key, for
  // example, is dereferenced below without another test.
  auto fail = [&](const std::string& field, const std::string& reason) -> void {
    throw ml::ContentError(file, where + "/" + field, reason);
  };
  if (!j.is_object()) fail("", "expected an object");
  ScriptEvent e;
  if (!j.contains("frame") || !j["frame"].is_number_integer() || j["frame"].get<long long>() < 0) {
    fail("frame", "expected a frame number of 0 or more");
  }
  e.frame = j["frame"].get<long long>();
  const std::string type = StringField(j, "type");
  static const std::pair<const char*, ScriptEvent::Type> kTypes[] = {
      {"down", ScriptEvent::Type::Down},
      {"move", ScriptEvent::Type::Move},
      {"up", ScriptEvent::Type::Up},
      {"key_down", ScriptEvent::Type::KeyDown},
      {"key_up", ScriptEvent::Type::KeyUp}};
  bool known = false;
  for (const auto& [name, value] : kTypes) {
    if (type == name) {
      e.type = value;
      known = true;
    }
  }
  if (!known) fail("type", "expected down, move, up, key_down or key_up");
  // Key events end here: they need no x, y or finger, and those fields keep their defaults.
  if (e.type == ScriptEvent::Type::KeyDown || e.type == ScriptEvent::Type::KeyUp) {
    const std::string name = StringField(j, "key");
    const std::optional<ml::Key> key = ml::KeyFromName(name);
    if (!key) fail("key", "unknown key \"" + name + "\"");
    e.key = *key;
    return e;
  }
  for (const char* axis : {"x", "y"}) {
    if (!j.contains(axis) || !j[axis].is_number() || j[axis].get<double>() < 0.0 ||
        j[axis].get<double>() > 1.0) {
      fail(axis, "expected a fraction of the screen from 0 to 1");
    }
  }
  e.x = j["x"].get<double>();
  e.y = j["y"].get<double>();
  if (j.contains("finger")) {
    const Json& finger = j["finger"];
    if (!finger.is_number_integer() || finger.get<long long>() < 0 || finger.get<long long>() > 9) {
      fail("finger", "expected a finger from 0 to 9");
    }
    e.finger = finger.get<int>();
  }
  return e;
}

}  // namespace

InputScript InputScript::Parse(const std::string& text, const std::string& file) {
  InputScript script;
  size_t lineStart = 0;
  // Skipped lines are counted too, so the number in an error is the line's place in the file.
  for (int number = 1; lineStart < text.size(); ++number) {
    // A last line without a newline ends at text.size(); lineStart then becomes size + 1 and the
    // loop stops.
    const size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
    const std::string line = text.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    const size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#') continue;
    const std::string where = "line " + std::to_string(number);
    Json j;
    try {
      j = Json::parse(line);
    } catch (const Json::exception& e) {
      throw ml::ContentError(file, where, std::string("not valid JSON: ") + e.what());
    }
    ScriptEvent event = ParseLine(j, file, where);
    // Equal frames are fine, so a down and a key press can share frame 30; going from 31 to 30 is
    // refused because Feed stops at the first event not yet due.
    if (!script.events_.empty() && event.frame < script.events_.back().frame) {
      throw ml::ContentError(file, where + "/frame", "frames must not go backwards");
    }
    script.events_.push_back(event);
  }
  return script;
}

InputScript InputScript::Load(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    throw ml::ContentError(path, "", "cannot read the input script: not a file");
  }
  std::string text;
  if (!ReadTextFile(path, text)) throw ml::ContentError(path, "", "cannot read the input script");
  return Parse(text, path);
}

void InputScript::Feed(long long nextFrame) {
  auto* touch = ml::SceneManager::Get().FindSystem<ml::TouchService>();
  // Without a touch service next_ stays put, so no event is lost.
  if (!touch) return;
  const glm::vec2 screen = touch->screenSize();
  // Events from frames already past are sent too, in file order: with nextFrame 31, events at 30
  // and 31 go out and one at 40 waits.
  for (; next_ < events_.size() && events_[next_].frame <= nextFrame; ++next_) {
    const ScriptEvent& e = events_[next_];
    // The product is taken in double and rounded to float once, undoing InputRecorder::Fraction:
    // 0.25 of 1080 pixels is 270.
    const auto px = static_cast<float>(e.x * static_cast<double>(screen.x));
    const auto py = static_cast<float>(e.y * static_cast<double>(screen.y));
    switch (e.type) {
      case ScriptEvent::Type::Down:
        touch->PointerDown(e.finger, px, py);
        break;
      case ScriptEvent::Type::Move:
        touch->PointerMove(e.finger, px, py);
        break;
      case ScriptEvent::Type::Up:
        touch->PointerUp(e.finger, px, py);
        break;
      case ScriptEvent::Type::KeyDown:
        touch->KeyDown(e.key);
        break;
      case ScriptEvent::Type::KeyUp:
        touch->KeyUp(e.key);
        break;
    }
  }
}

}  // namespace app
