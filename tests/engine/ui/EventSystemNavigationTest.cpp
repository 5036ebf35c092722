// The EventSystem's navigation: a pad or the arrow keys move one selected
// control around the screen and press it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/DrawList2D.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonShortcut.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiFixture.h"

namespace tw {
namespace {

// Counts the clicks its object hears, as a pointer or the navigation sends them.
class ClickCounter : public Component, public IPointerClickHandler {
public:
    int clicks = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

// A 100 x 60 button at (x, y) from the canvas centre, with extra component fields.
std::string ButtonAt(const char* name, int x, int y, const char* fields = "") {
    return std::string(R"({ "name": ")") + name + R"(", "rect": { "anchoredPosition": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(], "sizeDelta": [100, 60] }, "components": [ { "type": "Image" }, { "type": "Button")" +
           fields + " } ] }";
}

std::string CanvasOf(const std::string& children, int order = 0, const char* name = "Canvas") {
    return std::string(R"({ "name": ")") + name + R"(", "components": [ { "type": "Canvas", "sortingOrder": )" +
           std::to_string(order) + " } ], \"children\": [ " + children + " ] }";
}

class NavigationTest : public test::UiFixture {
public:
    void LoadCanvases(const std::string& canvases) { Load(("[ " + canvases + " ]").c_str()); }
    void Tap(const char* key) {
        input.Feed().KeyDown(key);
        Frame();
        input.Feed().KeyUp(key);
        Frame();
    }
    void Select(const char* path) {
        events.SetSelected(&Get<Selectable>(path));
        Frame();
    }
    std::string Selected() {
        const Selectable* s = events.currentSelected();
        return s ? s->GetSceneObject().GetName() : "";
    }
};

TEST_F(NavigationTest, AMoveGoesToTheNearestControlThatWay) {
    //            Top
    //                          Shelf
    //   Left     Mid     Right           Far
    //              Low
    LoadCanvases(CanvasOf(ButtonAt("Top", 0, 300) + ", " + ButtonAt("Left", -400, 0) + ", " + ButtonAt("Mid", 0, 0) +
                          ", " + ButtonAt("Right", 400, 0) + ", " + ButtonAt("Low", 50, -300) + ", " +
                          ButtonAt("Shelf", 500, 70) + ", " + ButtonAt("Far", 900, 0)));
    struct Case {
        const char* from;
        const char* key;
        const char* to;
    };
    const Case cases[] = {
        {"Mid", "Right", "Right"}, {"Mid", "Left", "Left"}, {"Mid", "Up", "Top"}, {"Mid", "Down", "Low"},
        {"Left", "Right", "Mid"},  // in line beats the diagonal at the same distance along
        {"Top", "Down", "Mid"},    // the nearer of two nearly in line
        {"Low", "Left", "Left"},   // within 45 degrees beats a nearer one that is mostly above
        {"Left", "Up", "Top"},     // nothing within 45 degrees: the nearest ahead
        {"Right", "Right", "Far"}, // the same row beats a nearer control a little above it
        {"Top", "Up", "Top"},      // nothing ahead: it stays
        {"Far", "Right", "Far"},
    };
    for (const Case& c : cases) {
        Select((std::string("/Canvas/") + c.from).c_str());
        Tap(c.key);
        EXPECT_EQ(Selected(), c.to) << c.from << " " << c.key;
        EXPECT_TRUE(Get<Selectable>((std::string("/Canvas/") + c.to).c_str()).isSelected());
    }
}

TEST_F(NavigationTest, WhatAPlayerCouldNotClickIsDroppedAndPassedOver) {
    struct Case {
        const char* what;
        std::function<void(NavigationTest&)> block;  // makes B unreachable
        const char* next;  // where the focus goes from B
    };
    // A control greying out where it stands hands the focus to its nearest
    // neighbour (C); one gone, covered or off the navigation, to the first (A).
    const Case cases[] = {
        {"not interactable", [](NavigationTest& t) { t.Get<Button>("/Canvas/B").interactable = false; }, "C"},
        {"under a group refusing input",
         [](NavigationTest& t) { t.Obj("/Canvas/B").AddComponent<CanvasGroup>()->interactable = false; }, "C"},
        {"navigation none", [](NavigationTest& t) { t.Get<Button>("/Canvas/B").navigation = NavigationMode::None; }, "A"},
        {"covered at its centre", [](NavigationTest& t) { t.Obj("/Canvas/Cover").SetActive(true); }, "A"},
        {"hidden", [](NavigationTest& t) { t.Obj("/Canvas/B").SetActive(false); }, "A"},
        {"disabled", [](NavigationTest& t) { t.Get<Button>("/Canvas/B").SetEnabled(false); }, "A"},
        {"destroyed", [](NavigationTest& t) { t.engine.DestroyImmediate(&t.Obj("/Canvas/B")); }, "A"},
    };
    for (const Case& c : cases) {
        LoadCanvases(CanvasOf(ButtonAt("A", -400, 0) + ", " + ButtonAt("B", 0, 0) + ", " + ButtonAt("C", 300, 0) +
                              R"(, { "name": "Cover", "active": false, "rect": { "sizeDelta": [40, 40] },
                                     "components": [ { "type": "Image" } ] })"));
        Select("/Canvas/B");
        ASSERT_EQ(Selected(), "B") << c.what;
        c.block(*this);
        Frame();
        EXPECT_EQ(Selected(), c.next) << c.what;
        if (SceneObject* b = engine.Find("/Canvas/B")) {
            EXPECT_FALSE(b->GetComponent<Button>()->isSelected()) << c.what;
        }
        // And a move passes over it.
        Select("/Canvas/A");
        Tap("Right");
        EXPECT_EQ(Selected(), "C") << c.what;
    }
}

TEST_F(NavigationTest, TheTopmostPanelTakesTheFocusFromWhatItCovers) {
    // A menu on a higher canvas, with a canvas of the same order beside it
    // (one layer), over a screen of two buttons.
    LoadCanvases(CanvasOf(ButtonAt("Left", -400, 0) + ", " + ButtonAt("Right", 400, 0)) + ", " +
                 R"({ "name": "Menu", "active": false, "components": [ { "type": "Canvas", "sortingOrder": 1 } ],
                      "children": [ )" +
                 ButtonAt("Resume", 0, 100) + ", " + ButtonAt("Quit", 0, -100) + " ] }, " +
                 R"({ "name": "Beside", "active": false, "components": [ { "type": "Canvas", "sortingOrder": 1 } ],
                      "children": [ )" +
                 ButtonAt("Done", 600, -100) + " ] }");
    Select("/Canvas/Left");
    Obj("/Menu").SetActive(true);
    Obj("/Beside").SetActive(true);
    Frame();
    EXPECT_EQ(Selected(), "Resume");
    for (const char* key : {"Left", "Up"}) {
        Tap(key);
        EXPECT_EQ(Selected(), "Resume") << key << ": what the menu covers is out of reach";
    }
    Tap("Down");
    EXPECT_EQ(Selected(), "Quit");
    Tap("Right");
    EXPECT_EQ(Selected(), "Done");
    Obj("/Menu").SetActive(false);
    Obj("/Beside").SetActive(false);
    Frame();
    EXPECT_EQ(Selected(), "Left");  // the screen below has it back
}

TEST_F(NavigationTest, TheFocusComesWithThePadPressesAsAClickAndGoesWithTheMouse) {
    // A HUD whose one button the pad's A presses by a shortcut, and a menu
    // that opens over it.
    LoadCanvases(CanvasOf(ButtonAt("Act", 600, -300, R"(, "navigation": "None")") +
                          R"(, { "name": "Menu", "active": false, "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
                                 "children": [ )" +
                          ButtonAt("Top", 0, 300) + ", " + ButtonAt("Play", 0, 0, R"(, "selectFirst": true)") + " ] }"));
    Obj("/Canvas/Act").AddComponent<ButtonShortcut>();  // "Action": a pad's A
    auto* play = Obj("/Canvas/Menu/Play").AddComponent<ClickCounter>();
    int buttonClicks = 0;  // every button's, the shortcut's included
    ui.onButtonClicked = [&] { ++buttonClicks; };
    auto padTap = [&](const char* button) {
        input.Feed().PadButton(0, button, true);
        Frame();
        input.Feed().PadButton(0, button, false);
        Frame();
    };

    // With only the HUD up nothing takes the focus, and A acts.
    MouseTo({100, 100});
    padTap("a");
    EXPECT_EQ(Selected(), "");
    EXPECT_EQ(buttonClicks, 1);
    // The menu takes the focus on its first choice as it opens, the pad being in use.
    Obj("/Canvas/Menu").SetActive(true);
    Frame();
    EXPECT_EQ(Selected(), "Play");

    // The mouse hides the focus; the next press only shows it again.
    MouseTo({200, 100});
    EXPECT_EQ(Selected(), "");
    EXPECT_FALSE(Get<Button>("/Canvas/Menu/Play").isSelected());
    EXPECT_FALSE(events.isNavigating());
    padTap("a");
    EXPECT_EQ(Selected(), "Play");
    EXPECT_EQ(play->clicks, 0);
    EXPECT_EQ(buttonClicks, 1);
    // Then A presses the focused control as a click does (the click sound
    // included), and not the shortcut's button too; so does Return.
    padTap("a");
    EXPECT_EQ(play->clicks, 1);
    EXPECT_EQ(buttonClicks, 2);
    Tap("Return");
    EXPECT_EQ(play->clicks, 2);
    EXPECT_EQ(buttonClicks, 3);
}

// E is the keyboard's action key: it presses the HUD's action button, but
// not while a text field has the keyboard (an "e" typed into an answer).
TEST_F(NavigationTest, TheActionKeyPressesTheShortcutButNotWhileTyping) {
    LoadCanvases(CanvasOf(ButtonAt("Act", 600, -300, R"(, "navigation": "None")") +
                          R"(, { "name": "Field", "rect": { "anchoredPosition": [0, 200], "sizeDelta": [400, 60] },
                                 "components": [ { "type": "Image" }, { "type": "InputField" } ] })"));
    Obj("/Canvas/Act").AddComponent<ButtonShortcut>();
    int presses = 0;  // the Act button's: the only Button here
    ui.onButtonClicked = [&] { ++presses; };
    Tap("E");
    EXPECT_EQ(presses, 1);
    Tap("Down");
    Tap("Return");
    ASSERT_TRUE(Get<InputField>("/Canvas/Field").isFocused());
    Tap("E");
    EXPECT_EQ(presses, 1);
}

TEST_F(NavigationTest, AFieldBeingTypedIntoKeepsTheKeysUntilAPadIsUsed) {
    LoadCanvases(CanvasOf(R"({ "name": "Field", "rect": { "anchoredPosition": [0, 200], "sizeDelta": [400, 60] },
                               "components": [ { "type": "Image" }, { "type": "InputField" } ] }, )" +
                          ButtonAt("Check", 0, 0)));
    auto* check = Obj("/Canvas/Check").AddComponent<ClickCounter>();
    // Return on the focused field presses it as a click: the keyboard types into it.
    Tap("Down");
    ASSERT_EQ(Selected(), "Field");
    Tap("Return");
    ASSERT_TRUE(Get<InputField>("/Canvas/Field").isFocused());
    // The arrows and Return are the field's: Return ends the edit, and
    // neither moves the focus nor presses anything.
    Tap("Down");
    Tap("Return");
    EXPECT_FALSE(Get<InputField>("/Canvas/Field").isFocused());
    EXPECT_EQ(Selected(), "Field");
    EXPECT_EQ(check->clicks, 0);
    // A pad cannot type: it ends the edit and moves on.
    Tap("Return");
    ASSERT_TRUE(Get<InputField>("/Canvas/Field").isFocused());
    input.Feed().PadButton(0, "dpdown", true);
    Frame();
    EXPECT_FALSE(Get<InputField>("/Canvas/Field").isFocused());
    EXPECT_EQ(Selected(), "Check");
}

TEST_F(NavigationTest, AHeldStickStepsOnceThenRepeats) {
    std::string list;
    for (int i = 0; i < 8; ++i) list += (i ? ", " : "") + ButtonAt(std::to_string(i).c_str(), 0, 400 - 100 * i);
    LoadCanvases(CanvasOf(list));
    Select("/Canvas/0");
    input.Feed().PadAxis(0, "lefty", 0.4f);  // past the dead zone, short of a move
    Frame();
    EXPECT_EQ(Selected(), "0");
    input.Feed().PadAxis(0, "lefty", 1.0f);  // down
    Frame();
    EXPECT_EQ(Selected(), "1");
    for (int i = 0; i < 25; ++i) Frame();  // under the repeat delay (0.5 s)
    EXPECT_EQ(Selected(), "1");
    for (int i = 0; i < 7; ++i) Frame();
    EXPECT_EQ(Selected(), "2");
    for (int i = 0; i < 6; ++i) Frame();  // then every 0.1 s
    EXPECT_EQ(Selected(), "3");
    input.Feed().PadAxis(0, "lefty", 0);
    Frame();
    input.Feed().PadAxis(0, "lefty", 1.0f);  // a new push steps at once
    Frame();
    EXPECT_EQ(Selected(), "4");
}

TEST_F(NavigationTest, ASelectedSliderStepsAlongItsAxis) {
    struct Case {
        const char* direction;
        float min, max, start;
        bool whole;
        const char* key;
        float expected;
    };
    const Case cases[] = {
        {"LeftToRight", 0, 100, 50, true, "Right", 60},
        {"LeftToRight", 0, 100, 0, true, "Left", 0},  // held at its end, still in focus
        {"RightToLeft", 0, 100, 50, true, "Right", 40},
        {"LeftToRight", 0, 1, 0.5f, false, "Left", 0.4f},
        {"LeftToRight", 0, 5, 2, true, "Right", 3},  // a whole step at least
        {"BottomToTop", 0, 100, 50, true, "Up", 60},
        {"TopToBottom", 0, 100, 50, true, "Up", 40},
    };
    for (const Case& c : cases) {
        const std::string slider = std::string(R"({ "name": "Slider", "rect": { "sizeDelta": [300, 300] },
            "components": [ { "type": "Image" }, { "type": "Slider", "direction": ")") +
                                   c.direction + R"(", "minValue": )" + std::to_string(c.min) +
                                   R"(, "maxValue": )" + std::to_string(c.max) + R"(, "wholeNumbers": )" +
                                   (c.whole ? "true" : "false") + R"(, "value": )" + std::to_string(c.start) +
                                   " } ] }";
        LoadCanvases(CanvasOf(slider + ", " + ButtonAt("Beside", 500, 0) + ", " + ButtonAt("Below", 0, -400)));
        Select("/Canvas/Slider");
        Tap(c.key);
        EXPECT_NEAR(Get<Slider>("/Canvas/Slider").value(), c.expected, 1e-5f) << c.direction << " " << c.key;
        EXPECT_EQ(Selected(), "Slider") << c.direction << " " << c.key;
    }
    // Across its axis the focus moves on.
    Tap("Right");
    EXPECT_EQ(Selected(), "Beside");
}

TEST_F(NavigationTest, TheSelectedControlIsOutlinedWhileTheFocusShows) {
    LoadCanvases(CanvasOf(ButtonAt("Play", 0, 0)));
    DrawList2D plain, focused;
    ui.BuildDrawList(plain);
    Tap("Down");
    ASSERT_EQ(Selected(), "Play");
    ui.BuildDrawList(focused);
    ASSERT_GT(focused.vertices.size(), plain.vertices.size());
    // The outline lies all round the button's rectangle, outside it.
    const Rect r = Obj("/Canvas/Play").GetComponent<RectTransform>()->GetScreenRect();
    Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (size_t i = plain.vertices.size(); i < focused.vertices.size(); ++i) {
        lo = glm::min(lo, focused.vertices[i].position);
        hi = glm::max(hi, focused.vertices[i].position);
    }
    EXPECT_LT(lo.x, r.xMin());
    EXPECT_LT(lo.y, r.yMin());
    EXPECT_GT(hi.x, r.xMax());
    EXPECT_GT(hi.y, r.yMax());
    // The highlighted tint goes on the button too.
    EXPECT_EQ(Get<Button>("/Canvas/Play").CurrentTint(), Get<Button>("/Canvas/Play").highlightedColor);
    MouseTo({10, 10});
    DrawList2D after;
    ui.BuildDrawList(after);
    EXPECT_EQ(after.vertices.size(), plain.vertices.size());
}

}  // namespace
}  // namespace tw
