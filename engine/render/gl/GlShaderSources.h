/*
 * Holds the GLSL text of four kinds of draw as constant strings: meshes, depth alone, the sky and
 * flat blended quads (sprites and overlays). A vertex string hands its results to the fragment
 * string of the same kind through outputs matched by name and type, so a change to one side needs
 * the same change on the other. SHADOWS has to reach both mesh stages for that reason, or
 * vShadowCoord is read without being written. The mesh and sky fragments call ToneMap, which only
 * the prelude defines, so the prelude must come before them. Sprites and overlays write their
 * colours without tone mapping.
 */
#pragma once
// The renderer's GLSL, written once for OpenGL 3.3 core and OpenGL ES 3.0: the
// renderer puts "#version 330 core" or "#version 300 es" in front and the ES
// precision lines apply only there. The mesh shaders come in builds, the
// defines in front of both stages: without point and spot lights, and with
// "#define LOCAL_LIGHTS N" for draws that some light reaches (N: the most per
// draw); each with or without "#define SHADOWS" (the sun's shadow lookups, and
// the shadow map coordinate worked out per vertex) and with or without
// "#define MAIN_TEXTURE" (materials without one skip the lookup). Only for
// engine/render/gl.

namespace tw::gl_detail {

// The ES precision lines are needed because ES fragment shaders have no default precision for
// float or sampler2DShadow, and a uniform declared in both stages must have the same precision in
// each. ToneMap works per channel and joins its two parts without a visible step: at 0.8 the curve
// gives 0.8 and has slope 1. Above that, 1.0 becomes about 0.93 and 2.0 about 0.9995. It expects
// linear sums that may pass 1, so apply it once, after all light is added.
inline constexpr const char* kPrelude = R"(
#ifdef GL_ES
precision highp float;
precision highp int;
precision highp sampler2DShadow;
#endif
// Keeps colours up to 0.8 as they are (saturated, as the palette was chosen)
// and rolls brighter light off smoothly towards 1 instead of clipping it.
vec3 ToneMap(vec3 c) {
    vec3 k = vec3(0.8);
    return mix(c, k + 0.2 * (vec3(1.0) - exp(-(c - k) / 0.2)), step(k, c));
}
)";

// The most point and spot lights one draw is shaded by, at the highest quality.
inline constexpr int kMaxLightsPerDraw = 8;

// Lit and unlit meshes.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
#ifdef SHADOWS
uniform mat4 uShadowMat;      // world to shadow texture space (orthographic: affine)
uniform vec4 uShadow;         // on (0/1), texel size, softness in texels, reach (metres from the eye)
uniform vec3 uToLight;
// Where the surface lies in the shadow map, pushed off along its normal (less
// so facing the light) so that it does not shadow itself. The map's
// projection is affine, so this interpolates exactly across a triangle; only
// the push follows the vertex normal instead of the pixel's.
out vec3 vShadowCoord;
#endif
invariant gl_Position;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv;
    vColor = aColor;
#ifdef SHADOWS
    vec3 n = normalize(vNormal);
    float ndl = max(dot(n, uToLight), 0.0);
    vShadowCoord = (uShadowMat * vec4(w.xyz + n * (uShadow.y * 40.0) * (1.0 - 0.5 * ndl), 1.0)).xyz;
#endif
    gl_Position = uViewProj * w;
}
)";

// Sunlight is wrapped: a surface edge-on to the sun (ndl 0) still gets 0.3 / 1.3, about 0.23, and
// light ends at ndl -0.3. Highlights need ndl above 0 and are added outside the base colour, so
// they keep the sun's colour. A local light at half its range has f = 0.75 and gives 0.5625 of its
// strength. Its inner cosine must exceed the outer one, since smoothstep is undefined otherwise; a
// point light needs both at or below -1 to shine all round. Fog is mixed in after tone mapping, so
// its colour arrives unchanged, and it covers unlit meshes too.
inline constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientUp;
uniform vec3 uAmbientDown;
uniform vec3 uEye;
uniform float uGloss;
uniform float uUnlit;
uniform vec4 uFog;            // rgb, density per metre (0: no fog)
uniform sampler2DShadow uShadowMap;
uniform vec4 uShadow;         // on (0/1), texel size, softness in texels, reach (metres from the eye)
#ifdef SHADOWS
in vec3 vShadowCoord;
#endif
#ifdef LOCAL_LIGHTS
// The point and spot lights of this draw (uLocalCount of them, 1 to LOCAL_LIGHTS).
uniform int uLocalCount;
uniform vec4 uLocalPos[LOCAL_LIGHTS];    // position, 1 / range squared
uniform vec4 uLocalColor[LOCAL_LIGHTS];  // colour times intensity, cosine of the cone's inner edge
uniform vec4 uLocalSpot[LOCAL_LIGHTS];   // direction, cosine of the cone's outer edge (below -1: a point light)
#endif

