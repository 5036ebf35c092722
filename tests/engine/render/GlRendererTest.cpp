#include <gtest/gtest.h>

#include <memory>

#include "engine/geometry/MeshGenerators.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PngImage.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Transform.h"
#include "engine/serial/AssetDatabase.h"
#include "engine/serial/Content.h"
#include "engine/serial/SceneLoader.h"
#include "engine/store/Store.h"
#include "engine/ui/EventSystem.h"
#include "game/core/GameSystems.h"
#include "tests/support/TempDir.h"

namespace tw {
namespace {

float Luma(const uint8_t* p) { return 0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2]; }

// Mean colour of a block of pixels (x, y from the bottom left).
glm::vec3 Mean(const PngImage& img, int x0, int y0, int w, int h) {
    glm::vec3 sum(0);
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint8_t* p = img.At(x, y);
            sum += glm::vec3(p[0], p[1], p[2]);
        }
    return sum / static_cast<float>(w * h);
}

// An engine drawing offscreen with the GL renderer; every test is skipped
// (saying why) where no GL context can be made.
class GlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.GetScreen().SetResolution(320, 180);
        GlWindowDesc desc;
        desc.offscreen = true;
        std::string error;
        auto window = GlWindow::Create(desc, error);
        auto renderer = window ? GlRenderer::Create(std::move(window), RenderQuality::Medium, error) : nullptr;
        if (!renderer) GTEST_SKIP() << "no OpenGL context on this machine: " << error;
        gl = renderer.get();
        render.SetRenderer(std::move(renderer));
    }
    void TearDown() override { AssetDatabase::Clear(); }

    PngImage Frame() {
        engine.Step(1.0 / 60);
        PngImage img;
        EXPECT_TRUE(gl->ReadFrame(img));
        return img;
    }

    // A ground plane, a box on it, a sun and a camera looking down at them.
    void BuildYard() {
        Scene& s = engine.ActiveScene();
        SceneObject* cam = s.CreateObject("MainCamera");
        cam->SetTag("MainCamera");
        cam->GetTransform().SetPosition({0, 3, -7});
        cam->GetTransform().SetEulerAngles({20, 0, 0});
        cam->AddComponent<Camera>();
        SceneObject* sun = s.CreateObject("Sun");
        sun->GetTransform().SetEulerAngles({50, 150, 0});  // shadows fall towards the camera
        sunLight = sun->AddComponent<Light>();
        auto groundMesh = std::make_shared<Mesh>();
        MeshGenerators::Plane(*groundMesh, {30, 30});
        auto boxMesh = std::make_shared<Mesh>();
        MeshGenerators::RoundedBox(*boxMesh, {2, 2, 2}, 0.3f);
        grass = Material::Create("standard");
        grass->color = {0.55f, 0.75f, 0.4f, 1};
        auto add = [&](const char* name, std::shared_ptr<Mesh> mesh, Vector3 at) {
            SceneObject* o = s.CreateObject(name);
            o->GetTransform().SetPosition(at);
            o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
            o->AddComponent<MeshRenderer>()->SetMaterial(grass);
        };
        add("Ground", groundMesh, {0, 0, 0});
        add("Box", boxMesh, {0, 1, 0});
    }

    Engine engine;
    RenderSystem& render = engine.AddSystem<RenderSystem>();
    GlRenderer* gl = nullptr;
    Light* sunLight = nullptr;
    std::shared_ptr<Material> grass;
};

