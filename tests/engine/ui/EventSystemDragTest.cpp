/*
 * These tests drag a piece over two drop zones with a simulated mouse or finger and check which
 * handlers the event system calls, and in what order. The test components write each call as
 * "object:event" into one shared list, which the tests compare as a whole. The handlers also act
 * as a game's would: the piece moves with the pointer and lets it through, and a zone accepts a
 * piece by disabling its drag component during the drop.
 */
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IDropHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiFixture.h"

namespace tw {
namespace {

// Shared by all the components here, which are made from scene JSON and hold no pointer to the
// test. It outlives each test, so the fixture's constructor empties it.
std::vector<std::string> heard;

// A piece that follows the pointer and lets pointers through while dragged.
class TestPiece : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    void OnBeginDrag(PointerEventData& e) override {
        heard.push_back(GetSceneObject().GetName() + ":begin");
        EXPECT_TRUE(e.dragging);
        EXPECT_EQ(e.pointerDrag.Get(), &GetSceneObject());
        // The piece stays under the pointer while dragged. If it went on blocking raycasts it
        // would hide the zone, which would then hear neither the enter nor the drop.
        GetSceneObject().GetComponent<CanvasGroup>()->blocksRaycasts = false;
    }
    void OnDrag(PointerEventData& e) override {
        // Repeated drag calls in a row become one entry, so the expected lists do not depend on
        // the number of frames. A second "drag" shows up only after another event came between.
        if (heard.empty() || heard.back() != GetSceneObject().GetName() + ":drag") heard.push_back(GetSceneObject().GetName() + ":drag");
        GetSceneObject().GetComponent<RectTransform>()->SetScreenPosition(e.position);
    }
    void OnEndDrag(PointerEventData&) override {
        heard.push_back(GetSceneObject().GetName() + ":end");
        // Blocking again lets the pointer find the piece for the next drag.
        GetSceneObject().GetComponent<CanvasGroup>()->blocksRaycasts = true;
    }
};

// A zone that accepts the piece named in `accepts` by switching its drag handling off.
class TestZone : public Component, public IDropHandler, public IPointerEnterHandler, public IPointerExitHandler {
public:
    std::string accepts;
    void OnDrop(PointerEventData& e) override {
        heard.push_back(GetSceneObject().GetName() + ":drop");
        SceneObject* piece = e.pointerDrag.Get();
        // The drop comes before the end of the drag, so a piece disabled here gets no OnEndDrag.
        // Its CanvasGroup therefore keeps letting pointers through after an accepted drop.
        if (piece && piece->GetName() == accepts) piece->GetComponent<TestPiece>()->SetEnabled(false);
    }
    void OnPointerEnter(PointerEventData&) override { heard.push_back(GetSceneObject().GetName() + ":enter"); }
    void OnPointerExit(PointerEventData&) override { heard.push_back(GetSceneObject().GetName() + ":exit"); }
};

// Registration lets the scene JSON create these types by name; the cast to void quiets the warning
// about an unused parameter.
TW_REGISTER_COMPONENT(TestPiece, tw::Component) { (void)t; }
TW_REGISTER_COMPONENT(TestZone, tw::Component) { t.Field("accepts", &TestZone::accepts); }

// Two zones side by side and a piece below them, on a 1920 x 1080 canvas.
constexpr const char* kBoard = R"([
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Own", "rect": { "anchoredPosition": [-300, 200], "sizeDelta": [200, 200] },
      "components": [ { "type": "Image" }, { "type": "TestZone", "accepts": "Piece" } ] },
    { "name": "Other", "rect": { "anchoredPosition": [300, 200], "sizeDelta": [200, 200] },
      "components": [ { "type": "Image" }, { "type": "TestZone" } ] },
    { "name": "Piece", "rect": { "anchoredPosition": [0, -200], "sizeDelta": [100, 100] },
      "components": [ { "type": "Image" }, { "type": "CanvasGroup" }, { "type": "TestPiece" } ] }
  ] }
])";

class DragDropTest : public test::UiFixture {
public:
    DragDropTest() { heard.clear(); }
    // Screen points of the board's objects: the canvas centre (960, 540) plus the anchored
    // position. Own at (-300, 200) gives (660, 740), and Piece at (0, -200) gives (960, 340).
    const Vector2 piece{960, 340}, own{660, 740}, other{1260, 740}, empty{960, 1000};
};

