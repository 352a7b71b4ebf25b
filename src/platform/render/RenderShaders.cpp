/*
 * Holds the GLSL text of the renderer's programs as vertex and fragment pairs. The shapes,
 * billboards and ribbons are placed in the world and taken to clip space by one uViewProjection,
 * while the overlay and the full-screen passes write clip positions directly. Within a pair the
 * outputs of the first stage must match the inputs of the second by name and type. The attribute
 * locations are a contract with the vertex arrays, so a change here needs the same change there.
 */
#include "platform/render/RenderShaders.h"

namespace zf {

// The four aModel attributes are the columns of one matrix, advanced per instance. For a scale of
// (2, 1, 1) the cofactor matrix is the diagonal (1, 2, 2), so a normal (1, 1, 0) becomes (1, 2,
// 0), tilted away from the stretched axis as it should be; its length is put right in the fragment
// stage. Adding 0.5 before the cast rounds the pattern, and it is flat because integers cannot be
// interpolated. SHADOW_MAP must be defined in both stages or neither, since vShadow links them.
const char* const RenderShaders::kSceneVertex = R"glsl(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in float aPattern;

uniform mat4 uViewProjection;
#ifdef SHADOW_MAP
uniform mat4 uShadowMatrix;
out vec4 vShadow;
#endif

out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vColor;
flat out int vPattern;

void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The cofactor matrix turns normals like the inverse transpose does, up to length, and
    // keeps them right under uneven scale.
    mat3 m = mat3(model);
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vWorldPosition = world.xyz;
    vNormal = cofactor * aNormal;
    vColor = aColor;
    vPattern = int(aPattern + 0.5);
#ifdef SHADOW_MAP
    // Looked up a few centimetres off the surface: no surface shadows itself.
    vShadow = uShadowMatrix * vec4(world.xyz + normalize(vNormal) * 0.04, 1.0);
#endif
    gl_Position = uViewProjection * world;
}
)glsl";

// Any defines go in after the #version line, which GLSL requires first. uTowardSun must have unit
// length, as its dot product is used as a cosine; uPointCount must not pass 8, and ranges must be
// above zero. Full shadow leaves 45% of the direct sun, and a half-covered tap leaves 72.5%.
// Ambient runs from 0.6 of uAmbient facing down to 1.0 facing up. A point light fades to a quarter
// at half its range and to nothing at its end. Where distance times fog density is 1, about 37% of
// the surface's own colour remains.
const char* const RenderShaders::kSceneFragment = R"glsl(#version 330 core
in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vColor;
flat in int vPattern;

uniform vec3 uTowardSun;
uniform vec3 uSunLight;
uniform float uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
#ifdef SHADOW_MAP
in vec4 vShadow;
uniform sampler2DShadow uShadowMap;
#endif
#ifdef POINT_LIGHTS
uniform int uPointCount;
uniform vec3 uPointPosition[8];
uniform vec3 uPointColour[8];
uniform float uPointRange[8];
#endif

out vec4 fragColor;

// The renderer builds one program per surface pattern, each with its pattern fixed here, and
// with the shadow map and the point lights each compiled in or left out (SHADOW_MAP,
// POINT_LIGHTS): the software renderer runs every branch a pixel could take, and a loop's body
// at least once even when no pixel enters it, so code a frame does not need would still cost it.
#ifndef SURFACE_PATTERN
#define SURFACE_PATTERN vPattern
#endif

float hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