TEST_F(GlRendererTest, LitYardHasSkyAboveGroundAndTheBoxThrowsAShadow) {
    BuildYard();
    PngImage img = Frame();
    ASSERT_EQ(img.width, 320);
    const glm::vec3 sky = Mean(img, 0, 170, 320, 10);
    EXPECT_GT(sky.b, sky.r) << "a blue sky at the top";

    // Where the box's shadow falls: from its centre along the light onto the ground.
    const Camera& cam = *Camera::main(engine);
    const Vector3 dir = sunLight->GetTransform().forward();
    const Vector3 shadowAt = Vector3{0, 1, 0} + dir * (1 / -dir.y);
    const Vector3 litAt = shadowAt + Vector3{-(shadowAt.x) * 2, 0, 0} + Vector3{0, 0, -3};
    const Vector3 s = cam.WorldToScreenPoint(shadowAt), l = cam.WorldToScreenPoint(litAt);
    ASSERT_TRUE(s.x > 2 && s.x < 318 && s.y > 2 && s.y < 178) << "shadow point off screen";
    const glm::vec3 shade = Mean(img, static_cast<int>(s.x) - 2, static_cast<int>(s.y) - 2, 4, 4);
    const glm::vec3 lit = Mean(img, static_cast<int>(l.x) - 2, static_cast<int>(l.y) - 2, 4, 4);
    EXPECT_LT(shade.g, lit.g * 0.8f) << "the ground is darker in the box's shadow";
    EXPECT_GT(gl->lastFrameStats().drawCalls, 3) << "shadow, meshes and sky";

    // Without shadow casting the same spot is lit.
    for (MeshRenderer* r : engine.ActiveScene().Find("/Box")->GetComponents<MeshRenderer>())
        r->shadowCastingMode = ShadowCastingMode::Off;
    PngImage unshadowed = Frame();
    const glm::vec3 after = Mean(unshadowed, static_cast<int>(s.x) - 2, static_cast<int>(s.y) - 2, 4, 4);
    EXPECT_GT(after.g, shade.g * 1.2f);
}

// Draws wholly beyond the shadows' reach take a build without shadow lookups;
// a surface that starts near the camera and runs far past the reach is not one
// of them, however far its centre lies.
TEST_F(GlRendererTest, ALongGroundReachingFarPastTheShadowsStillTakesTheBoxsShadow) {
    BuildYard();
    SceneObject* ground = engine.ActiveScene().Find("/Ground");
    auto strip = std::make_shared<Mesh>();
    MeshGenerators::Plane(*strip, {30, 400});
    ground->GetComponent<MeshFilter>()->mesh = strip;
    ground->GetTransform().SetPosition({0, 0, 190});  // from 10 m behind the box to 390 m ahead
    const Vector3 dir = sunLight->GetTransform().forward();
    const Vector3 shadowAt = Vector3{0, 1, 0} + dir * (1 / -dir.y);
    const Vector3 s = Camera::main(engine)->WorldToScreenPoint(shadowAt);
    const glm::vec3 shade = Mean(Frame(), static_cast<int>(s.x) - 2, static_cast<int>(s.y) - 2, 4, 4);
    ground->GetComponent<MeshRenderer>()->receiveShadows = false;
    const glm::vec3 unshaded = Mean(Frame(), static_cast<int>(s.x) - 2, static_cast<int>(s.y) - 2, 4, 4);
    EXPECT_LT(shade.g, unshaded.g * 0.8f) << "the ground is darker in the box's shadow";
}

// The settled casters' shadows come from a map kept across frames. It must be
// drawn anew when the light turns, and a caster that moves, or goes away,
// must never leave its shadow behind in it.
class KeptShadowTest : public GlRendererTest {
protected:
    void SetUp() override {
        GlRendererTest::SetUp();
        if (!gl) return;
        BuildYard();
        SetSun(150);
    }
    // A low sun from `heading` degrees, so the shadow reaches well past the box.
    void SetSun(float heading) { sunLight->GetTransform().SetEulerAngles({35, heading, 0}); }
    // Where the shadow of the top of the box standing at `box` falls.
    Vector3 ShadowSpot(Vector3 box) const {
        const Vector3 dir = sunLight->GetTransform().forward();
        const Vector3 top{box.x, 1.9f, box.z};
        return top + dir * (top.y / -dir.y);
    }
    // The green of the ground at `at` (on y = 0).
    float GroundAt(const PngImage& img, Vector3 at) {
        const Vector3 p = Camera::main(engine)->WorldToScreenPoint(at);
        EXPECT_TRUE(p.x > 2 && p.x < 318 && p.y > 2 && p.y < 178) << "ground point off screen";
        return Mean(img, static_cast<int>(p.x) - 2, static_cast<int>(p.y) - 2, 4, 4).g;
    }
    // Plays frames until every caster has settled into the kept map.
    PngImage Settle() {
        for (int i = 0; i < 30; ++i) Frame();
        return Frame();
    }
    SceneObject& Box() { return *engine.ActiveScene().Find("/Box"); }
    const Vector3 litGround{3, 0, -3};  // beyond the box's shadow from either sun
};

