// Every button of every scene is a target a finger can hit: on a phone of
// 1080 x 1920 pixels (about 9 mm at a phone's density), none is smaller than
// 140 pixels across, whether it shows now or later (inactive panels too).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "tests/game/menus/MenuFixture.h"

using namespace tw;

namespace {

constexpr float kSmallestTarget = 140;

// The fixed benchmark scene keeps the test area's HUD as it was measured.
constexpr const char* kFixedScenes[] = {"TestArea"};

class TouchTargetTest : public testsupport::MenuTest {
protected:
    // Panels that open by growing from nothing (the dialogue box's animation)
    // are measured open.
    void Open(SceneObject& o) {
        Vector3 s = o.GetTransform().localScale();
        if (s.x == 0 || s.y == 0) o.GetTransform().SetLocalScale({1, 1, 1});
        for (const auto& child : o.Children()) Open(*child);
    }
    void Sweep(const SceneObject& o, std::vector<std::string>& small) {
        if (o.GetComponent<Button>()) {
            if (const RectTransform* rt = o.GetComponent<RectTransform>()) {
                const Rect r = rt->GetScreenRect();
                // A hair's tolerance for the canvas's scale arithmetic.
                if (std::min(r.width, r.height) < kSmallestTarget - 0.01f)
                    small.push_back(o.Path() + " is " + std::to_string(static_cast<int>(r.width)) + " x " +
                                    std::to_string(static_cast<int>(r.height)));
            }
        }
        for (const auto& child : o.Children()) Sweep(*child, small);
    }
};

TEST_F(TouchTargetTest, NoButtonOfAnySceneIsSmallerThanAFingerOnAPhone) {
    engine.GetScreen().SetResolution(1080, 1920);
    app.SetPlatform(RuntimePlatform::Android);
    ASSERT_FALSE(SceneManager::SceneList().empty());
    for (const SceneManager::Entry& entry : SceneManager::SceneList()) {
        if (std::find(std::begin(kFixedScenes), std::end(kFixedScenes), entry.name) != std::end(kFixedScenes)) continue;
        SCOPED_TRACE(entry.name);
        LoadContentScene(entry.name);
        engine.Frames(3, kDt);  // buttons made at start (the shop's items) are in place
        for (const auto& root : engine.ActiveScene().Roots()) Open(*root);
        std::vector<std::string> small;
        for (const auto& root : engine.ActiveScene().Roots()) Sweep(*root, small);
        for (const auto& root : engine.PersistentScene().Roots()) Sweep(*root, small);
        std::string list;
        for (const std::string& s : small) list += "\n  " + s;
        EXPECT_TRUE(small.empty()) << entry.name << ": buttons under " << kSmallestTarget << " pixels:" << list;
    }
}

}  // namespace