float noise(vec3 x) {
    vec3 i = floor(x);
    vec3 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(hash(i), hash(i + vec3(1, 0, 0)), f.x),
                   mix(hash(i + vec3(0, 1, 0)), hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(hash(i + vec3(0, 0, 1)), hash(i + vec3(1, 0, 1)), f.x),
                   mix(hash(i + vec3(0, 1, 1)), hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}

// Brightness of the surface's material at a point: patterns only darken and lighten, so every
// surface keeps the hue of its colour.
float pattern(int kind, vec3 p) {
    if (kind == 1) { // concrete: grit, soft stains, the seams of the pour every metre
        float seam = smoothstep(0.0, 0.025, abs(fract(p.y) - 0.5) - 0.47);
        return (0.86 + 0.10 * noise(p * 31.0) + 0.10 * noise(p * 1.7)) * (0.9 + 0.1 * (1.0 - seam));
    }
    if (kind == 2) { // wood: planks 15 cm wide with grain along them
        float board = floor(p.y / 0.15);
        float grain = sin((p.x + p.z) * 1.5 + noise(p * vec3(0.7, 9.0, 0.7) + board) * 9.0);
        float gap = step(0.92, fract(p.y / 0.15));
        return (0.82 + 0.12 * grain + 0.08 * hash(vec3(board))) * (1.0 - 0.45 * gap);
    }
    if (kind == 3) { // metal: ribbed sheets with fine brushing and a little rust
        float rib = 0.92 + 0.08 * sin((p.x + p.z) * 18.0);
        float brushed = 0.95 + 0.05 * noise(p * vec3(60.0, 2.0, 60.0));
        return rib * brushed * (1.0 - 0.15 * smoothstep(0.6, 0.9, noise(p * 2.3)));
    }
    if (kind == 4) { // dirt: lumps and patches
        return 0.72 + 0.30 * noise(p * 1.3) + 0.14 * noise(p * 7.0) + 0.06 * noise(p * 29.0);
    }
    return 1.0;
}

// How much of the sun reaches the point: one filtered tap of the shadow map (a 2x2 comparison
// blended), so its edges are soft; full sun outside the map and without one. More taps cost
// software GL more than the shadow map itself.
float sunVisible() {
#ifdef SHADOW_MAP
    vec3 s = vShadow.xyz / vShadow.w;
    if (s.x < 0.0 || s.y < 0.0 || s.x > 1.0 || s.y > 1.0 || s.z > 1.0) return 1.0;
    return texture(uShadowMap, s);
#else
    return 1.0;
#endif
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = max(dot(n, uTowardSun), 0.0);
    // Light bounced off the yard still reaches the shade: it is darker, never black.
    if (diffuse > 0.0) diffuse *= mix(0.45, 1.0, sunVisible());
    // Sky above, ground below: a little more ambient on surfaces facing up.
    float ambient = uAmbient * (0.8 + 0.2 * n.y);
    vec3 light = ambient + uSunLight * diffuse;
#ifdef POINT_LIGHTS
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPosition[i] - vWorldPosition;
        float d = length(toLight);
        float fade = clamp(1.0 - d / uPointRange[i], 0.0, 1.0);
        light += uPointColour[i] * max(dot(n, toLight / max(d, 1e-4)), 0.0) * fade * fade;
    }
#endif
    vec3 lit = vColor.rgb * pattern(SURFACE_PATTERN, vWorldPosition) * light;
    float distance = length(vWorldPosition - uEye);
    float clear = exp(-pow(distance * uFogDensity, 2.0));
    fragColor = vec4(mix(uFogColor, lit, clear), 1.0);
}
)glsl";

// Pixels count from the bottom left with y upward: in an 800 by 600 viewport, (0, 0) maps to (-1,
// -1) and (400, 300) to the centre.
const char* const RenderShaders::kOverlayVertex = R"glsl(#version 330 core
layout(location = 0) in vec2 aPixel;
uniform vec2 uViewportSize;
void main() {
    gl_Position = vec4(aPixel / uViewportSize * 2.0 - 1.0, 0.0, 1.0);
}
)glsl";

// The alpha only shows as transparency when blending is on during the draw.
const char* const RenderShaders::kOverlayFragment = R"glsl(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)glsl";

// The square is spanned by the camera's right and up vectors, which turns it toward the view
// without a rotation per instance. With unit vectors and corners at 0.5 either way, a size of 2 is
// 2 metres across.
const char* const RenderShaders::kBillboardVertex = R"glsl(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;

uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;

out vec2 vCorner;
out vec4 vColor;

void main() {
    vec3 world = aCentreSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aCentreSize.w;
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)glsl";

// Doubling the length puts r = 1 at the middle of each edge. Inside r = 0.4 the colour keeps its
// full alpha, at 0.7 it has half, and the corners, at about 1.41, are discarded.
const char* const RenderShaders::kBillboardFragment = R"glsl(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    // A disc fading toward its rim: reads as a puff or a spark rather than a square.
    float r = length(vCorner) * 2.0;
    float alpha = vColor.a * (1.0 - smoothstep(0.4, 1.0, r));
    if (alpha < 0.004) discard;
    fragColor = vec4(vColor.rgb, alpha);
}
)glsl";

// Positions are already in world space, so there is no model matrix; colours blend between
// corners, which lets a ribbon fade along its length.
const char* const RenderShaders::kStripVertex = R"glsl(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)glsl";

// Almost invisible fragments are dropped before they reach blending or the depth buffer.
const char* const RenderShaders::kStripFragment = R"glsl(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() {
    if (vColor.a < 0.004) discard;
    fragColor = vColor;
}
)glsl";

// Needs no vertex buffer: vertices 0, 1 and 2 give corners (0, 0), (2, 0) and (0, 2), hence
// positions (-1, -1), (3, -1) and (-1, 3). Clipping cuts this to the screen, where vUv runs
// exactly from 0 to 1.
const char* const RenderShaders::kHistoryVertex = R"glsl(#version 330 core
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)glsl";

// The stored alpha is ignored and replaced by uWeight. Under ordinary source-alpha blending, a
// weight of 0.3 mixes 30% history with 70% of the new picture.
const char* const RenderShaders::kHistoryFragment = R"glsl(#version 330 core
in vec2 vUv;
uniform sampler2D uHistory;
uniform float uWeight;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uHistory, vUv).rgb, uWeight); }
)glsl";

// Since vUv spans 0 to 1 whatever the viewport's size, the whole view is stretched to fit; the
// texture's own filter decides how smoothly.
const char* const RenderShaders::kUpscaleFragment = R"glsl(#version 330 core
in vec2 vUv;
uniform sampler2D uView;
out vec4 fragColor;
void main() { fragColor = texture(uView, vUv); }
)glsl";

} // namespace zf
