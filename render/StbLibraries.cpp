// The stb libraries' implementations, compiled once for the renderer (and the web
// build, which has no system copy of them to link).
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
