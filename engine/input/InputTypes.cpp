#include "engine/input/InputTypes.h"

namespace ml {

void RegisterInputTypes() {}

}  // namespace ml
