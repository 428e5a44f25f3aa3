#include "render/ShaderSources.h"

namespace ml::shaders {

// Instances carry their model matrix, linear colour with alpha, emission (rgb) with the
// highlight's power (a), and flags (x: receives shadows, y: unlit, z: highlight strength),
// all worked out once per instance on the CPU. Normals use the inverse scale so squashed
// shapes still light correctly.
//
// Software GL shades every pixel on the CPU, so the lighting that reads the same per
// vertex is worked out here and reaches the pixels as colours: the ambient (a sky/ground
// hemisphere, linear in the normal's height), the emission, and the sun's Lambert term with
// a soft wrap (flat faces have one normal, so their corners give the pixels' value; round
// shapes are fine enough to blend). So are the shadow map coordinates (an affine function
// of the world position, exact when blended across a triangle) and the fog's depth (the
// distance along the view, also affine) with the sky colour behind the surface. What the
// pixels keep is what varies within a face: the shadow lookup, the Blinn highlight and the
// rim from the sky.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aEmission;
layout(location = 8) in vec4 aFlags;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;  // world to shadow map coordinates and depth, 0 to 1
uniform float uShadowStrength;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uSkyTop;
uniform vec3 uSkyBottom;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec3 vNormal;
out vec3 vToCamera;
out vec3 vAmbient;  // ambient, rim-free, with the emission; or the unlit colour
out vec3 vSun;      // what the sun adds where nothing shades it
out vec4 vShadow;   // map coordinates and the compared depth; w: the lit share the map decides
out vec4 vFog;      // the sky colour behind the surface, and the fog's depth, 0 to 1
flat out vec4 vColor;
flat out vec3 vHighlight;  // strength (-1: unlit), power, the lit share no shadow takes
vec3 SkyColor(vec3 dir) {
  float e = dir.y;
  vec3 low = mix(uFogColor, uSkyBottom, smoothstep(0.0, 0.08, e));
  return mix(low, uSkyTop, smoothstep(0.08, 0.65, e));
}
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  mat3 m = mat3(model);
  vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vec3 n = normalize(m * (aNormal / max(scale2, vec3(1e-8))));
  vec3 toCamera = uCameraPosition - world.xyz;
  vec3 base = aColor.rgb;
  vec3 l = -uLightDirection;
  float ndl = dot(n, l);
  bool lit = aFlags.y < 0.5;
  float diffuse = clamp(ndl * 0.85 + 0.15, 0.0, 1.0) * step(-0.15, ndl);
  vAmbient = (lit ? base * mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) : base) + aEmission.rgb;
  vSun = lit ? base * uLightColor * diffuse : vec3(0.0);
  // The map holds the casters' far sides, so a receiver never shades itself: a surface
  // turning from the sun goes into its own shadow, smoothly across the terminator. The
  // lookup point moves off the surface along its normal, more so as it turns from the sun,
  // so that a surface does not catch the far side of its own shape near the edge of the light.
  float towards = max(ndl, 0.0);
  float share = lit && aFlags.x > 0.5 ? uShadowStrength : 0.0;
  vec3 p = (uShadowMatrix * vec4(world.xyz + n * (0.03 * (1.0 - towards)), 1.0)).xyz;
  vShadow = vec4(p.xy, p.z - mix(0.001, 0.0003, towards), share * smoothstep(-0.1, 0.05, ndl));
  float depth = dot(-toCamera, uCameraForward);
  float fog = uFogRange.y > uFogRange.x ? (depth - uFogRange.x) / (uFogRange.y - uFogRange.x) : -1.0;
  vFog = vec4(SkyColor(-normalize(toCamera)), fog);
  vNormal = n;
  vToCamera = toCamera;
  vColor = vec4(base, aColor.a);
  vHighlight = vec3(lit ? aFlags.z : -1.0, aEmission.a, 1.0 - share);
  gl_Position = uViewProjection * world;
}
)";

// One hardware-filtered shadow tap (a bilinear blend of four depth tests; software GL pays
// for every texel it reads, and the area fitted to the view keeps the texels small), taken
// only where the sun reaches. The map's outermost texels are left empty, so a lookup
// beyond its edge reads lit. Then the highlight (Schlick's cheap form of Blinn's) for
// surfaces that have one, the rim, distance fog, and the gamma of 2 (colours arrive
// squared and leave square-rooted: close to sRGB and far cheaper).
const char* const kMeshFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vNormal;
in vec3 vToCamera;
in vec3 vAmbient;
in vec3 vSun;
in vec4 vShadow;
in vec4 vFog;
flat in vec4 vColor;
flat in vec3 vHighlight;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

void main() {
  float lit = vHighlight.z;
  if (vShadow.w > 0.0) lit += vShadow.w * texture(uShadowMap, vShadow.xyz);
  vec3 color = vAmbient + vSun * lit;
  if (vHighlight.x >= 0.0) {
    // The blended normal is near enough to unit length for the rim.
    vec3 view = vToCamera * inversesqrt(dot(vToCamera, vToCamera));
    float edge = 1.0 - max(dot(vNormal, view), 0.0);
    color += uAmbientSky * (edge * edge * edge * 0.18) * vColor.rgb;
    if (vHighlight.x > 0.0) {
      vec3 n = normalize(vNormal);
      vec3 l = -uLightDirection;
      float power = vHighlight.y;
      float nh = max(dot(n, normalize(l + view)), 0.0);
      float highlight = nh / (power - power * nh + nh) * vHighlight.x * step(0.0, dot(n, l));
      color += uLightColor * highlight * lit;
    }
  }
  if (vFog.w > 0.0) {
    float f = min(vFog.w, 1.0);
    color = mix(color, vFog.rgb, f * f * (3.0 - 2.0 * f));
  }
  fragColor = vec4(sqrt(color), vColor.a);
}
)";

