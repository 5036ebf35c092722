/*
 * Exercises the reflection layer end to end by registering small throwaway types, reading JSON
 * into live components and writing them back as JSON. The fixture builds one engine scene that the
 * path strings in the JSON point into, so object names there and in the test tables have to stay
 * in step. Reads go through a ReadContext that collects faults, and the tests check both the
 * resulting field values and the exact place and wording of what was rejected. Separate tests
 * cover member path parsing, component lookup on an object, read-only fields and members resolved
 * by name at run time.
 */
#include "engine/reflect/TypeRegistry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/events/EventList.h"
#include "engine/reflect/MemberPath.h"
#include "engine/reflect/TypeBuilder.h"
#include "tests/engine/reflect/TestReadContext.h"

namespace tw {
namespace {

using test::TestReadContext;

// The values leave a gap on purpose of the tables below: 5 reads as Grumpy, while 3 lies inside
// the range and still has to be rejected because no name was registered for it.
enum class TestMood { Calm = 0, Cheerful = 1, Grumpy = 5 };
TW_REGISTER_ENUM(TestMood) {
    e.Value("Calm", TestMood::Calm);
    e.Value("Cheerful", TestMood::Cheerful);
    e.Value("Grumpy", TestMood::Grumpy);
}

// Serves both as a single nested field and as a list element, which is how the tests reach fault
// paths such as Item.Label and Items[1].Bogus.
struct TestItem {
    TW_RECORD;
    std::string Label;
    int Amount = 0;
    TestMood Mood = TestMood::Calm;
};
TW_REGISTER_RECORD(TestItem) {
    t.Field("Label", &TestItem::Label);
    t.Field("Amount", &TestItem::Amount);
    t.Field("Mood", &TestItem::Mood);
}

class TestWeight : public Asset {
public:
    float Kilos = 0;
};
TW_REGISTER_ASSET(TestWeight, tw::Asset) { t.Field("Kilos", &TestWeight::Kilos); }

// An asset that loads without trouble but is not a TestWeight, so that pointing the Weight field
// at it fails on the type and not on the lookup.
class TestSound : public Asset {};
TW_REGISTER_ASSET(TestSound, tw::Asset) {}

// The target of component references and event calls. Its counter lets a test see that an event
// really arrived, and how often.
class TestHelper : public Component {
public:
    void Ping() { ++pings; }
    int pings = 0;
    [[nodiscard]] int Pings() const { return pings; }
};
TW_REGISTER_COMPONENT(TestHelper, tw::Component) {
    t.Op("Ping", &TestHelper::Ping);
    // Registered through the getter instead of the member pointer, so the registry can write the
    // value out but has no way in for content.
    t.ReadOnly<int>("pings", &TestHelper::Pings);
}

// A type whose objects have members by name at run time ("Dial" on this one).
class TestDials : public Component {
public:
    float dial = 0;
};
TW_REGISTER_COMPONENT(TestDials, tw::Component) {
    // The two callbacks must agree on the names they accept. The reader signals an unknown name
    // with an empty optional, the writer with false plus an error text.
    t.RuntimeMembers(
        [](const TestDials& d, std::string_view name) -> std::optional<Json> {
            if (name == "Dial") return Json(d.dial);
            return std::nullopt;
        },
        [](TestDials& d, std::string_view name, const Json& value, std::string& error) {
            // A wrong name and a non-numeric value share one message, and dial is left untouched
            // in both cases.
            if (name != "Dial" || !value.is_number()) {
                error = "no such dial";
                return false;
            }
            d.dial = value.get<float>();
            return true;
        });
}

// One field of every kind content can set.
class TestKinds : public Component {
public:
    bool Flag = false;
    int Count = 0;
    float Ratio = 0;
    // Kept beside the float field so that both widths of number are read and written.
    double Precise = 0;
    LayerMask Layers;
    std::string Text;
    Vector2 Size{0};
    Vector3 Offset{0};
    Vector4 Margins{0};
    Color Tint;
    Quaternion Turn = math::Identity();
    TestMood Mood = TestMood::Calm;
    // Three kinds of reference with different spellings: an object path, a path that stands for
    // the object's transform, and a path with a component type after the colon.
    Ref<SceneObject> Target;
    Ref<Transform> Anchor;
    Ref<TestHelper> Helper;
    std::shared_ptr<TestWeight> Weight;
    EventList OnPing;
    TestItem Item;
    std::vector<int> Numbers;
    // std::vector<bool> packs its elements and hands out proxies instead of bool references, so it
    // needs a test apart from the other lists.
    std::vector<bool> Flags;
    std::vector<std::string> Words;
    std::vector<TestMood> Moods;
    std::vector<TestItem> Items;
    std::vector<Ref<SceneObject>> Targets;
};
// The strings are the JSON keys and also appear in fault paths, so renaming one means changing the
// test tables too.
TW_REGISTER_COMPONENT(TestKinds, tw::Component) {
    t.Field("Flag", &TestKinds::Flag);
    t.Field("Count", &TestKinds::Count);
    t.Field("Ratio", &TestKinds::Ratio);
    t.Field("Precise", &TestKinds::Precise);
    t.Field("Layers", &TestKinds::Layers);
    t.Field("Text", &TestKinds::Text);
    t.Field("Size", &TestKinds::Size);
    t.Field("Offset", &TestKinds::Offset);
    t.Field("Margins", &TestKinds::Margins);
    t.Field("Tint", &TestKinds::Tint);
    t.Field("Turn", &TestKinds::Turn);
    t.Field("Mood", &TestKinds::Mood);
    t.Field("Target", &TestKinds::Target);
    t.Field("Anchor", &TestKinds::Anchor);
    t.Field("Helper", &TestKinds::Helper);
    t.Field("Weight", &TestKinds::Weight);
    t.Field("OnPing", &TestKinds::OnPing);
    t.Field("Item", &TestKinds::Item);
    t.Field("Numbers", &TestKinds::Numbers);
    t.Field("Flags", &TestKinds::Flags);
    t.Field("Words", &TestKinds::Words);
    t.Field("Moods", &TestKinds::Moods);
    t.Field("Items", &TestKinds::Items);
    t.Field("Targets", &TestKinds::Targets);
}

// Equal JSON, numbers within a float's precision.
bool JsonNear(const Json& a, const Json& b) {
    // The tolerance is absolute, not relative. It absorbs float rounding, for example 128/255
    // written as 0.5019608, and the small error of angles that passed through a quaternion.
    if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) < 1e-5;
    // Recursing here carries the tolerance down to numbers inside arrays. Objects fall through to
    // the exact comparison at the end, so numbers within a record must match precisely.
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!JsonNear(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

// Gives each test a scene with /Other, its child /Other/Child and /Self. The TestHelper sits on
// /Other and the TestKinds under test on /Self, and the raw pointers to them are borrowed from the
// scene.
class TypeRegistryTest : public testing::Test {
protected:
    TypeRegistryTest() {
        SceneObject* other = engine.ActiveScene().CreateObject("Other");
        child = other->CreateChild("Child");
        helper = other->AddComponent<TestHelper>();
        kinds = engine.ActiveScene().CreateObject("Self")->AddComponent<TestKinds>();
        weight = std::make_shared<TestWeight>();
        // The map keys leave out the "asset:" prefix that the JSON values carry, as in
        // "asset:weights/light".
        ctx.assets["weights/light"] = weight;
        ctx.assets["sounds/ding"] = std::make_shared<TestSound>();
    }

    // Faults gather in the shared ctx, so a test that reads several times and counts faults should
    // use a fresh context for each read.
    bool Read(const Json& fields) { return test::ReadFields("TestKinds", *kinds, fields, ctx); }
    Json Written() { return WriteObjectFields(*TypeRegistry::Find("TestKinds"), *kinds); }

    // Declared before ctx, which holds a reference to it: members are built in this order and
    // destroyed in reverse.
    Engine engine;
    SceneObject* child;
    TestHelper* helper;
    TestKinds* kinds;
    std::shared_ptr<TestWeight> weight;
    TestReadContext ctx{engine};
};

TEST_F(TypeRegistryTest, EveryKindOfFieldReadsFromJsonAndWritesBack) {
    // Values are given in the form the writer produces, such as "/Other:TestHelper" with its type,
    // because the test ends by comparing output with this input. The key "enabled" is not
    // registered by TestKinds itself but comes from its base type.
    const Json fields = Json::parse(R"({
        "enabled": false,
        "Flag": true, "Count": -42, "Ratio": 0.25, "Precise": 0.1, "Text": "caf\u00e9 \"on\" the corner",
        "Size": [1, 2], "Offset": [1.5, -2, 3], "Margins": [1, 2, 3, 4], "Tint": [1, 0.5, 0.25, 0.75],
        "Turn": [10, 20, 30], "Mood": "Grumpy",
        "Target": "/Other", "Anchor": "/Other/Child", "Helper": "/Other:TestHelper", "Weight": "asset:weights/light",
        "OnPing": [ { "target": "/Other", "call": "TestHelper.Ping" } ],
        "Item": { "Label": "cup", "Amount": 3, "Mood": "Cheerful" },
        "Numbers": [3, 1, 2], "Flags": [true, false, true], "Words": [], "Moods": ["Calm", "Grumpy"],
        "Items": [ { "Label": "a", "Amount": 1, "Mood": "Calm" }, { "Label": "b", "Amount": 2, "Mood": "Grumpy" } ],
        "Targets": ["/Other", "/Other/Child"]
    })");
    ASSERT_TRUE(Read(fields)) << ctx.FaultList();
    EXPECT_FALSE(ctx.HasFaults());

    EXPECT_FALSE(kinds->enabled());
    EXPECT_EQ(kinds->Count, -42);
    EXPECT_EQ(kinds->Mood, TestMood::Grumpy);
    EXPECT_EQ(kinds->Target.Get(), child->GetParent());
    EXPECT_EQ(kinds->Anchor.Get(), &child->GetTransform());
    EXPECT_EQ(kinds->Helper.Get(), helper);
    EXPECT_EQ(kinds->Weight, weight);
    EXPECT_EQ(kinds->Item.Mood, TestMood::Cheerful);
    EXPECT_EQ(kinds->Flags, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(kinds->Items.size(), 2u);
    EXPECT_EQ(kinds->Items[1].Amount, 2);
    // Invoking the list proves that the target and the call were bound, not just stored: pings
    // goes from 0 to 1.
    kinds->OnPing.Invoke();
    EXPECT_EQ(helper->pings, 1);

    const Json written = Written();
    // Walks the input keys, not the written ones, so fields that were left out of the JSON, such
    // as Layers, may appear in the output without failing the test.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        ASSERT_TRUE(written.contains(it.key())) << it.key();
        EXPECT_TRUE(JsonNear(written[it.key()], it.value()))
            << it.key() << ": wrote " << written[it.key()].dump() << ", read " << it.value().dump();
    }
}

TEST_F(TypeRegistryTest, ValuesHaveSeveralSpellings) {
    struct Case {
        const char* field;
        const char* json;
        const char* written;
    };
    // Each row pairs an accepted spelling with the form it is written back in. "#FF8000" has no
    // alpha and gets 1, and its 0x80 is 128/255, about 0.5019608. Four numbers for Turn are a
    // quaternion in x, y, z, w order, so 0.70710678 for x and w comes back as 90 degrees about x.
    // Layers 33 is 1 + 32, bits 0 and 5, hence Default and UI; names come out in bit order
    // whatever order they were given in.
    const Case cases[] = {
        {"Tint", R"("#FF8000")", "[1, 0.5019608, 0, 1]"},
        {"Tint", R"("#ff800080")", "[1, 0.5019608, 0, 0.5019608]"},
        {"Tint", "[0.2, 0.4, 0.6]", "[0.2, 0.4, 0.6, 1]"},
        {"Mood", "5", R"("Grumpy")"},
        {"Mood", "0", R"("Calm")"},
        {"Helper", R"("/Other")", R"("/Other:TestHelper")"},
        {"Helper", "null", "null"},
        {"Target", "null", "null"},
        {"Weight", "null", "null"},
        {"Anchor", R"("/Other")", R"("/Other")"},
        {"Turn", "[0, 0, 0, 1]", "[0, 0, 0]"},
        {"Turn", "[0.70710678, 0, 0, 0.70710678]", "[90, 0, 0]"},
        {"Count", "2147483647", "2147483647"},
        {"Count", "-2147483648", "-2147483648"},
        {"Ratio", "3", "3"},
        {"Precise", "-7", "-7"},
        {"Layers", R"(["UI", "Default"])", R"(["Default", "UI"])"},
        {"Layers", "[]", "[]"},
        {"Layers", "33", R"(["Default", "UI"])"},
        {"Layers", "256", "256"},  // layer 8 has no name here: the bits as a number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.json);
        TestReadContext fresh{engine};
        fresh.assets = ctx.assets;
        // The double braces make a JSON object with one key, so a row touches a single field. The
        // component is shared by all rows, and each row overwrites what it checks.
        ASSERT_TRUE(test::ReadFields("TestKinds", *kinds, Json{{c.field, Json::parse(c.json)}}, fresh))
            << fresh.FaultList();
        const Json written = Written()[c.field];
        EXPECT_TRUE(JsonNear(written, Json::parse(c.written))) << written.dump();
    }
}

TEST_F(TypeRegistryTest, BadValuesAreFaultsAtTheirJsonPath) {
    struct Case {
        const char* field;
        const char* json;
        const char* path;  // after "objects[0].components[0]."
        const char* reason;
    };
    // The number rows sit just past a limit: 2147483648 is one more than a 32-bit int holds, and
    // 1e39 exceeds the largest float, about 3.4e38. In the Items row the empty first record is
    // accepted, so the fault must name index 1. The path column is relative to the component.
    const Case cases[] = {
        {"Count", "2.5", "Count", "expected an integer, got a number"},
        {"Count", R"("3")", "Count", "expected an integer, got a string"},
        {"Count", "true", "Count", "expected an integer"},
        {"Count", "2147483648", "Count", "out of the 32-bit range"},
        {"Count", "-2147483649", "Count", "out of the 32-bit range"},
        {"Ratio", R"("fast")", "Ratio", "expected a number"},
        {"Ratio", "1e39", "Ratio", "out of range"},
        {"Flag", "1", "Flag", "expected true or false"},
        {"Mood", R"("Sleepy")", "Mood", "\"Sleepy\" is not a value of TestMood"},
        {"Mood", "3", "Mood", "3 is not a value of TestMood"},
        {"Mood", "1.5", "Mood", "expected a value of TestMood"},
        {"Tint", R"("#GG0000")", "Tint", "colour"},
        {"Tint", R"("red")", "Tint", "colour"},
        {"Tint", "[1, 2]", "Tint", "colour"},
        {"Offset", "[1, 2]", "Offset", "[x, y, z]"},
        {"Layers", R"(["Nowhere"])", "Layers", "unknown layer \"Nowhere\""},
        {"Layers", R"("UI")", "Layers", "a list of layer names"},
        {"Layers", "-1", "Layers", "a list of layer names"},
        {"Offset", R"([1, "2", 3])", "Offset", "element 1"},
        {"Offset", "[1e39, 0, 0]", "Offset", "out of range"},
        {"Target", R"("/Nope")", "Target", "unresolved path \"/Nope\""},
        {"Target", R"("Other")", "Target", "starting with \"/\""},
        {"Helper", R"("/Other/Child")", "Helper", "has no TestHelper"},
        {"Helper", R"("/Other:NoSuchType")", "Helper", "unknown type \"NoSuchType\""},
        {"Helper", R"("/Self:TestKinds")", "Helper", "a TestKinds is not a TestHelper"},
        {"Helper", "7", "Helper", "expected a component reference"},
        {"Weight", R"("asset:missing")", "Weight", "could not be loaded"},
        {"Weight", R"("asset:sounds/ding")", "Weight", "is a TestSound"},
        {"Weight", R"("weights/light")", "Weight", "expected an asset"},
        {"Numbers", R"([1, "x", 3])", "Numbers[1]", "expected an integer"},
        {"Numbers", "5", "Numbers", "expected a list"},
        {"Item", R"({ "Label": 3 })", "Item.Label", "expected a string"},
        {"Items", R"([ {}, { "Bogus": 1 } ])", "Items[1].Bogus", "unknown field \"Bogus\" of TestItem"},
        {"OnPing", R"({ "target": "/Other" })", "OnPing", "expected an event list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.json);
        TestReadContext fresh{engine};
        fresh.assets = ctx.assets;
        EXPECT_FALSE(test::ReadFields("TestKinds", *kinds, Json{{c.field, Json::parse(c.json)}}, fresh));
        // One bad value must give exactly one fault, with no follow-up faults from enclosing lists
        // or records. It is an ASSERT because the next line indexes the list.
        ASSERT_EQ(fresh.Faults().size(), 1u) << fresh.FaultList();
        const LoadFault& f = fresh.Faults()[0];
        EXPECT_EQ(f.file, "test.scene.json");
        EXPECT_EQ(f.jsonPath, std::string("objects[0].components[0].") + c.path);
        // Looks for a fragment only, so the rest of the message may be reworded without breaking
        // the table.
        EXPECT_NE(f.reason.find(c.reason), std::string::npos) << f.reason;
    }
}

TEST_F(TypeRegistryTest, UnknownFieldsAreReportedWithTheirPathsAndTheRestIsRead) {
    // Faults make the read return false, but they do not stop it or roll it back: Count and
    // Item.Label, the valid neighbours of the unknown keys, are checked at the end.
    EXPECT_FALSE(Read(Json::parse(R"({ "Count": 1, "Nope": 2, "Item": { "Label": "x", "Colour": 1 } })")));
    ASSERT_EQ(ctx.Faults().size(), 2u) << ctx.FaultList();
    EXPECT_EQ(ctx.Faults()[0].jsonPath, "objects[0].components[0].Nope");
    EXPECT_EQ(ctx.Faults()[0].reason, "unknown field \"Nope\" of TestKinds");
    EXPECT_EQ(ctx.Faults()[1].jsonPath, "objects[0].components[0].Item.Colour");
    EXPECT_EQ(ctx.Faults()[0].ToString(), "test.scene.json: objects[0].components[0].Nope: unknown field \"Nope\" of TestKinds");
    EXPECT_EQ(kinds->Count, 1);
    EXPECT_EQ(kinds->Item.Label, "x");
}

TEST_F(TypeRegistryTest, TheRegistryKnowsTypesByNameAndObjects) {
    const TypeInfo* type = TypeRegistry::Find("TestKinds");
    ASSERT_NE(type, nullptr);
    // Compares addresses, so lookup by name and lookup by object have to lead to the same TypeInfo
    // instance.
    EXPECT_EQ(TypeRegistry::TypeOfObject(*kinds), type);
    EXPECT_TRUE(type->IsA(*TypeRegistry::Find("Component")));
    EXPECT_NE(type->FindField("enabled"), nullptr) << "fields of the base type are found";
    EXPECT_EQ(kinds->TypeName(), "TestKinds");
    EXPECT_EQ(kinds->DebugName(), "/Self:TestKinds");
    ASSERT_NE(type->createComponent, nullptr);
    // The cast checks the dynamic type of what the factory makes; the new component is a temporary
    // that lives only until this statement ends.
    EXPECT_NE(dynamic_cast<TestKinds*>(type->createComponent().get()), nullptr);
    EXPECT_EQ(TypeRegistry::Find("NoSuchType"), nullptr);
    EXPECT_NE(TypeRegistry::FindEnum("TestMood"), nullptr);
}

TEST(MemberPathTest, SplitsObjectTypeMemberAndSignature) {
    struct Case {
        const char* text;
        bool parses;
        // For signature, null means no parentheses at all and "" means empty ones. The two must
        // stay distinct, since "ActivityComplete()" names a signature without parameters.
        const char *object = "", *type = "", *member = "", *name = "",
                   *signature = nullptr;  // signature null: none
    };
    // The object part ends at the colon, and the type takes every dot but the last one before the
    // member, so "ik.Thing.Field" splits into "ik.Thing" and "Field". A path needs both a type and
    // a member name: "Door:Image" and "A.(float)" fail for lack of one.
    const Case cases[] = {
        {"Activity.Cash", true, "", "Activity", "Cash", "Cash", nullptr},
        {"Door/Handle:Image.color", true, "Door/Handle", "Image", "color", "color", nullptr},
        {"/A/B:Activity.ActivityComplete(float)", true, "/A/B", "Activity", "ActivityComplete(float)",
         "ActivityComplete", "float"},
        {"Activity.ActivityComplete()", true, "", "Activity", "ActivityComplete()", "ActivityComplete", ""},
        {"ik.Thing.Field", true, "", "ik.Thing", "Field", "Field", nullptr},
        {"Activity", false, "", "", "", "", nullptr},
        {".Cash", false, "", "", "", "", nullptr},
        {"Activity.", false, "", "", "", "", nullptr},
        {"Door:Image", false, "", "", "", "", nullptr},
        {"A.(float)", false, "", "", "", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<MemberPath> m = MemberPath::Parse(c.text);
        ASSERT_EQ(m.has_value(), c.parses);
        // Rows that must not parse are finished here, as there is no value to look into.
        if (!m) continue;
        EXPECT_EQ(m->object, c.object);
        EXPECT_EQ(m->type, c.type);
        EXPECT_EQ(m->member, c.member);
        EXPECT_EQ(m->Name(), c.name);
        EXPECT_EQ(m->Signature().has_value(), c.signature != nullptr);
        if (c.signature) {
            EXPECT_EQ(*m->Signature(), c.signature);
        }
    }
    EXPECT_EQ(ComponentPath::Parse("/A/B:Image").object, "/A/B");
    EXPECT_EQ(ComponentPath::Parse("/A/B:Image").type, "Image");
    // Without a colon there is no type part, and the type stays empty.
    EXPECT_EQ(ComponentPath::Parse("../B").type, "");
}

TEST_F(TypeRegistryTest, OneLookupFindsWhatATypeNameMeansOnAnObject) {
    SceneObject& other = helper->GetSceneObject();
    // A second helper on the same object makes the lookup ambiguous, so the checks below can tell
    // the first match from a later one.
    auto* second = other.AddComponent<TestHelper>();
    EXPECT_EQ(FindComponentOfType(other, TypeRegistry::Find("TestHelper")), helper)
        << "the first in component order";
    EXPECT_EQ(FindComponentOfType(other, TypeRegistry::Find("Component")), helper)
        << "a base type names its derived ones";
    EXPECT_EQ(FindComponentOfType(other, TypeRegistry::Find("Transform")), &other.GetTransform());
    EXPECT_EQ(FindComponentOfType(other, TypeRegistry::Find("TestKinds")), nullptr);
    // The predicate narrows the match further: it turns down the first helper, and the search goes
    // on to the second.
    EXPECT_EQ(FindComponentOfType(other, TypeRegistry::Find("TestHelper"),
                                  [second](const Component& c) { return &c == second; }),
              second);
    // SceneObject is not a component type, so the owner of its members is the object itself.
    EXPECT_EQ(FindMemberOwner(other, *TypeRegistry::Find("SceneObject")), &other);
}

TEST_F(TypeRegistryTest, ReadOnlyFieldsAreWrittenButNeverReadFromContent) {
    // Raises the counter to 1, which differs from both the initial 0 and the 5 that the content
    // tries to set.
    helper->Ping();
    const TypeInfo* type = TypeRegistry::Find("TestHelper");
    const FieldInfo* pings = type->FindField("pings");
    ASSERT_NE(pings, nullptr);
    EXPECT_TRUE(pings->readOnly);
    EXPECT_EQ(pings->write(helper), Json(1));
    EXPECT_FALSE(test::ReadFields("TestHelper", *helper, Json::parse(R"({ "pings": 5 })"), ctx));
    ASSERT_EQ(ctx.Faults().size(), 1u);
    EXPECT_EQ(ctx.Faults()[0].reason, "\"pings\" is read-only: the component keeps it itself");
    EXPECT_EQ(helper->pings, 1);
}

TEST_F(TypeRegistryTest, RuntimeMembersAreReadAndSetByName) {
    auto* dials = engine.ActiveScene().CreateObject("Dials")->AddComponent<TestDials>();
    const TypeInfo* type = TypeRegistry::Find("TestDials");
    std::string error;
    // 0.5 is exact in binary, so it survives the narrowing to float and the comparison on the next
    // line can be an exact one.
    EXPECT_TRUE(type->writeRuntimeMember(dials, "Dial", Json(0.5), error));
    EXPECT_EQ(type->readRuntimeMember(dials, "Dial"), Json(0.5f));
    EXPECT_FALSE(type->readRuntimeMember(dials, "Knob").has_value());
    EXPECT_FALSE(type->writeRuntimeMember(dials, "Knob", Json(1), error));
    EXPECT_EQ(error, "no such dial");
    EXPECT_EQ(type->FindField("Dial"), nullptr) << "content never sees them";
}

}  // namespace
}  // namespace tw
