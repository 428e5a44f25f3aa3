#include "engine/services/ServicesTypes.h"

namespace ml {

void RegisterServicesTypes() {}

}  // namespace ml
