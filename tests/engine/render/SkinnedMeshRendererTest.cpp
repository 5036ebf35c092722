/*
 * Checks that bodies and garments are bent to follow their skeleton, by comparing the mesh as
 * built with the mesh that is drawn. A typical test builds a character, steps the engine, turns a
 * bone or sets a weight, steps again, and measures how far vertices moved. Both meshes keep their
 * positions in the space of the object and share the vertex order, so they can be compared index
 * by index. A change to a bone or weight shows only after a step.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Garment.h"
#include "engine/anim/HumanBone.h"
#include "engine/anim/Humanoid.h"
#include "engine/anim/HumanoidMesh.h"
#include "engine/base/Log.h"
#include "engine/geometry/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"

using namespace tw;

namespace {

// Pointers into the engine's scene; they are not owned here and last no longer than the engine or
// the object.
struct Character {
    SceneObject* object;
    Humanoid* humanoid;
    SkinnedMeshRenderer* skin;
};

// Puts the skin on the same object as its Humanoid, filter and renderer. The skin needs that
// Humanoid beside it; the test with the "Bare" object shows what happens without one.
Character Make(Engine& engine, Vector3 at) {
    SceneObject* o = engine.ActiveScene().CreateObject("Body");
    o->GetTransform().SetPosition(at);
    auto* h = o->AddComponent<Humanoid>();
    o->AddComponent<MeshFilter>();
    o->AddComponent<MeshRenderer>();
    auto* s = o->AddComponent<SkinnedMeshRenderer>();
    return {o, h, s};
}

// Searches by name alone, anywhere below `root`, so it suits a character with no other objects
// named like bones. Where there are some, use the full path from the hips.
SceneObject* Bone(SceneObject& root, HumanBone bone) { return root.FindDescendant(HumanBoneName(bone)); }

TEST(SkinnedMeshRenderer, TheBindPoseDrawsTheBodyAsBuiltAndBonesBendIt) {
    Engine engine;
    Character c = Make(engine, {3, 0, -2});
    engine.Step(1.0 / 60);
    const Mesh& source = *c.humanoid->BodyMesh();
    // Both references are kept across the second step below, which relies on the skin bending its
    // mesh in place and not replacing it.
    const Mesh& drawn = *c.skin->SkinnedMesh();
    ASSERT_EQ(drawn.positions.size(), source.positions.size());
    EXPECT_EQ(c.object->GetComponent<MeshFilter>()->mesh.get(), &drawn) << "the object's filter holds the bent mesh";
    // A sample of each 97th vertex is compared. The character stands at {3, 0, -2} and the
    // positions still match, which shows that they are in object space.
    for (size_t i = 0; i < source.positions.size(); i += 97)
        EXPECT_LT(glm::length(drawn.positions[i] - source.positions[i]), 1e-4f) << i;

    // Turn the head half round: its vertices swing about the head bone, the rest stay.
    SceneObject* head = Bone(*c.object, HumanBone::Head);
    ASSERT_TRUE(head);
    // The pivot is brought into object space because the vertex positions it is combined with are
    // in that space.
    Vector3 pivot = c.object->GetTransform().InverseTransformPoint(head->GetTransform().position());
    // Multiplying on the left turns the head about its parent's axes on top of the rotation it
    // has.
    head->GetTransform().SetLocalRotation(math::Euler(0, 180, 0) * head->GetTransform().localRotation());
    engine.Step(1.0 / 60);
    size_t headVertices = 0, others = 0;
    for (size_t i = 0; i < source.positions.size(); ++i) {
        // Vertices are sorted by their first bone index. Hips vertices stand for the rest of the
        // body, since the hips are above the head in the skeleton and do not move with it.
        bool onHead = source.boneIndices[i].x == static_cast<int>(HumanBone::Head);
        Vector3 before = source.positions[i], after = drawn.positions[i];
        if (onHead) {
            ++headVertices;
            // A half turn about the upright axis flips x and z of the offset from the pivot and
            // keeps y: (0.05, 0.1, 0.08) becomes (-0.05, 0.1, -0.08).
            Vector3 expected = pivot + math::Euler(0, 180, 0) * (before - pivot);
            EXPECT_LT(glm::length(after - expected), 1e-3f) << i;
        } else if (source.boneIndices[i].x == static_cast<int>(HumanBone::Hips)) {
            ++others;
            EXPECT_LT(glm::length(after - before), 1e-4f) << i;
        }
    }
    // Without these counts the loop would pass even if no vertex belonged to either bone.
    EXPECT_GT(headVertices, 0u);
    EXPECT_GT(others, 0u);
}

// Headless, nobody looks: the body is not bent until a renderer wants frames again.
TEST(SkinnedMeshRenderer, ARunThatDrawsNothingLeavesTheBodyUnbent) {
    Engine engine;
    // The other tests here add no render system and their bodies do bend, so it is a renderer that
    // asks for no frames that holds the bending back.
    RenderSystem& render = engine.AddSystem<RenderSystem>();
    render.SetRenderer(std::make_unique<NullRenderer>(NullRenderer::Record::Nothing));
    EXPECT_FALSE(render.WantsFrames());
    Character c = Make(engine, {0, 0, 0});
    engine.Step(1.0 / 60);
    const Mesh& drawn = *c.skin->SkinnedMesh();
    // A copy, because `drawn` refers to the live mesh and would change along with it.
    const std::vector<Vector3> before = drawn.positions;
    SceneObject* head = Bone(*c.object, HumanBone::Head);
    ASSERT_TRUE(head);
    head->GetTransform().SetLocalRotation(math::Euler(0, 180, 0) * head->GetTransform().localRotation());
    engine.Step(1.0 / 60);
    EXPECT_EQ(drawn.positions, before);

    // The head was turned while nothing was being drawn and is not touched again, so the next step
    // has to pick up the pose as it is now.
    render.SetRenderer(std::make_unique<NullRenderer>());
    engine.Step(1.0 / 60);
    EXPECT_NE(drawn.positions, before) << "a renderer that wants frames gets the pose of the moment";
}

TEST(SkinnedMeshRenderer, BodyShapeAndMissingPartsAreHandled) {
    Engine engine;
    Character c = Make(engine, {0, 0, 0});
    c.skin->SetBlendShapeWeight(0, 1);
    engine.Step(1.0 / 60);
    const Mesh& source = *c.humanoid->BodyMesh();
    ASSERT_FALSE(source.blendShapes.empty());
    float moved = 0;
    // Takes the largest shift of any vertex, since a fuller body need not move all of them, and
    // asks for more than 5 mm.
    for (size_t i = 0; i < source.positions.size(); ++i)
        moved = std::max(moved, glm::length(c.skin->SkinnedMesh()->positions[i] - source.positions[i]));
    EXPECT_GT(moved, 0.005f) << "a fuller body moves some vertices";

    LogCapture log;
    SceneObject* bare = engine.ActiveScene().CreateObject("Bare");
    bare->AddComponent<SkinnedMeshRenderer>();
    engine.Frames(3, 1.0 / 60);
    // Three frames give one message, so the warning is not repeated on each frame.
    EXPECT_EQ(log.Count("SkinnedMeshRenderer on /Bare needs a Humanoid on the same object"), 1u);

    // Blend shapes out of range are refused; weights read back.
    c.skin->SetBlendShapeWeight(-1, 1);
    // A refused index is reported and changes nothing: weight 0 keeps the 1 it was given earlier,
    // and shape 5, which was not set, reads as 0.
    EXPECT_EQ(log.Count("SkinnedMeshRenderer on /Body: no blend shape -1 (or a weight that is not a number) to set; ignored"), 1u);
    EXPECT_EQ(c.skin->GetBlendShapeWeight(0), 1.0f);
    EXPECT_EQ(c.skin->GetBlendShapeWeight(5), 0.0f);
}

// A garment object below the character: its own filter, renderer, garment and skin.
SkinnedMeshRenderer* Wear(SceneObject& character, GarmentKind kind, int style) {
    // The garment sits on a child object and finds its wearer further up. That may be the direct
    // parent or, as in the test with the father, the parent of a container.
    SceneObject* item = character.CreateChild("Item");
    item->AddComponent<MeshFilter>();
    item->AddComponent<MeshRenderer>();
    auto* g = item->AddComponent<Garment>();
    g->kind = kind;
    g->style = style;
    return item->AddComponent<SkinnedMeshRenderer>();
}

TEST(SkinnedMeshRenderer, AGarmentFollowsItsWearersBonesShapeAndVisibility) {
    Engine engine;
    Character c = Make(engine, {1, 0, 0});
    SkinnedMeshRenderer* shirt = Wear(*c.object, GarmentKind::Shirt, 1);
    engine.Step(1.0 / 60);
    // `source` is the garment as built, in the bind pose, and the distances below are measured
    // from it.
    const Mesh& source = *shirt->GetSceneObject().GetComponent<Garment>()->GetMesh();
    ASSERT_GT(source.positions.size(), 0u);
    EXPECT_EQ(shirt->GetSceneObject().GetComponent<MeshFilter>()->mesh, shirt->SkinnedMesh());

    // Raising the left upper arm carries the sleeve's vertices with it.
    SceneObject* arm = Bone(*c.object, HumanBone::LeftUpperArm);
    arm->GetTransform().SetLocalRotation(math::Euler(0, 0, 90));
    engine.Step(1.0 / 60);
    // Two maxima are kept side by side: the sleeve has to move by more than 0.1, while vertices on
    // the spine, which the arm does not carry, stay where they were.
    float sleeveMoved = 0, torsoMoved = 0;
    for (size_t i = 0; i < source.positions.size(); ++i) {
        const float d = glm::length(shirt->SkinnedMesh()->positions[i] - source.positions[i]);
        if (source.boneIndices[i].x == static_cast<int>(HumanBone::LeftUpperArm)) sleeveMoved = std::max(sleeveMoved, d);
        if (source.boneIndices[i].x == static_cast<int>(HumanBone::Spine)) torsoMoved = std::max(torsoMoved, d);
    }
    EXPECT_GT(sleeveMoved, 0.1f);
    EXPECT_LT(torsoMoved, 1e-4f);

    // A fuller body makes a fuller shirt; a hidden body hides it.
    c.skin->SetBlendShapeWeight(0, 1);
    c.object->GetComponent<MeshRenderer>()->SetEnabled(false);
    engine.Step(1.0 / 60);
    EXPECT_EQ(shirt->GetBlendShapeWeight(0), 1.0f);
    EXPECT_FALSE(shirt->GetSceneObject().GetComponent<MeshRenderer>()->enabled());
}

// The largest distance, over the vertices of `source` that follow `bone`, between
// where `drawn` puts them (in the space of `space`) and where they belong: at
// their bind-pose offset from that bone object. Counts the vertices in `count`.
float OffBone(const Mesh& source, const Mesh& drawn, const Transform& space, const Transform& boneObject, HumanBone bone,
              const HumanoidRig& rig, size_t& count) {
    // Subtracting the bone's bind position gives a vertex's offset in the bone's own space, which
    // holds because the bones are unrotated in the bind pose.
    const Vector3 bind = HumanoidMesh::BindWorldPosition(rig, bone);
    float worst = 0;
    // Reset here, so the caller may reuse its variable. If no vertex follows the bone the result
    // is 0, which looks perfect, so the count has to be checked too.
    count = 0;
    for (size_t i = 0; i < source.positions.size(); ++i) {
        if (source.boneIndices[i].x != static_cast<int>(bone)) continue;
        ++count;
        // Goes from the drawn mesh's object space to the world and from there into the bone's
        // space. A vertex built 0.1 above the head bone should read (0, 0.1, 0) there however the
        // father stands or nods.
        const Vector3 onBone = boneObject.InverseTransformPoint(space.TransformPoint(drawn.positions[i]));
        worst = std::max(worst, glm::length(onBone - (source.positions[i] - bind)));
    }
    return worst;
}

TEST(SkinnedMeshRenderer, PointsNamedLikeBonesBesideTheSkeletonLeaveTheHeadAndClothesOnIt) {
    // A father as content makes him: shop view points named "Head" and "Chest"
    // listed before the skeleton, his hair and shirt in containers of his own,
    // an animator bending his chest and head; turned and away from the origin.
    Engine engine;
    engine.AddSystem<AnimationSystem>();
    SceneObject* father = engine.ActiveScene().CreateObject("Father");
    father->GetTransform().SetPosition({2, 0, -1});
    father->GetTransform().SetRotation(math::Euler(0, 40, 0));
    SceneObject* views = father->CreateChild("ShopViews");
    views->CreateChild("Head")->GetTransform().SetLocalPosition({0, 1.6f, 1.2f});
    views->CreateChild("Chest")->GetTransform().SetLocalPosition({0, 1.0f, 2.4f});
    SkinnedMeshRenderer* hair = Wear(*father->CreateChild("Hair"), GarmentKind::Hair, 0);
    SkinnedMeshRenderer* shirt = Wear(*father->CreateChild("Shirt"), GarmentKind::Shirt, 0);
    auto* humanoid = father->AddComponent<Humanoid>();
    father->AddComponent<MeshFilter>();
    father->AddComponent<MeshRenderer>();
    auto* body = father->AddComponent<SkinnedMeshRenderer>();
    std::string error;
    auto controller = AnimatorController::FromJson(
        Json::parse(R"({ "layers": [ { "name": "Base", "states": [ { "name": "Cry", "clip": "Cry" } ] } ] })"), error);
    ASSERT_TRUE(controller) << error;
    father->AddComponent<Animator>()->controller = controller;
    // A third of a second of animation, enough for the clip to pass the angles required below. If
    // the bones stayed at rest, the later comparison would prove little.
    engine.Frames(20, 1.0 / 60);

    const HumanoidRig& rig = humanoid->Rig();
    // Found by full path, because a search by name could also meet the view points called "Chest"
    // and "Head".
    Transform& chest = father->FindChild("Hips/Spine/Chest")->GetTransform();
    Transform& head = father->FindChild("Hips/Spine/Chest/Neck/Head")->GetTransform();
    EXPECT_GT(math::Angle(math::Identity(), head.localRotation()), 5.0f) << "the animator nods the skeleton's head";
    EXPECT_GT(math::Angle(math::Identity(), chest.localRotation()), 2.0f) << "and bends its chest";
    // If the animator had looked up its bones by name alone, it could have turned this point and
    // left the skeleton still.
    EXPECT_EQ(views->FindChild("Head")->GetTransform().localRotation(), math::Identity()) << "not the view point";
    EXPECT_EQ(views->FindChild("Chest")->GetTransform().localPosition(), Vector3(0, 1.0f, 2.4f));

    // Ties a skin to its mesh as built and to the real bone it should follow, so the body and the
    // garments go through the same measurement.
    struct Part {
        const char* what;
        SkinnedMeshRenderer* skin;
        const Mesh& source;
        Transform& bone;
        HumanBone which;
    } parts[] = {
        {"the body's head", body, *humanoid->BodyMesh(), head, HumanBone::Head},
        {"the body's chest", body, *humanoid->BodyMesh(), chest, HumanBone::Chest},
        {"the hair", hair, *hair->GetSceneObject().GetComponent<Garment>()->GetMesh(), head, HumanBone::Head},
        {"the shirt", shirt, *shirt->GetSceneObject().GetComponent<Garment>()->GetMesh(), chest, HumanBone::Chest},
    };
    for (const Part& p : parts) {
        ASSERT_TRUE(p.skin->SkinnedMesh()) << p.what;
        size_t count = 0;
        // Each part is measured from its own object's transform, as the hair and shirt hang on
        // objects of their own below the father.
        const float off = OffBone(p.source, *p.skin->SkinnedMesh(), p.skin->GetTransform(), p.bone, p.which, rig, count);
        EXPECT_GT(count, 0u) << p.what;
        EXPECT_LT(off, 1e-3f) << p.what << " is drawn " << off << " m from where it belongs on the skeleton";
    }
}

// Needs no engine: garments are built straight from a preset rig, five kinds in styles 0 to 4,
// which makes 25 shells.
TEST(SkinnedMeshRenderer, EveryGarmentStyleMakesAValidShellAndStrangeStylesReadAsTheFirst) {
    HumanoidRig rig = HumanoidRig::Preset(HumanoidPreset::Son);
    for (GarmentKind kind : {GarmentKind::Hair, GarmentKind::Hat, GarmentKind::Shirt, GarmentKind::Trousers,
                             GarmentKind::Shoes})
        for (int style = 0; style <= 4; ++style) {
            auto m = HumanoidMesh::BuildGarment(rig, kind, style, Color::White(), Color::Red());
            EXPECT_EQ(m->Validate(), "") << static_cast<int>(kind) << "/" << style;
            EXPECT_GT(m->TriangleCount(), 0u);
            // The single shape is the one at index 0, through which a garment takes on its
            // wearer's fuller body.
            EXPECT_EQ(m->blendShapes.size(), 1u);
        }
    auto odd = HumanoidMesh::BuildGarment(rig, GarmentKind::Hat, 17, Color::White(), Color::Red());
    auto first = HumanoidMesh::BuildGarment(rig, GarmentKind::Hat, 0, Color::White(), Color::Red());
    // Style 17 gives the same vertices as style 0, so an unknown style in content still yields a
    // garment.
    EXPECT_EQ(odd->positions, first->positions);
}

TEST(SkinnedMeshRenderer, ACharacterKeepsTheClothingContainersItBrings) {
    Engine engine;
    SceneObject* o = engine.ActiveScene().CreateObject("Dad");
    // Made before the Humanoid is added, because adding it creates the containers that are not
    // there yet.
    o->CreateChild("Shirt")->CreateChild("Jacket");
    o->AddComponent<Humanoid>();
    EXPECT_EQ(o->FindChild("Shirt/Jacket") != nullptr, true);
    // With "Shirt" brought along no "Shirt0" appears, while "Hair0" does, since the character
    // brought no container for hair.
    EXPECT_EQ(o->FindDescendant("Shirt0"), nullptr) << "no second Shirt container is made";
    EXPECT_NE(o->FindDescendant("Hair0"), nullptr) << "the others are made as before";
}

}  // namespace
