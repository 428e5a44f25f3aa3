#pragma once
// A bot that plays like a person, through the real input layer only: it presses the
// buttons it can see where they are on the screen, starts the run with a tap, steers
// with a held finger toward the green gate of each pair (and away from the red one),
// runs into the enemies whose number is below its own and around the others, and
// taps in the duel's rhythm. What it reads is what a player sees: gate colours and
// values, the numbers shown on things ahead, its own floating number.
//
// Its skill (0..1) makes it miss the way people do: it notices gates later, picks the
// wrong one now and then, steers more loosely and taps more slowly. It has its own
// seeded random source, so the same seed plays the same game and the game's own
// random numbers are untouched. In a level's lobby it picks and presses play
// first (LobbyBot).
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/LobbyBot.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"

namespace ml {
class SceneObject;
class UiButton;
class UiText;
}  // namespace ml
namespace game {
class Modifier;
}

namespace app {

struct BotStyle {
  float skill = 1.0f;
  bool pressSettings = false;  // the settings panel's controls too (sound, haptics)
  bool worstPicks = false;     // in the lobby, what helps least against the obstacles
};

class Autoplay {
 public:
  // `picks`: the body parameters to pick in the lobby; empty lets the bot choose.
  explicit Autoplay(unsigned long long seed, BotStyle style = {},
                    std::vector<std::string> picks = {})
      : random_(seed ^ 0xB07B07ull),
        lobby_(seed, std::move(picks),
               style.worstPicks ? LobbyBot::Aim::Worst : LobbyBot::Aim::Best),
        style_(style) {}
  // Feeds the touch service what the finger does before the next frame.
  void BeforeFrame();

  // Something ahead on the track that the runner can run into or around.
  struct Sighting {
    glm::vec3 position{0.0f};
    bool take = false;       // worth running into (a green gate, a weaker enemy)
    int worth = 0;           // among several: the bigger the better (or the less bad)
    bool avoidable = false;  // there is room to pass it by (an enemy, not a gate)
    float depth = 0.0f;      // how far past its position it still stands beside the runner
  };
  // Of what is ahead, where the runner should be, given where it is: the best thing to
  // take, or the side away from what to avoid. Empty: keep going straight.
  static std::optional<float> AimFor(const std::vector<Sighting>& ahead, glm::vec3 runner);

 private:
  enum class Phase { Menu, Start, Run, Duel, Wait };

  Phase Look();
  bool SeeButtons();
  bool OnScreen(glm::vec2 point) const;
  void PressButton(bool justShown);
  bool IsSettingsControl(const ml::UiButton& button) const;
  void Tap(glm::vec2 point);
  void Steer();
  void LookAhead(glm::vec3 runner);
  void SeeGates(glm::vec3 runner, float reach);
  void SeeEnemies(glm::vec3 runner, float reach);
  // Things are known by their handles, never by their addresses: a new level may put an
  // object where an old one was, and the bot must not take it for the old one.
  bool Misjudges(ml::ObjectHandle thing);
  void LiftFinger();

  ml::Random random_;
  LobbyBot lobby_;
  BotStyle style_;
  Phase phase_ = Phase::Wait;
  // The runner of the level being played, by handle: a new level's runner may be made
  // where the old one lived, and must still count as new.
  ml::ObjectHandle level_{};
  int tapFrames_ = 0;  // frames the tapping finger stays down
  int waitFrames_ = 30;
  bool steering_ = false;
  glm::vec2 point_{0.0f};
  std::vector<Sighting> ahead_;
  std::vector<ml::UiButton*> buttons_;
  std::vector<glm::vec2> targets_;
  // Reused every frame, so that looking around allocates nothing once warmed up.
  std::vector<game::Modifier*> gates_;
  std::vector<ml::SceneObject*> enemies_;
  std::vector<ml::UiText*> labels_;
  // The gates and enemies the bot has already judged wrongly or rightly, so that a
  // misjudgement sticks (a person does not change their mind every frame).
  std::vector<std::pair<ml::ObjectHandle, bool>> judged_;
};

}  // namespace app
