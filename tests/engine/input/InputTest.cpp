#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Engine.h"

namespace tw {
namespace {

class InputTest : public testing::Test {
protected:
    InputTest() {
        InputFeed::Reset();
        engine.AddSystem(&input);
    }
    ~InputTest() override { InputFeed::Reset(); }
    void Frame() { engine.Step(1.0 / 60.0); }

    Engine engine;
    InputSystem input;
};

struct KeyEdges {
    bool held, down, up;
    bool operator==(const KeyEdges&) const = default;
};
KeyEdges Key(const char* name) { return {Input::GetKey(name), Input::GetKeyDown(name), Input::GetKeyUp(name)}; }

TEST_F(InputTest, FedKeysShowNextFrameAndEdgesLastOneFrame) {
    InputFeed::KeyDown("W");
    EXPECT_FALSE(Input::GetKey("W"));  // not before the frame begins
    Frame();
    EXPECT_EQ(Key("W"), (KeyEdges{true, true, false}));
    EXPECT_EQ(Key("w"), (KeyEdges{true, true, false}));  // names ignore case
    Frame();
    EXPECT_EQ(Key("W"), (KeyEdges{true, false, false}));
    InputFeed::KeyUp("W");
    Frame();
    EXPECT_EQ(Key("W"), (KeyEdges{false, false, true}));
    Frame();
    EXPECT_EQ(Key("W"), (KeyEdges{false, false, false}));
}

TEST_F(InputTest, PressesBetweenTwoFramesAreNeverLost) {
    // Two taps of Space inside one frame gap: each edge shows in a frame of its own.
    InputFeed::KeyDown("Space");
    InputFeed::KeyUp("Space");
    InputFeed::KeyDown("Space");
    InputFeed::KeyUp("Space");
    InputFeed::KeyDown("C");  // another key is not held back by Space's queue
    const std::vector<KeyEdges> expected = {
        {true, true, false}, {false, false, true}, {true, true, false}, {false, false, true}, {false, false, false}};
    for (size_t i = 0; i < expected.size(); ++i) {
        Frame();
        EXPECT_EQ(Key("Space"), expected[i]) << "frame " << i;
        EXPECT_EQ(Input::GetButtonDown("Jump"), expected[i].down) << "frame " << i;
        EXPECT_EQ(Input::GetButtonUp("Jump"), expected[i].up) << "frame " << i;
        EXPECT_TRUE(Input::GetKey("C"));
    }
}

TEST_F(InputTest, KeyAxesAreDigitalDifferences) {
    struct Case {
        std::vector<const char*> keys;
        float horizontal, vertical;
    };
    const Case cases[] = {
        {{"D"}, 1, 0},           {{"Left"}, -1, 0},  {{"A", "Right"}, 0, 0}, {{"W"}, 0, 1},
        {{"Down"}, 0, -1},       {{"A", "S"}, -1, -1}, {{"Up", "Right"}, 1, 1}, {{}, 0, 0},
    };
    for (const Case& c : cases) {
        InputFeed::Reset();
        for (const char* k : c.keys) InputFeed::KeyDown(k);
        Frame();
        EXPECT_EQ(Input::GetAxis("Horizontal"), c.horizontal) << c.keys.size() << " keys";
        EXPECT_EQ(Input::GetAxis("Vertical"), c.vertical) << c.keys.size() << " keys";
    }
}

TEST_F(InputTest, HeldAxisWinsUntilReleasedWithNaN) {
    InputFeed::KeyDown("D");
    InputFeed::SetAxis("Horizontal", 0.5f);
    InputFeed::SetAxis("TouchX", -0.25f);
    InputFeed::SetAxis("Vertical", 3.0f);
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.5f);
    EXPECT_EQ(Input::GetAxis("TouchX"), -0.25f);
    EXPECT_EQ(Input::GetAxis("touchx"), -0.25f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);  // clamped
    EXPECT_EQ(Input::GetAxis("TouchY"), 0.0f);
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.5f);  // held across frames
    InputFeed::SetAxis("Horizontal", std::nanf(""));
    InputFeed::SetAxis("TouchX", std::nanf(""));
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);  // back to the key
    EXPECT_EQ(Input::GetAxis("TouchX"), 0.0f);
}

TEST_F(InputTest, MouseAxesAreThisFramesMovementScaled) {
    InputFeed::MouseMove({100, 100});  // the first position only places the mouse
    InputFeed::MouseButton(2, true);
    Frame();
    EXPECT_EQ(Input::mousePosition(), (Vector2{100, 100}));
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_TRUE(Input::GetMouseButton(2));
    EXPECT_TRUE(Input::GetMouseButtonDown(2));
    EXPECT_FALSE(Input::GetMouseButton(0));

    InputFeed::MouseMove({120, 95});
    InputFeed::MouseMove({130, 90});
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
    EXPECT_FALSE(Input::GetMouseButtonDown(2));

    InputFeed::MouseButton(2, false);
    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);  // no movement this frame
    EXPECT_TRUE(Input::GetMouseButtonUp(2));
    EXPECT_FALSE(Input::GetMouseButton(2));
}

