#include "app/PlayTally.h"

#include <array>

#include <nlohmann/json.hpp>

namespace app {
namespace {

constexpr std::string_view kEventKey = "\"event\":\"";

// The events the tally counts; every other line is skipped before it is parsed.
constexpr std::array<std::string_view, 7> kCounted = {
    "level_start", "play", "obstacle_pass", "obstacle_end", "duel_start", "duel_blow", "duel_end"};

std::string_view EventOf(std::string_view line) {
  const size_t at = line.find(kEventKey);
  if (at == std::string_view::npos) return {};
  const size_t start = at + kEventKey.size();
  const size_t end = line.find('"', start);
  return end == std::string_view::npos ? std::string_view() : line.substr(start, end - start);
}

}  // namespace

void PlayTally::Read(std::string_view line) {
  if (outcome_.ended) return;
  const std::string_view event = EventOf(line);
  bool counted = false;
  for (std::string_view name : kCounted) counted = counted || name == event;
  if (!counted) return;
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (!j.is_object()) return;
  const double t = j.value("t", 0.0);
  if (playAt_ >= 0.0) outcome_.seconds = t - playAt_;
  if (event == "level_start") {
    // Only the first level is the play's; a later one follows the duel.
    if (outcome_.levelN < 0) {
      outcome_.levelN = j.value("levelN", -1);
      outcome_.level = j.value("template", "");
    }
  } else if (event == "play") {
    if (playAt_ < 0.0) playAt_ = t;
  } else if (event == "obstacle_pass") {
    ReadObstacle(j.value("obstacle", ""), j.value("passed", false));
  } else if (event == "obstacle_end") {
    lastObstacle_.clear();
  } else if (event == "duel_start") {
    outcome_.number = j.value("playerNumber", 0);
  } else if (event == "duel_blow" && j.value("landed", false)) {
    ++(j.value("by", "") == "player" ? outcome_.blowsDealt : outcome_.blowsTaken);
  } else if (event == "duel_end") {
    outcome_.ended = true;
    outcome_.won = j.value("winner", "") == "player";
  }
}

void PlayTally::ReadObstacle(const std::string& name, bool passed) {
  // An obstacle may ask again while the runner is still at it (a wall asks at each of
  // its triggers): until it ends, the same name is the same obstacle.
  if (!lastObstacle_.empty() && name == lastObstacle_) return;
  lastObstacle_ = name;
  ++outcome_.obstaclesMet;
  if (passed) ++outcome_.obstaclesPassed;
}

}  // namespace app