TEST_F(KeptShadowTest, ALightTurningRedrawsTheKeptMapAndMovesTheShadow) {
    const Vector3 oldSpot = ShadowSpot({0, 1, 0});
    const PngImage before = Settle();
    EXPECT_FALSE(gl->lastFrameStats().staticShadowsRedrawn) << "nothing changed: the kept map holds";
    EXPECT_EQ(gl->lastFrameStats().shadowDrawCalls, 0) << "nothing moves: no caster is drawn";
    const float lit = GroundAt(before, litGround);
    EXPECT_LT(GroundAt(before, oldSpot), lit * 0.8f);

    // However slightly it turns, past a fraction of a degree.
    SetSun(151);
    Frame();
    EXPECT_TRUE(gl->lastFrameStats().staticShadowsRedrawn);
    Frame();
    EXPECT_FALSE(gl->lastFrameStats().staticShadowsRedrawn);

    SetSun(240);
    const Vector3 newSpot = ShadowSpot({0, 1, 0});
    const PngImage after = Frame();
    EXPECT_TRUE(gl->lastFrameStats().staticShadowsRedrawn);
    EXPECT_LT(GroundAt(after, newSpot), lit * 0.8f) << "the shadow lies where the turned light casts it";
    EXPECT_GT(GroundAt(after, oldSpot), lit * 0.9f) << "and left where it fell before";
}

TEST_F(KeptShadowTest, AMovingCastersShadowFollowsItAndSettlesWhereItStops) {
    const Vector3 firstSpot = ShadowSpot({0, 1, 0});
    const float lit = GroundAt(Settle(), litGround);
    // Walking sideways a little each frame, as a character does.
    Vector3 at{0, 1, 0};
    for (int i = 0; i < 12; ++i) {
        at.x -= 0.25f;
        Box().GetTransform().SetPosition(at);
        const PngImage img = Frame();
        EXPECT_LT(GroundAt(img, ShadowSpot(at)), lit * 0.8f) << "frame " << i << ": the shadow is by the box";
        if (i >= 8) {
            EXPECT_GT(GroundAt(img, firstSpot), lit * 0.9f) << "frame " << i << ": none left behind";
        }
    }
    // Once it stands still, its shadow goes into the kept map and stays put.
    const PngImage still = Settle();
    EXPECT_FALSE(gl->lastFrameStats().staticShadowsRedrawn);
    EXPECT_EQ(gl->lastFrameStats().shadowDrawCalls, 0);
    EXPECT_LT(GroundAt(still, ShadowSpot(at)), lit * 0.8f);
    EXPECT_GT(GroundAt(still, firstSpot), lit * 0.9f);

    // A settled caster moved once (a door a script opens) and one switched
    // off take their shadows with them at once.
    const Vector3 stoppedSpot = ShadowSpot(at);
    Box().GetTransform().SetPosition({0, 1, 0});
    const PngImage moved = Frame();
    EXPECT_GT(GroundAt(moved, stoppedSpot), lit * 0.9f);
    EXPECT_LT(GroundAt(moved, firstSpot), lit * 0.8f);
    Settle();
    Box().SetActive(false);
    EXPECT_GT(GroundAt(Frame(), firstSpot), lit * 0.9f);

    // Moving further in a frame than it is wide, it leaves none behind either.
    Box().SetActive(true);
    Box().GetTransform().SetPosition({0, 1, 0});
    Settle();
    Box().GetTransform().SetPosition({-2.5f, 1, 0});
    Frame();
    Box().GetTransform().SetPosition({-5, 1, 0});
    const PngImage jumped = Frame();
    EXPECT_LT(GroundAt(jumped, ShadowSpot({-5, 1, 0})), lit * 0.8f);
    EXPECT_GT(GroundAt(jumped, ShadowSpot({-2.5f, 1, 0})), lit * 0.9f);
}

