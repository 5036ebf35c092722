/*
 * Checks the data that rendering works from: lights, sky and scene lighting, materials, textures,
 * sprites and camera mapping. Much of it goes through content as the engine reads it: JSON fields
 * are read into an object by reflection, the asset is built, and the fault text or the result is
 * examined. Lighting tests go through the settings of the fixture's render system, and only the
 * last test installs a renderer. Assets registered in the static database are cleared after each
 * test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Transform.h"
#include "engine/serial/AssetDatabase.h"

namespace tw {
namespace {

// Reads content fields the way the asset database does, resolving assets
// through it and objects by path in the active scene.
class TestContext : public ReadContext {
public:
    // Without an engine, object references resolve to null, which is enough for assets that name
    // no scene objects.
    explicit TestContext(Engine* engine = nullptr) : engine_(engine) {}
    SceneObject* ResolveObject(std::string_view path) override {
        return engine_ ? engine_->Find(path) : nullptr;
    }
    std::shared_ptr<Asset> LoadAsset(std::string_view path, std::string& error) override {
        return AssetDatabase::Load(path, error);
    }

private:
    // Not owned; the engine has to outlive the context.
    Engine* engine_;
};

// An asset read from content fields and built; the build fault (or the first
// read fault) lands in `fault`.
template <class T>
std::shared_ptr<T> ReadAsset(const char* json, std::string& fault) {
    // The asset is returned whether or not it is sound, so callers have to look at `fault` first.
    // The text is replaced on each call and is empty on success.
    auto asset = std::make_shared<T>();
    TestContext ctx;
    ctx.file = "test";
    ReadObjectFields(*TypeRegistry::Find(typeid(T)), *asset, Json::parse(json), ctx);
    // Build runs only when reading left no fault, so a read fault is reported as it stands and is
    // not covered by a later one from building half-read fields.
    fault = ctx.HasFaults() ? ctx.Faults().front().reason : asset->Build();
    return asset;
}

class RenderModelTest : public ::testing::Test {
protected:
    void TearDown() override { AssetDatabase::Clear(); }

    // The light comes enabled and with its other fields as the component sets them; the tests
    // change just what they are about.
    Light* AddLight(const char* name, LightType type, SceneObject* parent = nullptr) {
        SceneObject* o = engine.ActiveScene().CreateObject(name, parent);
        Light* l = o->AddComponent<Light>();
        l->lightType = type;
        return l;
    }

    Engine engine;
    RenderSystem& render = engine.AddSystem<RenderSystem>();
};

// The three lights that must be passed over are created before First, so a search that took the
// first light it met would return the wrong one.
TEST_F(RenderModelTest, MainLightIsTheSunElseTheFirstEnabledDirectionalLight) {
    EXPECT_EQ(Light::Main(engine), nullptr);

    Light* disabled = AddLight("Disabled", LightType::Directional);
    disabled->SetEnabled(false);
    AddLight("Lamp", LightType::Point);
    SceneObject* off = engine.ActiveScene().CreateObject("Off");
    // This light is itself enabled and directional. It drops out because its parent is inactive,
    // so the search has to consider the state of the parents too.
    AddLight("UnderInactive", LightType::Directional, off);
    off->SetActive(false);
    Light* first = AddLight("First", LightType::Directional);
    Light* second = AddLight("Second", LightType::Directional);
    EXPECT_EQ(Light::Main(engine), first);

    // The chosen sun wins over scene order: Second is returned although First was created earlier
    // and is still enabled.
    render.Settings().SetSun(second);
    EXPECT_EQ(Light::Main(engine), second);
    // The settings still named this light as the sun. Once it is destroyed the choice must lapse
    // and fall back to First, not return a light that is gone.
    engine.DestroyImmediate(&second->GetSceneObject());
    EXPECT_EQ(Light::Main(engine), first);
}

TEST_F(RenderModelTest, DefaultSkyHasTheStandardParametersAndPersistsChanges) {
    std::shared_ptr<Material> sky = render.Settings().Skybox();
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->shader, "sky");
    EXPECT_FLOAT_EQ(sky->GetFloat("_Exposure"), 1.3f);
    EXPECT_FLOAT_EQ(sky->GetFloat("_AtmosphereThickness"), 1.0f);

    sky->SetFloat("_Exposure", 0.4f);
    // Repeated calls return the same material. If the default sky were made anew on each call, the
    // exposure set above would be lost and read as 1.3 again.
    EXPECT_EQ(render.Settings().Skybox(), sky);
    EXPECT_FLOAT_EQ(render.Settings().Skybox()->GetFloat("_Exposure"), 0.4f);
}

TEST_F(RenderModelTest, SharedMaterialChangesAreSeenByEveryHolderAndLightingEndsWithItsScene) {
    std::string fault;
    auto night = ReadAsset<Material>(R"({ "shader": "sky", "floats": { "_Exposure": 0.8 } })", fault);
    ASSERT_EQ(fault, "");
    // Registered under the path that the fields below name, and before they are read. `night`
    // keeps a pointer to the same material for the comparison after Apply.
    AssetDatabase::Add("test/night", night);

    // Two components name the same asset in content; both hold one material.
    SceneObject* sunObject = engine.ActiveScene().CreateObject("Sun");
    Light* sun = sunObject->AddComponent<Light>();
    SceneObject* a = engine.ActiveScene().CreateObject("A");
    SceneObject* b = engine.ActiveScene().CreateObject("B");
    SceneLighting* la = a->AddComponent<SceneLighting>();
    SceneLighting* lb = b->AddComponent<SceneLighting>();
    // This context is given the engine because "sun" is an object path that has to be resolved in
    // the scene; "skybox" goes to the asset database instead.
    TestContext ctx(&engine);
    const Json fields = Json::parse(R"({ "skybox": "asset:test/night", "sun": "/Sun", "fog": true })");
    ASSERT_TRUE(ReadObjectFields(*TypeRegistry::Find("SceneLighting"), *la, fields, ctx));
    ASSERT_TRUE(ReadObjectFields(*TypeRegistry::Find("SceneLighting"), *lb, fields, ctx));
    // Changed through one component and read through the other. A copy made for each holder would
    // still read 0.8 in `lb`.
    la->skybox->SetFloat("_Exposure", 2.5f);
    EXPECT_FLOAT_EQ(lb->skybox->GetFloat("_Exposure"), 2.5f);

    // Apply puts this component's values into the render settings. `lb` holds the same values but
    // is not applied in this test.
    la->Apply();
    EXPECT_EQ(render.Settings().Skybox(), night);
    EXPECT_EQ(render.Settings().sun(), sun);
    EXPECT_TRUE(render.Settings().fog());

    // When the lighting in force goes, the next scene starts from the defaults.
    engine.DestroyImmediate(a);
    EXPECT_FALSE(render.Settings().fog());
    EXPECT_EQ(render.Settings().Skybox()->shader, "sky");
    // The exposure is 1.3 and not 2.5, so the default sky is a different material from the asset
    // that was changed above.
    EXPECT_FLOAT_EQ(render.Settings().Skybox()->GetFloat("_Exposure"), 1.3f);
}

TEST_F(RenderModelTest, MaterialContentFaultsNameTheProblem) {
    std::string fault;
    ReadAsset<Material>(R"({ "shader": "glass" })", fault);
    // Looks for a part of the fault, so the words around it may change, but the shader's name has
    // to be in it.
    EXPECT_NE(fault.find("unknown shader \"glass\""), std::string::npos) << fault;
    ReadAsset<Material>(R"({ "floats": { "_Exposure": "bright" } })", fault);
    // ReadAsset has replaced the text of the previous case, so a fault here can only come from the
    // string given where a number belongs. Its wording is left open.
    EXPECT_FALSE(fault.empty());
}

TEST_F(RenderModelTest, WorldPointsAndScreenRaysRoundTrip) {
    SceneObject* o = engine.ActiveScene().CreateObject("Camera");
    o->SetTag("MainCamera");
    Camera* cam = o->AddComponent<Camera>();
    ASSERT_EQ(Camera::main(engine), cam);

    // Straight ahead lands mid-screen; a point 45 degrees right with a 90
    // degree vertical view lands at 0.5 + 0.5 / aspect of the width.
    cam->fieldOfView = 90;
    // Half of a 1920 by 1080 screen, the resolution a new engine is expected to start with.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 5}).x, 960, 1e-3);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 5}).y, 540, 1e-3);
    // The aspect is about 1.778, so 960 + 960 / 1.778 = 960 + 540 = 1500 pixels.
    EXPECT_NEAR(cam->WorldToScreenPoint({1, 0, 1}).x, 960 + 960 / (1920.0f / 1080.0f), 1e-2);
    // Upright, the field of view spans the width instead: 45 degrees right is
    // the screen's right edge, and the view is taller than 90 degrees.
    engine.GetScreen().SetResolution(1080, 1920);
    EXPECT_NEAR(cam->WorldToScreenPoint({1, 0, 1}).x, 1080, 1e-2);
    // The width now has the 90 degrees, so the half height is 1920 / 1080 times the half width,
    // and 2 * atan(1.778) is about 121.3 degrees.
    EXPECT_NEAR(cam->verticalFieldOfView(), 2 * std::atan(1920.0f / 1080.0f) * math::kRad2Deg, 1e-3);
    engine.GetScreen().SetResolution(1080, 1080);
    // On a square screen both spans are equal, so either rule gives the plain field of view.
    EXPECT_FLOAT_EQ(cam->verticalFieldOfView(), 90);
    engine.GetScreen().SetResolution(1920, 1080);

    cam->fieldOfView = 60;
    o->GetTransform().SetPosition({1, 2, -10});
    // Moved and turned about two axes, so that a mapping that ignored the camera's pose or mixed
    // up its axes would not come out right by chance.
    o->GetTransform().SetRotation(math::Euler(10, 20, 0));
    const Vector3 points[] = {{0, 0, 0}, {3, 1, 2}, {-2, 4, -3}};
    for (Vector2 res : {Vector2{1920, 1080}, Vector2{720, 1280}}) {
        engine.GetScreen().SetResolution(static_cast<int>(res.x), static_cast<int>(res.y));
        for (Vector3 p : points) {
            Vector3 s = cam->WorldToScreenPoint(p);
            // Screen z is the depth along the camera's forward direction, not the distance to the
            // point. For the world origin the offset is (-1, -2, 10), about 10.25 long, and z is
            // just its part along forward.
            EXPECT_NEAR(s.z, math::Dot(p - o->GetTransform().position(), o->GetTransform().forward()), 1e-3);
            // The depth in s.z is what makes the way back unique; x and y alone give a ray, which
            // is tested next.
            Vector3 back = cam->ScreenToWorldPoint(s);
            EXPECT_NEAR(glm::length(back - p), 0, 1e-3);
            Ray ray = cam->ScreenPointToRay({s.x, s.y});
            EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5);
            // With a direction of length 1 this is the distance along the ray to the place nearest
            // `p`. It has to be positive, as the point is in front of the camera, and the ray at
            // that distance has to meet the point.
            float along = math::Dot(p - ray.origin, ray.direction);
            EXPECT_GT(along, 0);
            EXPECT_NEAR(glm::length(ray.GetPoint(along) - p), 0, 1e-3) << "ray misses the point";
        }
    }
}

// One camera is enabled but untagged, the other tagged but disabled, so neither condition is
// enough alone. Enabling the second takes effect at once, without a step.
TEST_F(RenderModelTest, MainCameraNeedsTheTagAndAnEnabledCamera) {
    SceneObject* untagged = engine.ActiveScene().CreateObject("Untagged");
    untagged->AddComponent<Camera>();
    SceneObject* tagged = engine.ActiveScene().CreateObject("Tagged");
    tagged->SetTag("MainCamera");
    Camera* off = tagged->AddComponent<Camera>();
    off->SetEnabled(false);
    EXPECT_EQ(Camera::main(engine), nullptr);
    off->SetEnabled(true);
    EXPECT_EQ(Camera::main(engine), off);
}

TEST_F(RenderModelTest, TextureGeneratorsDrawTheExpectedPixels) {
    const Color red = Color::Red(), blue{0, 0, 1, 1};
    struct Case {
        const char* json;
        int x, y;
        Color expected;
    };
    // At 100 by 100 pixels one design unit is one pixel. The red box spans 10 to 40, the ring's
    // outer radius is 15, and pixel (25, 87) is about 12.5 from its centre, within the outline of
    // 4. The capsule repeats in quarter turns, so (60, 75) lies on an arm and (60, 60) falls
    // between two.
    const char* kShapes = R"({ "generator": "shapes", "width": 100, "height": 100, "colors": [[0, 1, 0, 1]], "shapes": [
              { "shape": "Box", "center": [25, 25], "size": [30, 30], "color": [1, 0, 0, 1] },
              { "shape": "Ellipse", "center": [25, 25], "size": [10, 10], "color": [0, 0, 1, 1] },
              { "shape": "Polygon", "points": [[60, 10], [90, 10], [75, 40]], "color": [1, 0, 0, 1] },
              { "shape": "Ellipse", "center": [25, 75], "size": [30, 30], "outline": 4, "color": [0, 0, 1, 1] },
              { "shape": "Capsule", "points": [[75, 75], [75, 95]], "radius": 2, "color": [1, 0, 0, 1],
                "repeat": 4, "around": [75, 75] } ] })";
    // Eight pixels in 4 stripes make each 2 wide: x = 2 is in stripe 1, blue, and x = 5 in stripe
    // 2, red again. Four pixels in 2 checks give cells of 2: (3, 1) is in cell (1, 0), blue, and
    // (3, 3) in cell (1, 1), red.
    const Case cases[] = {
        {R"({ "generator": "solid", "width": 4, "height": 4, "colors": [[1, 0, 0, 1]] })", 3, 3, red},
        // Four columns from red to blue: pixel centres at 1/8, 3/8, ...
        {R"({ "generator": "gradient", "width": 4, "height": 2, "direction": "Horizontal",
              "colors": [[1, 0, 0, 1], [0, 0, 1, 1]] })", 0, 1, {0.875f, 0, 0.125f, 1}},
        {R"({ "generator": "gradient", "width": 2, "height": 4, "colors": [[1, 0, 0, 1], [0, 0, 1, 1]] })", 0, 3,
         {0.125f, 0, 0.875f, 1}},
        {R"({ "generator": "stripes", "width": 8, "height": 1, "count": 4, "direction": "Horizontal",
              "colors": [[1, 0, 0, 1], [0, 0, 1, 1]] })", 2, 0, blue},
        {R"({ "generator": "stripes", "width": 8, "height": 1, "count": 4, "direction": "Horizontal",
              "colors": [[1, 0, 0, 1], [0, 0, 1, 1]] })", 5, 0, red},
        {R"({ "generator": "checks", "width": 4, "height": 4, "count": 2,
              "colors": [[1, 0, 0, 1], [0, 0, 1, 1]] })", 3, 1, blue},
        {R"({ "generator": "checks", "width": 4, "height": 4, "count": 2,
              "colors": [[1, 0, 0, 1], [0, 0, 1, 1]] })", 3, 3, red},
        {R"({ "generator": "rounded", "width": 32, "height": 16, "radius": 6 })", 0, 0, Color::Clear()},
        {R"({ "generator": "rounded", "width": 32, "height": 16, "radius": 6 })", 16, 0, Color::White()},
        {R"({ "generator": "circle", "width": 16, "height": 16 })", 8, 8, Color::White()},
        {R"({ "generator": "circle", "width": 16, "height": 16 })", 1, 15, Color::Clear()},
        {R"({ "generator": "icon", "icon": "door", "width": 64, "height": 64 })", 32, 32, Color::White()},
        {R"({ "generator": "icon", "icon": "door", "width": 64, "height": 64 })", 0, 63, Color::Clear()},
        {R"({ "generator": "icon", "icon": "car", "width": 64, "height": 64, "colors": [[1, 0, 0, 1], [0, 0, 1, 1]] })",
         17, 14, blue},
        {R"({ "generator": "icon", "icon": "hand", "width": 64, "height": 64 })", 32, 24, Color::White()},
        {R"({ "generator": "icon", "icon": "shirt", "width": 64, "height": 64 })", 32, 16, Color::White()},
        // Shapes over a background, in a 100 x 100 design square: a red box, a blue
        // ellipse over it, a triangle, a ring, and four petals repeated round a point.
        {kShapes, 12, 12, red},
        {kShapes, 25, 25, blue},
        {kShapes, 75, 15, red},
        {kShapes, 75, 46, Color{0, 1, 0, 1}},
        {kShapes, 25, 75, Color{0, 1, 0, 1}},  // inside the ring
        {kShapes, 25, 87, blue},               // on the ring
        {kShapes, 60, 75, red},                // the petal turned a quarter round
        {kShapes, 60, 60, Color{0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        std::string fault;
        auto tex = ReadAsset<Texture>(c.json, fault);
        ASSERT_EQ(fault, "") << c.json;
        Color got = tex->GetPixel(c.x, c.y);
        // Allows one step of an 8-bit channel plus float rounding: 0.875 may come back as 223 /
        // 255, about 0.8745.
        const float tol = 1.0f / 255 + 1e-4f;
        EXPECT_NEAR(got.r, c.expected.r, tol) << c.json << " at " << c.x << "," << c.y;
        EXPECT_NEAR(got.g, c.expected.g, tol) << c.json;
        EXPECT_NEAR(got.b, c.expected.b, tol) << c.json;
        EXPECT_NEAR(got.a, c.expected.a, tol) << c.json;
    }
}

TEST_F(RenderModelTest, BadPictureParametersAreFaultsThatNameTheFix) {
    // Each entry pairs a picture's fields with text its fault has to contain. Shapes are counted
    // from zero, so in the last entry the empty first shape passes and shapes[1] is blamed.
    const std::pair<const char*, const char*> cases[] = {
        {R"({ "width": 4 })", "needs a \"generator\""},
        {R"({ "generator": "plasma" })", "unknown generator \"plasma\""},
        {R"({ "generator": "solid", "width": 0 })", "width and height must be 1 to 4096"},
        {R"({ "generator": "checks", "count": 0 })", "count must be at least 1"},
        {R"({ "generator": "icon", "icon": "boat" })", "unknown icon \"boat\""},
        {R"({ "generator": "shapes", "shapes": [ { "shape": "Polygon", "points": [[0, 0], [1, 1]] } ] })",
         "shapes[0]: a Polygon needs at least three points"},
        {R"({ "generator": "shapes", "shapes": [ {}, { "repeat": 0 } ] })", "shapes[1]: repeat must be 1 to 64"},
    };
    for (const auto& [json, expected] : cases) {
        std::string fault;
        auto tex = ReadAsset<Texture>(json, fault);
        EXPECT_NE(fault.find(expected), std::string::npos) << json << " gave: " << fault;
        // A faulty texture is left without a picture. Even the entry that asks for a width of 4
        // reads 0 here, so width() does not simply echo the field.
        EXPECT_EQ(tex->width(), 0) << json;
    }
}

TEST_F(RenderModelTest, SpritesDrawTheirOwnPictureOrCutATexture) {
    std::string fault;
    auto icon = ReadAsset<Sprite>(R"({ "generator": "icon", "icon": "hand", "width": 96, "height": 64 })", fault);
    ASSERT_EQ(fault, "");
    ASSERT_NE(icon->GetTexture(), nullptr);
    EXPECT_EQ(icon->pixelSize(), Vector2(96, 64));

    AssetDatabase::Add("test/atlas", Texture::Create(128, 64, Color::White()));
    auto cut = ReadAsset<Sprite>(
        R"({ "texture": "asset:test/atlas", "rect": { "x": 64, "y": 0, "width": 64, "height": 32 } })", fault);
    ASSERT_EQ(fault, "");
    // The cut ends at 64 + 64 = 128, exactly the atlas's right edge, which still counts as within
    // the texture.
    EXPECT_EQ(cut->textureRect(), (Rect{64, 0, 64, 32}));

    // Here 100 + 64 = 164 passes the atlas's width of 128, so the rect is refused.
    ReadAsset<Sprite>(R"({ "texture": "asset:test/atlas", "rect": { "x": 100, "width": 64, "height": 8 } })", fault);
    EXPECT_NE(fault.find("rect must lie within the texture"), std::string::npos) << fault;
    ReadAsset<Sprite>(R"({ "texture": "asset:test/atlas", "generator": "solid" })", fault);
    EXPECT_NE(fault.find("not both"), std::string::npos) << fault;
}

TEST_F(RenderModelTest, RenderSystemHandsEachFrameToItsRenderer) {
    auto renderer = std::make_unique<NullRenderer>();
    // Taken before the move, because the system owns the renderer afterwards. The pointer stays
    // good as long as no other renderer is set.
    NullRenderer* null = renderer.get();
    render.SetRenderer(std::move(renderer));
    engine.Frames(3);
    EXPECT_EQ(null->frames(), 3u);
}

}  // namespace
}  // namespace tw
