// The gameplay scene's test area with real physics and animation: walking
// into a zone binds the action button, and tapping it sends the mother
// through her breakfast sequence under her real controller.
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "game/characters/Actions.h"
#include "game/characters/NPCStateManager.h"
#include "game/core/GameManager.h"
#include "tests/game/core/SpineFixture.h"

using namespace tw;
using namespace game;

namespace {

class NpcTestAreaTest : public testsupport::SpineTest {
protected:
    void StartGamePlay() {
        auto r = SceneLoader::LoadScene("TestArea");
        ASSERT_TRUE(r.scene) << (r.faults.empty() ? std::string() : r.faults.front().ToString());
        engine.SetActiveScene(std::move(r.scene));
        // The father's own body, made kinematic so that the test can place him.
        father = Find("/Family/Father");
        body = father->GetComponent<Rigidbody>();
        ASSERT_TRUE(body && father->GetComponent<CapsuleCollider>());
        body->isKinematic = true;
        engine.Step(kDt);
    }
    // Steps over to `spot` in a few physics steps, as a walk would arrive.
    void WalkTo(const std::string& spot) {
        const Vector3 from = father->GetTransform().position();
        const Vector3 to = Find(spot)->GetTransform().position();
        for (int i = 1; i <= 30; ++i) {
            body->MovePosition(math::Lerp(from, to, static_cast<float>(i) / 30.0f));
            engine.Step(kDt);
        }
    }
    void TapActionButton() { Get<Button>("/UI/HUD/ActionButton")->onClick.Invoke(); }
    bool MotherAt(const std::string& spot) {
        return glm::length(Find("/Family/Mother")->GetTransform().position() - Find(spot)->GetTransform().position()) < 1e-4f;
    }

    SceneObject* father = nullptr;
    Rigidbody* body = nullptr;
};

TEST_F(NpcTestAreaTest, ZonesBindTheButtonAndTheMotherCooksThenSits) {
    StartGamePlay();
    auto* mother = Get<Animator>("/Family/Mother");
    ASSERT_TRUE(mother && mother->controller);
    RunFor(1.5);  // past the first level's own binding of the button
    EXPECT_TRUE(mother->GetBool("Action"));  // idle action from the start
    EXPECT_EQ(mother->GetInteger("ActionType"), static_cast<int>(Actions::Thinking));

    WalkTo("/TestArea/Zones/KitchenZone");
    EXPECT_TRUE(Find("/UI/HUD/ActionButton")->activeSelf());
    TapActionButton();
    EXPECT_FALSE(Find("/UI/HUD/ActionButton")->activeSelf());
    RunFor(0.5);
    EXPECT_TRUE(MotherAt("/TestArea/Spots/StoveSpot"));
    EXPECT_FALSE(mother->applyRootMotion);
    EXPECT_EQ(mother->GetInteger("ActionType"), static_cast<int>(Actions::MakingItem));
    RunFor(1.0);
    EXPECT_TRUE(mother->applyRootMotion);

    WalkTo("/TestArea/Zones/DoorZone");
    TapActionButton();
    RunFor(0.5);
    EXPECT_TRUE(MotherAt("/TestArea/Spots/TableSpot"));
    EXPECT_EQ(mother->GetInteger("ActionType"), static_cast<int>(Actions::Sitting));
    EXPECT_TRUE(mother->GetBool("Action"));
    EXPECT_FALSE(log.Has(LogLevel::Error, "There is NPC Manager Attached"));
}

TEST_F(NpcTestAreaTest, TheCarZoneButtonPutsTheFatherInTheCarWhichDrivesAndLetsHimOut) {
    StartGamePlay();
    RunFor(1.5);  // the car settles on its wheels; the first level has bound the button
    WalkTo("/Car/CarZone");
    ASSERT_TRUE(Find("/UI/HUD/ActionButton")->activeSelf());
    TapActionButton();
    EXPECT_TRUE(Find("/UI/HUD/Controls/CarControls")->activeSelf());
    EXPECT_FALSE(Find("/UI/HUD/Controls/WalkControls")->activeSelf());

    SceneObject* car = Find("/Car");
    const Vector3 parked = car->GetTransform().position();
    engine.Get<Input>().Feed().SetAxis("Vertical", 1);
    RunFor(3.0);
    engine.Get<Input>().Feed().SetAxis("Vertical", 0);
    EXPECT_GT(glm::length(car->GetTransform().position() - parked), 2.0f) << "drove a few metres";

    Get<GameManager>("/Managers/GameManager")->Drive(false);
    EXPECT_TRUE(Find("/UI/HUD/Controls/WalkControls")->activeSelf());
    EXPECT_FALSE(Find("/UI/HUD/Controls/CarControls")->activeSelf());
}

}  // namespace
