/*
 * Checks that a horizontal list scrolls under the pointer, stays within its ends and still lets a
 * button on it be clicked. Tests load a scene, move the list by dragging or by writing the
 * content's anchoredPosition, and read that same position back after a frame or a render has
 * clamped it. Zero is the start of the list and negative x moves it left, so the lowest value
 * allowed is the view's width minus the list's.
 */
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiFixture.h"

namespace tw {
namespace {

// A 400-wide view in the middle of the screen over a 1000-wide horizontal
// list anchored at its left edge, with a button on it.
constexpr const char* kList = R"([
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Scroll", "rect": { "sizeDelta": [400, 100] },
      "components": [ { "type": "Image" }, { "type": "RectMask2D" },
                      { "type": "ScrollRect", "content": "/Canvas/Scroll/Content", "vertical": false } ],
      "children": [
        { "name": "Content", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "sizeDelta": [1000, 0] },
          "children": [
            { "name": "Item", "rect": { "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "anchoredPosition": [100, 0] },
              "components": [ { "type": "Image" }, { "type": "Button" } ] } ] } ] } ] }
])";

class ScrollRectTest : public test::UiFixture {
public:
    RectTransform& Content() { return Get<RectTransform>("/Canvas/Scroll/Content"); }
};

TEST_F(ScrollRectTest, DraggingScrollsWithinTheEnds) {
    Load(kList);
    EXPECT_FLOAT_EQ(Content().anchoredPosition.x, 0);
    // The view covers x 760 to 1160, so each drag here starts inside it. With a 400-wide view and
    // a 1000-wide list the position may run from -600 to 0.
    MouseDrag({1000, 540}, {800, 540});
    EXPECT_NEAR(Content().anchoredPosition.x, -200, 1e-3) << "the list follows the pointer from the press";
    // Carries on from -200: a drag of -700 would give -900, which stops at -600. The pointer ends
    // outside the view and the drag still counts.
    MouseDrag({1000, 540}, {300, 540});
    EXPECT_NEAR(Content().anchoredPosition.x, -600, 1e-3) << "clamped at the far end";
    // -600 plus 700 would be 100, past the start, so it stops at 0.
    MouseDrag({800, 540}, {1500, 540});
    EXPECT_NEAR(Content().anchoredPosition.x, 0, 1e-3) << "clamped at the start";
    EXPECT_FLOAT_EQ(Content().anchoredPosition.y, 0) << "the vertical axis is off";
}

TEST_F(ScrollRectTest, ASetPositionIsClampedBeforeItIsDrawn_AndATapStillClicks) {
    Load(kList);
    Content().anchoredPosition = {-300, 0};
    Frame();
    EXPECT_NEAR(Content().anchoredPosition.x, -300, 1e-3);
    // -300 is half of the 600 the list can travel.
    EXPECT_NEAR(Get<ScrollRect>("/Canvas/Scroll").normalizedPosition().x, 0.5f, 1e-3);
    Content().anchoredPosition = {50000, 0};
    Frame();
    EXPECT_NEAR(Content().anchoredPosition.x, 0, 1e-3) << "far past the start brings the list back to it";

    // Shown and placed between frames: settled when the UI is drawn.
    Obj("/Canvas/Scroll").SetActive(false);
    Frame();
    Obj("/Canvas/Scroll").SetActive(true);
    Content().anchoredPosition = {-50000, 0};
    // Draws without running a frame first, so the clamping cannot depend on the frame's update
    // alone.
    ui.Render();
    EXPECT_NEAR(Content().anchoredPosition.x, -600, 1e-3);
    // Back to the start, or the button, 100 from the list's left edge, would be scrolled out of
    // the view and could not be pressed.
    Content().anchoredPosition = {0, 0};

    int clicks = 0;
    Get<Button>("/Canvas/Scroll/Content/Item").onClick.AddListener([&] { ++clicks; });
    const Vector2 item = Get<RectTransform>("/Canvas/Scroll/Content/Item").GetScreenRect().center();
    MouseDown(item);
    MouseUp(item);
    EXPECT_EQ(clicks, 1);
    // The press lands on the button itself, so the same gesture has to be taken as either a click
    // or a scroll.
    MouseDrag(item, item - Vector2{100, 0});
    EXPECT_EQ(clicks, 1) << "a drag scrolls instead of clicking";
    EXPECT_NEAR(Content().anchoredPosition.x, -100, 1e-3);
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// The unnamed namespace opened again in the same file is the same one, so the fixture above can be
// used here. The content starts with no width of its own; the group has to give it one.
TEST_F(ScrollRectTest, ARowGroupLaysOutActiveChildrenInSiblingOrderAndSizesTheList) {
    Load(R"([
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Scroll", "rect": { "sizeDelta": [400, 100] },
          "components": [ { "type": "Image" }, { "type": "ScrollRect", "content": "/Canvas/Scroll/Content", "vertical": false } ],
          "children": [
            { "name": "Content", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "sizeDelta": [0, 0] },
              "components": [ { "type": "HorizontalLayoutGroup", "spacing": 10, "paddingLeft": 5, "paddingRight": 5 } ],
              "children": [
                { "name": "A", "rect": { "sizeDelta": [100, 80] } },
                { "name": "B", "active": false, "rect": { "sizeDelta": [100, 80] } },
                { "name": "C", "rect": { "sizeDelta": [200, 80] } },
                { "name": "D", "rect": { "sizeDelta": [150, 80] } } ] } ] } ] }
    ])");
    auto x = [&](const char* name) { return Obj(name).GetComponent<RectTransform>()->anchoredPosition.x; };
    // Each x is a left edge: A starts after the padding at 5, C at 5 + 100 + 10 = 115, D at 115 +
    // 200 + 10 = 325. D ends at 475, and the right padding makes the list 480 wide.
    EXPECT_FLOAT_EQ(x("/Canvas/Scroll/Content/A"), 5);
    EXPECT_FLOAT_EQ(x("/Canvas/Scroll/Content/C"), 115) << "the hidden B takes no room";
    EXPECT_FLOAT_EQ(x("/Canvas/Scroll/Content/D"), 325);
    EXPECT_FLOAT_EQ(Content().GetScreenRect().width, 480);

    // D moved to place 1 and scrolled far past the start: it comes first after A, at the start.
    Obj("/Canvas/Scroll/Content/D").SetSiblingIndex(1);
    Content().anchoredPosition = {50000, 0};
    Frame();
    // The order is now A, D, B, C with B still hidden: D takes 115 and C follows at 115 + 150 + 10
    // = 275.
    EXPECT_FLOAT_EQ(x("/Canvas/Scroll/Content/D"), 115);
    EXPECT_FLOAT_EQ(x("/Canvas/Scroll/Content/C"), 275);
    EXPECT_NEAR(Content().anchoredPosition.x, 0, 1e-3);
}

}  // namespace
}  // namespace tw