const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  gl_Position = uLightViewProjection * model * vec4(aPosition, 1.0);
}
)";

const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// One triangle that covers the screen at the far plane; drawn after the opaque meshes,
// so only the pixels nothing covers are shaded. Each looks up the height of its view
// direction, which (unnormalised, from the far point before its divide) blends linearly
// across the screen.
const char* const kSkyVertex = R"(#version 300 es
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
out vec3 vDirection;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
  vDirection = far.xyz - uCameraPosition * far.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 300 es
precision highp float;
in vec3 vDirection;
uniform vec3 uSkyTop;
uniform vec3 uSkyBottom;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  float e = vDirection.y * inversesqrt(dot(vDirection, vDirection));
  vec3 low = mix(uFogColor, uSkyBottom, smoothstep(0.0, 0.08, e));
  fragColor = vec4(mix(low, uSkyTop, smoothstep(0.08, 0.65, e)), 1.0);
}
)";

// Per instance: centre and size, colour, flags (x: lies flat on the ground).
const char* const kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aFlags;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec3 right = aFlags.x > 0.5 ? vec3(1.0, 0.0, 0.0) : uCameraRight;
  vec3 up = aFlags.x > 0.5 ? vec3(0.0, 0.0, 1.0) : uCameraUp;
  vec3 world = aCentreSize.xyz + (right * aCorner.x + up * aCorner.y) * aCentreSize.w;
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = length(vCorner) * 2.0;
  float a = vColor.a * (1.0 - smoothstep(0.7, 1.0, r));
  if (a <= 0.003) discard;
  fragColor = vec4(vColor.rgb, a);
}
)";

// Screen overlay. aLocal is the pixel offset from the shape's centre, or the atlas
// coordinate for text. A quad's shape, style and border colour are the same at its four
// corners: they reach the pixels flat, unblended. aShape: x mode (0 rounded rect, 1 ellipse, 2
// text), yz half size, w corner radius. aStyle: x border width, y text edge, z outline edge.
const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aBorderColor;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec4 aStyle;
layout(location = 6) in float aDepth;
uniform vec2 uScreenSize;
out vec2 vLocal;
out vec4 vColor;
flat out vec4 vBorderColor;
flat out vec4 vShape;
flat out vec4 vStyle;
void main() {
  vLocal = aLocal;
  vColor = aColor;
  vBorderColor = aBorderColor;
  vShape = aShape;
  vStyle = aStyle;
  vec2 ndc = aPosition / uScreenSize * 2.0 - 1.0;
  gl_Position = vec4(ndc.x, -ndc.y, aDepth, 1.0);
}
)";

const char* const kUiFragment = R"(#version 300 es
precision highp float;
in vec2 vLocal;
in vec4 vColor;
flat in vec4 vBorderColor;
flat in vec4 vShape;
flat in vec4 vStyle;
uniform sampler2D uFont;
out vec4 fragColor;

vec4 Over(vec4 top, vec4 bottom) {
  float a = top.a + bottom.a * (1.0 - top.a);
  if (a <= 0.0) return vec4(0.0);
  return vec4((top.rgb * top.a + bottom.rgb * bottom.a * (1.0 - top.a)) / a, a);
}

void main() {
  if (vShape.x > 1.5) {
    float d = texture(uFont, vLocal).r;
    float w = max(fwidth(d) * 0.75, 1e-4);
    float fill = smoothstep(vStyle.y - w, vStyle.y + w, d);
    float outline = vStyle.z > 0.0 ? smoothstep(vStyle.z - w, vStyle.z + w, d) : 0.0;
    vec4 c = Over(vec4(vColor.rgb, vColor.a * fill), vec4(vBorderColor.rgb, vBorderColor.a * outline));
    if (c.a <= 0.003) discard;
    fragColor = c;
    return;
  }
  vec2 halfSize = vShape.yz;
  float dist;
  if (vShape.x > 0.5) {
    vec2 q = vLocal / max(halfSize, vec2(1e-3));
    dist = (length(q) - 1.0) * min(halfSize.x, halfSize.y);
  } else {
    float r = min(vShape.w, min(halfSize.x, halfSize.y));
    vec2 q = abs(vLocal) - halfSize + r;
    dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  }
  float aa = max(fwidth(dist), 0.5);
  float coverage = clamp(0.5 - dist / aa, 0.0, 1.0);
  float border = vStyle.x > 0.0 ? clamp(0.5 + (dist + vStyle.x) / aa, 0.0, 1.0) : 0.0;
  vec4 c = mix(vColor, vBorderColor, border);
  c.a *= coverage;
  if (c.a <= 0.003) discard;
  fragColor = c;
}
)";

}  // namespace ml::shaders