// Shadows fade out over the last fifth of their reach, so the edge of the
// shadow map's area never shows as a line across the ground. Draws that no
// shadow can reach take the build without SHADOWS. Soft shadows take four
// taps (each the hardware's 2x2 compare) on a grid turned against the
// texels, which reads as smooth as five with the centre and costs a fifth less.
float ShadowAt(vec3 world) {
#ifndef SHADOWS
    return 1.0;
#else
    if (uShadow.x < 0.5) return 1.0;
    float fade = smoothstep(0.8 * uShadow.w, uShadow.w, length(uEye - world));
    if (fade >= 1.0) return 1.0;
    vec3 c = vShadowCoord;
    if (c.z >= 1.0 || c.x <= 0.0 || c.y <= 0.0 || c.x >= 1.0 || c.y >= 1.0) return 1.0;
    c.z -= 0.0015;
    float r = uShadow.y * uShadow.z;
    float sum;
    if (uShadow.z > 0.0) {
        sum = texture(uShadowMap, c + vec3(-r, -r * 0.4, 0.0));
        sum += texture(uShadowMap, c + vec3(r, r * 0.4, 0.0));
        sum += texture(uShadowMap, c + vec3(-r * 0.4, r, 0.0));
        sum += texture(uShadowMap, c + vec3(r * 0.4, -r, 0.0));
        sum *= 0.25;
    } else {
        sum = texture(uShadowMap, c);
    }
    return mix(sum, 1.0, fade);
#endif
}

#ifdef LOCAL_LIGHTS
// Diffuse light (wrapped as the sun's) of the draw's point and spot lights;
// each fades as (1 - d^2 / range^2)^2, so it ends exactly at its range. No
// highlights: lamps light the toy world softly, and it keeps them cheap.
vec3 LocalLights(vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < LOCAL_LIGHTS; ++i) {
        if (i >= uLocalCount) break;
        vec3 d = uLocalPos[i].xyz - vWorld;
        float d2 = dot(d, d);
        float f = clamp(1.0 - d2 * uLocalPos[i].w, 0.0, 1.0);
        vec3 l = d * inversesqrt(max(d2, 1e-8));
        float cone = smoothstep(uLocalSpot[i].w, uLocalColor[i].w, dot(-l, uLocalSpot[i].xyz));
        sum += uLocalColor[i].rgb * (clamp((dot(n, l) + 0.3) / 1.3, 0.0, 1.0) * f * f * cone);
    }
    return sum;
}
#endif

void main() {
#ifdef MAIN_TEXTURE
    vec4 base = uColor * vColor * texture(uMainTex, vUv);
#else
    vec4 base = uColor * vColor;
#endif
    vec3 lit;
    if (uUnlit > 0.5) {
        lit = base.rgb;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float ndl = dot(n, uToLight);
        // Wrapped diffuse: light creeps past the terminator, which reads softer and toy-like.
        float diff = clamp((ndl + 0.3) / 1.3, 0.0, 1.0);
        // Surfaces turned away get no sunlight: skip their shadow lookups.
        float sh = diff > 0.0 ? ShadowAt(vWorld) : 0.0;
        diff *= sh;
        vec3 amb = mix(uAmbientDown, uAmbientUp, n.y * 0.5 + 0.5);
        vec3 v = normalize(uEye - vWorld);
        float spec = 0.0;
        if (uGloss > 0.0 && ndl > 0.0) {
            vec3 h = normalize(uToLight + v);
            spec = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, uGloss)) * uGloss * 0.6 * sh;
        }
        float edge = 1.0 - max(dot(n, v), 0.0);
        float rim = edge * edge * edge * 0.25;
        vec3 diffuse = uLightColor * diff;
#ifdef LOCAL_LIGHTS
        diffuse += LocalLights(n);
#endif
        lit = base.rgb * (amb * (1.0 + rim) + diffuse) + uLightColor * spec;
        lit = ToneMap(lit);
    }
    if (uFog.w > 0.0) {
        float f = exp(-uFog.w * length(uEye - vWorld));
        lit = mix(uFog.rgb, lit, f);
    }
    oColor = vec4(lit, base.a);
}
)";