using Events = std::vector<std::string>;

TEST_F(DragDropTest, AcceptedDropComesBeforeEndDragAndSilencesTheDisabledPiece) {
    Load(kBoard);
    MouseDrag(piece, own);
    EXPECT_EQ(heard, (Events{"Piece:begin", "Piece:drag", "Own:enter", "Piece:drag", "Own:drop"}));
    // The pointer leaves later; the piece, switched off, cannot be dragged again.
    heard.clear();
    MouseTo(empty);
    EXPECT_EQ(heard, (Events{"Own:exit"}));
    heard.clear();
    MouseDrag(own, empty);
    // Searching backwards from position 0 can only match at the start, so this tests for the
    // prefix "Piece:".
    for (const std::string& h : heard) EXPECT_EQ(h.rfind("Piece:", 0), std::string::npos) << h;
}

TEST_F(DragDropTest, RefusedDropStillEndsTheDragAndTheZoneHearsItsExitAfterwards) {
    Load(kBoard);
    MouseDrag(piece, other);
    EXPECT_EQ(heard, (Events{"Piece:begin", "Piece:drag", "Other:enter", "Piece:drag", "Other:drop", "Piece:end"}));
    heard.clear();
    MouseTo(empty);
    EXPECT_EQ(heard, (Events{"Other:exit"}));

    // Released over nothing: no drop, still an end.
    heard.clear();
    // The refused piece was left where the pointer let go, so the second drag picks it up at the
    // zone's centre.
    MouseDrag(other, {1800, 100});
    EXPECT_EQ(heard, (Events{"Piece:begin", "Piece:drag", "Piece:end"}));
}

TEST_F(DragDropTest, FingersDragToo_AndALiftedFingerLeavesAfterTheEnd) {
    Load(kBoard);
    input.Feed().TouchBegin(7, piece);
    Frame();
    // Four frames, each a quarter of the way: 75 to the right and 100 up per step.
    for (int i = 1; i <= 4; ++i) {
        input.Feed().TouchMove(7, piece + (other - piece) * (i / 4.0f));
        Frame();
    }
    EXPECT_TRUE(events.IsPointerOverUI(7));
    // Pointer 8 never touched the screen, so it is over nothing even while finger 7 is.
    EXPECT_FALSE(events.IsPointerOverUI(8));
    input.Feed().TouchEnd(7, other);
    Frame();
    Frame();
    EXPECT_EQ(heard, (Events{"Piece:begin", "Piece:drag", "Other:enter", "Piece:drag", "Other:drop", "Piece:end",
                             "Other:exit"}));
    EXPECT_FALSE(events.IsPointerOverUI(7));
}

TEST_F(DragDropTest, NoDragBelowTheThresholdAndNoneForADisabledHandler) {
    Load(kBoard);
    // A move of (6, 6) is about 8.5 long, too short to turn the press into a drag.
    MouseDrag(piece, piece + Vector2{6, 6});
    EXPECT_TRUE(heard.empty());

    Get<TestPiece>("/Canvas/Piece").SetEnabled(false);
    MouseDrag(piece, own);
    EXPECT_EQ(heard, (Events{"Own:enter"}));  // the piece blocks: the zone hears the pointer only when it arrives
}

TEST_F(DragDropTest, APressThatBecomesADragDoesNotClick) {
    // The button has no drag handler of its own, but the list around it does, so a drag begun on
    // the button goes to the list.
    Load(R"([
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "List", "rect": { "sizeDelta": [800, 400] },
          "components": [ { "type": "Image" }, { "type": "TestPiece" }, { "type": "CanvasGroup" } ], "children": [
          { "name": "Button", "rect": { "sizeDelta": [200, 100] }, "components": [ { "type": "Image" }, { "type": "Button" } ] } ] } ] }
    ])");
    int clicks = 0;
    auto& button = Get<Button>("/Canvas/List/Button");
    button.onClick.AddListener([&] { ++clicks; });
    // 40 to the right is past the threshold yet still on the 200 wide button, so it is the drag
    // that prevents the click, not a release elsewhere.
    MouseDrag({960, 540}, {1000, 540});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button.isPressed());
    // The same press without a move still clicks, which shows that the earlier drag left the
    // button working.
    MouseDown({960, 540});
    EXPECT_TRUE(button.isPressed());
    MouseUp({960, 540});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace tw
