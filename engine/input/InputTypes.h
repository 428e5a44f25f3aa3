#pragma once
// Registration of the input layer's content types.

namespace ml {

// The input layer has no components or assets of its own; kept so that every layer
// is registered the same way.
void RegisterInputTypes();

}  // namespace ml
