#pragma once
// What every obstacle does around itself: it raises the shared begin and end events
// (the obstacle alarm listens) and writes them to the trace under its registered name,
// and it plays its sounds through the scene's audio manager when there is one.
#include <string_view>

namespace game {

void RaiseObstacleBegin(std::string_view obstacle);
void RaiseObstacleEnd(std::string_view obstacle);
void PlayTrackSound(const char* name);

}  // namespace game