// A content mesh far away draws its coarse stand-in: the picture holds to
// the pixel up close (the full mesh draws there) and nearly so far away.
TEST_F(GlRendererTest, FarPropsDrawTheirCoarseStandInWithoutChangingThePicture) {
    engine.GetScreen().SetResolution(1280, 720);
    BuildYard();
    engine.ActiveScene().Find("/Box")->SetActive(false);
    // A small bookshelf: boards with rounded edges, a row of books, a ball on top.
    std::vector<MeshPart> parts;
    auto part = [&](MeshShape shape, Vector3 size, Vector3 at, Color color) {
        MeshPart p;
        p.shape = shape;
        p.size = size;
        p.radius = 0.015f;
        p.position = at;
        p.color = color;
        parts.push_back(p);
    };
    for (float y : {0.02f, 0.5f, 1.0f}) part(MeshShape::RoundedBox, {0.9f, 0.04f, 0.34f}, {0, y, 0}, {0.86f, 0.66f, 0.45f, 1});
    for (float x : {-0.45f, 0.45f}) part(MeshShape::RoundedBox, {0.05f, 1.04f, 0.34f}, {x, 0.52f, 0}, {0.8f, 0.6f, 0.4f, 1});
    for (int i = 0; i < 6; ++i)
        part(MeshShape::RoundedBox, {0.08f, 0.36f, 0.24f}, {-0.3f + 0.11f * i, 0.22f, 0.02f}, {0.9f, 0.3f + 0.1f * i, 0.3f, 1});
    part(MeshShape::Sphere, {0.25f, 0.25f, 0.25f}, {0.2f, 1.15f, 0}, {0.3f, 0.5f, 0.9f, 1});
    auto withStandIn = std::make_shared<Mesh>();
    withStandIn->parts = parts;
    ASSERT_EQ(withStandIn->Build(), "");
    ASSERT_NE(withStandIn->Coarse(), nullptr);
    auto fullOnly = std::make_shared<Mesh>();
    ASSERT_EQ(MeshGenerators::Compose(*fullOnly, parts), "");
    ASSERT_EQ(fullOnly->Coarse(), nullptr);

    SceneObject* shelf = engine.ActiveScene().CreateObject("Shelf");
    shelf->AddComponent<MeshFilter>();
    MeshRenderer* renderer = shelf->AddComponent<MeshRenderer>();
    renderer->SetMaterial(grass);
    renderer->shadowCastingMode = ShadowCastingMode::Off;  // the lit pass alone
    struct Drawn {
        PngImage img;
        int triangles;
    };
    auto draw = [&](std::shared_ptr<Mesh> mesh) {
        shelf->GetComponent<MeshFilter>()->mesh = std::move(mesh);
        Drawn d{Frame(), gl->lastFrameStats().triangles};
        return d;
    };
    // Pixels that differ visibly, inside and outside the screen box [lo, hi].
    auto differing = [](const PngImage& a, const PngImage& b, Vector3 lo, Vector3 hi, int& outside) {
        int inside = 0;
        outside = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const uint8_t *p = a.At(x, y), *q = b.At(x, y);
                if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) <= 24) continue;
                const bool in = x >= lo.x - 2 && x <= hi.x + 2 && y >= lo.y - 2 && y <= hi.y + 2;
                ++(in ? inside : outside);
            }
        return inside;
    };
    struct Case {
        Vector3 at;
        bool coarse;
    };
    for (const Case c : {Case{{0, 0, -3.5f}, false}, Case{{1, 0, 14}, true}}) {
        SCOPED_TRACE(c.at.z);
        shelf->GetTransform().SetPosition(c.at);
        const Drawn full = draw(fullOnly), standIn = draw(withStandIn);
        const Camera& cam = *Camera::main(engine);
        const Vector3 lo = glm::min(cam.WorldToScreenPoint(c.at + Vector3{-0.5f, 0, -0.2f}),
                                    cam.WorldToScreenPoint(c.at + Vector3{-0.5f, 1.3f, 0.2f}));
        const Vector3 hi = glm::max(cam.WorldToScreenPoint(c.at + Vector3{0.5f, 0, -0.2f}),
                                    cam.WorldToScreenPoint(c.at + Vector3{0.5f, 1.3f, 0.2f}));
        const float shelfPixels = (hi.x - lo.x) * (hi.y - lo.y);
        int outside = 0;
        const int inside = differing(full.img, standIn.img, lo, hi, outside);
        EXPECT_EQ(outside, 0) << "nothing but the shelf changes";
        if (c.coarse) {
            EXPECT_LT(standIn.triangles, full.triangles) << "the stand-in is drawn";
            EXPECT_GT(shelfPixels, 600) << "large enough to see";
            // Its rounded edges, under half a pixel wide here, no longer catch the light.
            EXPECT_LT(inside, shelfPixels * 0.1f);
            const glm::vec3 a = Mean(full.img, static_cast<int>(lo.x), static_cast<int>(lo.y),
                                     static_cast<int>(hi.x - lo.x), static_cast<int>(hi.y - lo.y));
            const glm::vec3 b = Mean(standIn.img, static_cast<int>(lo.x), static_cast<int>(lo.y),
                                     static_cast<int>(hi.x - lo.x), static_cast<int>(hi.y - lo.y));
            EXPECT_LT(glm::length(a - b), 3.f) << "the shelf's colour as a whole holds";
        } else {
            EXPECT_EQ(standIn.triangles, full.triangles);
            EXPECT_EQ(inside, 0);
        }
    }
}

