#pragma once
// Two sets of overrides for one object as one, for a file that names one child twice:
// the later's plain keys replace the earlier's, its components merge into the earlier's
// first unmatched one of their type (field by field) or are added after them, and its
// children merge into the earlier's first of the same name or are added after them.
#include "engine/core/JsonTree.h"

namespace ml {

JsonTree MergeOverrides(JsonValue earlier, JsonValue later);

}  // namespace ml
