/*
 * Turns a tap on a modifier button into a change of the shared pick list, the runner's shape and
 * the lobby's display. A click runs through HandleClick, which may first call itself on the
 * opposite or on the latest pick, then updates the list, previews the change and tells the lobby.
 * The count, the latest pick and the opposite's amount are static, so the buttons share them; the
 * first frame resets the count and the latest pick.
 */
#include "game/lobby/ModifierButton.h"
#include "game/core/LevelFlow.h"

#include <algorithm>

#include "engine/core/SceneManager.h"
#include "game/core/PlayerParams.h"
#include "game/lobby/Lobby.h"
#include "game/player/Player.h"
#include "game/player/TouchInput.h"

namespace game {

int ModifierButton::buttonsClicked = 0;
ml::Ref<ModifierButton> ModifierButton::lastButton;
int ModifierButton::addition = 0;

namespace {

Lobby* TheLobby() {
  LevelFlow* level = GameClass::gameManager.Get();
  return level ? level->lobby() : nullptr;
}

const PlayerParam* FindParam(const std::string& name) {
  TouchInput* touch = GameClass::touchInput.Get();
  const PlayerParams* params = touch ? touch->playerParams.Get() : nullptr;
  return params ? params->Find(name) : nullptr;
}

// More than a lobby's buttons can pick at once.
constexpr size_t kPickRoom = 8;

// Room for the picks, made while the level loads and handed to the list of picks in the
// first frame, so a pick allocates nothing.
std::vector<std::string>& PickRoom() {
  static std::vector<std::string> room;
  return room;
}

std::vector<std::string>& Picks() {
  if (!GameClass::selectedParams) GameClass::selectedParams.emplace();
  return *GameClass::selectedParams;
}

}  // namespace

void ModifierButton::Reflect(ml::TypeBuilder<ModifierButton>& t) {
  t.Base<GameClass>()
      .Field("param", &ModifierButton::param)
      .Field("normalBG", &ModifierButton::normalBG)
      .Field("pressedBG", &ModifierButton::pressedBG)
      .Field("icon", &ModifierButton::icon)
      .Field("iconPressedColor", &ModifierButton::iconPressedColor)
      .Field("opposite", &ModifierButton::opposite)
      .Method("OnClick", &ModifierButton::OnClick);
}

void ModifierButton::OnCreate() {
  // The room is needed only until a pick list exists: later levels reuse that list, whose clear()
  // keeps its capacity.
  if (!selectedParams) PickRoom().reserve(kPickRoom);
}

void ModifierButton::OnFirstFrame() {
  animator = sceneObject().GetComponent<ml::Animator>();
  button = sceneObject().GetComponent<ml::UiButton>();
  if (ml::UiImage* image = icon.Get()) iconNormalColor = image->color;
  // Statics outlive a level, so they are reset here; each button repeats it, which changes nothing
  // while no pick has been made.
  buttonsClicked = 0;
  lastButton = nullptr;
  // No picks yet, in the room made at load or the last level's list.
  if (!selectedParams) selectedParams.emplace(std::move(PickRoom()));
  selectedParams->clear();
}

void ModifierButton::OnClick() {
  const Lobby* lobby = TheLobby();
  if (lobby && lobby->played()) return;
  HandleClick(false);
}

// `clicked` keeps its old value until the list, look and preview are done, so the steps before the
// flip read it as the state being left. CheckObstacles and the trace come after the flip and see
// the new state.
void ModifierButton::HandleClick(bool additional) {
  if (ml::Animator* a = animator.Get()) a->SetBool("Show", !clicked);
  bool getAddition = false;
  int k = 1;
  if (clicked) {
    Release();
    k = -1;
  } else {
    ModifierButton* other = opposite.Get();
    // The opposite goes first, which lowers the count: with three picked, swapping one for its
    // opposite goes 3, 2, 3 and leaves the other two alone.
    if (other && other->clicked) {
      other->HandleClick(true);
      getAddition = true;
    }
    // Only a pick can bring the count to three, and it sets lastButton, so the button released
    // here is still picked.
    if (buttonsClicked == 3) {
      if (ModifierButton* last = lastButton.Get()) last->HandleClick(false);
    }
    Pick();
  }
  SetValue(k, additional, getAddition);
  Lobby* lobby = TheLobby();
  if (lobby) lobby->ShowModifiersCount(buttonsClicked);
  clicked = !clicked;
  if (lobby) lobby->ShowButton(buttonsClicked > 2);
  if (lobby) lobby->CheckObstacles();
  TracePick();
}

void ModifierButton::Release() {
  --buttonsClicked;
  std::vector<std::string>& picks = Picks();
  if (auto at = std::find(picks.begin(), picks.end(), param); at != picks.end()) picks.erase(at);
  ShowLook(false);
}

void ModifierButton::Pick() {
  ++buttonsClicked;
  Picks().push_back(param);
  lastButton = this;
  ShowLook(true);
}

void ModifierButton::ShowLook(bool picked) {
  if (ml::UiButton* control = button.Get()) {
    if (ml::UiImage* background = control->image()) {
      background->SetSprite(picked ? pressedBG.Get() : normalBG.Get());
    }
  }
  if (ml::UiImage* image = icon.Get()) image->SetColor(picked ? iconPressedColor : iconNormalColor);
}

// With a coefficient of 1 and a lobby value of 30, a pick passes +30 and a release -30. If the
// pick replaces an opposite worth 20, that opposite stores 20 in `addition` and returns, and the
// pick passes +50.
void ModifierButton::SetValue(int k, bool additional, bool getAddition) {
  const PlayerParam* p = FindParam(param);
  if (!p) return;
  if (additional) {
    // The released opposite keeps its preview: the pick that follows moves the layers
    // by both amounts in one step.
    addition = p->lobbyValue;
    return;
  }
  Player* runner = player.Get();
  if (!runner) return;
  const int amount = getAddition ? p->lobbyValue + addition : p->lobbyValue;
  for (const ParamMorphing& link : p->paramMorphings) {
    const float x = link.coefficient * static_cast<float>(k) * static_cast<float>(amount);
    runner->SetShape(MorphingName(link.morphing), x, false, true);
  }
  runner->SetFeedbackBodyParts(param, k > 0);
}

void ModifierButton::TracePick() const {
  ml::EventTrace& trace = ml::SceneManager::Get().trace();
  if (!trace.active()) return;
  trace.Emit("pick", {{"param", param},
                      {"picked", clicked},
                      {"params", selectedParams ? *selectedParams : std::vector<std::string>{}},
                      {"count", buttonsClicked}});
}

}  // namespace game
