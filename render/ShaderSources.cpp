#include "render/ShaderSources.h"

namespace ml::shaders {

// Instances carry their model matrix, linear colour with alpha, emission (rgb) with the
// highlight's power (a), and flags (x: receives shadows, y: unlit, z: highlight strength),
// all worked out once per instance on the CPU. Normals use the inverse scale so squashed
// shapes still light correctly.
//
// Software GL shades every pixel on the CPU, so the lighting that reads the same per
// vertex is worked out here: the sun's Lambert term with a soft wrap reaches the pixels as
// one value (flat faces have one normal, so their corners give the pixels' value; round
// shapes are fine enough to blend), and the colour and emission come flat, the same for
// the whole instance. The pixels work out the ambient (a sky/ground hemisphere, linear in
// the normal's height, so the blended normal gives it exactly) with few values to blend. So are the
// shadow map coordinates (an affine function of the world position, exact when blended across a
// triangle) and the fog's depth (the distance along the view, also affine) with the sky colour
// behind the surface. What the pixels keep is what varies within a face: the shadow lookup, the
// Blinn highlight and the rim from the sky.
//
// Software GL runs both sides of every branch for every pixel, so the parts a surface may
// not need are variants chosen per draw instead (each 0 or 1): LIT (0: the colour as it
// is), SHADOW (the map's lookup), HIGHLIGHT (the Blinn highlight) and FOG.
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
flat out vec4 vColor;
flat out vec3 vEmission;
#if LIT
out vec3 vNormal;
out vec3 vToCamera;
out float vDiffuse;  // the sun's share where nothing shades it
flat out vec3 vHighlight;  // strength, power, the lit share no shadow takes
#endif
#if SHADOW
out vec4 vShadow;  // map coordinates and the compared depth; w: the lit share the map decides
#endif
#if FOG
out vec4 vFog;  // the sky colour behind the surface, and the fog's depth, 0 to 1
vec3 SkyColor(vec3 dir) {
  float e = dir.y;
  vec3 low = mix(uFogColor, uSkyBottom, smoothstep(0.0, 0.08, e));
  return mix(low, uSkyTop, smoothstep(0.08, 0.65, e));
}
#endif
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vec3 toCamera = uCameraPosition - world.xyz;
  vec3 base = aColor.rgb;
  vColor = vec4(base, aColor.a);
  vEmission = aEmission.rgb;
#if LIT
  mat3 m = mat3(model);
  vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vec3 n = normalize(m * (aNormal / max(scale2, vec3(1e-8))));
  vec3 l = -uLightDirection;
  float ndl = dot(n, l);
  vDiffuse = clamp(ndl * 0.85 + 0.15, 0.0, 1.0) * step(-0.15, ndl);
#if SHADOW
  float share = aFlags.x > 0.5 ? uShadowStrength : 0.0;
#else
  float share = 0.0;
#endif
  vHighlight = vec3(aFlags.z, aEmission.a, 1.0 - share);
  vNormal = n;
  vToCamera = toCamera;
#endif
#if SHADOW
  // The map holds the casters' far sides, so a receiver never shades itself: a surface
  // turning from the sun goes into its own shadow, smoothly across the terminator. The
  // lookup point moves off the surface along its normal, more so as it turns from the sun,
  // so that a surface does not catch the far side of its own shape near the edge of the light.
  float towards = max(ndl, 0.0);
  vec3 p = (uShadowMatrix * vec4(world.xyz + n * (0.03 * (1.0 - towards)), 1.0)).xyz;
  vShadow = vec4(p.xy, p.z - mix(0.001, 0.0003, towards), share * smoothstep(-0.1, 0.05, ndl));
#endif
#if FOG
  float depth = dot(-toCamera, uCameraForward);
  float fog = (depth - uFogRange.x) / (uFogRange.y - uFogRange.x);
  vFog = vec4(SkyColor(-normalize(toCamera)), fog);
#endif
  gl_Position = uViewProjection * world;
}
)";

// One hardware-filtered shadow tap (a bilinear blend of four depth tests; software GL pays
// for every texel it reads, and the area fitted to the view keeps the texels small). The
// map's outermost texels are left empty, so a lookup beyond its edge reads lit. Then the
// rim, the highlight (Schlick's cheap form of Blinn's), distance fog, and the gamma of 2
// (colours arrive squared and leave square-rooted: close to sRGB and far cheaper).
const char* const kMeshFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
flat in vec4 vColor;
flat in vec3 vEmission;
#if LIT
in vec3 vNormal;
in vec3 vToCamera;
in float vDiffuse;
flat in vec3 vHighlight;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
#endif
#if SHADOW
in vec4 vShadow;
uniform sampler2DShadow uShadowMap;
#endif
#if FOG
in vec4 vFog;
#endif
out vec4 fragColor;

