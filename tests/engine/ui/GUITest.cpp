#include "engine/input/Input.h"
#include "engine/ui/GUI.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/UiFixture.h"

namespace tw {
namespace {

// Draws a label and a button every frame and counts the clicks.
class Panel : public Component {
public:
    int clicks = 0;
    void OnGUI() override {
        GetEngine().Get<UiSystem>().Gui().Label(Rect{0, 0, 400, 40}, "Top", 20, TextAnchor::UpperCenter,
                                                Color::White());
        if (GetEngine().Get<UiSystem>().Gui().Button(Rect{700, 100, 500, 70}, "Press")) ++clicks;
    }
};

class GUITest : public test::UiFixture {
public:
    GUITest() {
        SceneObject* o = engine.ActiveScene().CreateObject("Panel");
        panel = o->AddComponent<Panel>();
        Frame();
    }
    Panel* panel = nullptr;
    // The button spans y 100..170 from the top: 910..980 from the bottom of a 1080 screen.
    const Vector2 onButton{950, 1080 - 135};
};

TEST_F(GUITest, ButtonsClickInTheFrameOfTheRelease_WithTheOriginAtTheTopLeft) {
    MouseDown(onButton);
    EXPECT_EQ(panel->clicks, 0);
    MouseUp(onButton);
    EXPECT_EQ(panel->clicks, 1);
    Frame();
    EXPECT_EQ(panel->clicks, 1);

    MouseDown({950, 135});  // the same place measured from the bottom: not the button
    MouseUp({950, 135});
    MouseDown(onButton);
    MouseUp({100, 100});
    EXPECT_EQ(panel->clicks, 1) << "released elsewhere";

    input.Feed().TouchBegin(3, onButton);
    Frame();
    input.Feed().TouchEnd(3, onButton);
    Frame();
    EXPECT_EQ(panel->clicks, 2) << "a finger clicks too";
}

TEST_F(GUITest, TheOverlayHoldsThisFramesCallsOnly) {
    const DrawList2D& list = ui.Gui().DrawList();
    ASSERT_FALSE(list.commands.empty());
    // The label's glyphs lie in the top 40 pixels of the screen; the button's box at 910..980.
    bool sawTop = false, sawButton = false;
    for (const Vertex2D& v : list.vertices) {
        sawTop = sawTop || v.position.y >= 1040;
        sawButton = sawButton || (v.position.y == 910 && v.position.x == 700);
    }
    EXPECT_TRUE(sawTop);
    EXPECT_TRUE(sawButton);
    const size_t vertices = list.vertices.size();
    Frame();
    EXPECT_EQ(ui.Gui().DrawList().vertices.size(), vertices) << "redrawn, not piled up";
    panel->SetEnabled(false);
    Frame();
    Frame();
    EXPECT_TRUE(ui.Gui().DrawList().vertices.empty());
}

}  // namespace
}  // namespace tw
