#include "engine/input/Input.h"
#include "engine/ui/OnScreenButton.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiFixture.h"

namespace tw::test {
namespace {

// At 1920 x 1080 the canvas is the screen: the stick's centre is (300, 300) and
// its full deflection 100 pixels; the button sits at (1600, 300).
class OnScreenControlsTest : public UiFixture {
protected:
    void SetUp() override {
        Load(R"([ { "name": "UI", "components": [ { "type": "Canvas" } ], "children": [
            { "name": "Stick", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [300, 300],
                                         "sizeDelta": [300, 300] },
              "components": [ { "type": "Image" }, { "type": "OnScreenStick", "radius": 100, "handle": "./Knob:RectTransform" } ],
              "children": [ { "name": "Knob", "rect": { "sizeDelta": [80, 80] } } ] },
            { "name": "Jump", "rect": { "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [1600, 300],
                                        "sizeDelta": [160, 160] },
              "components": [ { "type": "Image" }, { "type": "OnScreenButton", "button": "Jump" } ] } ] } ])");
    }
};

TEST_F(OnScreenControlsTest, TheStickHoldsTheAxesAtTheFingersOffsetAndLetsGo) {
    MouseDown({350, 300});
    Frame();  // what the stick feeds shows from the next frame, as every fed input does
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.0f);
    EXPECT_FALSE(input.GetButton("Run"));
    MouseTo({300, 500});  // far past the edge: clamped to full deflection straight up
    Frame();
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.0f, 1e-5f);
    EXPECT_NEAR(input.GetAxis("Vertical"), 1.0f, 1e-5f);
    EXPECT_TRUE(input.GetButton("Run")) << "a full deflection runs";
    EXPECT_NEAR(Get<RectTransform>("/UI/Stick/Knob").anchoredPosition.y, 100.0f, 1e-3f);
    MouseUp({300, 500});
    Frame();
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    EXPECT_FALSE(input.GetButton("Run"));
    EXPECT_NEAR(Get<RectTransform>("/UI/Stick/Knob").anchoredPosition.y, 0.0f, 1e-3f);
}

TEST_F(OnScreenControlsTest, TheButtonHoldsItsVirtualButtonWhilePressed) {
    MouseDown({1600, 300});
    Frame();
    EXPECT_TRUE(input.GetButton("Jump"));
    MouseUp({1600, 300});
    Frame();
    EXPECT_FALSE(input.GetButton("Jump"));
    MouseDown({1600, 300});
    Frame();
    Obj("/UI/Jump").SetActive(false);
    Frame();
    EXPECT_FALSE(input.GetButton("Jump")) << "a button that goes away lets go";
}

}  // namespace
}  // namespace tw::test