void main() {
  vec3 color = vColor.rgb + vEmission;
#if LIT
  float lit = vHighlight.z;
#if SHADOW
  lit += vShadow.w * textureLod(uShadowMap, vShadow.xyz, 0.0);
#endif
  // The ambient is linear in the normal's height, so the blended normal gives it exactly.
  // The blended normal is near enough to unit length for the rim.
  vec3 view = vToCamera * inversesqrt(dot(vToCamera, vToCamera));
  float edge = 1.0 - max(dot(vNormal, view), 0.0);
  vec3 light = mix(uAmbientGround, uAmbientSky, vNormal.y * 0.5 + 0.5) +
               uAmbientSky * (edge * edge * edge * 0.18) + uLightColor * (vDiffuse * lit);
  color = vColor.rgb * light + vEmission;
#if HIGHLIGHT
  vec3 n = normalize(vNormal);
  vec3 l = -uLightDirection;
  float power = vHighlight.y;
  float nh = max(dot(n, normalize(l + view)), 0.0);
  float highlight = nh / (power - power * nh + nh) * vHighlight.x * step(0.0, dot(n, l));
  color += uLightColor * highlight * lit;
#endif
#endif
#if FOG
  float f = clamp(vFog.w, 0.0, 1.0);
  color = mix(color, vFog.rgb, f * f * (3.0 - 2.0 * f));
#endif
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

// The part of the screen above the horizon (SkyAboveHorizon, at most five corners drawn
// as a fan) at the far plane; drawn after the opaque meshes, so only the pixels nothing
// covers are shaded. Below the horizon the sky is one colour, the clear colour, so those
// pixels cost nothing. Each looks up the height of its view direction, which
// (unnormalised, from the far point before its divide) blends linearly across the screen.
const char* const kSkyVertex = R"(#version 300 es
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec2 uCorners[5];
out vec3 vDirection;
void main() {
  vec2 p = uCorners[gl_VertexID];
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
// text), yz half size, w corner radius. aStyle: x border width, y text edge, z outline edge
// (0: none), w the text's edge width (how far the atlas's distance moves in a pixel).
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

// Software GL runs both sides of a branch for every pixel, so the shader has none that
// costs: text and shape are both worked out, and the quad's mode picks one. Text: the
// fill over the outline from the distance atlas, blended over the quad's edge width.
// Shapes: a rounded rectangle or an ellipse from its signed distance in pixels, with a
// border inside the edge; the edges are axis-aligned in the quad's pixels, so a pixel's
// step along the distance is one (round corners and ellipses blend over about as much).
const char* const kUiFragment = R"(#version 300 es
precision highp float;
in vec2 vLocal;
in vec4 vColor;
flat in vec4 vBorderColor;
flat in vec4 vShape;
flat in vec4 vStyle;
uniform sampler2D uFont;
out vec4 fragColor;

void main() {
  float d = texture(uFont, vLocal).r;
  float w = vStyle.w;
  float fill = vColor.a * smoothstep(vStyle.y - w, vStyle.y + w, d);
  float outline = vStyle.z > 0.0 ? vBorderColor.a * smoothstep(vStyle.z - w, vStyle.z + w, d) : 0.0;
  float under = outline * (1.0 - fill);
  float a = fill + under;
  vec4 text = vec4((vColor.rgb * fill + vBorderColor.rgb * under) / max(a, 1e-6), a);
  vec2 halfSize = vShape.yz;
  vec2 e = vLocal / max(halfSize, vec2(1e-3));
  float ellipse = (length(e) - 1.0) * min(halfSize.x, halfSize.y);
  float r = min(vShape.w, min(halfSize.x, halfSize.y));
  vec2 q = abs(vLocal) - halfSize + r;
  float box = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  float dist = vShape.x > 0.5 ? ellipse : box;
  float coverage = clamp(0.5 - dist, 0.0, 1.0);
  float border = vStyle.x > 0.0 ? clamp(0.5 + dist + vStyle.x, 0.0, 1.0) : 0.0;
  vec4 c = mix(vColor, vBorderColor, border);
  c.a *= coverage;
  c = vShape.x > 1.5 ? text : c;
  if (c.a <= 0.003) discard;
  fragColor = c;
}
)";

}  // namespace ml::shaders
