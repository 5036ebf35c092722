/*
 * Steps small scenes through the engine and inspects the render list of the last frame: what is
 * drawn, culled, lit or shadowed, and in what order. The fixture installs a renderer that keeps
 * its list, the tests place objects, and Frame steps the engine once and returns that list. Two
 * tests need no frame and hand spheres straight to the frustum functions with a camera's matrix.
 * The asset database is reached through static functions and not through the engine, so the
 * fixture empties it after each test.
 */
#include <gtest/gtest.h>

#include "engine/geometry/MeshGenerators.h"
#include "engine/reflect/ReadContext.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Transform.h"
#include "engine/serial/AssetDatabase.h"

namespace tw {
namespace {

// Resolves assets through the database and object references to null, so it suits content that
// names assets but no scene objects.
class AssetContext : public ReadContext {
public:
    SceneObject* ResolveObject(std::string_view) override { return nullptr; }
    std::shared_ptr<Asset> LoadAsset(std::string_view path, std::string& error) override {
        return AssetDatabase::Load(path, error);
    }
};

// A main camera at the origin looking along +Z, and helpers to place things.
class RenderListTest : public ::testing::Test {
protected:
    void SetUp() override {
        MeshGenerators::Box(*cube, {1, 1, 1});
        SceneObject* camObject = engine.ActiveScene().CreateObject("MainCamera");
        camObject->SetTag("MainCamera");
        camera = camObject->AddComponent<Camera>();
        // Frame casts the renderer to NullRenderer without a check, so a test that installs
        // another kind must not call Frame.
        render.SetRenderer(std::make_unique<NullRenderer>());
    }
    void TearDown() override { AssetDatabase::Clear(); }

    // The cubes share one mesh, so draws differ by place, material and renderer settings alone. A
    // null material leaves the renderer as AddComponent made it.
    MeshRenderer* AddCube(const char* name, Vector3 at, std::shared_ptr<Material> m = nullptr) {
        SceneObject* o = engine.ActiveScene().CreateObject(name);
        o->GetTransform().SetPosition(at);
        o->AddComponent<MeshFilter>()->mesh = cube;
        MeshRenderer* r = o->AddComponent<MeshRenderer>();
        if (m) r->SetMaterial(std::move(m));
        return r;
    }
    // The list belongs to the renderer, so read what is needed from it before stepping again or
    // replacing the renderer.
    const RenderList& Frame() {
        engine.Step(1.0 / 60);
        return static_cast<NullRenderer&>(render.GetRenderer()).lastList();
    }

