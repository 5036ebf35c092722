/*
 * Checks event lists from content to call: JSON entries are read into a list on an emitter
 * component, resolved to a target and an overload, and run by Invoke before any listeners added in
 * code. Two counter components write each call they receive into one shared log, so a test
 * compares order, target and argument in a single step. Other tests cover the faults reported for
 * bad entries, changes made to a list while it runs, targets that die, and writing a list back to
 * JSON.
 */
#include "engine/events/EventList.h"

#include <gtest/gtest.h>

#include "engine/base/Strings.h"
#include "engine/reflect/TypeBuilder.h"
#include "tests/engine/reflect/TestReadContext.h"

namespace tw {
namespace {

using test::TestReadContext;
using Lines = std::vector<std::string>;

// Notes every call it gets in a shared log, prefixed with its object's name.
class TestCounter : public Component {
public:
    void Add() { Note("Add"); }
    void AddN(int n) { Note("AddN " + std::to_string(n)); }
    void Say(std::string text) { Note("Say " + text); }
    void Hit() { Note("Hit()"); }
    void Hit(int n) { Note("Hit(int) " + std::to_string(n)); }
    void Hit(float f) { Note("Hit(float) " + str::FormatFloat(f)); }
    void Scale(float f) { Note("Scale " + str::FormatFloat(f)); }

    // Not owned. It has to be set right after AddComponent, because Note writes through it without
    // a check.
    Lines* log = nullptr;

private:
    void Note(const std::string& what) { log->push_back(GetSceneObject().GetName() + " " + what); }
};
TW_REGISTER_COMPONENT(TestCounter, tw::Component) {
    t.Op("Add", &TestCounter::Add);
    t.Op1("AddN", &TestCounter::AddN);
    t.Op1("Say", &TestCounter::Say);
    // Hit has three overloads, so its address alone is ambiguous; the template arguments pick
    // which one each line registers. All three share one name, and the event entry's argument or
    // written signature decides between them later.
    t.Op<void>("Hit", &TestCounter::Hit);
    t.Op1<void, int>("Hit", &TestCounter::Hit);
    t.Op1<void, float>("Hit", &TestCounter::Hit);
    t.Op1("Scale", &TestCounter::Scale);
}

// Owns an event list configured from content.
class TestEmitter : public Component {
public:
    EventList OnFire;
};
TW_REGISTER_COMPONENT(TestEmitter, tw::Component) { t.Field("OnFire", &TestEmitter::OnFire); }

class EventListTest : public testing::Test {
protected:
    EventListTest() {
        Scene& s = engine.ActiveScene();
        a = s.CreateObject("A");
        b = s.CreateObject("B");
        // Both counters write to the same log, which makes the order of calls across objects
        // visible.
        for (SceneObject* o : {a, b}) o->AddComponent<TestCounter>()->log = &log;
        // Exists but has no counter, for the case of a target that lacks the component.
        s.CreateObject("Plain");
        emitter = s.CreateObject("Emitter")->AddComponent<TestEmitter>();
    }

    /// Configures the emitter's list from JSON; false (with faults in ctx) when it does not read.
    bool Configure(const char* json) {
        // Wraps the list in an object with one field, since fields are read by name. Faults stay
        // in ctx, so tests that read many entries make a fresh context for each.
        return test::ReadFields("TestEmitter", *emitter, Json{{"OnFire", Json::parse(json)}}, ctx);
    }

