// The OpenGL renderer. Sections:
//   programs      compiling the shared GLSL with the version line of the context
//   GPU caches    meshes and textures copied on first use, refreshed on change
//   frame target  the offscreen colour and depth buffers each frame is drawn into
//   shadows       the light's depth map, fitted around the camera's near view
//   drawing       cameras: opaque meshes, the sky, blended sprites and particles
//   overlays      the 2D lists handed in during the frame
#include "engine/render/gl/GlRenderer.h"

#include <epoxy/gl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/geometry/Mesh.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OcclusionBuffer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PngImage.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkyModel.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlShaderSources.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Transform.h"

namespace tw {

using namespace gl_detail;

namespace {

// ---------------------------------------------------------------- programs

GLuint CompileShader(GLenum kind, const char* version, const char* defines, const char* body, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* parts[4] = {version, defines, kPrelude, body};
    glShaderSource(s, 4, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// `defines` go in front of both shaders.
GLuint LinkProgram(const char* version, const char* vs, const char* fs, std::string& error, const char* defines = "") {
    GLuint v = CompileShader(GL_VERTEX_SHADER, version, defines, vs, error);
    if (!v) return 0;
    GLuint f = CompileShader(GL_FRAGMENT_SHADER, version, defines, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// One build of the mesh program, with what it last drew with: each program
// keeps its own uniform values, so these are tracked per build.
struct MeshProgram {
    GLuint id = 0;
    const Material* boundMaterial = nullptr;
    bool materialBound = false;
    uint16_t boundLights[kMaxLightsPerDraw] = {};
    int boundLightCount = -1;
    GLint model, viewProj, normalMat, color, mainTex, toLight, lightColor, ambientUp, ambientDown, eye, gloss, unlit,
        fog, shadowMap, shadowMat, shadow, localCount, localPos, localColor, localSpot;
    void Locate() {
        model = glGetUniformLocation(id, "uModel");
        viewProj = glGetUniformLocation(id, "uViewProj");
        normalMat = glGetUniformLocation(id, "uNormalMat");
        color = glGetUniformLocation(id, "uColor");
        mainTex = glGetUniformLocation(id, "uMainTex");
        toLight = glGetUniformLocation(id, "uToLight");
        lightColor = glGetUniformLocation(id, "uLightColor");
        ambientUp = glGetUniformLocation(id, "uAmbientUp");
        ambientDown = glGetUniformLocation(id, "uAmbientDown");
        eye = glGetUniformLocation(id, "uEye");
        gloss = glGetUniformLocation(id, "uGloss");
        unlit = glGetUniformLocation(id, "uUnlit");
        fog = glGetUniformLocation(id, "uFog");
        shadowMap = glGetUniformLocation(id, "uShadowMap");
        shadowMat = glGetUniformLocation(id, "uShadowMat");
        shadow = glGetUniformLocation(id, "uShadow");
        localCount = glGetUniformLocation(id, "uLocalCount");
        localPos = glGetUniformLocation(id, "uLocalPos");
        localColor = glGetUniformLocation(id, "uLocalColor");
        localSpot = glGetUniformLocation(id, "uLocalSpot");
    }
};

struct SkyProgram {
    GLuint id = 0;
    GLint invViewProj, eye, toSun, sunColor, exposure, thickness, skyTint, ground, fog;
    void Locate() {
        invViewProj = glGetUniformLocation(id, "uInvViewProj");
        eye = glGetUniformLocation(id, "uEye");
        toSun = glGetUniformLocation(id, "uToSun");
        sunColor = glGetUniformLocation(id, "uSunColor");
        exposure = glGetUniformLocation(id, "uExposure");
        thickness = glGetUniformLocation(id, "uThickness");
        skyTint = glGetUniformLocation(id, "uSkyTint");
        ground = glGetUniformLocation(id, "uGround");
        fog = glGetUniformLocation(id, "uFog");
    }
};

// ---------------------------------------------------------------- GPU caches

uint64_t KeyOf(const Object& o) {
    const ObjectId id = o.GetId();
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    GLsizeiptr vertexBytes = 0, indexBytes = 0;  // what the buffers hold now
    bool dynamic = false;                        // re-made for data that changes
    uint32_t version = ~0u;
    uint64_t lastUsed = 0;
};

struct GpuTexture {
    GLuint id = 0;
    uint32_t revision = ~0u;
    uint64_t lastUsed = 0;
};

struct SpriteVertex {
    glm::vec3 pos;
    glm::vec2 uv;
    glm::vec4 color;
};

// A run of blended quads sharing a texture.
struct QuadRun {
    GLuint texture;
    uint32_t firstQuad;
    uint32_t quadCount;
};

glm::vec3 Rgb(Color c) { return {c.r, c.g, c.b}; }

// What the depth pre-pass takes: meshes at least this many pixels across (as
// a radius) with at least this many pixels of their bounds per triangle.
constexpr float kPrepassMinRadius = 32;
constexpr float kPrepassPixelsPerTriangle = 64;
// The smallest shadow caster drawn, as a radius in shadow map texels.
constexpr float kMinCasterTexels = 1.5f;
// The lit pass hands its draws over (glFlush) after every this many.
constexpr int kFlushEveryDraws = 48;
// The shadow map's square moves in steps of this many texels as the eye
// moves, and is that much wider than the shadows' reach, so the map kept for
// the settled casters holds while the camera walks within a step.
constexpr int kShadowStepTexels = 64;
// A caster unchanged (placement, mesh, its version) for this many frames is
// settled: drawn into the kept map instead of every frame.
constexpr uint64_t kSettleFrames = 15;
// The kept map holds while the light turns less than this (about 0.2 degrees).
constexpr float kLightHoldCos = 0.999994f;

// Meshes with a coarse stand-in (Mesh::Coarse) draw it where it strays less
// than this many pixels from the full mesh on screen, and this many shadow map
// texels in the shadow pass.
constexpr float kCoarsePixels = 1.0f;
constexpr float kCoarseTexels = 0.5f;

// How far the coarse stand-in of `it`'s mesh strays, in world metres.
float CoarseStrays(const RenderItem& it) {
    const float localRadius = glm::length(it.mesh->CachedBounds().Size()) * 0.5f;
    return localRadius > 0 ? it.mesh->CoarseError() * it.radius / localRadius : 0.f;
}

// A shadow caster as it was last seen, by its renderer.
struct CasterRecord {
    glm::mat4 model{1};
    const Mesh* mesh = nullptr;
    uint32_t meshVersion = 0;
    bool twoSided = false;
    uint64_t changedAt = 0;  // frame of its last change (its first sight counts as one)
    uint64_t seenAt = 0;
    uint64_t keptIn = 0;     // the generation of the kept map it was drawn into
};

// Whether a large surface hides enough to be worth drawing into the
// occlusion buffer, by its renderer: one that covers less than
// kOccluderTexelsPerTriangle texels a triangle (a low fence, a lattice) costs
// more than it hides, and is tried again only every kOccluderRetryFrames.
struct OccluderRecord {
    uint64_t triedAt = 0;  // frame it was last drawn into the buffer
    uint64_t drawnIn = 0;  // the occlusion pass (one a camera) it was last drawn in
    bool worth = true;
};
constexpr float kOccluderTexelsPerTriangle = 1.0f;
constexpr uint64_t kOccluderRetryFrames = 30;

}  // namespace

struct GlRenderer::Impl {
    std::unique_ptr<GlWindow> window;
    RenderSettings fallbackSettings;  // for an engine that draws without a RenderSystem (tools)
    RenderQuality quality = RenderQuality::Medium;
    // The mesh program's builds: [some point or spot light reaches the draw]
    // [the draw may lie in shadow][its material has a main texture]. A
    // software renderer runs every line of a shader for every pixel, branches
    // or not, so what a draw does not need is left out of its build rather
    // than skipped at run time.
    MeshProgram meshPrograms[2][2][2];
    GLuint depthProgram = 0;
    GLint depthModel = -1, depthViewProj = -1;
    SkyProgram sky;
    GLuint spriteProgram = 0;
    GLint spriteViewProj = -1, spriteTex = -1;
    GLuint overlayProgram = 0;
    GLint overlayScreen = -1, overlayTex = -1, overlayAlphaOnly = -1;
    GLuint skyVao = 0, skyVbo = 0, skyIbo = 0;
    GLsizei skyIndexCount = 0;

    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    GLuint whiteTexture = 0;
    GLuint particleTexture = 0;
    std::shared_ptr<Material> defaultMaterial = Material::Create("standard");

    // Frame target.
    GLuint frameFbo = 0, frameColor = 0, frameDepth = 0;
    int frameW = 0, frameH = 0;
    bool frameValid = false;

    // Shadows. The settled casters are drawn into a kept map (staticShadow*)
    // only when it no longer holds: the light turned, the map's square moved
    // a step, or a caster in it changed, went away or newly settled. Each
    // frame the lit pass samples that map itself when no other caster is in
    // reach, or else a copy of it (shadowTex) with the moving casters drawn in.
    GLuint shadowFbo = 0, shadowTex = 0;
    GLuint staticShadowFbo = 0, staticShadowTex = 0;
    GLuint sampledShadowTex = 0;  // what this frame's lit pass reads
    bool staticShadowValid = false;
    uint64_t staticShadowGeneration = 0;
    int staticShadowCasters = 0;  // drawn into the kept map
    glm::vec3 staticShadowDir{0}, staticShadowCenter{0};
    float staticShadowHalf = 0;
    glm::mat4 staticLightViewProj{1};
    std::unordered_map<uint64_t, CasterRecord> casterRecords;
    std::unordered_map<uint64_t, OccluderRecord> occluderRecords;
    std::vector<std::pair<const RenderItem*, CasterRecord*>> shadowCandidates;  // capacity reused
    int shadowSize = 1024;
    float shadowDistance = 25;
    float softness = 1.5f;
    glm::mat4 shadowMat{1};
    float shadowReach = 25;  // metres from the camera this frame's shadows cover
    float shadowTexel = 0.05f;  // metres across a texel of this frame's shadow map
    // This camera's screen pixels per metre at one metre from the eye, and its near plane.
    float pixelsPerMetre = 1000, nearPlane = 0.3f;
    bool shadowOn = false;

    // Point and spot lights: how many shade one draw (by quality), and this
    // draw's choice.
    int lightsPerDraw = 4;
    uint16_t drawLights[kMaxLightsPerDraw] = {};

    // Blended quads and overlays.
    GLuint quadVao = 0, quadVbo = 0, quadIbo = 0;
    uint32_t quadCapacity = 0;
    std::vector<SpriteVertex> quadVerts;
    std::vector<QuadRun> quadRuns;
    GLuint overlayVao = 0, overlayVbo = 0, overlayIbo = 0;
    std::vector<const DrawList2D*> overlays;

    std::vector<const Camera*> cameras;
    std::vector<float> meshUpload;  // interleaved vertices on their way to a buffer (capacity reused)
    RenderList list;
    OcclusionBuffer occlusion;  // what the large surfaces of the camera being drawn hide
    bool occlusionCulling = true;
    uint64_t occlusionPasses = 0;  // occlusion buffers begun, one a camera drawn
    uint64_t frame = 0;
    Stats building, last;

    bool Init(std::string& error);
    void Destroy();
    const GpuMesh& MeshFor(const Mesh& m);
    GLuint TextureFor(const Texture* t);
    void EnsureFrameTarget(int w, int h);
    void EnsureQuadCapacity(uint32_t quads);
    void CollectCameras(Engine& engine);
    void ShadowPass(const Camera& cam, const Light* light);
    void DrawCaster(const RenderItem& it);
    const Mesh& DrawnMesh(const RenderItem& it) const;
    void DrawCamera(Engine& engine, RenderSettings& settings, const Camera& cam, bool first);
    void DepthPrepass(const glm::mat4& viewProj);
    void DrawBlended(const Camera& cam, const glm::mat4& viewProj);
    [[nodiscard]] bool HidesMuch(const RenderItem& it, uint32_t triangles) const;
    void CullHidden(const glm::mat4& viewProj);
    void BindLocalLights(MeshProgram& p, int count);
    void SetFrameUniforms(MeshProgram& p, const glm::mat4& viewProj, Vector3 toLight, Vector3 lightColor,
                          Vector3 ambientUp, Vector3 ambientDown, Vector3 eye, const glm::vec4& fog);
    void DrawOverlays();
    void Sweep();
};

// ---------------------------------------------------------------- set-up

bool GlRenderer::Impl::Init(std::string& error) {
    const char* version = window->isEs() ? "#version 300 es\n" : "#version 330 core\n";
    static constexpr int kLightsPerDraw[] = {2, 4, kMaxLightsPerDraw};
    lightsPerDraw = kLightsPerDraw[static_cast<int>(quality)];
    const std::string lightsDefine = "#define LOCAL_LIGHTS " + std::to_string(lightsPerDraw) + "\n";
    for (int lit = 0; lit < 2; ++lit)
        for (int shadowed = 0; shadowed < 2; ++shadowed)
            for (int textured = 0; textured < 2; ++textured) {
                const std::string defines = (lit ? lightsDefine : std::string()) +
                                            (shadowed ? "#define SHADOWS\n" : "") +
                                            (textured ? "#define MAIN_TEXTURE\n" : "");
                MeshProgram& p = meshPrograms[lit][shadowed][textured];
                p.id = LinkProgram(version, kMeshVertex, kMeshFragment, error, defines.c_str());
                if (!p.id) return false;
                p.Locate();
            }
    depthProgram = LinkProgram(version, kDepthVertex, kDepthFragment, error);
    if (!depthProgram) return false;
    depthModel = glGetUniformLocation(depthProgram, "uModel");
    depthViewProj = glGetUniformLocation(depthProgram, "uViewProj");
    sky.id = LinkProgram(version, kSkyVertex, kSkyFragment, error);
    if (!sky.id) return false;
    sky.Locate();
    spriteProgram = LinkProgram(version, kSpriteVertex, kSpriteFragment, error);
    if (!spriteProgram) return false;
    spriteViewProj = glGetUniformLocation(spriteProgram, "uViewProj");
    spriteTex = glGetUniformLocation(spriteProgram, "uTex");
    overlayProgram = LinkProgram(version, kOverlayVertex, kOverlayFragment, error);
    if (!overlayProgram) return false;
    overlayScreen = glGetUniformLocation(overlayProgram, "uScreen");
    overlayTex = glGetUniformLocation(overlayProgram, "uTex");
    overlayAlphaOnly = glGetUniformLocation(overlayProgram, "uAlphaOnly");

    // The sky's grid over the screen, in clip space.
    {
        constexpr int kCols = 48, kRows = 48;
        std::vector<float> verts;
        std::vector<uint32_t> idx;
        for (int r = 0; r <= kRows; ++r)
            for (int c = 0; c <= kCols; ++c) {
                verts.push_back(static_cast<float>(c) / kCols * 2 - 1);
                verts.push_back(static_cast<float>(r) / kRows * 2 - 1);
            }
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                const uint32_t i0 = static_cast<uint32_t>(r * (kCols + 1) + c), i1 = i0 + 1;
                const uint32_t i2 = i0 + kCols + 1, i3 = i2 + 1;
                idx.insert(idx.end(), {i0, i1, i3, i0, i3, i2});
            }
        glGenVertexArrays(1, &skyVao);
        glGenBuffers(1, &skyVbo);
        glGenBuffers(1, &skyIbo);
        glBindVertexArray(skyVao);
        glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        glBindVertexArray(0);
        skyIndexCount = static_cast<GLsizei>(idx.size());
    }

    // A white texel stands in for "no texture".
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // A soft round dot for particles.
    {
        const int n = 32;
        std::vector<uint8_t> px(n * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
                a = std::min(1.f, a * 2.5f);
                uint8_t* p = &px[(y * n + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(a * 255);
            }
        glGenTextures(1, &particleTexture);
        glBindTexture(GL_TEXTURE_2D, particleTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // Shadow map: a depth texture compared in the shader (hardware 2x2 filtering).
    // Quality: map size, how far from the camera shadows reach (metres), and
    // the spread of the soft-shadow taps in texels (0: one hard tap).
    struct ShadowSetting {
        int size;
        float distance;
        float softness;
    };
    static constexpr ShadowSetting kShadows[] = {{512, 15, 0}, {1024, 25, 1.5f}, {2048, 40, 1.5f}};
    const ShadowSetting& shadowSetting = kShadows[static_cast<int>(quality)];
    shadowSize = shadowSetting.size;
    shadowDistance = shadowSetting.distance;
    softness = shadowSetting.softness;
    // The map the lit pass samples and the kept one of the settled casters, alike.
    for (auto [tex, fbo] : {std::pair{&shadowTex, &shadowFbo}, std::pair{&staticShadowTex, &staticShadowFbo}}) {
        glGenTextures(1, tex);
        glBindTexture(GL_TEXTURE_2D, *tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, *tex, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "the shadow map target is incomplete";
            return false;
        }
    }
    sampledShadowTex = shadowTex;
    casterRecords.reserve(512);
    occluderRecords.reserve(256);
    shadowCandidates.reserve(512);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // Blended quads: positions, uvs, colours; indices two triangles a quad.
    glGenVertexArrays(1, &quadVao);
    glGenBuffers(1, &quadVbo);
    glGenBuffers(1, &quadIbo);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    EnsureQuadCapacity(256);

    glGenVertexArrays(1, &overlayVao);
    glGenBuffers(1, &overlayVbo);
    glGenBuffers(1, &overlayIbo);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glBindVertexArray(0);

    quadVerts.reserve(1024);
    quadRuns.reserve(64);
    overlays.reserve(16);
    cameras.reserve(8);
    // Left-handed world, clockwise front faces.
    glFrontFace(GL_CW);
    if (glGetError() != GL_NO_ERROR) {
        error = "OpenGL reported an error while setting up the renderer";
        return false;
    }
    return true;
}

void GlRenderer::Impl::Destroy() {
    for (auto& [k, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes.clear();
    for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
    textures.clear();
    GLuint texs[] = {whiteTexture, particleTexture, shadowTex, staticShadowTex, frameColor};
    glDeleteTextures(5, texs);
    glDeleteRenderbuffers(1, &frameDepth);
    GLuint fbos[] = {frameFbo, shadowFbo, staticShadowFbo};
    glDeleteFramebuffers(3, fbos);
    GLuint vaos[] = {skyVao, quadVao, overlayVao};
    glDeleteVertexArrays(3, vaos);
    GLuint bufs[] = {skyVbo, skyIbo, quadVbo, quadIbo, overlayVbo, overlayIbo};
    glDeleteBuffers(6, bufs);
    for (auto& lit : meshPrograms)
        for (auto& builds : lit)
            for (MeshProgram& p : builds) glDeleteProgram(p.id);
    for (GLuint p : {depthProgram, sky.id, spriteProgram, overlayProgram}) glDeleteProgram(p);
}

// ---------------------------------------------------------------- GPU caches

const GpuMesh& GlRenderer::Impl::MeshFor(const Mesh& m) {
    GpuMesh& g = meshes[KeyOf(m)];
    g.lastUsed = frame;
    if (g.version == m.version && g.vao) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    // Interleaved position, normal, uv, colour; missing arrays read as defaults.
    // A mesh that changes every frame (a skinned body) keeps its buffers and
    // this scratch list: only the data moves.
    const size_t n = m.positions.size();
    std::vector<float>& data = meshUpload;
    data.resize(n * 12);
    for (size_t i = 0; i < n; ++i) {
        float* v = &data[i * 12];
        const Vector3 p = m.positions[i];
        const Vector3 nn = i < m.normals.size() ? m.normals[i] : Vector3{0, 1, 0};
        const Vector2 uv = i < m.uvs.size() ? m.uvs[i] : Vector2{0, 0};
        const Color c = i < m.colors.size() ? m.colors[i] : Color::White();
        v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = nn.x, v[4] = nn.y, v[5] = nn.z;
        v[6] = uv.x, v[7] = uv.y, v[8] = c.r, v[9] = c.g, v[10] = c.b, v[11] = c.a;
    }
    // The first upload makes static buffers. A mesh that changes afterwards
    // gets them made once more as dynamic, and from then on a same-size
    // change rewrites them in place.
    const bool changed = g.version != ~0u;
    const auto upload = [&g, changed](GLenum target, GLsizeiptr& held, GLsizeiptr bytes, const void* source) {
        if (g.dynamic && bytes == held && bytes > 0) {
            glBufferSubData(target, 0, bytes, source);
        } else {
            glBufferData(target, bytes, source, changed ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
            held = bytes;
        }
    };
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    upload(GL_ARRAY_BUFFER, g.vertexBytes, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    // Indices out of range would read past the buffer: a mesh that fails its check draws nothing.
    const std::string fault = m.Validate();
    const bool valid = fault.empty();
    upload(GL_ELEMENT_ARRAY_BUFFER, g.indexBytes,
           valid ? static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)) : 0, valid ? m.indices.data() : nullptr);
    const GLsizei stride = 12 * sizeof(float);
    for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    glBindVertexArray(0);
    g.dynamic = g.dynamic || changed;
    g.indexCount = valid ? static_cast<GLsizei>(m.indices.size()) : 0;
    if (!valid) Log::Warning("Mesh " + m.DebugName() + " is not drawn: " + fault);
    g.version = m.version;
    return g;
}

GLuint GlRenderer::Impl::TextureFor(const Texture* t) {
    if (!t || t->width() <= 0 || t->height() <= 0) return whiteTexture;
    GpuTexture& g = textures[KeyOf(*t)];
    g.lastUsed = frame;
    if (g.id && g.revision == t->revision()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are stored bottom first, as GL expects them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
    const GLint filter = t->filterMode == TextureFilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = t->wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.revision = t->revision();
    return g.id;
}

// Frees GPU copies of meshes and textures not drawn for ten seconds or so.
void GlRenderer::Impl::Sweep() {
    if (frame % 300 != 0) return;
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frame - it->second.lastUsed > 600) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (frame - it->second.lastUsed > 600) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
    // A caster gone that long has had the kept map redrawn without it already.
    std::erase_if(casterRecords, [this](const auto& kv) { return frame - kv.second.seenAt > 600; });
    std::erase_if(occluderRecords, [this](const auto& kv) { return frame - kv.second.triedAt > 600; });
}

void GlRenderer::Impl::EnsureQuadCapacity(uint32_t quads) {
    if (quads <= quadCapacity) return;
    quadCapacity = std::max(quads, quadCapacity * 2);
    std::vector<uint32_t> idx(static_cast<size_t>(quadCapacity) * 6);
    for (uint32_t q = 0; q < quadCapacity; ++q) {
        const uint32_t b = q * 4;
        // Corners go lower left, lower right, upper right, upper left: clockwise seen from the front.
        const uint32_t tri[6] = {b, b + 3, b + 2, b, b + 2, b + 1};
        std::copy(tri, tri + 6, &idx[static_cast<size_t>(q) * 6]);
    }
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
}

// ---------------------------------------------------------------- frame target

void GlRenderer::Impl::EnsureFrameTarget(int w, int h) {
    if (frameFbo && w == frameW && h == frameH) return;
    if (!frameFbo) {
        glGenFramebuffers(1, &frameFbo);
        glGenTextures(1, &frameColor);
        glGenRenderbuffers(1, &frameDepth);
    }
    frameW = w;
    frameH = h;
    frameValid = false;
    glBindTexture(GL_TEXTURE_2D, frameColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindRenderbuffer(GL_RENDERBUFFER, frameDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, frameDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("The renderer's frame target is incomplete at " + std::to_string(w) + "x" + std::to_string(h));
}

// ---------------------------------------------------------------- shadows

void GlRenderer::Impl::ShadowPass(const Camera& cam, const Light* light) {
    shadowOn = false;
    if (!light || light->shadows == LightShadows::None || list.ShadowCasters().empty()) return;
    const Transform& ct = cam.GetTransform();
    // Shadows fall within shadowReach of the eye (fading out before it), in
    // whatever direction the camera turns: the map covers that sphere, its
    // square placed in whole steps of kShadowStepTexels texels (so its
    // texels never crawl and it moves only now and then), wider than the
    // sphere by half a step on each side so that the sphere stays inside.
    const float nearD = cam.nearClipPlane, farD = std::min(shadowDistance, cam.farClipPlane);
    shadowReach = farD;
    const float texel = 2 * farD / static_cast<float>(shadowSize - kShadowStepTexels);
    const float step = texel * kShadowStepTexels, half = farD + step * 0.5f;
    shadowTexel = texel;

    const Vector3 dir = math::Normalize(light->GetTransform().forward());
    const Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
    const glm::mat4 lightView = glm::lookAtLH(Vector3{0, 0, 0}, dir, up);
    const glm::vec3 c = glm::round(Vector3(lightView * glm::vec4(ct.position(), 1)) / step) * step;
    const bool placed = staticShadowValid && glm::dot(dir, staticShadowDir) > kLightHoldCos &&
                        c == staticShadowCenter && half == staticShadowHalf;
    if (!placed) {
        const float back = 60;  // casters behind the view (towards the light) still throw shadows into it
        const glm::mat4 proj =
            glm::orthoLH_NO(c.x - half, c.x + half, c.y - half, c.y + half, c.z - half - back, c.z + half);
        staticLightViewProj = proj * lightView;
        staticShadowDir = dir;
        staticShadowCenter = c;
        staticShadowHalf = half;
    }
    // While the kept map holds, everything is drawn with the light as it was
    // drawn with (at most kLightHoldCos away), so casters and map agree.
    const glm::mat4& lightViewProj = staticLightViewProj;
    const Vector3 castDir = staticShadowDir;
    const glm::mat4 bias = glm::translate(glm::mat4(1), Vector3(0.5f)) * glm::scale(glm::mat4(1), Vector3(0.5f));
    shadowMat = bias * lightViewProj;

    // Which casters are settled, and whether the kept map still shows them.
    // Casters under kMinCasterTexels of the map across (as a radius) are left
    // out: their shadow would be a blur of a texel or two, and they cost their
    // triangles all the same.
    const float minCasterRadius = kMinCasterTexels * texel;
    bool redraw = !placed;
    int keptSeen = 0, moving = 0;
    shadowCandidates.clear();
    for (const RenderItem& it : list.ShadowCasters()) {
        if (it.kind != RenderItem::Kind::Mesh || !it.renderer || it.radius < minCasterRadius ||
            !RenderList::SphereInFrustum(lightViewProj, it.center, it.radius))
            continue;
        CasterRecord& rec = casterRecords[KeyOf(*it.renderer)];
        const bool changed = rec.seenAt == 0 || rec.model != it.model || rec.mesh != it.mesh ||
                             rec.meshVersion != it.mesh->version || rec.twoSided != it.twoSidedShadows;
        if (changed) {
            rec.model = it.model;
            rec.mesh = it.mesh;
            rec.meshVersion = it.mesh->version;
            rec.twoSided = it.twoSidedShadows;
            rec.changedAt = frame;
        }
        rec.seenAt = frame;
        const bool settled = frame - rec.changedAt >= kSettleFrames;
        if (staticShadowValid && rec.keptIn == staticShadowGeneration) {
            if (changed) redraw = true;  // it moved away from its kept shadow
            else ++keptSeen;
        } else if (settled) {
            redraw = true;  // newly settled: it belongs in the kept map
        }
        if (!settled) ++moving;
        shadowCandidates.emplace_back(&it, &rec);
    }
    if (keptSeen != staticShadowCasters) redraw = true;  // a kept caster went away

    glViewport(0, 0, shadowSize, shadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depthProgram);
    glUniformMatrix4fv(depthViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    if (redraw) {
        // The view may turn anywhere while this map holds: every settled
        // caster in the map's square goes in.
        ++staticShadowGeneration;
        staticShadowValid = true;
        staticShadowCasters = 0;
        building.staticShadowsRedrawn = true;
        glBindFramebuffer(GL_FRAMEBUFFER, staticShadowFbo);
        glClear(GL_DEPTH_BUFFER_BIT);
        for (auto [it, rec] : shadowCandidates) {
            if (frame - rec->changedAt < kSettleFrames) continue;
            DrawCaster(*it);
            rec->keptIn = staticShadowGeneration;
            ++staticShadowCasters;
        }
    }
    sampledShadowTex = staticShadowTex;
    if (moving > 0) {
        // Only the moving casters whose shadow can fall on what the view
        // shows within the shadows' reach: the map's square is wider than
        // that part of the view, and a caster beside or behind it darkens
        // nothing the player sees.
        const glm::mat4 receivers =
            glm::perspectiveLH_NO(cam.verticalFieldOfView() * math::kDeg2Rad, cam.aspect(), nearD, std::max(farD, nearD * 2)) *
            cam.ViewMatrix();
        bool copied = false;
        for (auto [it, rec] : shadowCandidates) {
            if (frame - rec->changedAt >= kSettleFrames ||
                !RenderList::ShadowMayFallIn(receivers, it->center, it->radius, castDir))
                continue;
            if (!copied) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, staticShadowFbo);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo);
                glBlitFramebuffer(0, 0, shadowSize, shadowSize, 0, 0, shadowSize, shadowSize, GL_DEPTH_BUFFER_BIT,
                                  GL_NEAREST);
                glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
                sampledShadowTex = shadowTex;
                copied = true;
            }
            DrawCaster(*it);
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowOn = true;
}

// One caster into the bound shadow map (the depth program in use), coarse
// where that strays under kCoarseTexels.
void GlRenderer::Impl::DrawCaster(const RenderItem& it) {
    const Mesh* coarse = it.mesh->Coarse();
    const bool far = coarse && CoarseStrays(it) < kCoarseTexels * shadowTexel;
    const GpuMesh& g = MeshFor(far ? *coarse : *it.mesh);
    if (!g.indexCount) return;
    if (it.twoSidedShadows) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    glUniformMatrix4fv(depthModel, 1, GL_FALSE, glm::value_ptr(it.model));
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
    ++building.drawCalls;
    ++building.shadowDrawCalls;
}

// ---------------------------------------------------------------- drawing

void GlRenderer::Impl::CollectCameras(Engine& engine) {
    cameras.clear();
    struct Walk {
        std::vector<const Camera*>& out;
        void operator()(const SceneObject& o) {
            if (!o.activeInHierarchy()) return;
            for (const auto& c : o.Components())
                if (auto* cam = dynamic_cast<const Camera*>(c.get()); cam && cam->enabled()) out.push_back(cam);
            for (const auto& child : o.Children()) (*this)(*child);
        }
    };
    Walk walk{cameras};
    for (Scene* s : {&engine.ActiveScene(), &engine.PersistentScene()})
        for (const auto& root : s->Roots()) walk(*root);
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

void GlRenderer::Impl::DrawCamera(Engine& engine, RenderSettings& settings, const Camera& cam, bool first) {
    list.Build(cam, engine);
    building.culled += list.culledCount();
    const Light* light = Light::Main(engine);
    if (first) ShadowPass(cam, light);

    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
    glViewport(0, 0, frameW, frameH);
    glDepthMask(GL_TRUE);
    if (cam.clearFlags == CameraClearFlags::SolidColor) {
        glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    const glm::mat4 view = cam.ViewMatrix(), proj = cam.ProjectionMatrix();
    const glm::mat4 viewProj = proj * view;
    const Vector3 eye = cam.GetTransform().position();
    const Vector3 toLight = light ? -math::Normalize(light->GetTransform().forward()) : Vector3{0, 1, 0};
    const Vector3 lightColor = light ? Rgb(light->color) * light->intensity : Vector3{0, 0, 0};
    const std::shared_ptr<Material> skyMat = settings.Skybox();
    const SkyModel skyModel = SkyModel::FromMaterial(*skyMat, toLight, lightColor);
    const Vector3 ambient = Rgb(settings.ambientColor()) * settings.ambientIntensity();
    const Vector3 ambientUp = ambient * (Vector3(0.35f) + skyModel.AmbientUp() * 0.65f);
    const Vector3 ambientDown = ambient * (Vector3(0.35f) + skyModel.AmbientDown() * 0.65f);
    const Color fc = settings.fogColor();
    const glm::vec4 fog{fc.r, fc.g, fc.b, settings.fog() ? std::max(0.f, settings.fogDensity()) : 0.f};

    // Opaque meshes. The depth pre-pass and the lit pass pick the same mesh
    // for an item (DrawnMesh), so each surface meets its own depth.
    pixelsPerMetre = static_cast<float>(frameH) * 0.5f * proj[1][1];
    nearPlane = cam.nearClipPlane;
    CullHidden(viewProj);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    DepthPrepass(viewProj);
    for (auto& lit : meshPrograms)
        for (auto& builds : lit)
            for (MeshProgram& p : builds)
                SetFrameUniforms(p, viewProj, toLight, lightColor, ambientUp, ambientDown, eye, fog);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, sampledShadowTex);
    glActiveTexture(GL_TEXTURE0);
    const float soft = light && light->shadows == LightShadows::Hard ? 0.f : softness;
    // SetFrameUniforms left the last build in use: the first draw binds its own.
    const MeshProgram* current = nullptr;
    // The material whose texture is bound (never null once a draw is made:
    // items without a material take the default one) and that texture.
    const Material* boundTexture = nullptr;
    GLuint texture = whiteTexture;
    int litDraws = 0;
    for (const RenderItem& it : list.Items()) {
        if (it.kind != RenderItem::Kind::Mesh) continue;
        const GpuMesh& g = MeshFor(DrawnMesh(it));
        if (!g.indexCount) continue;
        // Draws no lamp reaches take the build without point and spot lights.
        const int lights = list.Lights().empty()
                               ? 0
                               : list.LightsFor(it, std::span<uint16_t>(drawLights, static_cast<size_t>(lightsPerDraw)));
        // Shadows reach shadowReach metres from the eye (fading out before
        // it): a draw wholly beyond that, or one that takes no shadows, looks
        // the same without the lookups.
        const bool shadowed =
            shadowOn && it.receiveShadows && glm::length(it.center - eye) - it.radius < shadowReach;
        const Material* m = it.material ? it.material : defaultMaterial.get();
        // Items come grouped by material: its texture is looked up once a group.
        const bool newTexture = m != boundTexture;
        if (newTexture) texture = TextureFor(m->mainTexture.get());
        // A material without a main texture samples white: its build leaves the lookup out.
        MeshProgram& p = meshPrograms[lights > 0 ? 1 : 0][shadowed ? 1 : 0][texture != whiteTexture ? 1 : 0];
        if (&p != current) {
            glUseProgram(p.id);
            current = &p;
        }
        if (lights > 0) BindLocalLights(p, lights);
        if (!p.materialBound || m != p.boundMaterial) {
            // Items come grouped by material: these change about once a group.
            glUniform4f(p.color, m->color.r, m->color.g, m->color.b, m->color.a);
            glUniform1f(p.gloss, std::clamp(m->GetFloat("_Glossiness", 0.15f), 0.f, 1.f));
            glUniform1f(p.unlit, m->shader == "standard" ? 0.f : 1.f);
            p.boundMaterial = m;
            p.materialBound = true;
        }
        if (newTexture) {
            glBindTexture(GL_TEXTURE_2D, texture);
            boundTexture = m;
        }
        glUniform4f(p.shadow, shadowOn && it.receiveShadows ? 1.f : 0.f, 1.0f / static_cast<float>(shadowSize), soft,
                    shadowReach);
        glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(it.model));
        const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(it.model)));
        glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++building.drawCalls;
        building.triangles += g.indexCount / 3;
        // A software renderer bins a pass's draws on this thread and shades
        // them on its others only once they are flushed: handing them over
        // every few dozen draws lets the shading start while the rest is
        // still being binned (about a tenth off a busy level's frame on an
        // otherwise idle machine; under a heavy load it can cost instead).
        if (++litDraws % kFlushEveryDraws == 0) glFlush();
    }


    // The sky fills what no mesh covered (depth still 1 there).
    if (cam.clearFlags == CameraClearFlags::Skybox) {
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glUseProgram(sky.id);
        const glm::mat4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(sky.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
        glUniform3fv(sky.eye, 1, glm::value_ptr(eye));
        glUniform3fv(sky.toSun, 1, glm::value_ptr(skyModel.toSun));
        glUniform3fv(sky.sunColor, 1, glm::value_ptr(skyModel.sunColor));
        glUniform1f(sky.exposure, skyModel.exposure);
        glUniform1f(sky.thickness, skyModel.thickness);
        glUniform3fv(sky.skyTint, 1, glm::value_ptr(skyModel.skyTint));
        glUniform3fv(sky.ground, 1, glm::value_ptr(skyModel.ground));
        glUniform4fv(sky.fog, 1, glm::value_ptr(fog));
        glBindVertexArray(skyVao);
        glDrawElements(GL_TRIANGLES, skyIndexCount, GL_UNSIGNED_INT, nullptr);
        ++building.drawCalls;
        glDepthMask(GL_TRUE);
    }
    DrawBlended(cam, viewProj);
}

// Lays down the depth of the large opaque meshes alone, so that the lit pass
// after it does not shade the pixels they hide: on a software renderer the
// shading is most of the frame, and a depth-only draw of a few large
// triangles (floors, walls, furniture near the eye) costs little. Small or
// finely cut meshes hide little and would cost their triangles twice, so they
// are left to the lit pass, which still writes depth. Both programs compute
// the position alike (invariant), so each surface meets its own depth exactly
// and the picture is the one drawn without the pass.
void GlRenderer::Impl::DepthPrepass(const glm::mat4& viewProj) {
    bool started = false;
    for (const RenderItem& it : list.Items()) {
        if (it.kind != RenderItem::Kind::Mesh) continue;
        const GpuMesh& g = MeshFor(DrawnMesh(it));
        if (!g.indexCount || !HidesMuch(it, g.indexCount / 3)) continue;
        if (!started) {
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glDepthMask(GL_TRUE);
            glUseProgram(depthProgram);
            glUniformMatrix4fv(depthViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            started = true;
        }
        glUniformMatrix4fv(depthModel, 1, GL_FALSE, glm::value_ptr(it.model));
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++building.drawCalls;
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
}

// Whether `it`, drawn with `triangles`, is one of the large surfaces that
// lay their depth first and hide what lies behind them: at least
// kPrepassMinRadius pixels across (as a radius) with kPrepassPixelsPerTriangle
// pixels of its bounds per triangle, or reaching the near plane (at the
// camera's pixelsPerMetre and nearPlane).
bool GlRenderer::Impl::HidesMuch(const RenderItem& it, uint32_t triangles) const {
    const float distance = it.depth - it.radius;
    if (distance <= nearPlane) return true;
    const float r = it.radius / it.depth * pixelsPerMetre;
    const float area = 3.14159f * r * r;
    return r >= kPrepassMinRadius && area >= kPrepassPixelsPerTriangle * static_cast<float>(triangles);
}

// Leaves out of this camera's list the meshes wholly behind the large
// surfaces (those of the depth pre-pass): on a software renderer a hidden
// draw costs its vertex work and binning all the same.
void GlRenderer::Impl::CullHidden(const glm::mat4& viewProj) {
    if (!occlusionCulling) return;
    occlusion.Begin(frameW, frameH, viewProj);
    ++occlusionPasses;
    for (const RenderItem& it : list.Items()) {
        if (it.kind != RenderItem::Kind::Mesh || !it.renderer) continue;
        const Mesh& drawn = DrawnMesh(it);
        const auto triangles = static_cast<uint32_t>(drawn.TriangleCount());
        if (!triangles || !HidesMuch(it, triangles)) continue;
        OccluderRecord& rec = occluderRecords[KeyOf(*it.renderer)];
        // A renderer's later materials draw the same mesh again.
        if (rec.drawnIn == occlusionPasses || (!rec.worth && frame - rec.triedAt < kOccluderRetryFrames)) continue;
        const int covered = occlusion.AddOccluder(drawn, it.model);
        rec.worth = static_cast<float>(covered) >= kOccluderTexelsPerTriangle * static_cast<float>(triangles);
        rec.triedAt = frame;
        rec.drawnIn = occlusionPasses;
    }
    occlusion.Finish();
    building.occluded += list.RemoveItems([this](const RenderItem& it) {
        if (it.kind != RenderItem::Kind::Mesh) return false;
        const Bounds& b = DrawnMesh(it).CachedBounds();
        return occlusion.Hides(b.min, b.max, it.model);
    });
}

// The mesh `it` draws with in this camera's passes: its coarse stand-in where
// that strays under kCoarsePixels on screen at the item's nearest point.
const Mesh& GlRenderer::Impl::DrawnMesh(const RenderItem& it) const {
    const Mesh* coarse = it.mesh->Coarse();
    if (!coarse) return *it.mesh;
    const float distance = std::max(it.depth - it.radius, nearPlane);
    return CoarseStrays(it) * pixelsPerMetre < kCoarsePixels * distance ? *coarse : *it.mesh;
}

// What every draw of this camera shares; forgets what `p` drew with last frame.
void GlRenderer::Impl::SetFrameUniforms(MeshProgram& p, const glm::mat4& viewProj, Vector3 toLight, Vector3 lightColor,
                                        Vector3 ambientUp, Vector3 ambientDown, Vector3 eye, const glm::vec4& fog) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(p.toLight, 1, glm::value_ptr(toLight));
    glUniform3fv(p.lightColor, 1, glm::value_ptr(lightColor));
    glUniform3fv(p.ambientUp, 1, glm::value_ptr(ambientUp));
    glUniform3fv(p.ambientDown, 1, glm::value_ptr(ambientDown));
    glUniform3fv(p.eye, 1, glm::value_ptr(eye));
    glUniform4fv(p.fog, 1, glm::value_ptr(fog));
    glUniformMatrix4fv(p.shadowMat, 1, GL_FALSE, glm::value_ptr(shadowMat));
    glUniform1i(p.mainTex, 0);
    glUniform1i(p.shadowMap, 1);
    p.materialBound = false;
    p.boundLightCount = -1;
}

// Hands the lit build the `count` lights chosen in drawLights, unless it holds them already.
void GlRenderer::Impl::BindLocalLights(MeshProgram& p, int count) {
    if (count == p.boundLightCount && std::equal(drawLights, drawLights + count, p.boundLights)) return;
    glm::vec4 pos[kMaxLightsPerDraw], color[kMaxLightsPerDraw], spot[kMaxLightsPerDraw];
    for (int i = 0; i < count; ++i) {
        const RenderLight& l = list.Lights()[drawLights[i]];
        pos[i] = glm::vec4(l.position, 1 / (l.range * l.range));
        color[i] = glm::vec4(l.color, l.cosInner);
        spot[i] = glm::vec4(l.direction, l.cosOuter);
        p.boundLights[i] = drawLights[i];
    }
    glUniform1i(p.localCount, count);
    glUniform4fv(p.localPos, count, glm::value_ptr(pos[0]));
    glUniform4fv(p.localColor, count, glm::value_ptr(color[0]));
    glUniform4fv(p.localSpot, count, glm::value_ptr(spot[0]));
    p.boundLightCount = count;
}

void GlRenderer::Impl::DrawBlended(const Camera& cam, const glm::mat4& viewProj) {
    quadVerts.clear();
    quadRuns.clear();
    const Transform& ct = cam.GetTransform();
    const Vector3 camRight = ct.right(), camUp = ct.up();
    auto addRun = [&](GLuint tex) {
        const uint32_t quad = static_cast<uint32_t>(quadVerts.size() / 4);
        if (quadRuns.empty() || quadRuns.back().texture != tex) {
            quadRuns.push_back({tex, quad, 0});
        }
        ++quadRuns.back().quadCount;
    };
    for (const RenderItem& it : list.Items()) {
        if (it.kind == RenderItem::Kind::Sprite) {
            const SpriteRenderer& sr = *it.sprite;
            const Sprite& sp = *sr.sprite;
            const Texture& tex = *sp.GetTexture();
            Vector2 lo, hi;
            sr.LocalRect(lo, hi);
            const Rect r = sp.textureRect();
            const float tw = static_cast<float>(std::max(1, tex.width())), th = static_cast<float>(std::max(1, tex.height()));
            const glm::vec2 uv0{r.x / tw, r.y / th}, uv1{(r.x + r.width) / tw, (r.y + r.height) / th};
            const glm::vec4 col{sr.color.r, sr.color.g, sr.color.b, sr.color.a};
            addRun(TextureFor(&tex));
            const glm::vec2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
            const glm::vec2 uvs[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
            for (int k = 0; k < 4; ++k)
                quadVerts.push_back({Vector3(it.model * glm::vec4(corners[k], 0, 1)), uvs[k], col});
        } else if (it.kind == RenderItem::Kind::Particles) {
            const ParticleSystem& ps = *it.particles;
            for (const auto& p : ps.particles()) {
                const float h = ps.SizeAt(p) * 0.5f;
                const Color c = ps.ColorAt(p);
                const glm::vec4 col{c.r, c.g, c.b, c.a};
                addRun(particleTexture);
                const Vector3 r = camRight * h, u = camUp * h;
                quadVerts.push_back({p.position - r - u, {0, 0}, col});
                quadVerts.push_back({p.position + r - u, {1, 0}, col});
                quadVerts.push_back({p.position + r + u, {1, 1}, col});
                quadVerts.push_back({p.position - r + u, {0, 1}, col});
            }
        }
    }
    if (quadRuns.empty()) return;
    const uint32_t quads = static_cast<uint32_t>(quadVerts.size() / 4);
    EnsureQuadCapacity(quads);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadVerts.size() * sizeof(SpriteVertex)), quadVerts.data(),
                 GL_STREAM_DRAW);
    glUseProgram(spriteProgram);
    glUniformMatrix4fv(spriteViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(spriteTex, 0);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);  // sprites show from both sides
    for (const QuadRun& run : quadRuns) {
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.quadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(run.firstQuad) * 6 * sizeof(uint32_t)));
        ++building.drawCalls;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// ---------------------------------------------------------------- overlays

void GlRenderer::Impl::DrawOverlays() {
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
    glViewport(0, 0, frameW, frameH);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(overlayProgram);
    glUniform2f(overlayScreen, static_cast<float>(frameW), static_cast<float>(frameH));
    glUniform1i(overlayTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(overlayVao);
    for (const DrawList2D* dl : overlays) {
        if (dl->commands.empty() || dl->vertices.empty() || dl->indices.empty()) continue;
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dl->vertices.size() * sizeof(Vertex2D)),
                     dl->vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(dl->indices.size() * sizeof(uint32_t)),
                     dl->indices.data(), GL_STREAM_DRAW);
        for (const DrawCommand2D& cmd : dl->commands) {
            if (cmd.indexCount == 0 || static_cast<size_t>(cmd.firstIndex) + cmd.indexCount > dl->indices.size()) continue;
            if (cmd.clip) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(static_cast<GLint>(std::floor(cmd.clipRect.x)), static_cast<GLint>(std::floor(cmd.clipRect.y)),
                          static_cast<GLsizei>(std::max(0.f, std::ceil(cmd.clipRect.z))),
                          static_cast<GLsizei>(std::max(0.f, std::ceil(cmd.clipRect.w))));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glUniform1f(overlayAlphaOnly, cmd.alphaOnlyTexture ? 1.f : 0.f);
            glBindTexture(GL_TEXTURE_2D, TextureFor(cmd.texture.get()));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.firstIndex) * sizeof(uint32_t)));
            ++building.uiDrawCalls;
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    overlays.clear();
}

// ---------------------------------------------------------------- GlRenderer

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    if (impl_->window) impl_->Destroy();
}

std::unique_ptr<GlRenderer> GlRenderer::Create(std::unique_ptr<GlWindow> window, RenderQuality quality,
                                               std::string& error) {
    if (!window) {
        error = "no window";
        return nullptr;
    }
#ifdef __GLIBC__
    // Mesa's software renderer allocates its bins for every frame (many
    // megabytes) and frees them after it: by default the C library hands
    // that memory back and takes it again each frame, a page fault for every
    // page (a tenth of the calling thread's frame). Kept in the heap, it is
    // reused.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    r->impl_->window = std::move(window);
    r->impl_->quality = quality;
    if (!r->impl_->Init(error)) return nullptr;
    return r;
}

GlWindow& GlRenderer::window() const { return *impl_->window; }
const GlRenderer::Stats& GlRenderer::lastFrameStats() const { return impl_->last; }

void GlRenderer::Render(Engine& engine) {
    Impl& m = *impl_;
    ++m.frame;
    m.building = {};
    // A window draws at its drawable size and Screen follows it; offscreen the
    // frame target takes whatever size Screen has been given.
    Screen& screen = engine.GetScreen();
    int w = screen.width(), h = screen.height();
    if (!m.window->offscreen()) {
        m.window->DrawableSize(w, h);
        w = std::max(1, w);
        h = std::max(1, h);
        if (w != screen.width() || h != screen.height()) screen.SetResolution(w, h);
    }
    m.EnsureFrameTarget(w, h);
    m.CollectCameras(engine);
    glBindFramebuffer(GL_FRAMEBUFFER, m.frameFbo);
    glViewport(0, 0, w, h);
    if (m.cameras.empty() || m.cameras.front()->clearFlags == CameraClearFlags::Skybox) {
        // Nothing to draw the world: a plain backdrop (the UI may cover it).
        glClearColor(0.12f, 0.12f, 0.14f, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    RenderSystem* render = engine.Find<RenderSystem>();
    RenderSettings& settings = render ? render->Settings() : m.fallbackSettings;
    for (size_t i = 0; i < m.cameras.size(); ++i) m.DrawCamera(engine, settings, *m.cameras[i], i == 0);
    m.Sweep();
}

void GlRenderer::SubmitOverlay(const DrawList2D& list) { impl_->overlays.push_back(&list); }

void GlRenderer::SetOcclusionCulling(bool on) { impl_->occlusionCulling = on; }

void GlRenderer::EndFrame() {
    Impl& m = *impl_;
    if (!m.frameFbo) {
        m.overlays.clear();
        return;
    }
    m.DrawOverlays();
    m.frameValid = true;
    if (!m.window->offscreen()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frameFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, m.frameW, m.frameH, 0, 0, m.frameW, m.frameH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        m.window->Swap();
    }
    m.last = m.building;
}

bool GlRenderer::ReadFrame(PngImage& into) const {
    const Impl& m = *impl_;
    if (!m.frameValid) return false;
    into.width = m.frameW;
    into.height = m.frameH;
    into.pixels.resize(static_cast<size_t>(m.frameW) * m.frameH * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frameFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m.frameW, m.frameH, GL_RGBA, GL_UNSIGNED_BYTE, into.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The frame is opaque whatever blending left in its alpha.
    for (size_t i = 3; i < into.pixels.size(); i += 4) into.pixels[i] = 255;
    return true;
}

bool GlRenderer::SaveScreenshot(const std::string& path, std::string& error) const {
    PngImage img;
    if (!ReadFrame(img)) {
        error = "no frame has been drawn yet";
        return false;
    }
    return img.Write(path, error);
}

std::optional<RenderQuality> GlRenderer::ParseQuality(std::string_view name) {
    if (name == "low") return RenderQuality::Low;
    if (name == "medium") return RenderQuality::Medium;
    if (name == "high") return RenderQuality::High;
    return std::nullopt;
}

}  // namespace tw
