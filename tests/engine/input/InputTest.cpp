/*
 * Drives the input system the way a platform layer would and checks what game code then reads
 * back. Tests queue raw events through Feed(), call Frame() to run one engine step, and then query
 * keys, virtual buttons, axes, the mouse, touches and pads. Queued events become visible when the
 * step begins, so the order feed, Frame, read matters throughout. Edges such as down and up are
 * tied to a single frame, which is why many tests run an extra Frame() just to see an edge
 * disappear. Small comparable structs gather several readings so that one expectation covers a
 * whole state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"

namespace tw {
namespace {

// The fixture gives each test a fresh engine with its own Input, so held keys and pads cannot leak
// from one test to the next.
class InputTest : public testing::Test {
protected:
    // Advances by a sixtieth of a second. The checks count frames, not seconds, so the length
    // matters little here; what counts is that each call takes in the queued events once.
    void Frame() { engine.Step(1.0 / 60.0); }

    Engine engine;
    // Initialised from engine, so it has to stay declared below it: members are built in
    // declaration order.
    Input& input = engine.AddSystem<Input>();
};

// The three readings of one key, compared together so that a wrong edge shows up even when the
// held state is right. A press reads {true, true, false}, a hold {true, false, false} and a
// release {false, false, true}.
struct KeyEdges {
    bool held, down, up;
    bool operator==(const KeyEdges&) const = default;
};
KeyEdges Key(const Input& input, const char* name) {
    return {input.GetKey(name), input.GetKeyDown(name), input.GetKeyUp(name)};
}

// Follows one key through press, hold, release and rest. Held and down are both true in the frame
// of the press, while in the frame of the release held is already false and only up is true.
TEST_F(InputTest, FedKeysShowNextFrameAndEdgesLastOneFrame) {
    input.Feed().KeyDown("W");
    EXPECT_FALSE(input.GetKey("W"));  // not before the frame begins
    Frame();
    EXPECT_EQ(Key(input, "W"), (KeyEdges{true, true, false}));
    EXPECT_EQ(Key(input, "w"), (KeyEdges{true, true, false}));  // names ignore case
    Frame();
    EXPECT_EQ(Key(input, "W"), (KeyEdges{true, false, false}));
    input.Feed().KeyUp("W");
    Frame();
    EXPECT_EQ(Key(input, "W"), (KeyEdges{false, false, true}));
    Frame();
    EXPECT_EQ(Key(input, "W"), (KeyEdges{false, false, false}));
}

// A key shows at most one change per frame and keeps the remaining ones queued. Four Space events
// therefore take four frames to play out, and the fifth frame reads idle.
TEST_F(InputTest, PressesBetweenTwoFramesAreNeverLost) {
    // Two taps of Space inside one frame gap: each edge shows in a frame of its own.
    input.Feed().KeyDown("Space");
    input.Feed().KeyUp("Space");
    input.Feed().KeyDown("Space");
    input.Feed().KeyUp("Space");
    input.Feed().KeyDown("C");  // another key is not held back by Space's queue
    const std::vector<KeyEdges> expected = {
        {true, true, false}, {false, false, true}, {true, true, false}, {false, false, true}, {false, false, false}};
    for (size_t i = 0; i < expected.size(); ++i) {
        Frame();
        EXPECT_EQ(Key(input, "Space"), expected[i]) << "frame " << i;
        // Jump is bound to Space, so its edges have to follow the key's delayed edges frame by
        // frame instead of collapsing into one press.
        EXPECT_EQ(input.GetButtonDown("Jump"), expected[i].down) << "frame " << i;
        EXPECT_EQ(input.GetButtonUp("Jump"), expected[i].up) << "frame " << i;
        // C has been down since the first frame and no release is ever fed, so it reads held in
        // all five frames.
        EXPECT_TRUE(input.GetKey("C"));
    }
}

// An axis driven by keys is the positive side minus the negative side, with no smoothing over
// time. Letters and arrows feed the same axis, so A with Right gives 1 - 1 = 0, and two
// perpendicular keys give a full 1 on both axes without being scaled to unit length.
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
        // Drops the keys of the previous case. Without it D from the first case would still be
        // down in the second and cancel Left to 0.
        input.Feed().Reset();
        for (const char* k : c.keys) input.Feed().KeyDown(k);
        Frame();
        EXPECT_EQ(input.GetAxis("Horizontal"), c.horizontal) << c.keys.size() << " keys";
        EXPECT_EQ(input.GetAxis("Vertical"), c.vertical) << c.keys.size() << " keys";
    }
}

// A value set through SetAxis replaces the keys' value instead of adding to it, and stays until
// NaN is fed. Zero could not serve as the release signal, since it is a valid position to hold an
// axis at.
TEST_F(InputTest, HeldAxisWinsUntilReleasedWithNaN) {
    input.Feed().KeyDown("D");
    input.Feed().SetAxis("Horizontal", 0.5f);
    // TouchX has no key behind it in this test, so it shows both halves of the rule for a fed
    // axis: it reads the held value now, and 0 once NaN lets go.
    input.Feed().SetAxis("TouchX", -0.25f);
    input.Feed().SetAxis("Vertical", 3.0f);
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.5f);
    EXPECT_EQ(input.GetAxis("TouchX"), -0.25f);
    EXPECT_EQ(input.GetAxis("touchx"), -0.25f);
    EXPECT_EQ(input.GetAxis("Vertical"), 1.0f);  // clamped
    EXPECT_EQ(input.GetAxis("TouchY"), 0.0f);
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.5f);  // held across frames
    input.Feed().SetAxis("Horizontal", std::nanf(""));
    input.Feed().SetAxis("TouchX", std::nanf(""));
    Frame();
    // D was never released, so the key's full 1 shows again as soon as the hold of 0.5 ends.
    EXPECT_EQ(input.GetAxis("Horizontal"), 1.0f);  // back to the key
    EXPECT_EQ(input.GetAxis("TouchX"), 0.0f);
}

// Mouse axes report the movement since the previous frame, not a position, and they are scaled by
// 0.1. They fall back to 0 as soon as a frame passes without movement.
TEST_F(InputTest, MouseAxesAreThisFramesMovementScaled) {
    input.Feed().MouseMove({100, 100});  // the first position only places the mouse
    input.Feed().MouseButton(2, true);
    Frame();
    EXPECT_EQ(input.mousePosition(), (Vector2{100, 100}));
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
    EXPECT_TRUE(input.GetMouseButton(2));
    EXPECT_TRUE(input.GetMouseButtonDown(2));
    EXPECT_FALSE(input.GetMouseButton(0));

    // Two moves in one gap add up: from (100, 100) to (130, 90) is (30, -10), which scales to 3
    // and -1. The sign of y is kept as fed.
    input.Feed().MouseMove({120, 95});
    input.Feed().MouseMove({130, 90});
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -1.0f);
    EXPECT_FALSE(input.GetMouseButtonDown(2));

    input.Feed().MouseButton(2, false);
    Frame();
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);  // no movement this frame
    EXPECT_TRUE(input.GetMouseButtonUp(2));
    EXPECT_FALSE(input.GetMouseButton(2));
}

// A virtual button is held while a bound key or a fed hold is down, and its edges come from that
// combined state, not from the single sources.
TEST_F(InputTest, VirtualButtonsCombineKeysAndFedHolds) {
    input.Feed().KeyDown("Right Shift");
    Frame();
    EXPECT_TRUE(input.GetButton("Run"));
    EXPECT_TRUE(input.GetButtonDown("Run"));

    input.Feed().SetButton("Run", true);  // already held by the key: no new edge
    // The key lets go in the same gap in which the fed hold takes over. Run stays held without a
    // break, so neither a down nor an up edge may appear.
    input.Feed().KeyUp("Right Shift");
    input.Feed().SetButton("Fire", true);
    Frame();
    EXPECT_TRUE(input.GetButton("Run"));
    EXPECT_FALSE(input.GetButtonDown("Run"));
    EXPECT_FALSE(input.GetButtonUp("Run"));
    EXPECT_TRUE(input.GetButtonDown("Fire"));

    input.Feed().SetButton("Run", false);
    input.Feed().SetButton("Fire", false);
    Frame();
    EXPECT_TRUE(input.GetButtonUp("Run"));
    EXPECT_FALSE(input.GetButton("Run"));
    EXPECT_TRUE(input.GetButtonUp("Fire"));

    // Fed button changes are queued like key changes: the press shows in the first frame and the
    // release in the second, so a quick tap is still seen.
    input.Feed().SetButton("Jump", true);  // a fed press and release between frames
    input.Feed().SetButton("Jump", false);
    Frame();
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    Frame();
    EXPECT_TRUE(input.GetButtonUp("Jump"));
}

// The fields of a touch that the tests compare, with an equality operator so that whole lists can
// be checked at once.
struct TouchView {
    int fingerId;
    TouchPhase phase;
    Vector2 position, delta;
    bool operator==(const TouchView&) const = default;
};
// Copies the touches in index order. The expected lists rely on that order too: finger 7, which
// began first, stays ahead of finger 3.
std::vector<TouchView> Touches(const Input& input) {
    std::vector<TouchView> out;
    for (int i = 0; i < input.touchCount(); ++i) {
        Touch t = input.GetTouch(i);
        out.push_back({t.fingerId, t.phase, t.position, t.deltaPosition});
    }
    return out;
}

// A touch's delta is measured from its position in the previous frame. It is zero on Began and
// again whenever the finger rests.
TEST_F(InputTest, TouchPhasesAndDeltasFollowTheFingers) {
    using P = TouchPhase;
    input.Feed().TouchBegin(7, {10, 10});
    Frame();
    EXPECT_EQ(Touches(input), (std::vector<TouchView>{{7, P::Began, {10, 10}, {0, 0}}}));

    // Unlike begins and ends, moves within one gap merge into one Moved phase: (15, 12) - (10, 10)
    // gives the delta (5, 2).
    input.Feed().TouchMove(7, {12, 11});
    input.Feed().TouchMove(7, {15, 12});
    input.Feed().TouchBegin(3, {300, 40});
    Frame();
    EXPECT_EQ(Touches(input),
              (std::vector<TouchView>{{7, P::Moved, {15, 12}, {5, 2}}, {3, P::Began, {300, 40}, {0, 0}}}));

    Frame();
    EXPECT_EQ(Touches(input), (std::vector<TouchView>{{7, P::Stationary, {15, 12}, {0, 0}},
                                                      {3, P::Stationary, {300, 40}, {0, 0}}}));

    // The end brings a last position of its own, so the Ended frame still reports the movement
    // (20, 12) - (15, 12) = (5, 0). The touch is listed for that one frame and is gone in the
    // next.
    input.Feed().TouchEnd(7, {20, 12});
    Frame();
    EXPECT_EQ(Touches(input), (std::vector<TouchView>{{7, P::Ended, {20, 12}, {5, 0}},
                                                      {3, P::Stationary, {300, 40}, {0, 0}}}));
    Frame();
    EXPECT_EQ(Touches(input), (std::vector<TouchView>{{3, P::Stationary, {300, 40}, {0, 0}}}));
}

// A finger shows one phase per frame. Begin, end and begin again with the same id therefore spread
// over three frames, and the second touch starts with a zero delta, not with the jump from (50,
// 60) to (80, 90).
TEST_F(InputTest, TapBetweenTwoFramesBeginsThenEnds) {
    using P = TouchPhase;
    input.Feed().TouchBegin(1, {50, 60});
    input.Feed().TouchEnd(1, {50, 60});
    input.Feed().TouchBegin(1, {80, 90});  // the same finger again, still inside the gap
    const std::vector<std::vector<TouchView>> expected = {
        {{1, P::Began, {50, 60}, {0, 0}}},
        {{1, P::Ended, {50, 60}, {0, 0}}},
        {{1, P::Began, {80, 90}, {0, 0}}},
        {{1, P::Stationary, {80, 90}, {0, 0}}},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        Frame();
        EXPECT_EQ(Touches(input), expected[i]) << "frame " << i;
    }
}

// Bad names and indices are answered with a neutral value, not an error, both when fed and when
// read. Code that asks for a missing touch can recognise it by finger id -1 and phase Canceled.
TEST_F(InputTest, UnknownNamesReadNothing) {
    input.Feed().KeyDown("NoSuchKey");
    input.Feed().MouseButton(9, true);
    Frame();
    EXPECT_FALSE(input.GetKey("NoSuchKey"));
    EXPECT_FALSE(input.GetKeyDown(""));
    EXPECT_FALSE(input.GetMouseButton(9));
    EXPECT_FALSE(input.GetMouseButton(-1));
    EXPECT_EQ(input.GetAxis("Nope"), 0.0f);
    EXPECT_FALSE(input.GetButton("Nope"));
    EXPECT_FALSE(input.GetButtonDown("Nope"));
    EXPECT_EQ(input.GetTouch(0).fingerId, -1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
}

// Key names ignore case but not spacing, so "left shift" is known and "LeftShift" is not. "Jump"
// is refused because it names a virtual button, not a key.
TEST_F(InputTest, KnownKeyNamesAreSdlNames) {
    for (const char* name : {"W", "a", "Space", "Left Shift", "left shift", "Escape", "Return", "Up", "1"})
        EXPECT_TRUE(InputFeed::IsKnownKey(name)) << name;
    for (const char* name : {"", "LeftShift", "Enter", "Jump"}) EXPECT_FALSE(InputFeed::IsKnownKey(name)) << name;
    const auto& names = InputFeed::KnownKeyNames();
    for (const char* name : {"W", "Space", "Left Shift", "Escape", "Return", "Right", "C", "1"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    // Whatever the list offers must also be accepted by the lookup, so a name picked from it can
    // be fed as it is.
    for (const std::string& name : names) EXPECT_TRUE(InputFeed::IsKnownKey(name)) << name;
}

// Reset clears the applied state (A, the Vertical hold, the touch) as well as S, which is still
// queued. It is not a release: A produces no up edge afterwards.
TEST_F(InputTest, ResetForgetsHeldAndPendingInput) {
    input.Feed().KeyDown("A");
    input.Feed().SetAxis("Vertical", 1);
    input.Feed().TouchBegin(1, {1, 1});
    Frame();
    input.Feed().KeyDown("S");
    input.Feed().Reset();
    Frame();
    EXPECT_FALSE(input.GetKey("A"));
    EXPECT_FALSE(input.GetKey("S"));
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_FALSE(input.GetKeyUp("A"));
}

TEST_F(InputTest, APadWalksWithItsLeftStickAndPressesTheGamesButtons) {
    InputFeed& feed = input.Feed();
    // The stick: the same axes the keys feed, its y turned up, a dead zone at rest.
    feed.PadAxis(7, "leftx", 0.6f);
    feed.PadAxis(7, "lefty", -1.0f);  // pushed up
    Frame();
    EXPECT_EQ(input.padCount(), 1);
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.5f, 1e-6f);  // (0.6 - 0.2) / 0.8
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);
    feed.PadAxis(7, "leftx", 0.15f);
    feed.PadAxis(7, "lefty", 0.6f);  // half way down
    feed.KeyDown("W");
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);      // inside the dead zone
    // Down by 0.6 gives -(0.6 - 0.2) / 0.8 = -0.5, and W gives 1. The value with the larger
    // magnitude wins; a sum would read 0.5.
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);  // the stronger of stick and keys
    feed.KeyUp("W");
    Frame();
    EXPECT_NEAR(input.GetAxis("Vertical"), -0.5f, 1e-6f);
    feed.PadAxis(7, "lefty", 0);
    feed.PadButton(7, "dpleft", true);
    Frame();
    // The directional pad counts as fully pushed. leftx is still at 0.15 from before, inside the
    // dead zone, so it adds nothing.
    EXPECT_EQ(input.GetAxis("Horizontal"), -1.0f);

    // A acts, B goes back (as Escape does), Start pauses; each edge lasts one frame.
    struct Case { const char* pad; const char* button; };
    for (Case c : {Case{"a", "Action"}, Case{"b", "Cancel"}, Case{"start", "Pause"}, Case{"x", "Handbrake"}}) {
        feed.PadButton(7, c.pad, true);
        Frame();
        EXPECT_TRUE(input.GetButtonDown(c.button)) << c.pad;
        Frame();
        EXPECT_TRUE(input.GetButton(c.button)) << c.pad;
        EXPECT_FALSE(input.GetButtonDown(c.button)) << c.pad;
        feed.PadButton(7, c.pad, false);
        Frame();
        EXPECT_TRUE(input.GetButtonUp(c.button)) << c.pad;
    }
    feed.KeyDown("Escape");
    Frame();
    EXPECT_TRUE(input.GetButtonDown("Cancel"));
    // Cancel has to be let go and seen released before the next key is tried, or that press would
    // only continue the hold and give no down edge.
    feed.KeyUp("Escape");
    Frame();
    EXPECT_TRUE(input.GetButtonUp("Cancel"));
    feed.KeyDown("AC Back");  // a phone's back button
    Frame();
    EXPECT_TRUE(input.GetButtonDown("Cancel"));

    // Unknown names are ignored.
    feed.PadButton(7, "turbo", true);
    feed.PadAxis(7, "wheel", 1);
    Frame();
}

// NavigateX and NavigateY are separate from Horizontal and Vertical: arrows and pads move them,
// but the D key leaves them at 0.
TEST_F(InputTest, TheUiNavigatesWithTheArrowsAndAPadButNotTheLettersWhichType) {
    InputFeed& feed = input.Feed();
    struct Case {
        const char* what;
        // Presses or releases the control under test. The lambdas in the table capture nothing, so
        // they convert to this plain function pointer.
        void (*press)(InputFeed&, bool down);
        float x, y;
        bool pad;  // counts as using a pad
    };
    const Case cases[] = {
        {"Right", [](InputFeed& f, bool d) { d ? f.KeyDown("Right") : f.KeyUp("Right"); }, 1, 0, false},
        {"Up", [](InputFeed& f, bool d) { d ? f.KeyDown("Up") : f.KeyUp("Up"); }, 0, 1, false},
        {"D", [](InputFeed& f, bool d) { d ? f.KeyDown("D") : f.KeyUp("D"); }, 0, 0, false},
        {"dpdown", [](InputFeed& f, bool d) { f.PadButton(1, "dpdown", d); }, 0, -1, true},
        {"stick left", [](InputFeed& f, bool d) { f.PadAxis(1, "leftx", d ? -1.0f : 0.0f); }, -1, 0, true},
        {"stick in its dead zone", [](InputFeed& f, bool d) { f.PadAxis(1, "lefty", d ? 0.1f : 0.0f); }, 0, 0, false},
    };
    for (const Case& c : cases) {
        c.press(feed, true);
        Frame();
        EXPECT_EQ(input.GetAxis("NavigateX"), c.x) << c.what;
        EXPECT_EQ(input.GetAxis("NavigateY"), c.y) << c.what;
        EXPECT_EQ(input.padUsed(), c.pad) << c.what;
        // The control is still held in this frame, yet padUsed is false again: it reports new pad
        // input, not a pad that is being held.
        Frame();
        EXPECT_FALSE(input.padUsed()) << c.what << ": only in the frame it was used";
        c.press(feed, false);
        Frame();
    }
    // Submit presses the selected control: Return, Keypad Enter, a pad's A.
    for (const char* key : {"Return", "Keypad Enter"}) {
        feed.KeyDown(key);
        Frame();
        EXPECT_TRUE(input.GetButtonDown("Submit")) << key;
        feed.KeyUp(key);
        Frame();
    }
    feed.PadButton(1, "a", true);
    Frame();
    EXPECT_TRUE(input.GetButtonDown("Submit"));
    // One press of the pad's A raises Submit and Action together, so a game has to decide which of
    // them it listens to.
    EXPECT_TRUE(input.GetButtonDown("Action"));
    EXPECT_TRUE(InputFeed::IsKnownPadButton("dpleft"));
    EXPECT_FALSE(InputFeed::IsKnownPadButton("turbo"));
    EXPECT_TRUE(InputFeed::IsKnownPadAxis("righttrigger"));
    EXPECT_FALSE(InputFeed::IsKnownPadAxis("a"));
}

// Pads are kept apart by id and count as present from their first event, without a separate call
// to add them. Removing one drops its buttons and stick but leaves the other pad's state alone.
TEST_F(InputTest, UnpluggingAPadLetsGoOfWhatItHeldAndAnotherPadCarriesOn) {
    InputFeed& feed = input.Feed();
    feed.PadAxis(1, "leftx", 1);
    feed.PadButton(1, "a", true);
    feed.PadAxis(2, "leftx", -0.6f);
    Frame();
    EXPECT_EQ(input.padCount(), 2);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.0f);  // the stronger stick
    EXPECT_TRUE(input.GetButton("Action"));
    feed.PadRemoved(1);
    Frame();
    EXPECT_EQ(input.padCount(), 1);
    // Removal ends the held button with a normal up edge, so code waiting for the release still
    // gets it.
    EXPECT_TRUE(input.GetButtonUp("Action"));
    // Pad 2 has been at -0.6 all along, hidden behind the stronger stick of pad 1. It now shows as
    // -(0.6 - 0.2) / 0.8 = -0.5.
    EXPECT_NEAR(input.GetAxis("Horizontal"), -0.5f, 1e-6f);
    // Plugged in again: it starts from rest.
    feed.PadButton(1, "b", true);
    Frame();
    EXPECT_EQ(input.padCount(), 2);
    // Pad 1 had A down when it was removed. The returning pad must not bring that press back.
    EXPECT_FALSE(input.GetButton("Action"));
    EXPECT_TRUE(input.GetButtonDown("Cancel"));
}

}  // namespace
}  // namespace tw