    Engine engine;
    // Initialised from `engine`, which therefore has to stay declared above it.
    RenderSystem& render = engine.AddSystem<RenderSystem>();
    Camera* camera = nullptr;
    std::shared_ptr<Mesh> cube = std::make_shared<Mesh>();
};

// Six cubes, of which two are drawn, three are culled and one is disabled. The camera is then
// turned to show that culling follows its current pose.
TEST_F(RenderListTest, OnlyRenderersInsideTheMainCameraViewAreDrawn) {
    AddCube("Ahead", {0, 0, 5});
    AddCube("Behind", {0, 0, -5});
    AddCube("FarLeft", {-40, 0, 5});
    AddCube("BeyondFarPlane", {0, 0, 2000});
    MeshRenderer* edge = AddCube("StraddlingTheEdge", {5.6f, 0, 5});  // centre just outside, box inside
    MeshRenderer* off = AddCube("Disabled", {0, 0, 6});
    off->SetEnabled(false);
    const RenderList& list = Frame();
    ASSERT_EQ(list.Items().size(), 2u);
    EXPECT_EQ(list.Items()[0].renderer->GetSceneObject().GetName(), "Ahead");
    EXPECT_EQ(list.Items()[1].renderer, edge);
    // Behind, FarLeft and BeyondFarPlane. The disabled cube is left out before culling and does
    // not add to the count, which would otherwise be 4.
    EXPECT_EQ(list.culledCount(), 3);

    // Turning the camera round brings the one behind into view.
    camera->GetTransform().SetEulerAngles({0, 180, 0});
    const RenderList& turned = Frame();
    ASSERT_EQ(turned.Items().size(), 1u);
    EXPECT_EQ(turned.Items()[0].renderer->GetSceneObject().GetName(), "Behind");
}

// Being drawn and casting a shadow are separate lists, so each mode is checked against both:
// ShadowsOnly gives no item but one caster, Off gives one item and no caster.
TEST_F(RenderListTest, ShadowModesDecideWhatIsDrawnAndWhatThrowsAShadow) {
    struct Case {
        ShadowCastingMode mode;
        bool drawn;
        bool casts;
    };
    const Case cases[] = {{ShadowCastingMode::Off, true, false},
                          {ShadowCastingMode::On, true, true},
                          {ShadowCastingMode::TwoSided, true, true},
                          {ShadowCastingMode::ShadowsOnly, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        MeshRenderer* r = AddCube("Cube", {0, 0, 5});
        r->shadowCastingMode = c.mode;
        const RenderList& list = Frame();
        EXPECT_EQ(list.Items().size(), c.drawn ? 1u : 0u);
        EXPECT_EQ(list.ShadowCasters().size(), c.casts ? 1u : 0u);
        // With mode Off the caster list is empty, so there is no first entry to look at.
        if (c.casts) {
            EXPECT_EQ(list.ShadowCasters()[0].twoSidedShadows, c.mode == ShadowCastingMode::TwoSided);
        }
        // Removes the cube at once, so the next mode starts with an empty scene. Left in place, it
        // would add its own item or caster to the next counts.
        engine.DestroyImmediate(&r->GetSceneObject());
    }
}

TEST_F(RenderListTest, EachDrawTakesTheLightsThatLightItMostUpToTheLimit) {
    AddCube("Cube", {0, 0, 5});
    // Returns the light so that a caller can go on to change it, as "Off" does when it is
    // disabled.
    auto addLight = [&](const char* name, LightType type, Vector3 at, float range, float intensity,
                        Vector3 euler = {0, 0, 0}) {
        SceneObject* o = engine.ActiveScene().CreateObject(name);
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetEulerAngles(euler);
        Light* l = o->AddComponent<Light>();
        l->lightType = type;
        l->range = range;
        l->intensity = intensity;
        return l;
    };
    // Near, Bright and Dim each sit at half their range from the cube's centre: 1.5 of 3, 2 of 4
    // and 1.5 of 3. Their intensities of 1, 3 and 0.2 are what set them apart, which gives Bright,
    // Near, Dim.
    addLight("Near", LightType::Point, {0, 0, 3.5f}, 3, 1);
    addLight("Bright", LightType::Point, {2, 0, 5}, 4, 3);
    addLight("Dim", LightType::Point, {0, 1.5f, 5}, 3, 0.2f);
    addLight("OutOfReach", LightType::Point, {0, 0, 10}, 2, 1);
    addLight("SpotAway", LightType::Spot, {0, 2, 5}, 5, 1, {-90, 0, 0});  // points up, away from the cube
    addLight("SpotAt", LightType::Spot, {0, 3, 5}, 5, 1, {90, 0, 0});
    addLight("Off", LightType::Point, {0, 0, 4}, 3, 1)->SetEnabled(false);
    addLight("Black", LightType::Point, {0, 0, 4}, 3, 0);
    addLight("BehindTheCamera", LightType::Point, {0, 0, -20}, 2, 1);
    addLight("Sun", LightType::Directional, {0, 5, 0}, 10, 1);

    const RenderList& list = Frame();
    // Ten lights are added and four drop out: Off is disabled, Black has no intensity,
    // BehindTheCamera reaches 2 from z = -20, and Sun is directional.
    ASSERT_EQ(list.Lights().size(), 6u) << "enabled, lit, in reach of the view, not the sun";
    ASSERT_EQ(list.Items().size(), 1u);
    // LightsFor gives indices into Lights(), and this turns one back into a name by comparing
    // positions exactly. It works because the six listed lights stand at six different places; a
    // new light needs a place of its own and an entry here.
    auto named = [&](uint16_t i) {
        for (const char* n : {"Near", "Bright", "Dim", "OutOfReach", "SpotAway", "SpotAt"})
            if (engine.ActiveScene().Find(std::string("/") + n)->GetTransform().position() == list.Lights()[i].position)
                return std::string(n);
        return std::string("?");
    };
    // Eight slots are more than the six lights in the list, so the count of 4 comes from what
    // reaches the cube and not from the size of the array. OutOfReach is 5 from the centre with a
    // range of 2, and SpotAway points the other way.
    uint16_t picked[8] = {};
    const int all = list.LightsFor(list.Items()[0], picked);
    ASSERT_EQ(all, 4);
    EXPECT_EQ(named(picked[0]), "Bright");
    EXPECT_EQ(named(picked[1]), "Near");
    EXPECT_EQ(named(picked[2]), "SpotAt");
    EXPECT_EQ(named(picked[3]), "Dim");

    // A limit of two keeps the two that light it most.
    uint16_t two[2] = {};
    ASSERT_EQ(list.LightsFor(list.Items()[0], two), 2);
    EXPECT_EQ(named(two[0]), "Bright");
    EXPECT_EQ(named(two[1]), "Near");
}

TEST_F(RenderListTest, LampsInsideALargeDrawRankByTheirDistanceToItsCentre) {
    MeshRenderer* big = AddCube("Lawn", {0, 0, 30});
    big->GetTransform().SetLocalScale({20, 1, 20});
    // The lamps are 8, 1 and 5 from the centre along z and are created in neither rising nor
    // falling order. A pick by scene order would return 38 and 31 instead of 31 and 35.
    for (float z : {38.f, 31.f, 35.f}) {
        SceneObject* o = engine.ActiveScene().CreateObject("Lamp");
        o->GetTransform().SetPosition({0, 0.5f, z});
        o->AddComponent<Light>()->lightType = LightType::Point;
    }
    const RenderList& list = Frame();
    uint16_t two[2] = {};
    ASSERT_EQ(list.LightsFor(list.Items()[0], two), 2);
    EXPECT_EQ(list.Lights()[two[0]].position.z, 31.f);
    EXPECT_EQ(list.Lights()[two[1]].position.z, 35.f);
}

// Scene order is mixed on purpose: B1 stands between A1 and A2, ANear comes after AFar, and the
// nearer sprite comes first. Each expected position therefore has to come from sorting.
TEST_F(RenderListTest, OpaqueDrawsGroupByMaterialAndBlendedOnesGoFarthestFirst) {
    auto a = Material::Create("standard");
    auto b = Material::Create("standard");
    AddCube("A1", {-1, 0, 5}, a);
    AddCube("B1", {0, 0, 5}, b);
    AddCube("A2", {1, 0, 5}, a);
    AddCube("AFar", {0, 0, 12}, a);
    AddCube("ANear", {0, 0, 3}, a);
    // Its middle is nearer than AFar's but it reaches much farther: it goes after.
    AddCube("Lawn", {0, -5, 6}, a)->GetTransform().SetLocalScale({10, 10, 10});
    auto sprite = Sprite::Create(Texture::Create(8, 8, Color::White()));
    for (float z : {3.f, 9.f}) {
        SceneObject* o = engine.ActiveScene().CreateObject("Sprite");
        o->GetTransform().SetPosition({0, 0, z});
        o->AddComponent<SpriteRenderer>()->sprite = sprite;
    }
    const RenderList& list = Frame();
    ASSERT_EQ(list.Items().size(), 8u);
    const auto& it = list.Items();
    // The draws with `a` are neighbours, nearest first by the far side of
    // their bounds, level ones in scene order.
    const size_t firstA = it[0].material == a.get() ? 0 : 1;
    const char* expected[] = {"ANear", "A1", "A2", "AFar", "Lawn"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(it[firstA + i].material, a.get());
        EXPECT_EQ(it[firstA + i].renderer->GetSceneObject().GetName(), expected[i]);
    }
    // Six opaque draws fill indices 0 to 5, so the two sprites are at 6 and 7, the one at z = 9
    // ahead of the one at z = 3.
    EXPECT_EQ(it[6].kind, RenderItem::Kind::Sprite);
    EXPECT_GT(it[6].depth, it[7].depth);
}

TEST_F(RenderListTest, RenderersNamingOneMaterialAssetShareItsTextureSwaps) {
    // The material has to be in the database before the fields are read, because reading looks it
    // up by this path.
    AssetDatabase::Add("materials/paint", Material::Create("standard"));
    AssetContext ctx;
    ctx.file = "test";
    MeshRenderer* r1 = AddCube("One", {-1, 0, 5});
    MeshRenderer* r2 = AddCube("Two", {1, 0, 5});
    for (MeshRenderer* r : {r1, r2})
        ReadObjectFields(*TypeRegistry::Find(typeid(MeshRenderer)), *r,
                         Json::parse(R"({ "materials": ["asset:materials/paint"], "receiveShadows": false })"), ctx);
    ASSERT_FALSE(ctx.HasFaults()) << ctx.Faults().front().reason;

    auto stripes = Texture::Create(4, 4, Color::Red());
    // The texture is set through the first renderer alone. If reading the asset had given each
    // renderer its own copy, the item of the second would not show it.
    r1->material()->mainTexture = stripes;
    const RenderList& list = Frame();
    ASSERT_EQ(list.Items().size(), 2u);
    for (const RenderItem& item : list.Items()) {
        EXPECT_EQ(item.material->mainTexture, stripes);
        EXPECT_FALSE(item.receiveShadows);
    }
}

TEST(RenderListFrustum, SpheresTouchingThePlanesCount) {
    Engine engine;
    SceneObject* o = engine.ActiveScene().CreateObject("Cam");
    Camera* cam = o->AddComponent<Camera>();
    // The view matrix applies first and the projection second, so `vp` takes world positions to
    // clip space and the spheres below can be given in world units.
    const glm::mat4 vp = cam->ProjectionMatrix() * cam->ViewMatrix();
    EXPECT_TRUE(RenderList::SphereInFrustum(vp, {0, 0, 10}, 0.1f));
    EXPECT_TRUE(RenderList::SphereInFrustum(vp, {0, 0, 0}, 0.5f));    // around the eye, reaching the near plane
    EXPECT_FALSE(RenderList::SphereInFrustum(vp, {0, 0, -2}, 0.5f));  // behind
    EXPECT_FALSE(RenderList::SphereInFrustum(vp, {0, 30, 10}, 1));    // above the top plane
    // The same centre as the line above with a radius of 30 instead of 1, so the sphere now
    // reaches down into the view.
    EXPECT_TRUE(RenderList::SphereInFrustum(vp, {0, 30, 10}, 30));
}

// A caster outside the view counts when the light carries its shadow in, and
// not when the shadow runs away from the view or the caster lies past it.
TEST(RenderListFrustum, ShadowsSweptAlongTheLightMayFallIntoView) {
    Engine engine;
    SceneObject* o = engine.ActiveScene().CreateObject("Cam");
    Camera* cam = o->AddComponent<Camera>();  // at the origin looking along +Z
    // Set before `vp` is computed, since the matrix does not follow later changes to the camera.
    cam->farClipPlane = 20;
    const glm::mat4 vp = cam->ProjectionMatrix() * cam->ViewMatrix();
    // The slanted light moves 2 forward for each 1 it falls. From {0, 5, -5} it reaches height 0
    // at z = -5 + 10 = 5, in front of the camera, while a caster at z = 30 is carried further past
    // the far plane at 20.
    const Vector3 down{0, -1, 0}, slantedDown = math::Normalize(Vector3{0, -1, 2});
    struct Case {
        const char* what;
        Vector3 center;
        float radius;
        Vector3 light;
        bool mayFall;
    };
    // The last case turns on its radius: a sphere of 2 at z = 21 reaches back to 19, inside the
    // far plane at 20.
    const Case cases[] = {
        {"inside the view", {0, 0, 10}, 0.5f, down, true},
        {"above the view, light from above", {0, 30, 10}, 1, down, true},
        {"below the view, light from above", {0, -30, 10}, 1, down, false},
        {"beside the view, light straight down", {40, 0, 10}, 1, down, false},
        {"behind the eye, light straight down", {0, 0, -5}, 1, down, false},
        {"behind the eye, light slanting forward", {0, 5, -5}, 1, slantedDown, true},
        {"past the far plane, light slanting forward", {0, 5, 30}, 1, slantedDown, false},
        {"past the far plane, reaching back into it", {0, 0, 21}, 2, slantedDown, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RenderList::ShadowMayFallIn(vp, c.center, c.radius, c.light), c.mayFall) << c.what;
}

TEST_F(RenderListTest, ParticleBurstFliesFallsAndEnds) {
    SceneObject* o = engine.ActiveScene().CreateObject("Sparkles");
    o->GetTransform().SetPosition({0, 1, 5});
    ParticleSystem* ps = o->AddComponent<ParticleSystem>();
    ps->burstCount = 20;
    ps->maxParticles = 30;
    engine.Step(1.0 / 60);
    // Adding the component and stepping does not start a burst; Play has to be called.
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    ps->Play();  // a second burst is capped by maxParticles
    // Two bursts of 20 would make 40, and maxParticles cuts that to 30.
    EXPECT_EQ(ps->particleCount(), 30);
    const RenderList& list = Frame();
    ASSERT_EQ(list.Items().size(), 1u);
    EXPECT_EQ(list.Items()[0].kind, RenderItem::Kind::Particles);
    float highest = 0;
    for (const auto& p : ps->particles()) highest = std::max(highest, p.position.y);
    // The emitter stands at height 1 and one frame has passed since Play, so this asks for a rise
    // of more than 0.01 in 1/60 s.
    EXPECT_GT(highest, 1.01f);  // thrown upwards
    // Runs past the start lifetime with 30 percent to spare, so the particles have expired. An
    // emitter without particles then adds no item to the list.
    engine.RunFor(ps->startLifetime * 1.3);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(Frame().Items().empty());
}

TEST_F(RenderListTest, OverlaysHandedInDuringAFrameReachTheRenderer) {
    DrawList2D ui;
    ui.commands.resize(3);
    render.SubmitOverlay(ui);
    Frame();
    auto& null = static_cast<NullRenderer&>(render.GetRenderer());
    EXPECT_EQ(null.lastOverlayCommands(), 3u);
    Frame();
    // An overlay lasts for one frame. Nothing was submitted before this second frame, so the three
    // commands must not appear again.
    EXPECT_EQ(null.lastOverlayCommands(), 0u);
}

}  // namespace
}  // namespace tw
