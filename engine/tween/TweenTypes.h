#pragma once
// The tween layer has no reflected components or assets; this keeps the wiring of
// every engine layer the same.
namespace ml {

inline void RegisterTweenTypes() {}

}  // namespace ml