// The position is worked out by the same two products, in the same order, as in kMeshVertex, and
// both mark gl_Position invariant. Together these make the depths of the two passes equal to the
// last bit, given the same matrices. Folding uViewProj * uModel into one matrix here would round
// differently, and a mesh could then fail the depth test against its own earlier depth and show
// speckles. Change both shaders together.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
invariant gl_Position;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    gl_Position = uViewProj * w;
}
)";

// The white output carries no information: depth comes from the rasterised position, as
// gl_FragDepth is not written. Nothing is discarded either, which matches kMeshFragment, so both
// cover the same pixels. A cutout added to the mesh shader alone would leave depth in its holes
// and hide what lies behind them.
inline constexpr const char* kDepthFragment = R"(
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

// The procedural sky, drawn over the pixels no mesh covered. The sky changes
// slowly across the view, so its colour is worked out at the vertices of a
// screen-covering grid and only the sun is drawn per pixel: a fraction of the
// cost on a software renderer. Keep SkyColor in step with SkyModel::Radiance.
inline constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec2 aNdc;
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform float uExposure;
uniform float uThickness;
uniform vec3 uSkyTint;
uniform vec3 uGround;
uniform vec4 uFog;
out vec3 vDir;
out vec3 vColor;

vec3 SkyColor(vec3 dir) {
    float t = clamp(uThickness, 0.0, 5.0);
    float day = smoothstep(-0.15, 0.25, uToSun.y);
    vec3 rayleigh = vec3(0.30, 0.55, 1.0) * (uSkyTint * 2.0);
    vec3 zenith = rayleigh * (1.0 - exp(-t * 1.2));
    float warm = clamp((t - 1.0) * 0.5 + (1.0 - day) * 0.8, 0.0, 1.0);
    vec3 horizon = mix(vec3(0.86, 0.90, 1.0), vec3(1.0, 0.62, 0.38), warm) * (1.0 - exp(-t * 2.0));
    float h = max(dir.y, 0.0);
    vec3 sky = mix(horizon, zenith, sqrt(h)) * (0.08 + 0.92 * day);
    float mu = max(dot(dir, uToSun), 0.0);
    sky += vec3(1.0, 0.5, 0.25) * (pow(mu, 4.0) * (1.0 - day * 0.7) * t * 0.6);
    vec3 groundLit = uGround * (0.35 + 0.65 * day);
    vec3 c = mix(groundLit, sky, smoothstep(-0.03, 0.02, dir.y));
    return c * uExposure;
}

void main() {
    vec4 far = uInvViewProj * vec4(aNdc, 1.0, 1.0);
    vDir = far.xyz / far.w - uEye;
    vec3 dir = normalize(vDir);
    vec3 c = SkyColor(dir);
    // Fog thickens towards the horizon so the distant scene melts into the sky.
    if (uFog.w > 0.0) c = mix(c, uFog.rgb, (1.0 - smoothstep(0.0, 0.25, abs(dir.y))) * 0.6);
    vColor = c;
    gl_Position = vec4(aNdc, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec3 vDir;
in vec3 vColor;
layout(location = 0) out vec4 oColor;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform float uExposure;
void main() {
    float mu = max(dot(normalize(vDir), uToSun), 0.0);
    vec3 sun = uSunColor * (pow(mu, 64.0) * 0.4 + smoothstep(0.9990, 0.9996, mu) * 6.0) * uExposure;
    oColor = vec4(ToneMap(vColor + sun), 1.0);
}
)";

// Sprites and particles: world-space quads, blended.
inline constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
uniform sampler2D uTex;
void main() {
    vec4 c = vColor * texture(uTex, vUv);
    if (c.a <= 0.003) discard;
    oColor = c;
}
)";

// 2D overlays: pixels with the origin bottom left.
inline constexpr const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// With uAlphaOnly set, the texture serves as a coverage mask: its colour is ignored, so a mask
// with black texels still draws in the vertex colour. Vertex colour (1, 0, 0, 0.5) over texel
// alpha 0.5 gives (1, 0, 0, 0.25). The mask must be readable through the alpha channel; a format
// without one samples as alpha 1 and fills the whole quad. Being a uniform, the switch holds for a
// whole draw call, so masks and coloured images cannot share one.
inline constexpr const char* kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
uniform sampler2D uTex;
uniform float uAlphaOnly;
void main() {
    vec4 t = texture(uTex, vUv);
    oColor = uAlphaOnly > 0.5 ? vec4(vColor.rgb, vColor.a * t.a) : vColor * t;
}
)";

}  // namespace tw::gl_detail