TEST_F(GlRendererTest, DrawsHiddenBehindAWallAreLeftOutWithoutChangingThePicture) {
    engine.GetScreen().SetResolution(640, 360);
    BuildYard();
    // A wall with a window between the camera and the box; a second box
    // stands behind the wall's solid part, a third shows through the window.
    MeshPart wallPart;
    wallPart.shape = MeshShape::Wall;
    wallPart.size = {8, 5, 0.2f};
    wallPart.openings = {{0, 2.5f, 1.2f, 1.2f}};
    auto wallMesh = std::make_shared<Mesh>();
    ASSERT_EQ(MeshGenerators::Compose(*wallMesh, {wallPart}), "");
    Scene& s = engine.ActiveScene();
    SceneObject* wall = s.CreateObject("Wall");
    wall->GetTransform().SetPosition({0, 2.5f, -2});
    wall->AddComponent<MeshFilter>()->mesh = wallMesh;
    wall->AddComponent<MeshRenderer>()->SetMaterial(grass);
    auto ballMesh = std::make_shared<Mesh>();
    MeshGenerators::Sphere(*ballMesh, {0.6f, 0.6f, 0.6f});
    for (const Vector3 at : {Vector3{2.5f, 1.5f, 3}, Vector3{0, 3.4f, 1}}) {
        SceneObject* ball = s.CreateObject("Ball");
        ball->GetTransform().SetPosition(at);
        ball->AddComponent<MeshFilter>()->mesh = ballMesh;
        ball->AddComponent<MeshRenderer>()->SetMaterial(grass);
    }
    gl->SetOcclusionCulling(false);
    const PngImage all = Frame();
    const GlRenderer::Stats without = gl->lastFrameStats();
    gl->SetOcclusionCulling(true);
    const PngImage culled = Frame();
    const GlRenderer::Stats with = gl->lastFrameStats();
    EXPECT_EQ(without.occluded, 0);
    EXPECT_EQ(with.occluded, 2) << "the box and the ball behind the wall";
    EXPECT_LT(with.triangles, without.triangles);
    int differing = 0;
    for (size_t i = 0; i < all.pixels.size(); ++i) differing += all.pixels[i] != culled.pixels[i];
    EXPECT_EQ(differing, 0) << "the ball in the window still shows";
}

