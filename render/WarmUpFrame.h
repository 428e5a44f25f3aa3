#pragma once
// A small frame with one of every kind of thing a frame of the game draws: a lit mesh
// that casts and takes shadow, an open plane, an unlit mesh, glass with and without
// depth, blended, glowing and flat particles, fog, and UI shapes and text; with
// `WarmUpVariants::Every` also a mesh of every shading variant of the mesh program
// (lit or unlit, with or without shadow, highlight and fog) and glass of each with and
// without depth. A software
// GL (the browser's SwiftShader) compiles each drawing state the first time it draws
// with it; drawing this while the scene loads does that compiling beside the load
// instead of in the first frames.
#include <cstdint>

#include "render/RenderFrame.h"

namespace ml {

// `Few` leaves most mesh variants to be built when the game first draws them: in the
// browser each program built costs a wait for the GPU's process. `Lobby` adds a mesh of
// each variant the game's lobbies draw (kLobbyShadings), for the browser to start their
// programs before the scene loads; `Every` one for every way a mesh can be drawn
// (docs/performance.md, "The browser download and load").
enum class WarmUpVariants { Few, Lobby, Every };

void BuildWarmUpFrame(RenderFrame& frame, WarmUpVariants variants);

// The mesh variants (`Shading`, WorldRenderer.h) the game's lobbies draw on their first
// frames besides the warm-up frame's. LobbyShadingTest checks them against the lobby of
// every level in content/. (Bits: lit 1, shadow 2, highlight 4, fog 8.)
inline constexpr uint8_t kLobbyShadings[] = {3, 5, 7, 9, 11, 13};

}  // namespace ml
