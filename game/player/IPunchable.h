#pragma once
// Whatever the runner pushes aside on its way (the enemies) implements this: the runner's
// contact handler punches it a moment after touching it.
namespace game {

class IPunchable {
 public:
  virtual ~IPunchable() = default;
  virtual void Punch() = 0;
};

}  // namespace game
