#include "game/track/GatePreset.h"

#include "game/track/Modifier.h"

namespace game {

void GatePreset::Reflect(ml::TypeBuilder<GatePreset>& t) {
  t.Base<GameClass>()
      .Field("paramName", &GatePreset::paramName)
      .Field("secondaryVal", &GatePreset::secondaryVal)
      .Field("mainVal", &GatePreset::mainVal);
}

void GatePreset::OnFirstFrame() {
  // The partner is set up by the first gate of its pair.
  std::vector<Modifier*> gates;
  sceneObject().GetComponentsInChildren(gates, true);
  for (Modifier* gate : gates) {
    if (gate->isAlternative) continue;
    gate->SetModifier(paramName, secondaryVal, mainVal);
    return;
  }
}

}  // namespace game
