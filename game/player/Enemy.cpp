/*
 * Gives the enemies' shared gate list its storage, without a value at first.
 */
#include "game/player/Enemy.h"

#include "game/track/Modifier.h"

namespace game {

std::optional<std::vector<ml::Ref<Modifier>>> Enemy::modifiersListCopy;

}  // namespace game
