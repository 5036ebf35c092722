/*
 * Writes small scene, prefab and asset files into a temporary content folder, loads them, and
 * checks the objects that come out or the exact faults that are reported. A load gives a scene and
 * a list of faults; a blocking fault leaves the scene null, while a repairable one is listed
 * beside a usable scene. A loaded scene is inert until the engine takes it with SetActiveScene,
 * and that is when Awake runs. Content and AssetDatabase are shared by the whole process, so the
 * fixture resets both around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/events/EventList.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/serial/AssetDatabase.h"
#include "engine/serial/Content.h"
#include "engine/serial/SceneFileBuild.h"
#include "engine/serial/SceneLoader.h"
#include "tests/support/TempDir.h"

using namespace tw;

namespace {

// The values have a gap, so the name "Cross" gives 3 only through the registered pairs, not
// through its place in the list.
enum class SerialTestMood { Calm = 0, Cross = 3 };

class SerialTestAsset final : public Asset {
public:
    float weight = 0;
    // Counts the runs of Build, so a test can tell a shared asset from one that was built again.
    int built = 0;
    // An empty string means success. Other text is the reason that AssetDatabase::Load passes on
    // in `error` while it returns null. It has to run after the fields are read: before that
    // `weight` is still 0, and a file with -1 would pass.
    std::string Build() override {
        ++built;
        return weight < 0 ? "a weight is not negative" : "";
    }
};

// One component with a field for each kind of value these tests load: numbers, text, an enum,
// references, a list, an asset and an event. The starting values differ from those in the files,
// so a field that was skipped shows.
class SerialTestHolder final : public Component {
public:
    int count = 0;
    float speed = 0;
    std::string label;
    SerialTestMood mood = SerialTestMood::Calm;
    // A file gives references as paths. "/B/C" names an object from the top of the scene, "./Kid"
    // starts at the object that holds the component, and "/B:SerialTestHolder" picks a component
    // on the object.
    Ref<SceneObject> other;
    Ref<Transform> spot;
    Ref<SerialTestHolder> peer;
    std::vector<Ref<SceneObject>> list;
    std::shared_ptr<SerialTestAsset> asset;
    EventList OnGo;
    // Stays -1 as long as Awake has not run, which sets it apart from an Awake that saw a `count`
    // of 0.
    int awakeCountSeen = -1;  // `count` as Awake saw it
    void Awake() override { awakeCountSeen = count; }
    void Bump() { ++count; }
};

TW_REGISTER_ENUM(SerialTestMood) {
    e.Value("Calm", SerialTestMood::Calm);
    e.Value("Cross", SerialTestMood::Cross);
}

TW_REGISTER_ASSET(SerialTestAsset, tw::Asset) { t.Field("weight", &SerialTestAsset::weight); }

// The strings are the keys a file uses, and faults quote them too. `awakeCountSeen` is not
// registered, so no file can set it: its key would be an unknown field.
TW_REGISTER_COMPONENT(SerialTestHolder, tw::Component) {
    t.Field("count", &SerialTestHolder::count);
    t.Field("speed", &SerialTestHolder::speed);
    t.Field("label", &SerialTestHolder::label);
    t.Field("mood", &SerialTestHolder::mood);
    t.Field("other", &SerialTestHolder::other);
    t.Field("spot", &SerialTestHolder::spot);
    t.Field("peer", &SerialTestHolder::peer);
    t.Field("list", &SerialTestHolder::list);
    t.Field("asset", &SerialTestHolder::asset);
    t.Field("OnGo", &SerialTestHolder::OnGo);
    // Makes Bump callable from an event in a file as "SerialTestHolder.Bump". It takes no
    // argument, so a call with an "arg" finds no overload.
    t.Op("Bump", &SerialTestHolder::Bump);
}

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("scenes/SceneList.json", R"({ "scenes": [] })");
        Content::Init(dir.Path());
        // Tests reuse names across different folders, so an asset cached by an earlier test must
        // not answer for a file of this one.
        AssetDatabase::Clear();
    }
    void TearDown() override {
        AssetDatabase::Clear();
        // Points the process back at the source tree's content, because the temporary folder goes
        // away with the fixture.
        Content::Init(std::string(TW_SOURCE_DIR) + "/content");
    }
    // Each call overwrites the same file, so a test can load several texts in turn, and all their
    // faults begin with content/scenes/T.scene.json.
    SceneLoader::Result Load(const std::string& json) {
        return SceneLoader::LoadSceneFile(dir.Write("scenes/T.scene.json", json), "T");
    }
    // Turns each fault into its full line of file, path inside the file, and reason, so a whole
    // list can be compared or printed at once.
    static std::vector<std::string> Texts(const std::vector<LoadFault>& faults) {
        std::vector<std::string> out;
        for (const auto& f : faults) out.push_back(f.ToString());
        return out;
    }

    testsupport::TempDir dir;
    Engine engine;
};

TEST_F(SceneLoaderTest, BuildsObjectsFieldsAndForwardReferences) {
    // The asset has to exist before the load, which reads it when it comes to the field that names
    // it.
    dir.Write("things/heavy.asset.json", R"({ "type": "SerialTestAsset", "weight": 2.5 })");
    auto r = Load(R"({
      // comments are allowed
      "format": 1,
      "objects": [
        { "name": "A", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2, "tag": "Player", "layer": "UI",
          "components": [ { "type": "SerialTestHolder", "count": 4, "speed": 1.5, "label": "hi", "mood": "Cross",
                            "other": "/B/C", "spot": "./Kid", "peer": "/B:SerialTestHolder", "list": ["/B", "/B/C"],
                            "asset": "asset:things/heavy",
                            "OnGo": [ { "target": "/B", "call": "SerialTestHolder.Bump" } ] } ],
          "children": [ { "name": "Kid" } ] },
        { "name": "B", "active": false, "components": [ { "type": "SerialTestHolder" } ],
          "children": [ { "name": "C" } ] }
      ] })");
    ASSERT_TRUE(r.scene) << ::testing::PrintToString(Texts(r.faults));
    // Awake runs in here, so `awakeCountSeen` holds a value from this point on.
    engine.SetActiveScene(std::move(r.scene));
    SceneObject* a = engine.Find("/A");
    SceneObject* b = engine.Find("/B");
    ASSERT_TRUE(a && b);
    auto* h = a->GetComponent<SerialTestHolder>();
    EXPECT_EQ(h->count, 4);
    EXPECT_EQ(h->awakeCountSeen, 4) << "fields are read before Awake";
    EXPECT_FLOAT_EQ(h->speed, 1.5f);
    EXPECT_EQ(h->label, "hi");
    EXPECT_EQ(h->mood, SerialTestMood::Cross);
    // B and C come after A in the file. The reference works because all objects are created before
    // fields are read.
    EXPECT_EQ(h->other.Get(), engine.Find("/B/C"));
    EXPECT_EQ(&h->spot->GetSceneObject(), engine.Find("/A/Kid"));
    EXPECT_EQ(h->peer.Get(), b->GetComponent<SerialTestHolder>());
    ASSERT_EQ(h->list.size(), 2u);
    ASSERT_TRUE(h->asset);
    EXPECT_FLOAT_EQ(h->asset->weight, 2.5f);
    EXPECT_EQ(a->GetTag(), "Player");
    // The layer name "UI" stands for number 5.
    EXPECT_EQ(a->GetLayer(), 5);
    // A single number for "scale" fills all three axes.
    EXPECT_FLOAT_EQ(a->GetTransform().localScale().y, 2.0f);
    // The file gives angles in degrees: 90 about Y turns forward from +Z to +X.
    EXPECT_NEAR(a->GetTransform().forward().x, 1.0f, 1e-5f);
    EXPECT_FALSE(b->activeSelf());
    // The call reaches B although B is inactive, and takes its count from 0 to 1.
    h->OnGo.Invoke();
    EXPECT_EQ(b->GetComponent<SerialTestHolder>()->count, 1);
}

TEST_F(SceneLoaderTest, ALargeSceneIsBuiltInCountedStepsWithReferencesAcrossThem) {
    // Each object points at the next, so most references cross the batches.
    const int n = 1000;
    std::string json = R"({ "format": 1, "objects": [)";
    // The remainder closes the ring: O999 points back to O0, and every other object points at one
    // later in the file.
    for (int i = 0; i < n; ++i) {
        json += (i ? "," : "") + std::string(R"({ "name": "O)") + std::to_string(i) +
                R"(", "components": [ { "type": "SerialTestHolder", "count": )" + std::to_string(i) +
                R"(, "other": "/O)" + std::to_string((i + 1) % n) + R"(" } ] })";
    }
    json += "] }";
    SceneFileBuild build(dir.Write("scenes/Big.scene.json", json), "Big");
    std::vector<float> progress;
    while (!build.Step()) progress.push_back(build.Progress());
    // Read, three object batches, three field batches (the last one finishes).
    EXPECT_EQ(progress.size(), 6u);
    // Seven steps run in all, but the last returns true and ends the loop before its progress is
    // noted, which leaves six entries. Equal neighbours pass this check; a step backwards does
    // not.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(build.Progress(), 1.0f);
    // Taken once Step has returned true, when the last field batch has finished the build.
    auto r = build.TakeResult();
    ASSERT_TRUE(r.scene) << ::testing::PrintToString(Texts(r.faults));
    EXPECT_TRUE(r.faults.empty());
    engine.SetActiveScene(std::move(r.scene));
    // The first and last objects and two neighbours in between. Three batches for 1000 objects fit
    // a size of 400 (400, 400, 200), which puts 399 and 400 on either side of an edge, so that 399
    // refers across it.
    for (int i : {0, 399, 400, 999}) {
        auto* h = engine.Find("/O" + std::to_string(i))->GetComponent<SerialTestHolder>();
        EXPECT_EQ(h->awakeCountSeen, i) << "every field is read before any Awake";
        EXPECT_EQ(h->other.Get(), engine.Find("/O" + std::to_string((i + 1) % n)));
    }
}

TEST_F(SceneLoaderTest, ReportsEveryFaultWithFileAndPath) {
    auto r = Load(R"({ "format": 1, "objects": [
        { "name": "A", "colour": 1, "components": [
          { "type": "Nope" },
          { "type": "SerialTestHolder", "count": 1.5, "mood": "Sad", "other": "/Missing", "bogus": 1,
            "OnGo": [ { "target": "/A", "call": "SerialTestHolder.Jump" },
                      { "target": "/A", "call": "SerialTestHolder.Bump", "arg": 3 },
                      { "target": "/Gone", "call": "Other.Op" } ] } ] } ] })");
    // The loader goes on after a fault to collect the rest, but the scene is withheld as a whole.
    EXPECT_FALSE(r.scene);
    std::vector<std::string> want = {
        "content/scenes/T.scene.json: objects[0].colour: unknown key \"colour\" (an object has name, tag, layer, "
        "active, position, rotation, scale, rect, components, children, or prefab with set)",
        "content/scenes/T.scene.json: objects[0].components[0].type: unknown type \"Nope\"",
        "content/scenes/T.scene.json: objects[0].components[1].count: expected an integer, got a number",
        "content/scenes/T.scene.json: objects[0].components[1].mood: \"Sad\" is not a value of SerialTestMood",
        "content/scenes/T.scene.json: objects[0].components[1].other: unresolved path \"/Missing\"",
        "content/scenes/T.scene.json: objects[0].components[1].bogus: unknown field \"bogus\" of SerialTestHolder",
        "content/scenes/T.scene.json: objects[0].components[1].OnGo[0].call: unknown operation \"Jump\" of "
        "SerialTestHolder",
        "content/scenes/T.scene.json: objects[0].components[1].OnGo[1].call: no overload of SerialTestHolder.Bump "
        "takes an integer (there is Bump())",
        "content/scenes/T.scene.json: objects[0].components[1].OnGo[2].target: unresolved path \"/Gone\"",
        "content/scenes/T.scene.json: objects[0].components[1].OnGo[2].call: unknown type \"Other\"",
    };
    // Compares the whole list, so a missing, extra or reordered fault fails. Faults follow the
    // order of the file, and one entry can give two: the last event has both an unknown target and
    // an unknown type.
    EXPECT_EQ(Texts(r.faults), want);
}

// Values the physics repairs (a negative size, a body without mass) are faults
// for the content check, but a game loading the scene goes on with a warning each.
TEST_F(SceneLoaderTest, RepairableValuesAreFaultsThatStillLoadWithAWarning) {
    auto r = Load(R"({ "format": 1, "objects": [
        { "name": "Ball", "components": [ { "type": "SphereCollider", "radius": -0.5 },
                                          { "type": "Rigidbody", "mass": 0, "drag": -1 } ] },
        { "name": "Crate", "components": [ { "type": "BoxCollider", "size": [1, -2, 1] } ] } ] })");
    // Each repair is spelled out in its fault: a negative length or size loses its sign (-0.5
    // becomes 0.5, and of [1, -2, 1] just the middle changes), while mass and drag go to the
    // nearest value that can be used.
    ASSERT_TRUE(r.scene) << "nothing here stops the scene";
    std::vector<std::string> want = {
        "content/scenes/T.scene.json: objects[0].components[0].radius: "
        "a length must not be negative, not -0.5: the physics uses 0.5",
        "content/scenes/T.scene.json: objects[0].components[1].mass: "
        "a mass must be above 0 kg, not 0: the body gets the smallest mass the physics takes",
        "content/scenes/T.scene.json: objects[0].components[1].drag: "
        "a drag must not be negative, not -1: no drag is used",
        "content/scenes/T.scene.json: objects[1].components[0].size: "
        "a size must not be negative, not [1, -2, 1]: the physics uses [1, 2, 1]",
    };
    EXPECT_EQ(Texts(r.faults), want);
    // Capturing starts after the load, so the four entries counted below come from LogFaults.
    LogCapture log;
    LogFaults(r.faults);
    ASSERT_EQ(log.Entries().size(), 4u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.Entries()[0].text, want[0] + " (repaired for this run; --check reports it)");

    // With a blocking fault beside them, the scene does not load.
    auto broken = Load(R"({ "format": 1, "objects": [
        { "name": "Ball", "components": [ { "type": "SphereCollider", "radius": -0.5 }, { "type": "Nope" } ] } ] })");
    // The repairable fault would have let the scene through; the unknown type beside it stops the
    // load.
    EXPECT_FALSE(broken.scene);
}

// `levels` objects each the only child of the one before, as scene objects.
std::string NestedChildren(int levels) {
    // Each level opens an object and its list of children, so it adds two levels of JSON nesting.
    // 300 levels make 600, or 602 inside a scene file: under the 1024 allowed for JSON, but past
    // the 256 allowed for objects. 40000 levels break the JSON limit first.
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({ "name": "N", "children": [ )";
    for (int i = 0; i < levels; ++i) text += "] }";
    return text;
}

TEST_F(SceneLoaderTest, RejectsMalformedFilesWithoutCrashing) {
    const std::string tooLong(300, 'a');  // longer than a file name may be
    // Four copies of itself in each copy would multiply by four at every level, so the loop has to
    // be noticed by name, not by depth.
    dir.Write("prefabs/Self.prefab.json", R"({ "format": 1, "object": { "name": "Self", "children": [
        { "prefab": "Self" }, { "prefab": "Self" }, { "prefab": "Self" }, { "prefab": "Self" } ] } })");
    // Neither file names itself. The loop shows up only by following the chain of prefabs being
    // opened.
    dir.Write("prefabs/Ping.prefab.json", R"({ "format": 1, "object": { "children": [ { "prefab": "Pong" } ] } })");
    dir.Write("prefabs/Pong.prefab.json", R"({ "format": 1, "object": { "children": [ { "prefab": "Ping" } ] } })");
    // The scene that uses this prefab is itself shallow, so the limit has to hold for prefab files
    // as well.
    dir.Write("prefabs/Deep.prefab.json", R"({ "format": 1, "object": )" + NestedChildren(40000) + "}");
    // Inexact cases give the start of the reason, for messages whose tail is long or holds a
    // position that is not worth pinning down.
    struct Case {
        std::string text;
        std::string fault;  // the first fault's reason: its start, or all of it when `exact`
        bool exact = false;
    } cases[] = {
        {"{ \"format\": 1, \"objects\": [ { \"name\": \"A\", } ", "not valid JSON at line 1"},
        {"{x", "not valid JSON at line 1, column 2: syntax error while parsing object key - invalid literal; "
               "last read: '{x'; expected string literal", true},
        {"[1, 2]", "a scene file is"},
        {"{ \"objects\": [] }", "a scene file needs \"format\": 1"},
        {"{ \"format\": 1, \"objects\": [ 7 ] }", "expected an object description"},
        {"{ \"format\": 1, \"objects\": [ { \"prefab\": \"missing/Thing\" } ] }",
         "prefab \"missing/Thing\" could not be loaded: there is no file content/prefabs/missing/Thing.prefab.json",
         true},
        {"{ \"format\": 1, \"objects\": [ { \"layer\": \"NoSuchLayer\" } ] }", "unknown layer"},
        {"{ \"format\": 1, \"objects\": [ { \"scale\": 1e39 } ] }", "number out of range for a float", true},
        {"{ \"format\": 1,\n  \"objects\": [ { \"scale\": 1e400 } ] }",
         "not valid JSON at line 2, column 27: number overflow parsing '1e400'", true},
        // Names longer than the file system allows are load faults, not a crash.
        {"{ \"format\": 1, \"objects\": [ { \"prefab\": \"" + tooLong + "\" } ] }", "prefab \"" + tooLong +
         "\" could not be loaded: cannot look for content/prefabs/" + tooLong + ".prefab.json: File name too long",
         true},
        {"{ \"format\": 1, \"objects\": [ { \"components\": [ { \"type\": \"SerialTestHolder\", "
         "\"asset\": \"asset:" + tooLong + "\" } ] } ] }", "asset \"" + tooLong + "\" could not be loaded: "
         "cannot look for content/" + tooLong + ".asset.json: File name too long", true},
        // Nesting: the scene loader's own limit, and the limit on any JSON file.
        {"{ \"format\": 1, \"objects\": [ " + NestedChildren(300) + " ] }",
         "objects nest deeper than 256 levels", true},
        {"{ \"format\": 1, \"objects\": [ " + NestedChildren(40000) + " ] }",
         "lists and objects nest deeper than 1024 levels at line 1, column"},
        {"{ \"format\": 1, \"objects\": [ { \"prefab\": \"Deep\" } ] }", "prefab \"Deep\" could not be loaded: "
         "lists and objects nest deeper than 1024 levels"},
        // A prefab inside itself is found at its first repeat, not built 4^16 times.
        {"{ \"format\": 1, \"objects\": [ { \"prefab\": \"Self\" } ] }",
         "prefab \"Self\" contains itself (Self -> Self)", true},
        {"{ \"format\": 1, \"objects\": [ { \"prefab\": \"Ping\" } ] }",
         "prefab \"Ping\" contains itself (Ping -> Pong -> Ping)", true},
    };
    for (const Case& c : cases) {
        // Some texts are huge: 40000 levels of 32 characters come to 1,280,000. A failure message
        // shows the first 80.
        const std::string shown = c.text.substr(0, 80);
        // Each case starts with an empty cache, so its faults come from reading the files again
        // and not from an earlier case.
        AssetDatabase::Clear();
        auto r = Load(c.text);
        EXPECT_FALSE(r.scene) << shown;
        // Has to stop the test here, since front() on an empty list is undefined.
        ASSERT_FALSE(r.faults.empty()) << shown;
        const std::string& reason = r.faults.front().reason;
        if (c.exact) {
            EXPECT_EQ(reason, c.fault) << shown;
        } else {
            // A reason shorter than the expected start is compared whole, so it fails the check
            // and does not throw.
            EXPECT_EQ(reason.substr(0, c.fault.size()), c.fault) << shown << " -> " << reason;
        }
    }
    // One fault for each of the four copies inside the prefab, and nothing built.
    auto self = Load(R"({ "format": 1, "objects": [ { "prefab": "Self" } ] })");
    // Loading goes on past the first repeat to the other children at the same level, but does not
    // go down into any of them.
    EXPECT_EQ(self.faults.size(), 4u) << ::testing::PrintToString(Texts(self.faults));
    // A folder where the scene file should be.
    std::filesystem::create_directories(dir / "scenes/Folder.scene.json");
    auto folder = SceneLoader::LoadSceneFile(dir / "scenes/Folder.scene.json", "Folder");
    ASSERT_EQ(folder.faults.size(), 1u);
    EXPECT_EQ(folder.faults.front().reason, "this is a folder, not a file");
}

TEST_F(SceneLoaderTest, PrefabInstancesTakeOverridesAndNestedFaultsNameThePrefabFile) {
    // The name "ui/Thing" leads to prefabs/ui/Thing.prefab.json. Paths in it such as "./Part" are
    // relative, so they fit wherever an instance is placed.
    dir.Write("prefabs/ui/Thing.prefab.json", R"({ "format": 1, "object": {
        "name": "Thing", "components": [ { "type": "SerialTestHolder", "count": 1, "spot": "./Part" } ],
        "children": [ { "name": "Part", "components": [ { "type": "SerialTestHolder", "label": "inner" } ] } ] } })");
    // Keys directly on the instance replace those of the prefab's top object. In "set",
    // "SerialTestHolder.count" names a field on that object, and "Part:SerialTestHolder.label" one
    // on a child reached by path.
    auto r = Load(R"({ "format": 1, "objects": [
        { "prefab": "ui/Thing", "name": "First", "position": [5, 0, 0],
          "set": { "SerialTestHolder.count": 9, "Part:SerialTestHolder.label": "outer" } },
        { "prefab": "ui/Thing" } ] })");
    ASSERT_TRUE(r.scene) << ::testing::PrintToString(Texts(r.faults));
    engine.SetActiveScene(std::move(r.scene));
    SceneObject* first = engine.Find("/First");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetComponent<SerialTestHolder>()->count, 9);
    EXPECT_EQ(first->FindChild("Part")->GetComponent<SerialTestHolder>()->label, "outer");
    // The relative path is resolved for each instance, so it leads to this instance's own Part and
    // not to the one under /Thing.
    EXPECT_EQ(&first->GetComponent<SerialTestHolder>()->spot->GetSceneObject(), first->FindChild("Part"));
    // Without a name of its own, the second instance keeps the prefab's. Its values show that
    // overrides on the first did not change the prefab they share.
    SceneObject* second = engine.Find("/Thing");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetComponent<SerialTestHolder>()->count, 1);
    EXPECT_EQ(second->FindChild("Part")->GetComponent<SerialTestHolder>()->label, "inner");

    dir.Write("prefabs/Bad.prefab.json",
              R"({ "format": 1, "object": { "components": [ { "type": "SerialTestHolder", "count": "x" } ] } })");
    AssetDatabase::Clear();
    // Both places are at fault, and both are reported: the bad count under the prefab's file, and
    // the unknown field in "set" under the scene's file, where each can be corrected.
    auto bad = Load(R"({ "format": 1, "objects": [ { "prefab": "Bad", "set": { "SerialTestHolder.nope": 1 } } ] })");
    EXPECT_FALSE(bad.scene);
    std::vector<std::string> want = {
        "content/prefabs/Bad.prefab.json: object.components[0].count: expected an integer, got a string",
        "content/scenes/T.scene.json: objects[0].set[\"SerialTestHolder.nope\"]: unknown field \"nope\" of "
        "SerialTestHolder",
    };
    EXPECT_EQ(Texts(bad.faults), want);
}

TEST_F(SceneLoaderTest, AssetsAreSharedAndTheirFaultsReported) {
    dir.Write("a/one.asset.json", R"({ "type": "SerialTestAsset", "weight": 1 })");
    dir.Write("a/neg.asset.json", R"({ "type": "SerialTestAsset", "weight": -1 })");
    // SerialTestHolder is registered, but as a component, so it is still unknown as an asset type.
    dir.Write("a/odd.asset.json", R"({ "type": "SerialTestHolder" })");
    std::string error;
    auto one = AssetDatabase::Load("a/one", error);
    ASSERT_TRUE(one);
    // The same pointer comes back, and `built` stays at 1 below: the second load neither reads nor
    // builds the asset again.
    EXPECT_EQ(one, AssetDatabase::Load("a/one", error)) << "one object for every field that names it";
    EXPECT_EQ(std::dynamic_pointer_cast<SerialTestAsset>(one)->built, 1);

    std::vector<LoadFault> faults;
    // A failed load returns null and puts the reason in `error`. The list of faults is optional,
    // and the calls around this one leave it out.
    EXPECT_FALSE(AssetDatabase::Load("a/neg", error, &faults));
    EXPECT_EQ(error, "a weight is not negative");
    EXPECT_FALSE(AssetDatabase::Load("a/odd", error));
    EXPECT_EQ(error, "unknown asset type \"SerialTestHolder\"");
    // A name that climbs out of the content folder gives null, as does one without a file.
    EXPECT_FALSE(AssetDatabase::Load("../outside", error));
    EXPECT_FALSE(AssetDatabase::Load("a/none", error));
}

TEST_F(SceneLoaderTest, InstantiateBuildsWholeBeforeAwakeAndPlacesUnderParent) {
    dir.Write("prefabs/Spawn.prefab.json", R"({ "format": 1, "object": { "name": "Spawn",
        "components": [ { "type": "SerialTestHolder", "count": 7, "other": "/Anchor" } ] } })");
    // Has to be in the active scene before the prefab is built, because the prefab's field refers
    // to "/Anchor" by an absolute path.
    SceneObject* anchor = engine.ActiveScene().CreateObject("Anchor");
    // Unlike a loaded scene, the new object goes straight into a running one, so Awake has already
    // run when this returns. The 7 seen below shows that its fields were read before that.
    SceneObject* spawned = Instantiate(engine, "Spawn", anchor);
    ASSERT_TRUE(spawned);
    EXPECT_EQ(spawned->GetParent(), anchor);
    EXPECT_TRUE(spawned->activeInHierarchy());
    auto* h = spawned->GetComponent<SerialTestHolder>();
    EXPECT_EQ(h->awakeCountSeen, 7);
    EXPECT_EQ(h->other.Get(), anchor);

    LogCapture log;
    // A prefab that cannot be loaded gives null and a logged error, so a caller has to check the
    // pointer before using it.
    EXPECT_EQ(Instantiate(engine, "NoSuch"), nullptr);
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_EQ(log.Entries().front().level, LogLevel::Error);
}

}  // namespace