TEST_F(InputTest, VirtualButtonsCombineKeysAndFedHolds) {
    InputFeed::KeyDown("Right Shift");
    Frame();
    EXPECT_TRUE(Input::GetButton("Run"));
    EXPECT_TRUE(Input::GetButtonDown("Run"));

    InputFeed::SetButton("Run", true);  // already held by the key: no new edge
    InputFeed::KeyUp("Right Shift");
    InputFeed::SetButton("Fire", true);
    Frame();
    EXPECT_TRUE(Input::GetButton("Run"));
    EXPECT_FALSE(Input::GetButtonDown("Run"));
    EXPECT_FALSE(Input::GetButtonUp("Run"));
    EXPECT_TRUE(Input::GetButtonDown("Fire"));

    InputFeed::SetButton("Run", false);
    InputFeed::SetButton("Fire", false);
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Run"));
    EXPECT_FALSE(Input::GetButton("Run"));
    EXPECT_TRUE(Input::GetButtonUp("Fire"));

    InputFeed::SetButton("Jump", true);  // a fed press and release between frames
    InputFeed::SetButton("Jump", false);
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
}

struct TouchView {
    int fingerId;
    TouchPhase phase;
    Vector2 position, delta;
    bool operator==(const TouchView&) const = default;
};
std::vector<TouchView> Touches() {
    std::vector<TouchView> out;
    for (int i = 0; i < Input::touchCount(); ++i) {
        Touch t = Input::GetTouch(i);
        out.push_back({t.fingerId, t.phase, t.position, t.deltaPosition});
    }
    return out;
}

TEST_F(InputTest, TouchPhasesAndDeltasFollowTheFingers) {
    using P = TouchPhase;
    InputFeed::TouchBegin(7, {10, 10});
    Frame();
    EXPECT_EQ(Touches(), (std::vector<TouchView>{{7, P::Began, {10, 10}, {0, 0}}}));

    InputFeed::TouchMove(7, {12, 11});
    InputFeed::TouchMove(7, {15, 12});
    InputFeed::TouchBegin(3, {300, 40});
    Frame();
    EXPECT_EQ(Touches(), (std::vector<TouchView>{{7, P::Moved, {15, 12}, {5, 2}}, {3, P::Began, {300, 40}, {0, 0}}}));

    Frame();
    EXPECT_EQ(Touches(), (std::vector<TouchView>{{7, P::Stationary, {15, 12}, {0, 0}},
                                                 {3, P::Stationary, {300, 40}, {0, 0}}}));

    InputFeed::TouchEnd(7, {20, 12});
    Frame();
    EXPECT_EQ(Touches(), (std::vector<TouchView>{{7, P::Ended, {20, 12}, {5, 0}},
                                                 {3, P::Stationary, {300, 40}, {0, 0}}}));
    Frame();
    EXPECT_EQ(Touches(), (std::vector<TouchView>{{3, P::Stationary, {300, 40}, {0, 0}}}));
}

TEST_F(InputTest, TapBetweenTwoFramesBeginsThenEnds) {
    using P = TouchPhase;
    InputFeed::TouchBegin(1, {50, 60});
    InputFeed::TouchEnd(1, {50, 60});
    InputFeed::TouchBegin(1, {80, 90});  // the same finger again, still inside the gap
    const std::vector<std::vector<TouchView>> expected = {
        {{1, P::Began, {50, 60}, {0, 0}}},
        {{1, P::Ended, {50, 60}, {0, 0}}},
        {{1, P::Began, {80, 90}, {0, 0}}},
        {{1, P::Stationary, {80, 90}, {0, 0}}},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        Frame();
        EXPECT_EQ(Touches(), expected[i]) << "frame " << i;
    }
}

TEST_F(InputTest, UnknownNamesReadNothing) {
    InputFeed::KeyDown("NoSuchKey");
    InputFeed::MouseButton(9, true);
    Frame();
    EXPECT_FALSE(Input::GetKey("NoSuchKey"));
    EXPECT_FALSE(Input::GetKeyDown(""));
    EXPECT_FALSE(Input::GetMouseButton(9));
    EXPECT_FALSE(Input::GetMouseButton(-1));
    EXPECT_EQ(Input::GetAxis("Nope"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Nope"));
    EXPECT_FALSE(Input::GetButtonDown("Nope"));
    EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(InputTest, KnownKeyNamesAreSdlNames) {
    for (const char* name : {"W", "a", "Space", "Left Shift", "left shift", "Escape", "Return", "Up", "1"})
        EXPECT_TRUE(InputFeed::IsKnownKey(name)) << name;
    for (const char* name : {"", "LeftShift", "Enter", "Jump"}) EXPECT_FALSE(InputFeed::IsKnownKey(name)) << name;
    const auto& names = InputFeed::KnownKeyNames();
    for (const char* name : {"W", "Space", "Left Shift", "Escape", "Return", "Right", "C", "1"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    for (const std::string& name : names) EXPECT_TRUE(InputFeed::IsKnownKey(name)) << name;
}

TEST_F(InputTest, ResetForgetsHeldAndPendingInput) {
    InputFeed::KeyDown("A");
    InputFeed::SetAxis("Vertical", 1);
    InputFeed::TouchBegin(1, {1, 1});
    Frame();
    InputFeed::KeyDown("S");
    InputFeed::Reset();
    Frame();
    EXPECT_FALSE(Input::GetKey("A"));
    EXPECT_FALSE(Input::GetKey("S"));
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKeyUp("A"));
}

}  // namespace
}  // namespace tw
