#pragma once
// The one GL dialect we speak: OpenGL ES 3.0, which is WebGL 2 in the browser.
#include <GLES3/gl3.h>
