#pragma once
// A small frame with one of every kind of thing a frame of the game draws: a lit mesh
// that casts and takes shadow, an open plane, an unlit mesh, glass with and without
// depth, blended, glowing and flat particles, fog, and UI shapes and text. A software
// GL (the browser's SwiftShader) compiles each drawing state the first time it draws
// with it; drawing this while the scene loads does that compiling beside the load
// instead of in the first frames.
#include "render/RenderFrame.h"

namespace ml {

void BuildWarmUpFrame(RenderFrame& frame);

}  // namespace ml