    // Members are built in this order and destroyed in reverse: the log outlives the engine whose
    // components point at it, and the engine exists before ctx takes it.
    Lines log;
    Engine engine;
    SceneObject *a, *b;
    TestEmitter* emitter;
    TestReadContext ctx{engine};
};

TEST_F(EventListTest, ConfiguredCallsRunInOrderThenListenersInTheOrderAdded) {
    ASSERT_TRUE(Configure(R"j([
        { "target": "/B", "call": "TestCounter.Add" },
        { "target": "/A", "call": "TestCounter.AddN", "arg": 5 },
        { "target": "/B", "call": "TestCounter.Say", "arg": "hello" }
    ])j")) << ctx.FaultList();
    EventList& list = emitter->OnFire;
    list.AddListener([this] { log.push_back("first listener"); });
    list.AddListener([this] { log.push_back("second listener"); });
    list.Invoke();
    // The calls follow the order of the entries, not of their targets: B, then A, then B again.
    EXPECT_EQ(log, (Lines{"B Add", "A AddN 5", "B Say hello", "first listener", "second listener"}));
}

TEST_F(EventListTest, TheArgumentChoosesTheOverload) {
    struct Case {
        const char* call;
        const char* arg;  // null: no "arg"
        const char* expected;
    };
    // Without a signature the JSON value decides: 2 picks the int overload and 2.5 the float one.
    // A written signature overrides that, so "Hit(float)" takes 2 as a float. Scale has only a
    // float form, so an integer is accepted there.
    const Case cases[] = {
        {"TestCounter.Hit", nullptr, "A Hit()"},
        {"TestCounter.Hit", "2", "A Hit(int) 2"},
        {"TestCounter.Hit", "2.5", "A Hit(float) 2.5"},
        {"TestCounter.Hit(float)", "2", "A Hit(float) 2"},
        {"TestCounter.Hit(int)", "-3", "A Hit(int) -3"},
        {"TestCounter.Hit()", nullptr, "A Hit()"},
        {"TestCounter.Scale", "2", "A Scale 2"},
        {"TestCounter.Say(string)", R"j("two words")j", "A Say two words"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call + std::string(" ") + (c.arg ? c.arg : "(none)"));
        Json entry = {{"target", "/A"}, {"call", c.call}};
        // The key is left out rather than set to null, because the case is an entry with no
        // argument at all.
        if (c.arg) entry["arg"] = Json::parse(c.arg);
        TestReadContext fresh{engine};
        // Each read replaces the list already on the emitter; otherwise Invoke would log the
        // earlier cases as well.
        ASSERT_TRUE(test::ReadFields("TestEmitter", *emitter, Json{{"OnFire", Json::array({entry})}}, fresh))
            << fresh.FaultList();
        log.clear();
        emitter->OnFire.Invoke();
        EXPECT_EQ(log, (Lines{c.expected}));
    }
}

TEST_F(EventListTest, CallsMayTargetTheSceneObjectOrABaseType) {
    // A base type named in a call finds the derived component on the object, here the TestCounter
    // on A. A SceneObject operation runs on the target object itself.
    ASSERT_TRUE(Configure(R"j([
        { "target": "/A", "call": "Component.SetEnabled", "arg": false },
        { "target": "/B", "call": "SceneObject.SetActive", "arg": false }
    ])j")) << ctx.FaultList();
    emitter->OnFire.Invoke();
    EXPECT_FALSE(a->GetComponent<TestCounter>()->enabled());
    EXPECT_FALSE(b->activeSelf());
}

TEST_F(EventListTest, BadEntriesAreFaultsAtTheirJsonPaths) {
    struct Case {
        const char* entry;
        const char* path;  // after "objects[0].components[0].OnFire[0]"
        const char* reason;
    };
    // The path tells which key is to blame. With no signature, a value that fits no overload is a
    // fault of the call; once "AddN(int)" fixes the overload, the same value is a fault of the
    // argument. 4294967296 is 2 to the power 32: it is an integer, so AddN is chosen, and only
    // then does the range check fail.
    const Case cases[] = {
        {R"j({ "target": "/A", "call": "NoSuchType.Add" })j", ".call", "unknown type \"NoSuchType\""},
        {R"j({ "target": "/A", "call": "TestCounter.Jump" })j", ".call", "unknown operation \"Jump\" of TestCounter"},
        {R"j({ "target": "/A", "call": "TestCounter.AddN", "arg": "x" })j", ".call", "no overload of TestCounter.AddN takes a string"},
        {R"j({ "target": "/A", "call": "TestCounter.AddN" })j", ".call", "no overload of TestCounter.AddN takes no argument"},
        {R"j({ "target": "/A", "call": "TestCounter.Add", "arg": 1 })j", ".call", "no overload of TestCounter.Add takes an integer"},
        {R"j({ "target": "/A", "call": "TestCounter.Hit()", "arg": 1 })j", ".call", "takes no argument"},
        {R"j({ "target": "/A", "call": "TestCounter.Hit(bool)", "arg": true })j", ".call", "no overload"},
        {R"j({ "target": "/A", "call": "Add" })j", ".call", "expected \"Type.Operation\""},
        {R"j({ "target": "/Missing", "call": "TestCounter.Add" })j", ".target", "unresolved path \"/Missing\""},
        {R"j({ "target": "/Plain", "call": "TestCounter.Add" })j", "", "\"/Plain\" has no TestCounter component"},
        {R"j({ "target": "/A", "call": "TestCounter.AddN(int)", "arg": "x" })j", ".arg", "expected an integer, got a string"},
        {R"j({ "target": "/A", "call": "TestCounter.AddN", "arg": 4294967296 })j", ".arg", "out of the 32-bit range"},
        {R"j({ "target": "/A", "call": "TestCounter.Say(string)", "arg": 5 })j", ".arg", "expected a string"},
        {R"j({ "call": "TestCounter.Add" })j", ".target", "needs a target"},
        {R"j({ "target": "/A" })j", ".call", "needs a call"},
        {R"j({ "target": "/A", "call": "TestCounter.Add", "args": 1 })j", ".args", "unknown key \"args\""},
        {R"j("TestCounter.Add")j", "", "expected an event entry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        TestReadContext fresh{engine};
        Json list = Json::array({Json::parse(c.entry)});
        EXPECT_FALSE(test::ReadFields("TestEmitter", *emitter, Json{{"OnFire", list}}, fresh));
        // One mistake must give one fault, with no follow-up faults from the same entry.
        ASSERT_EQ(fresh.Faults().size(), 1u) << fresh.FaultList();
        EXPECT_EQ(fresh.Faults()[0].jsonPath, std::string("objects[0].components[0].OnFire[0]") + c.path);
        EXPECT_NE(fresh.Faults()[0].reason.find(c.reason), std::string::npos) << fresh.Faults()[0].reason;
        EXPECT_TRUE(emitter->OnFire.Calls().empty()) << "a list with faults is not taken";
    }
}

TEST_F(EventListTest, EveryBadEntryIsReportedAtOnce) {
    // Entry 0 is good and adds no fault. Entry 1 is wrong twice and reports its target before its
    // call, so a failed target does not stop the check of the call.
    EXPECT_FALSE(Configure(R"j([
        { "target": "/A", "call": "TestCounter.Add" },
        { "target": "/Missing", "call": "TestCounter.Nope" },
        { "target": "/A", "call": "TestCounter.AddN", "arg": true }
    ])j"));
    Lines paths;
    for (const LoadFault& f : ctx.Faults()) paths.push_back(f.jsonPath);
    const std::string at = "objects[0].components[0].OnFire";
    EXPECT_EQ(paths, (Lines{at + "[1].target", at + "[1].call", at + "[2].call"}));
}

TEST_F(EventListTest, ListenersAddedOrRemovedDuringAnInvokeCountFromTheNext) {
    EventList list;
    // The listeners capture these by reference because an id is known only after AddListener
    // returns. A copy would hold 0 and remove nothing.
    EventList::ListenerId second = 0, self = 0;
    bool once = true;
    list.AddListener([&] {
        log.push_back("first");
        // Without this flag every invoke would add one more "added" listener and the final count
        // would grow.
        if (!once) return;
        once = false;
        list.RemoveListener(second);
        list.AddListener([&] { log.push_back("added"); });
    });
    second = list.AddListener([&] { log.push_back("second"); });
    self = list.AddListener([&] {
        log.push_back("self-removing");
        list.RemoveListener(self);
    });

    list.Invoke();
    // "second" still runs although "first" has just removed it, and "added" waits. In the next
    // invoke both changes count, along with the self-removal, which leaves "first" and "added".
    EXPECT_EQ(log, (Lines{"first", "second", "self-removing"}));
    log.clear();
    list.Invoke();
    EXPECT_EQ(log, (Lines{"first", "added"}));
    EXPECT_EQ(list.ListenerCount(), 2u);
}

TEST_F(EventListTest, RemoveAllListenersKeepsTheConfiguredCalls) {
    ASSERT_TRUE(Configure(R"j([ { "target": "/A", "call": "TestCounter.Add" } ])j")) << ctx.FaultList();
    EventList& list = emitter->OnFire;
    list.AddListener([this] { log.push_back("listener"); });
    list.RemoveAllListeners();
    list.Invoke();
    EXPECT_EQ(log, (Lines{"A Add"}));
    // Configured calls count towards a list not being empty, even with no listeners left.
    EXPECT_FALSE(list.IsEmpty());
}

TEST_F(EventListTest, ACallWhoseTargetWasDestroyedIsSkipped) {
    ASSERT_TRUE(Configure(R"j([
        { "target": "/A", "call": "TestCounter.Add" },
        { "target": "/B", "call": "TestCounter.Add" },
        { "target": "/A", "call": "SceneObject.SetActive", "arg": true },
        { "target": "/B", "call": "TestCounter.Say", "arg": "still here" }
    ])j")) << ctx.FaultList();
    // Destroying A stops the first and third entries, and removing B's counter stops the other
    // two. B itself lives on, so this also shows that a call is tied to the component found when
    // the list was read and is not looked up again by path.
    engine.DestroyImmediate(a);
    engine.DestroyImmediate(b->GetComponent<TestCounter>());
    b->AddComponent<TestCounter>()->log = &log;  // a new component is not the configured one
    emitter->OnFire.Invoke();
    EXPECT_TRUE(log.empty());

    // An invoke that destroys the list's own object is safe too.
    log.clear();
    emitter->OnFire.ClearCalls();
    // The lambdas capture the test fixture, not the emitter, so "after" can still log once the
    // emitter is gone.
    emitter->OnFire.AddListener([this] { engine.DestroyImmediate(&emitter->GetSceneObject()); });
    emitter->OnFire.AddListener([this] { log.push_back("after"); });
    // After the invoke the emitter pointer dangles, so the check that it died goes through this
    // reference.
    Ref<TestEmitter> ref(emitter);
    ref->OnFire.Invoke();
    EXPECT_FALSE(ref);
    EXPECT_EQ(log, (Lines{"after"}));
}

TEST_F(EventListTest, AConfiguredListWritesBackAsItWasRead) {
    // The signature on Hit has to survive the round trip: written as plain "Hit", the argument 2
    // would select the int overload on the next read. Add has a single form and is written without
    // one.
    const Json calls = Json::parse(R"j([
        { "target": "/A", "call": "TestCounter.Hit(float)", "arg": 2 },
        { "target": "/B", "call": "TestCounter.Add" }
    ])j");
    ASSERT_TRUE(Configure(calls.dump().c_str())) << ctx.FaultList();
    Json written = WriteObjectFields(*TypeRegistry::Find("TestEmitter"), *emitter)["OnFire"];
    EXPECT_EQ(written, calls);
}

}  // namespace
}  // namespace tw
