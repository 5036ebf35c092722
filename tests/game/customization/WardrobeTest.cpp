// Wardrobes in a small room seen by the gameplay camera: taps become rays
// against the wardrobe layer, and a hit swaps the family's textures.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/camera/CameraManager.h"
#include "game/customization/Wardrobe.h"
#include "game/customization/WardrobeManager.h"
#include "game/tasks/TapManager.h"
#include "tests/game/core/SpineFixture.h"

namespace game {
namespace {

// Two wardrobes on layer 9 either side of the camera's view, and a pane of
// glass on the default layer in front of the left one; a button at the top right.
constexpr const char* kRoom = R"(
  { "name": "Cam", "position": [0, 1, -6], "components": [ { "type": "Camera" } ] },
  { "name": "Left", "layer": 9, "position": [-1.5, 1, 0], "components": [
      { "type": "BoxCollider", "size": [1, 2, 1] }, { "type": "Wardrobe" } ] },
  { "name": "Right", "layer": 9, "position": [1.5, 1, 0], "components": [
      { "type": "BoxCollider", "size": [1, 2, 1] }, { "type": "Wardrobe" } ] },
  { "name": "Glass", "position": [-1, 1, -2], "components": [ { "type": "BoxCollider", "size": [1.5, 3, 0.1] } ] },
  { "name": "Wardrobes", "components": [ { "type": "WardrobeManager", "WardrobeMask": 512 } ] },
  { "name": "Taps", "components": [ { "type": "TapManager" } ] },
  { "name": "Buttons", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Corner", "rect": { "anchorMin": [0, 0], "anchorMax": [0.5, 1], "pivot": [0, 0.5], "sizeDelta": [0, 0] },
      "components": [ { "type": "Image" }, { "type": "Button" } ] } ] }
)";

// Both wardrobes list the dad material, but only the left one lists mum. A tap on the right one
// must therefore change dad and leave mum as it was. The textures are compared by pointer, so
// their size and contents do not matter.
class WardrobeTest : public testsupport::SpineTest {
public:
    void SetUp() override {
        SpineTest::SetUp();
        Start(testsupport::SpineSceneJson("[]", kRoom));
        // Taps are turned into rays through this camera. ScreenOf projects with the same one, so a
        // point it returns leads back to the object.
        Get<CameraManager>("/Managers/CameraManager")->GamePlayCamera = Get<tw::Camera>("/Cam");
        manager = Get<WardrobeManager>("/Wardrobes");
        manager->Init();
        left = Get<Wardrobe>("/Left");
        right = Get<Wardrobe>("/Right");
        // The two lists are matched by position: dad gets stripes and mum gets dots. Both need the
        // same length.
        left->CharacterMaterials = {dad, mum};
        left->CharactersTextures = {stripes, dots};
        right->CharacterMaterials = {dad};
        right->CharactersTextures = {checks};
        engine.Step(kDt);  // the colliders join the physics
    }
    tw::Vector2 ScreenOf(const std::string& path) {
        const tw::Vector3 s = Get<tw::Camera>("/Cam")->WorldToScreenPoint(Find(path)->GetTransform().position());
        return {s.x, s.y};
    }
    // The press is fed together with the move, and the release follows a frame later, so a single
    // frame holds the new press.
    void ClickAt(tw::Vector2 p) {
        keys.Feed().MouseMove(p);
        keys.Feed().MouseButton(0, true);
        engine.Step(kDt);
        keys.Feed().MouseButton(0, false);
        engine.Step(kDt);
    }
    void TouchAt(int finger, tw::Vector2 p) {
        keys.Feed().TouchBegin(finger, p);
        engine.Step(kDt);
        keys.Feed().TouchEnd(finger, p);
        engine.Step(kDt);
    }

    WardrobeManager* manager = nullptr;
    Wardrobe *left = nullptr, *right = nullptr;
    std::shared_ptr<tw::Material> dad = tw::Material::Create("standard"), mum = tw::Material::Create("standard");
    std::shared_ptr<tw::Texture> plain = tw::Texture::Create(2, 2), stripes = tw::Texture::Create(2, 2),
                                 dots = tw::Texture::Create(2, 2), checks = tw::Texture::Create(2, 2);
};

TEST_F(WardrobeTest, ATapOnAWardrobeWhileSelectingPutsItsTexturesOn) {
    // Starts from a known texture, so the next check proves that the tap changed nothing.
    dad->mainTexture = plain;
    ClickAt(ScreenOf("/Left"));
    EXPECT_EQ(dad->mainTexture, plain) << "selection is off";

    manager->WardrobeSelect(true);
    ClickAt(ScreenOf("/Left"));
    // The mask 512 is 1 shifted left by 9, so it covers layer 9 alone. The ray from the camera at
    // x 0, z -6 to the wardrobe at x -1.5, z 0 crosses the glass at x -1, z -2, within its width;
    // with the default layer in the mask the glass would be in the way.
    EXPECT_EQ(dad->mainTexture, stripes) << "through the glass, which is on another layer";
    EXPECT_EQ(mum->mainTexture, dots);
    ClickAt(ScreenOf("/Right"));
    EXPECT_EQ(dad->mainTexture, checks) << "the second replaces the shared material's texture";
    EXPECT_EQ(mum->mainTexture, dots) << "and leaves the one only the first lists";
    ClickAt({960, 1070});  // above everything: nothing hit
    EXPECT_EQ(dad->mainTexture, checks);
}

TEST_F(WardrobeTest, OnAPhoneATouchOnTheUiNeverReachesTheWardrobeBehindIt) {
    manager->WardrobeSelect(true);
    app.SetPlatform(tw::RuntimePlatform::Android);
    // Init has to follow each change of platform, because the tap manager does not take up the new
    // one otherwise in this test.
    Get<TapManager>("/Taps")->Init();  // as the scene's start does
    // The button is anchored from 0 to 0.5 across and over the full height, so it covers the left
    // wardrobe's point and leaves the right one's free.
    TouchAt(1, ScreenOf("/Left"));  // under the button that covers the left half
    EXPECT_EQ(dad->mainTexture, nullptr);
    TouchAt(2, ScreenOf("/Right"));
    EXPECT_EQ(dad->mainTexture, checks);
    // On the desktop a click counts even over the UI.
    app.SetPlatform(tw::RuntimePlatform::Desktop);
    Get<TapManager>("/Taps")->Init();
    ClickAt(ScreenOf("/Left"));
    EXPECT_EQ(dad->mainTexture, stripes);
}

TEST_F(WardrobeTest, MismatchedListsChangeNothingAndEmptyOnesAreFine) {
    left->CharactersTextures.pop_back();
    left->ChangeCloths();
    EXPECT_EQ(log.Count("Materials and Textures Size are Not Same"), 1u);
    // Dad still has a matching texture at position 0, but is not changed: the sizes are compared
    // before the first texture is put on.
    EXPECT_EQ(dad->mainTexture, nullptr);
    right->CharacterMaterials.clear();
    right->CharactersTextures.clear();
    right->ChangeCloths();
    // Two empty lists have equal sizes, so the count stays at the one message from the left
    // wardrobe.
    EXPECT_EQ(log.Count("Materials and Textures Size are Not Same"), 1u);
}

}  // namespace
}  // namespace game
