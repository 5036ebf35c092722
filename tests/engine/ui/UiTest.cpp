/*
 * Checks layout, pointer events, groups and sliders by loading small scenes, feeding mouse or
 * finger input and stepping the engine. Input that has been fed takes effect in the next frame, so
 * the helpers pair the two; layout and hit queries are asked directly and must answer for the
 * scene as it is at that moment. Positions are screen pixels with the origin at the bottom left.
 * Several tests run a table of cases, some on a fresh scene for each case and some as steps that
 * build on one another.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Transform.h"
#include "engine/serial/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQueries.h"
#include "engine/ui/UiSystem.h"

namespace tw {
namespace {

// Writes every pointer event it hears to a shared list.
class PointerRecorder : public Component,
                        public IPointerEnterHandler,
                        public IPointerExitHandler,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler {
public:
    // Must be set before a frame can send an event, as the handlers use it without a check. The
    // recorder doesn't own the list, which has to outlive the frames that write to it.
    std::vector<std::string>* heard = nullptr;
    void OnPointerEnter(PointerEventData&) override { heard->push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { heard->push_back("exit"); }
    void OnPointerDown(PointerEventData&) override { heard->push_back("down"); }
    void OnPointerUp(PointerEventData&) override { heard->push_back("up"); }
    void OnPointerClick(PointerEventData&) override { heard->push_back("click"); }
};

// A canvas with a 200 x 80 button in the middle of a 1920 x 1080 screen (its
// label fills it) and a larger cover image after it, switched off.
constexpr const char* kButtonScene = R"([
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Button", "rect": { "sizeDelta": [200, 80] },
      "components": [ { "type": "Image" }, { "type": "Button" } ],
      "children": [
        { "name": "Label", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
          "components": [ { "type": "Text", "text": "Go" } ] } ] },
    { "name": "Cover", "active": false, "rect": { "sizeDelta": [400, 400] }, "components": [ { "type": "Image" } ] }
  ] }
])";

// Public, as the case tables below work the fixture from lambdas.
class UiTest : public ::testing::Test {
public:
    // Runs no frame after loading, so a test that reads rectangles or values straight away sees
    // what loading alone has set up.
    void Load(const char* objects) {
        Json scene = {{"format", 1}, {"objects", Json::parse(objects)}};
        SceneLoader::Result r = SceneLoader::LoadSceneJson(scene, "test.scene.json", "Test");
        // Faults are reported before the scene is checked, so a load that fails outright still
        // shows its reasons.
        for (const LoadFault& f : r.faults) ADD_FAILURE() << f.ToString();
        ASSERT_NE(r.scene, nullptr);
        engine.SetActiveScene(std::move(r.scene));
    }

    SceneObject& Obj(const char* path) {
        SceneObject* o = engine.Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    Rect ScreenRectOf(const char* path) { return Obj(path).GetComponent<RectTransform>()->GetScreenRect(); }

    void Frame() { engine.Step(1.0 / 60.0); }
    void MoveTo(Vector2 p) {
        input.Feed().MouseMove(p);
        Frame();
    }
    // The move and the button go into the same frame, so the press counts at p even if the pointer
    // was elsewhere before.
    void Press(Vector2 p) {
        input.Feed().MouseMove(p);
        input.Feed().MouseButton(0, true);
        Frame();
    }
    // The pointer moves before the button comes up, within one frame. A release away from the
    // pressed element is therefore seen at p, not where the press was.
    void Release(Vector2 p) {
        input.Feed().MouseMove(p);
        input.Feed().MouseButton(0, false);
        Frame();
    }
    // Press and release get a frame each, so the event system sees the button go down and come up.
    void Click(Vector2 p) {
        Press(p);
        Release(p);
    }

    // Counts the clicks of the scene's button.
    int* CountClicks() {
        // Shared between the button's listener and the fixture. Loading another scene discards the
        // button and its listener, but the pointer returned here stays valid until the test ends.
        auto count = std::make_shared<int>(0);
        clickCounts.push_back(count);
        Obj("/Canvas/Button").GetComponent<Button>()->onClick.AddListener([count] { ++*count; });
        return count.get();
    }

    // A canvas of its own with a full-screen image.
    void AddOverlay(int sortingOrder) {
        // Belongs to the active scene, so the next load removes it along with the rest.
        SceneObject* top = engine.ActiveScene().CreateObject("Overlay");
        top->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        SceneObject* sheet = top->CreateChild("Sheet");
        auto* rt = sheet->AddComponent<RectTransform>();
        // Anchors at opposite corners and no extra size make the sheet fill its canvas on a screen
        // of any shape. It would therefore take every hit if its canvas is sorted on top.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        sheet->AddComponent<Image>();
    }

    // Declared first because members are initialised in order, and the systems below are added to
    // it.
    Engine engine;
    Input& input = engine.AddSystem<Input>();
    EventSystem& events = engine.AddSystem<EventSystem>();
    UiSystem& ui = engine.AddSystem<UiSystem>();
    std::vector<std::shared_ptr<int>> clickCounts;
    // The middle of the 1920 by 1080 screen, where the button of the shared scene lies.
    const Vector2 centre{960, 540};
};

// Allows a thousandth of a pixel for rounding, as scales such as 2/3 have no exact float.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

// A rectangle is its parent's anchor area, grown by sizeDelta and placed by its pivot. TopRight
// sits at x = 1920 - 10 - 100 = 1810 and y = 1080 - 10 - 60 = 1010. Stretched is 40 smaller than
// the canvas, which leaves 20 on each side. Plain has no rectangle, so Inside is laid out against
// the canvas.
TEST_F(UiTest, RectsFollowAnchorsPivotAndSizeOnEveryScreen) {
    Load(R"([
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Centred", "rect": {} },
        { "name": "BottomLeft", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                          "anchoredPosition": [20, 30], "sizeDelta": [200, 50] } },
        { "name": "Stretched", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, -40] } },
        { "name": "TopRight", "rect": { "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                        "anchoredPosition": [-10, -10], "sizeDelta": [100, 60] } },
        { "name": "Plain", "children": [
          { "name": "Inside", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, -40] } } ] },
        { "name": "Panel", "scale": 2, "rect": { "sizeDelta": [400, 200] }, "children": [
          { "name": "Corner", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                        "anchoredPosition": [10, 0], "sizeDelta": [50, 50] } } ] }
      ] }
    ])");
    // One element with its expected pixels on two screens; the landscape column is also scaled
    // down for the smaller screen further on.
    struct Case {
        const char* path;
        Rect landscape;  // 1920 x 1080, the reference: one pixel per unit
        Rect portrait;   // 1080 x 1920: scale 1 at match 0.5, the canvas turns tall
    };
    const Case cases[] = {
        {"/Canvas/Centred", {910, 490, 100, 100}, {490, 910, 100, 100}},
        {"/Canvas/BottomLeft", {20, 30, 200, 50}, {20, 30, 200, 50}},
        {"/Canvas/Stretched", {20, 20, 1880, 1040}, {20, 20, 1040, 1880}},
        {"/Canvas/TopRight", {1810, 1010, 100, 60}, {970, 1850, 100, 60}},
        {"/Canvas/Plain/Inside", {20, 20, 1880, 1040}, {20, 20, 1040, 1880}},
        {"/Canvas/Panel", {560, 340, 800, 400}, {140, 760, 800, 400}},
        // The panel's scale doubles everything inside it, about its pivot.
        {"/Canvas/Panel/Corner", {580, 340, 100, 100}, {160, 760, 100, 100}},
    };
    // The panel is 800 by 400 once doubled, so it starts at (960 - 400, 540 - 200) = (560, 340).
    // Its corner child is 10 units in, which the scale makes 20 pixels: x = 580, with a size of
    // 100.
    for (const Case& c : cases) ExpectRect(ScreenRectOf(c.path), c.landscape, std::string(c.path) + " landscape");
    // The width ratio is 1080 / 1920 = 0.5625 and the height ratio 1920 / 1080 = 1.7778. Blended
    // evenly as factors they give 1, while a plain average would give about 1.17 and miss the
    // portrait column.
    engine.GetScreen().SetResolution(1080, 1920);
    for (const Case& c : cases) ExpectRect(ScreenRectOf(c.path), c.portrait, std::string(c.path) + " portrait");

    // On a smaller screen of the reference shape the layout shrinks evenly.
    engine.GetScreen().SetResolution(1280, 720);
    for (const Case& c : cases) {
        const Rect& l = c.landscape;
        // Width and height shrink by the same 2/3 here, so the match setting makes no difference.
        // BottomLeft moves from x = 20 to 13.33.
        const float k = 1280.0f / 1920.0f;
        ExpectRect(ScreenRectOf(c.path), {l.x * k, l.y * k, l.width * k, l.height * k}, std::string(c.path) + " 720p");
    }
    // Matching the width alone: a tall screen shrinks the canvas to its width.
    engine.GetScreen().SetResolution(1080, 1920);
    // At 0 the height ratio has no say and the scale is 0.5625, so a width of 200 becomes 112.5.
    // The rectangle must follow the changed field without a frame.
    Obj("/Canvas").GetComponent<Canvas>()->matchWidthOrHeight = 0;
    ExpectRect(ScreenRectOf("/Canvas/BottomLeft"), {20 * 0.5625f, 30 * 0.5625f, 200 * 0.5625f, 50 * 0.5625f},
               "match width");
}

// The two parents differ in scale, size and position, and the piece has stretched anchors and an
// uneven pivot. Its new offsets and size must all be worked out afresh to land on the same pixels.
TEST_F(UiTest, ElementsKeepTheirScreenRectWhenMovedToAnotherParent) {
    Load(R"([
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Board", "rect": { "anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [600, 600] } },
        { "name": "Panel", "scale": 2, "rect": { "sizeDelta": [400, 200] }, "children": [
          { "name": "Piece", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.2, 0.7],
                                       "anchoredPosition": [10, 30], "sizeDelta": [-300, 50] } } ] }
      ] }
    ])");
    // Makes the canvas scale 5/6 instead of 1, so a conversion that forgets it fails. The piece is
    // 400 - 300 = 100 units wide, which is 100 * 2 * 5/6 = 166.67 pixels.
    engine.GetScreen().SetResolution(1600, 900);
    SceneObject& piece = Obj("/Canvas/Panel/Piece");
    auto* rt = piece.GetComponent<RectTransform>();
    // Read before the move, since afterwards the same offsets are measured against the board and
    // give another rectangle.
    const Rect before = rt->GetScreenRect();
    piece.SetParent(&Obj("/Canvas/Board"), false);
    rt->SetScreenRect(before);
    ExpectRect(rt->GetScreenRect(), before, "after re-parenting");

    rt->SetScreenPosition({300, 200});
    EXPECT_NEAR(rt->screenPosition().x, 300, 1e-3);
    EXPECT_NEAR(rt->screenPosition().y, 200, 1e-3);
    // Moving by screen position must leave the size alone.
    EXPECT_NEAR(rt->GetScreenRect().width, before.width, 1e-3);
}

TEST_F(UiTest, CanvasGroupsCombineDownTheTree) {
    Load(R"([
      { "name": "Outer", "components": [ { "type": "CanvasGroup", "alpha": 0.5 } ], "children": [
        { "name": "Mid", "components": [ { "type": "CanvasGroup", "alpha": 0.5, "interactable": false } ],
          "children": [ { "name": "Leaf" } ] },
        { "name": "Fresh", "components": [ { "type": "CanvasGroup", "alpha": 0.8, "ignoreParentGroups": true } ],
          "children": [ { "name": "Leaf" } ] },
        { "name": "Through", "components": [ { "type": "CanvasGroup", "blocksRaycasts": false } ],
          "children": [ { "name": "Leaf" } ] } ] }
    ])");
    struct Case {
        const char* path;
        float alpha;
        bool interactable, blocksRaycasts;
    };
    const Case cases[] = {
        {"/Outer/Mid/Leaf", 0.25f, false, true},
        {"/Outer/Fresh/Leaf", 0.8f, true, true},
        {"/Outer/Through/Leaf", 0.5f, true, false},
        {"/Outer", 0.5f, true, true},
    };
    for (const Case& c : cases) {
        // The leaves have no group of their own, so the state has to be gathered from the objects
        // above them.
        CanvasGroup::State s = CanvasGroup::Resolve(Obj(c.path));
        EXPECT_FLOAT_EQ(s.alpha, c.alpha) << c.path;
        EXPECT_EQ(s.interactable, c.interactable) << c.path;
        EXPECT_EQ(s.blocksRaycasts, c.blocksRaycasts) << c.path;
    }
    // A disabled group counts for nothing.
    Obj("/Outer").GetComponent<CanvasGroup>()->SetEnabled(false);
    // Without Outer's share just Mid's own 0.5 is left, where it was 0.25 before.
    EXPECT_FLOAT_EQ(CanvasGroup::Resolve(Obj("/Outer/Mid/Leaf")).alpha, 0.5f);
}

// Covers a mouse click, a press that is dragged off the button, and a tap, all counted by the same
// listener.
TEST_F(UiTest, ClickingAButtonFiresOnClickOnce) {
    Load(kButtonScene);
    int* clicks = CountClicks();
    Click(centre);
    EXPECT_EQ(*clicks, 1);
    // Idle frames after the release must not report the click again.
    Frame();
    Frame();
    EXPECT_EQ(*clicks, 1);

    // Pressed on the button but released beside it: no click.
    Press(centre);
    // The button spans x 860 to 1060 and y 500 to 580, so this point is well outside it.
    Release({100, 100});
    EXPECT_EQ(*clicks, 1);
    // A tap with a finger clicks as the mouse does.
    input.Feed().TouchBegin(3, centre);
    // The touch gets a frame of its own before it ends, as the mouse does in Click. Both calls use
    // the same finger id, which ties the end to the beginning.
    Frame();
    input.Feed().TouchEnd(3, centre);
    Frame();
    EXPECT_EQ(*clicks, 2);
}

// Changes one thing about the scene in each case and clicks the same spot, so the count of 0 or 1
// is down to that change.
TEST_F(UiTest, ClicksReachOnlyButtonsAPlayerCouldClick) {
    struct Case {
        const char* what;
        // Works on the fixture it is given, after the scene has been loaded and the listener
        // added.
        std::function<void(UiTest&)> setup;
        int clicks;
    };
    const Case cases[] = {
        {"a plain click, which lands on the label", [](UiTest&) {}, 1},
        {"not interactable", [](UiTest& t) { t.Obj("/Canvas/Button").GetComponent<Button>()->interactable = false; },
         0},
        {"under a group that is not interactable",
         [](UiTest& t) { t.Obj("/Canvas").AddComponent<CanvasGroup>()->interactable = false; }, 0},
        {"button switched off", [](UiTest& t) { t.Obj("/Canvas/Button").GetComponent<Button>()->SetEnabled(false); },
         0},
        {"button hidden", [](UiTest& t) { t.Obj("/Canvas/Button").SetActive(false); }, 0},
        {"covered by a later sibling", [](UiTest& t) { t.Obj("/Canvas/Cover").SetActive(true); }, 0},
        {"cover is no raycast target",
         [](UiTest& t) {
             // The cover is 400 by 400 about the same centre and comes after the button among its
             // siblings, so once shown it lies on top. Ignoring it as a target must let the click
             // through to the button.
             t.Obj("/Canvas/Cover").SetActive(true);
             t.Obj("/Canvas/Cover").GetComponent<Image>()->raycastTarget = false;
         },
         1},
        {"cover's group lets pointers through",
         [](UiTest& t) {
             t.Obj("/Canvas/Cover").SetActive(true);
             // The image remains a raycast target here; it is the group that takes it out of the
             // way.
             t.Obj("/Canvas/Cover").AddComponent<CanvasGroup>()->blocksRaycasts = false;
         },
         1},
        {"a canvas sorted above covers it", [](UiTest& t) { t.AddOverlay(1); }, 0},
        {"a canvas sorted below does not", [](UiTest& t) { t.AddOverlay(-1); }, 1},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case keeps one setup from leaking into the next. The listener has
        // to be added again after it, because the button is a new object.
        Load(kButtonScene);
        int* clicks = CountClicks();
        c.setup(*this);
        Click(centre);
        EXPECT_EQ(*clicks, c.clicks) << c.what;
    }
}

// Events go to the nearest object upward from the hit that handles them. The dot has no handler,
// so the panel hears its events, and moving between the two counts as staying inside the panel.
TEST_F(UiTest, PointerEventsReachTheNearestHandlerInOrder) {
    Load(R"([
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Panel", "rect": { "sizeDelta": [400, 400] }, "components": [ { "type": "Image" } ],
          "children": [ { "name": "Dot", "rect": {}, "components": [ { "type": "Image" } ] } ] } ] }
    ])");
    std::vector<std::string> heard;
    Obj("/Canvas/Panel").AddComponent<PointerRecorder>()->heard = &heard;

    // The panel covers x 760 to 1160 and the dot 910 to 1010, so this point is on the panel alone
    // and gives the one "enter".
    MoveTo({800, 540});  // over the panel, beside the dot
    MoveTo(centre);      // onto the dot, still inside the panel
    Click(centre);       // the dot has no handler: the panel takes it
    Press(centre);
    Release({100, 100});  // released outside: up, no click, and the pointer has left
    // The first press and release end in "click", which comes after "up". The second release is
    // outside: the pressed panel still hears "up", then "exit", and there is no second "enter".
    const std::vector<std::string> expected = {"enter", "down", "up", "click", "down", "up", "exit"};
    EXPECT_EQ(heard, expected);
    // Once the button is up the pointer must no longer hold on to the object it pressed.
    EXPECT_EQ(events.GetPointer(PointerEventData::kMouse)->pointerPress.Get(), nullptr);
}

// Walks the tint through hover, press, release outside and disabled.
TEST_F(UiTest, ButtonsShowHoverAndPressAsTheyHappen) {
    Load(kButtonScene);
    auto* button = Obj("/Canvas/Button").GetComponent<Button>();
    MoveTo(centre);
    EXPECT_TRUE(button->isHovered());
    EXPECT_EQ(button->CurrentTint(), button->highlightedColor);
    Press(centre);
    // Pressed wins over highlighted while the pointer is still on the button.
    EXPECT_EQ(button->CurrentTint(), button->pressedColor);
    Release({10, 10});
    EXPECT_FALSE(button->isHovered());
    // The release happened away from the button, so neither the press nor the hover may linger in
    // the tint.
    EXPECT_EQ(button->CurrentTint(), button->normalColor);
    button->interactable = false;
    // No frame is run in between: the tint is worked out when asked for, from the fields as they
    // are.
    EXPECT_EQ(button->CurrentTint(), button->disabledColor);
}

// Each pointer is asked about by its id, with the mouse and the fingers kept apart.
TEST_F(UiTest, IsPointerOverUIAsksWhatIsUnderThatPointer) {
    Load(kButtonScene);
    MoveTo(centre);
    EXPECT_TRUE(events.IsPointerOverUI(PointerEventData::kMouse));
    MoveTo({10, 10});
    EXPECT_FALSE(events.IsPointerOverUI(PointerEventData::kMouse));

    // Both fingers land in the same frame, one on the button and one on empty screen, so an answer
    // mixed up between pointers would show.
    input.Feed().TouchBegin(3, centre);
    input.Feed().TouchBegin(4, {10, 10});
    Frame();
    EXPECT_TRUE(events.IsPointerOverUI(3));
    EXPECT_FALSE(events.IsPointerOverUI(4));
    EXPECT_FALSE(events.IsPointerOverUI(5));  // no such finger

    // Graphics that take no hits are not "over UI".
    Obj("/Canvas/Button").GetComponent<Image>()->raycastTarget = false;
    // The label fills the button, so it would still be hit if the image alone were switched off.
    Obj("/Canvas/Button/Label").GetComponent<Text>()->raycastTarget = false;
    // Asked without another frame, so the answer must come from the scene now and not from a hit
    // remembered from the last frame.
    EXPECT_FALSE(events.IsPointerOverUI(3));
}

TEST_F(UiTest, HelpersFindCentresAndTheTopmostElement) {
    Load(kButtonScene);
    EXPECT_EQ(ui::ScreenCentre(Obj("/Canvas/Button")), std::optional<Vector2>(centre));
    // The canvas is given no rectangle in the scene, so there is no centre to return.
    EXPECT_EQ(ui::ScreenCentre(Obj("/Canvas")), std::nullopt);
    // A child lies above its parent, so the label is found rather than the button that would take
    // the click.
    EXPECT_EQ(ui::TopmostAt(engine, centre), &Obj("/Canvas/Button/Label"));
    EXPECT_EQ(ui::TopmostAt(engine, {10, 10}), nullptr);
    Obj("/Canvas/Cover").SetActive(true);
    // The cover is a later sibling and hides the button together with its label.
    EXPECT_EQ(ui::TopmostAt(engine, centre), &Obj("/Canvas/Cover"));
}

// A change counts when the value differs after clamping and rounding, not when the setter is
// called. The slider is made in code, without a canvas or a scene file.
TEST_F(UiTest, SliderClampsRoundsAndNotifiesOnlyOnRealChanges) {
    SceneObject* o = engine.ActiveScene().CreateObject("Slider");
    auto* slider = o->AddComponent<Slider>();
    int changes = 0;
    slider->onValueChanged.AddListener([&] { ++changes; });
    // Raises the range before the steps begin. The value stays at 0, so this must not notify: the
    // first step expects a count of exactly 1.
    slider->SetMaxValue(10);

    // One action, with the value and the total number of notifications expected after it.
    struct Step {
        std::function<void()> act;
        float value;
        int changes;
    };
    // The steps build on each other, so their order matters. 20 is clamped to 10 and notifies,
    // while 30 gives 10 again and stays silent. 3.4 rounds to 3, and so does 3.2, so the second is
    // no change. Lowering the maximum to 2 pulls the value from 3 down to 2 and does notify.
    const Step steps[] = {
        {[&] { slider->SetValue(5); }, 5, 1},
        {[&] { slider->SetValue(5); }, 5, 1},
        {[&] { slider->SetValue(20); }, 10, 2},
        {[&] { slider->SetValue(30); }, 10, 2},
        {[&] { slider->SetValue(-1); }, 0, 3},
        {[&] { slider->SetWholeNumbers(true); }, 0, 3},
        {[&] { slider->SetValue(3.4f); }, 3, 4},
        {[&] { slider->SetValue(3.2f); }, 3, 4},
        {[&] { slider->SetMaxValue(2); }, 2, 5},
        {[&] { slider->SetValueWithoutNotify(1); }, 1, 5},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].act();
        EXPECT_FLOAT_EQ(slider->value(), steps[i].value) << "step " << i;
        EXPECT_EQ(changes, steps[i].changes) << "step " << i;
    }
}

// The log text stands in for a listener: the scene wires the slider's change event to set it to
// "moved", so "quiet" means that no event has fired yet.
TEST_F(UiTest, SliderTakesItsStartingValueQuietlyAndFollowsAPressAndADrag) {
    Load(R"([
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Log", "components": [ { "type": "Text", "text": "quiet" } ] },
        { "name": "Slider", "rect": { "sizeDelta": [400, 40] },
          "components": [ { "type": "Image" },
                          { "type": "Slider", "value": 7.4, "wholeNumbers": true, "maxValue": 10,
                            "fillRect": "./Fill",
                            "onValueChanged": [ { "target": "/Canvas/Log", "call": "Text.SetText", "arg": "moved" } ] } ],
          "children": [ { "name": "Fill", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 1], "sizeDelta": [0, 0] } } ] }
      ] }
    ])");
    auto* slider = Obj("/Canvas/Slider").GetComponent<Slider>();
    auto* log = Obj("/Canvas/Log").GetComponent<Text>();
    // 7.4 from the scene is rounded to 7, although no setter was called by the test. The fill's
    // right anchor follows as 7 / 10 = 0.7.
    EXPECT_FLOAT_EQ(slider->value(), 7);
    EXPECT_EQ(log->text, "quiet");
    EXPECT_FLOAT_EQ(Obj("/Canvas/Slider/Fill").GetComponent<RectTransform>()->anchorMax.x, 0.7f);

    // A quarter along the track.
    Click({960 - 200 + 100, 540});
    EXPECT_FLOAT_EQ(slider->value(), 3);  // 2.5, rounded as whole numbers are wanted
    EXPECT_EQ(log->text, "moved");
    EXPECT_FLOAT_EQ(Obj("/Canvas/Slider/Fill").GetComponent<RectTransform>()->anchorMax.x, 0.3f);

    // A drag that began on the slider follows the pointer, past the end too.
    Press({960 - 200 + 100, 540});
    // x = 980 is 220 along the track: 220 / 400 * 10 = 5.5.
    MoveTo({960 + 20, 540});
    EXPECT_FLOAT_EQ(slider->value(), 6);  // 5.5, rounded
    // x = 1260 is 100 beyond the end at 1160. The slider keeps the drag it began with and clamps
    // the value to its maximum.
    MoveTo({960 + 300, 560});
    EXPECT_FLOAT_EQ(slider->value(), 10);
    Release({960 + 300, 560});

    slider->interactable = false;
    Click({960 + 190, 540});
    // If the slider still listened, this drag from x = 770 to 860 would bring it to 3. The click
    // before it lies near the right end and would round to 10 anyway, so it is the drag that shows
    // the slider ignores the pointer.
    Press({960 - 190, 540});
    MoveTo({960 - 100, 540});
    Release({960 - 100, 540});
    EXPECT_FLOAT_EQ(slider->value(), 10);
}

}  // namespace
}  // namespace tw
