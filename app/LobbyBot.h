#pragma once
// The bot's part in the lobby: it picks three body parameters and presses play, by
// tapping the buttons where they are on the screen, as a player would. Its picks are
// the ones it was given (in order), else those that help against the obstacles the
// lobby's indicators show, nearest first, with its own random source for ties. Told to
// pick badly, it takes those that work against the obstacles ahead or help against
// none, and the least helpful of the rest when three such picks cannot be found.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Random.h"
#include "engine/core/Ref.h"

namespace game {
class Lobby;
class ModifierButton;
}  // namespace game

namespace ml {
class SceneObject;
}

namespace app {

class LobbyBot {
 public:
  enum class Aim { Best, Worst };
  LobbyBot(unsigned long long seed, std::vector<std::string> picks, Aim aim = Aim::Best)
      : random_(seed ^ 0x10BB1ull), given_(std::move(picks)), aim_(aim) {}

  struct Move {
    bool inLobby = false;          // the lobby waits for the bot: the finger is its
    std::optional<glm::vec2> tap;  // where to tap now, if anywhere
  };
  // What the finger does in the lobby this frame.
  Move Next();
  // Whether a lobby is up and waiting for its picks and play.
  static bool Waits();

  // Empty when every name is a body parameter of the content's player parameters;
  // otherwise the message for the command line.
  static std::string CheckPicks(const std::vector<std::string>& picks,
                                const std::filesystem::path& contentRoot);

 private:
  void StartLobby(game::Lobby& lobby);
  std::vector<std::string> ChoosePicks();
  game::ModifierButton* ButtonFor(const std::string& param) const;
  std::optional<glm::vec2> TapPoint(const ml::SceneObject& object) const;
  std::optional<glm::vec2> NextPick();

  ml::Random random_;
  std::vector<std::string> given_;
  Aim aim_;
  ml::Ref<game::Lobby> lobby_;
  std::vector<ml::Ref<game::ModifierButton>> buttons_;
  std::vector<std::string> plan_;  // the parameters still to tap, in order
};

}  // namespace app
