/*
 * Drives the IK components through a running engine and compares the resulting bones with what the
 * animation alone would give. The fixture builds humanoid figures that play one idle clip, and
 * each test steps frames so that the AnimationSystem poses them before the bones are read. Where
 * the animated pose matters, a second figure without IK is stepped by the same frames and serves
 * as the reference, so any difference between the two comes from the IK. Hand targets are the
 * Transforms of plain scene objects, while ground comes from a probe function or from physics
 * colliders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/anim/ik/FootGrounder.h"
#include "engine/anim/ik/FullBodyIK.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace tw {
namespace {

constexpr double kDt = 1.0 / 60.0;

class IkFixture : public ::testing::Test {
protected:
    // A father standing in his idle loop.
    SceneObject* MakeFather(const char* name) {
        SceneObject* o = engine.ActiveScene().CreateObject(name);
        // EXPECT is used because gtest's ASSERT macros return without a value, which does not
        // compile in a function that returns a pointer.
        EXPECT_TRUE(HumanoidRig::Preset(HumanoidPreset::Father).Build(*o));
        std::string error;
        auto* a = o->AddComponent<Animator>();
        a->controller = AnimatorController::FromJson(
            Json::parse(R"({ "layers": [ { "states": [ { "name": "Idle", "clip": "Idle" } ] } ] })"), error);
        return o;
    }
    // The lookup result is dereferenced directly, so the object must carry a built rig that has
    // this bone.
    static Vector3 At(SceneObject* o, HumanBone b) { return FindHumanBone(*o, b)->position(); }

    // Must stay declared before animation: members are initialised in declaration order, and the
    // next initialiser calls into the engine.
    Engine engine;
    AnimationSystem& animation = engine.AddSystem<AnimationSystem>();
};

TEST_F(IkFixture, TheHandMovesTowardsAReachableTargetByItsPositionWeight) {
    SceneObject* plain = MakeFather("Plain");
    SceneObject* reaching = MakeFather("Reaching");
    auto* body = reaching->AddComponent<ik::FullBodyIK>();
    SceneObject* cup = engine.ActiveScene().CreateObject("Cup");
    // The shoulder can only be read in its animated place once a frame has posed the skeleton; the
    // cup is then set about 0.47 from it, near enough for the arm.
    engine.Frames(1, kDt);
    const Vector3 shoulder = At(reaching, HumanBone::RightUpperArm);
    cup->GetTransform().SetPosition(shoulder + Vector3(0.2f, -0.3f, 0.3f));
    body->rightHand.target = Ref<Transform>(&cup->GetTransform());

    for (float w : {0.0f, 0.5f, 1.0f}) {
        body->rightHand.positionWeight = w;
        engine.Frames(2, kDt);
        // The reference hand is read again for each weight, because the idle clip moves on with
        // the frames. At weight 0.5 the reaching hand must be halfway along the straight line from
        // this point to the cup.
        const Vector3 animated = At(plain, HumanBone::RightHand);
        const Vector3 expected = math::Lerp(animated, cup->GetTransform().position(), w);
        EXPECT_LT(glm::length(At(reaching, HumanBone::RightHand) - expected), 1e-3f) << "weight " << w;
        // The other hand is left as animated.
        EXPECT_LT(glm::length(At(reaching, HumanBone::LeftHand) - At(plain, HumanBone::LeftHand)), 1e-4f);
    }
}

TEST_F(IkFixture, AnOutOfReachTargetStretchesTheArmTowardsIt) {
    SceneObject* father = MakeFather("Father");
    auto* body = father->AddComponent<ik::FullBodyIK>();
    SceneObject* shelf = engine.ActiveScene().CreateObject("Shelf");
    engine.Frames(1, kDt);
    const Vector3 shoulder = At(father, HumanBone::LeftUpperArm);
    // Upper arm plus forearm is the farthest the hand can get from the shoulder. The shelf's
    // offset of (-1, 0.5, 2) is about 2.29 long, well beyond that.
    const float arm = glm::length(At(father, HumanBone::LeftLowerArm) - shoulder) +
                      glm::length(At(father, HumanBone::LeftHand) - At(father, HumanBone::LeftLowerArm));
    shelf->GetTransform().SetPosition(shoulder + Vector3(-1, 0.5f, 2));
    body->leftHand = {Ref<Transform>(&shelf->GetTransform()), 1, 0};
    engine.Frames(2, kDt);
    const Vector3 reach = At(father, HumanBone::LeftHand) - shoulder;
    EXPECT_NEAR(glm::length(reach), arm, 1e-3f);
    // A cosine above 0.9999 allows less than one degree between the arm and the line to the shelf.
    // Together with the length check this means a straight arm pointing at the target, with no
    // bone stretched.
    EXPECT_GT(glm::dot(glm::normalize(reach), glm::normalize(shelf->GetTransform().position() - shoulder)), 0.9999f);
}

TEST_F(IkFixture, RotationWeightTurnsTheHandToTheTarget) {
    SceneObject* father = MakeFather("Father");
    auto* body = father->AddComponent<ik::FullBodyIK>();
    SceneObject* handle = engine.ActiveScene().CreateObject("Handle");
    handle->GetTransform().SetRotation(math::Euler(10, 70, -20));
    // Position weight 0 and rotation weight 1: the hand turns like the handle but is not pulled to
    // where the handle is.
    body->rightHand = {Ref<Transform>(&handle->GetTransform()), 0, 1};
    engine.Frames(2, kDt);
    EXPECT_LT(math::Angle(FindHumanBone(*father, HumanBone::RightHand)->rotation(), handle->GetTransform().rotation()),
              0.05f);
    // A target that is destroyed counts as unset: the hand goes back to its animation.
    engine.DestroyImmediate(handle);
    engine.Frames(1, kDt);
    // Compares with the literal angles since the handle no longer exists and its Transform can not
    // be read.
    EXPECT_GT(math::Angle(FindHumanBone(*father, HumanBone::RightHand)->rotation(), math::Euler(10, 70, -20)), 1.0f);
}

TEST_F(IkFixture, TheGrounderPutsEachFootOnItsGroundAndDoesNothingWhenOff) {
    // Ground under the left foot (x < 0) and under the right foot, per case;
    // without the test's probe the grounder asks physics, and there is no world.
    struct Case {
        float left, right;
        bool enabled;
        bool probe;
    } cases[] = {
        {0.15f, 0, true, true},       // a step up under the left foot
        {0, -0.2f, true, true},       // a step down under the right: the hips drop
        {0.15f, -0.2f, false, true},  // switched off
        {0.15f, -0.2f, true, false},  // no ground
    };
    for (const Case& c : cases) {
        SceneObject* plain = MakeFather("Plain");
        SceneObject* father = MakeFather("Father");
        auto* grounder = father->AddComponent<ik::FootGrounder>();
        grounder->footHeight = HumanoidRig::Preset(HumanoidPreset::Father).footHeight;
        grounder->SetEnabled(c.enabled);
        if (c.probe)
            animation.SetDefaultGroundProbe([&c](Vector3 o, Vector3 d, float max, ik::GroundHit& hit) {
                float y = o.x < 0 ? c.left : c.right;
                // Acts as a ray cast downwards: it misses when the direction is not downward, when
                // the origin is already below the ground, or when the ground is farther than max.
                // From a height of 0.5 over ground at 0.15 it hits at distance 0.35.
                if (d.y >= 0 || o.y < y || o.y - y > max) return false;
                hit = {{o.x, y, o.z}, {0, 1, 0}, o.y - y};
                return true;
            });
        engine.Frames(3, kDt);
        const bool acts = c.enabled && c.probe;
        const float ankle = grounder->footHeight;
        for (auto [foot, ground] : {std::pair{HumanBone::LeftFoot, c.left}, std::pair{HumanBone::RightFoot, c.right}})
            EXPECT_NEAR(At(father, foot).y, acts ? ground + ankle : At(plain, foot).y, 1e-3f) << HumanBoneName(foot);
        // The hips drop by the larger step down from the animated feet.
        const float drop = acts ? std::min({0.0f, c.left + ankle - At(plain, HumanBone::LeftFoot).y,
                                            c.right + ankle - At(plain, HumanBone::RightFoot).y})
                                : 0;
        // If the animated ankles sit at footHeight, the case with ground 0 and -0.2 lowers the
        // hips by 0.2, and the case with 0.15 and 0 leaves them, since the minimum includes 0 and
        // a step up never raises them.
        EXPECT_NEAR(At(father, HumanBone::Hips).y, At(plain, HumanBone::Hips).y + drop, 1e-3f);
        engine.DestroyImmediate(plain);
        engine.DestroyImmediate(father);
        // The probe belongs to the shared system and holds a reference to this loop's case, so it
        // is cleared before the next case; the case without a probe relies on that too.
        animation.SetDefaultGroundProbe(nullptr);
    }
}

TEST_F(IkFixture, ByDefaultTheFeetStandOnThePhysicsColliders) {
    engine.AddSystem<PhysicsWorld>();
    SceneObject* step = engine.ActiveScene().CreateObject("Step");
    auto* box = step->AddComponent<BoxCollider>();
    box->size = {4, 0.1f, 4};
    box->center = {0, 0.05f, 0};  // top face at y = 0.1
    SceneObject* father = MakeFather("Father");
    auto* grounder = father->AddComponent<ik::FootGrounder>();
    grounder->footHeight = 0.07f;
    engine.Frames(3, kDt);
    // The collider's top at 0.1 plus the foot height of 0.07 gives 0.17. The box reaches 2 units
    // from the origin along x and z, so both feet are above it.
    EXPECT_NEAR(At(father, HumanBone::LeftFoot).y, 0.17f, 2e-3f);
    EXPECT_NEAR(At(father, HumanBone::RightFoot).y, 0.17f, 2e-3f);
}

}  // namespace
}  // namespace tw