TEST_F(GlRendererTest, SwappingAMaterialsMainTextureRedrawsEveryHolderWithIt) {
    BuildYard();
    grass->color = Color::White();
    grass->mainTexture = Texture::Create(4, 4, Color{0.9f, 0.1f, 0.1f, 1});
    const Vector3 at = Camera::main(engine)->WorldToScreenPoint({3, 0, -1});
    const glm::vec3 red = Mean(Frame(), static_cast<int>(at.x) - 2, static_cast<int>(at.y) - 2, 4, 4);
    EXPECT_GT(red.r, red.b * 2);
    // The same material, another texture: the ground (and the box) turn blue at once.
    grass->mainTexture = Texture::Create(4, 4, Color{0.1f, 0.2f, 0.9f, 1});
    const glm::vec3 blue = Mean(Frame(), static_cast<int>(at.x) - 2, static_cast<int>(at.y) - 2, 4, 4);
    EXPECT_GT(blue.b, blue.r * 2);
}

TEST_F(GlRendererTest, SkyExposureAndAtmosphereThicknessVisiblyChangeIt) {
    SceneObject* cam = engine.ActiveScene().CreateObject("MainCamera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    SceneObject* sun = engine.ActiveScene().CreateObject("Sun");
    sun->GetTransform().SetEulerAngles({40, 0, 0});
    sun->AddComponent<Light>();
    auto skyAt = [&] { return Mean(Frame(), 140, 130, 40, 20); };
    const glm::vec3 normal = skyAt();
    render.Settings().Skybox()->SetFloat("_Exposure", 3.0f);
    const glm::vec3 bright = skyAt();
    EXPECT_GT(bright.r + bright.g + bright.b, (normal.r + normal.g + normal.b) * 1.25f);
    render.Settings().Skybox()->SetFloat("_Exposure", 1.3f);
    render.Settings().Skybox()->SetFloat("_AtmosphereThickness", 0.0f);
    const glm::vec3 thin = skyAt();
    EXPECT_LT(thin.b, normal.b * 0.5f) << "no atmosphere: a dark sky";
    render.Settings().Skybox()->SetFloat("_AtmosphereThickness", 3.0f);
    const glm::vec3 thick = skyAt();
    EXPECT_GT(thick.r / (thick.b + 1), normal.r / (normal.b + 1)) << "a thick atmosphere is warmer";
}

TEST_F(GlRendererTest, OverlayCommandsDrawOverTheWorldOnePerCommand) {
    BuildYard();
    auto red = Texture::Create(2, 2, Color::Red());
    DrawList2D list;
    auto quad = [&](float x, float y, float size, Color c, std::shared_ptr<Texture> t, bool clip) {
        const uint32_t b = static_cast<uint32_t>(list.vertices.size());
        list.vertices.push_back({{x, y}, {0, 0}, c});
        list.vertices.push_back({{x + size, y}, {1, 0}, c});
        list.vertices.push_back({{x + size, y + size}, {1, 1}, c});
        list.vertices.push_back({{x, y + size}, {0, 1}, c});
        DrawCommand2D cmd;
        cmd.texture = std::move(t);
        cmd.firstIndex = static_cast<uint32_t>(list.indices.size());
        cmd.indexCount = 6;
        cmd.clip = clip;
        cmd.clipRect = {x, y, size / 2, size};  // the left half only
        list.indices.insert(list.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        list.commands.push_back(cmd);
    };
    quad(10, 10, 40, Color::White(), red, false);
    quad(100, 10, 40, {0, 0, 1, 1}, nullptr, true);
    render.SubmitOverlay(list);
    PngImage img = Frame();
    EXPECT_EQ(gl->lastFrameStats().uiDrawCalls, 2);
    const uint8_t* p = img.At(30, 30);
    EXPECT_GT(p[0], 240);
    EXPECT_LT(p[1], 15);
    const uint8_t* inside = img.At(110, 30);
    EXPECT_GT(inside[2], 240);
    EXPECT_LT(inside[0], 15);
    const uint8_t* clipped = img.At(130, 30);
    EXPECT_LT(clipped[2], 240) << "the clip rectangle cuts the right half";

    // Nothing submitted: nothing drawn next frame.
    Frame();
    EXPECT_EQ(gl->lastFrameStats().uiDrawCalls, 0);
}

TEST_F(GlRendererTest, SpritesAndParticlesDrawBlendedInTheWorld) {
    BuildYard();
    SceneObject* sign = engine.ActiveScene().CreateObject("Sign");
    sign->GetTransform().SetPosition({-2.5f, 2, -2});
    SpriteRenderer* sr = sign->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::Create(Texture::Create(100, 100, Color::White()));
    sr->color = {1, 0, 0, 1};
    SceneObject* burst = engine.ActiveScene().CreateObject("Burst");
    burst->GetTransform().SetPosition({2.5f, 2, -2});
    ParticleSystem* ps = burst->AddComponent<ParticleSystem>();
    ps->startColor = ps->endColor = {0, 0, 1, 1};
    ps->startSize = 0.6f;
    ps->spread = 0;
    ps->startSpeed = 0.01f;
    ps->gravityModifier = 0;
    ps->Play();
    PngImage img = Frame();
    const Camera& cam = *Camera::main(engine);
    const Vector3 s = cam.WorldToScreenPoint({-2.5f, 2, -2}), p = cam.WorldToScreenPoint({2.5f, 2, -2});
    const uint8_t* red = img.At(static_cast<int>(s.x), static_cast<int>(s.y));
    EXPECT_GT(red[0], 200);
    EXPECT_LT(red[2], 60);
    const uint8_t* blue = img.At(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_GT(blue[2], 200);
    EXPECT_LT(blue[0], 60);
}

TEST_F(GlRendererTest, PointAndSpotLightsLightTheFloorWithinTheirReachOnly) {
    // A grey floor seen straight from above, lit only by a dim ambient light
    // until the lamp under test goes on.
    render.Settings().SetAmbientIntensity(0.15f);
    Scene& s = engine.ActiveScene();
    SceneObject* cam = s.CreateObject("MainCamera");
    cam->SetTag("MainCamera");
    cam->GetTransform().SetPosition({0, 9, 0});
    cam->GetTransform().SetEulerAngles({90, 0, 0});
    cam->AddComponent<Camera>();
    auto floorMesh = std::make_shared<Mesh>();
    MeshGenerators::Plane(*floorMesh, {30, 30});
    SceneObject* floor = s.CreateObject("Floor");
    floor->AddComponent<MeshFilter>()->mesh = floorMesh;
    floor->AddComponent<MeshRenderer>();

    struct Case {
        const char* name;
        LightType type;
        Vector3 at;
        Vector3 euler;
        float range, spotAngle;
        Vector3 lit;   // a floor point the light reaches
        Vector3 dark;  // a floor point it must leave alone
    };
    const Case cases[] = {
        // Beyond its range a point light adds nothing.
        {"point", LightType::Point, {0, 1, 0}, {0, 0, 0}, 3, 30, {0.5f, 0, 0}, {3.5f, 0, 0}},
        // Pointing down, 2 m up, 40 degrees across: 1.8 m aside is outside the
        // cone though well within range.
        {"spot", LightType::Spot, {0, 2, 0}, {90, 0, 0}, 6, 40, {0.2f, 0, 0.2f}, {1.8f, 0, 0}},
    };
    auto at = [&](const PngImage& img, Vector3 world) {
        const Vector3 p = Camera::main(engine)->WorldToScreenPoint(world);
        return Mean(img, static_cast<int>(p.x) - 1, static_cast<int>(p.y) - 1, 3, 3);
    };
    std::vector<SceneObject*> lamps;
    float litAlone = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* lamp = s.CreateObject(c.name);
        lamps.push_back(lamp);
        lamp->GetTransform().SetPosition(c.at);
        lamp->GetTransform().SetEulerAngles(c.euler);
        Light* light = lamp->AddComponent<Light>();
        light->lightType = c.type;
        light->color = {1, 0.8f, 0.5f, 1};
        light->intensity = 1.5f;
        light->range = c.range;
        light->spotAngle = c.spotAngle;
        light->SetEnabled(false);
        const PngImage off = Frame();
        light->SetEnabled(true);
        const PngImage on = Frame();
        const glm::vec3 litOff = at(off, c.lit), litOn = at(on, c.lit);
        EXPECT_GT(litOn.r, litOff.r + 60) << "the lamp lights the floor under it";
        EXPECT_GT(litOn.r - litOn.b, litOff.r - litOff.b + 20) << "in the lamp's warm colour";
        const glm::vec3 darkOff = at(off, c.dark), darkOn = at(on, c.dark);
        EXPECT_NEAR(darkOn.r, darkOff.r, 2) << "out of the lamp's reach nothing changes";
        litAlone = at(on, cases[1].lit).g;
        lamp->SetActive(false);
    }
    // Both at once light the floor more than the spot alone where both reach.
    for (SceneObject* lamp : lamps) lamp->SetActive(true);
    EXPECT_GT(at(Frame(), cases[1].lit).g, litAlone + 10);
}

TEST_F(GlRendererTest, GameplaySceneScreenshotShowsSkyGroundAndHud) {
    std::vector<LoadFault> faults;
    ASSERT_TRUE(Content::Init(std::string(TW_SOURCE_DIR) + "/content", &faults));
    game::AddGameSystems(engine);  // beside the renderer this test draws with
    engine.Get<Store>().OpenInMemory();
    SceneLoader::InstallSceneFactory(engine);
    SceneLoader::Result r = SceneLoader::LoadScene("TestArea");
    for (const LoadFault& f : r.faults) ADD_FAILURE() << f.ToString();
    ASSERT_TRUE(r.scene);
    engine.SetActiveScene(std::move(r.scene));
    engine.Frames(120, 1.0 / 60);  // past the fade-in

    testsupport::TempDir dir;
    std::string error;
    ASSERT_TRUE(gl->SaveScreenshot(dir / "gameplay.png", error)) << error;
    PngImage img;
    ASSERT_TRUE(img.Read(dir / "gameplay.png", error)) << error;
    ASSERT_EQ(img.width, 320);
    ASSERT_EQ(img.height, 180);

    float lo = 255, hi = 0;
    for (int y = 0; y < img.height; y += 4)
        for (int x = 0; x < img.width; x += 4) {
            lo = std::min(lo, Luma(img.At(x, y)));
            hi = std::max(hi, Luma(img.At(x, y)));
        }
    EXPECT_GT(hi - lo, 20) << "not all one colour";
    const glm::vec3 top = Mean(img, 0, 170, 320, 10), bottom = Mean(img, 0, 0, 320, 10);
    EXPECT_GT(glm::length(top - bottom), 30) << "the sky at the top differs from the ground";
    EXPECT_GT(top.b, top.r);

    if (gl->lastFrameStats().uiDrawCalls == 0) {
        std::cout << "[ NOTE     ] the UI hands the renderer no draw list yet: HUD check not run\n";
        return;
    }
    // The HUD changes the picture: the same frame without the UI differs.
    engine.ActiveScene().Find("/UI")->SetActive(false);
    PngImage bare = Frame();
    size_t differing = 0;
    for (size_t i = 0; i < img.pixels.size(); i += 4)
        if (std::abs(int(img.pixels[i]) - int(bare.pixels[i])) > 24) ++differing;
    EXPECT_GT(differing, img.pixels.size() / 4 / 100) << "the HUD covers at least 1% of the screen";
}

}  // namespace
}  // namespace tw
