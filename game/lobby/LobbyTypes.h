#pragma once
// Registers the lobby's components: the lobby, its modifier buttons, the obstacle
// indicators and the run's obstacle alarm.
namespace game {

void RegisterLobbyTypes();

}  // namespace game
