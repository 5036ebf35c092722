#include <gtest/gtest.h>

#include "engine/anim/HumanBone.h"
#include "engine/anim/Humanoid.h"
#include "engine/base/Log.h"
#include "engine/geometry/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Engine.h"

using namespace tw;

namespace {

struct Character {
    SceneObject* object;
    Humanoid* humanoid;
    SkinnedMeshRenderer* skin;
};

Character Make(Engine& engine, Vector3 at) {
    SceneObject* o = engine.ActiveScene().CreateObject("Body");
    o->GetTransform().SetPosition(at);
    auto* h = o->AddComponent<Humanoid>();
    o->AddComponent<MeshFilter>();
    o->AddComponent<MeshRenderer>();
    auto* s = o->AddComponent<SkinnedMeshRenderer>();
    return {o, h, s};
}

SceneObject* Bone(SceneObject& root, HumanBone bone) { return root.FindDescendant(HumanBoneName(bone)); }

TEST(SkinnedMeshRenderer, TheBindPoseDrawsTheBodyAsBuiltAndBonesBendIt) {
    Engine engine;
    Character c = Make(engine, {3, 0, -2});
    engine.Step(1.0 / 60);
    const Mesh& source = *c.humanoid->BodyMesh();
    const Mesh& drawn = *c.skin->SkinnedMesh();
    ASSERT_EQ(drawn.positions.size(), source.positions.size());
    EXPECT_EQ(c.object->GetComponent<MeshFilter>()->mesh.get(), &drawn) << "the object's filter holds the bent mesh";
    for (size_t i = 0; i < source.positions.size(); i += 97)
        EXPECT_LT(glm::length(drawn.positions[i] - source.positions[i]), 1e-4f) << i;

    // Turn the head half round: its vertices swing about the head bone, the rest stay.
    SceneObject* head = Bone(*c.object, HumanBone::Head);
    ASSERT_TRUE(head);
    Vector3 pivot = c.object->GetTransform().InverseTransformPoint(head->GetTransform().position());
    head->GetTransform().SetLocalRotation(math::Euler(0, 180, 0) * head->GetTransform().localRotation());
    engine.Step(1.0 / 60);
    size_t headVertices = 0, others = 0;
    for (size_t i = 0; i < source.positions.size(); ++i) {
        bool onHead = source.boneIndices[i].x == static_cast<int>(HumanBone::Head);
        Vector3 before = source.positions[i], after = drawn.positions[i];
        if (onHead) {
            ++headVertices;
            Vector3 expected = pivot + math::Euler(0, 180, 0) * (before - pivot);
            EXPECT_LT(glm::length(after - expected), 1e-3f) << i;
        } else if (source.boneIndices[i].x == static_cast<int>(HumanBone::Hips)) {
            ++others;
            EXPECT_LT(glm::length(after - before), 1e-4f) << i;
        }
    }
    EXPECT_GT(headVertices, 0u);
    EXPECT_GT(others, 0u);
}

TEST(SkinnedMeshRenderer, BodyShapeAndMissingPartsAreHandled) {
    Engine engine;
    Character c = Make(engine, {0, 0, 0});
    c.skin->bodyShape = 1;
    engine.Step(1.0 / 60);
    const Mesh& source = *c.humanoid->BodyMesh();
    ASSERT_FALSE(source.blendShapes.empty());
    float moved = 0;
    for (size_t i = 0; i < source.positions.size(); ++i)
        moved = std::max(moved, glm::length(c.skin->SkinnedMesh()->positions[i] - source.positions[i]));
    EXPECT_GT(moved, 0.005f) << "a fuller body moves some vertices";

    LogCapture log;
    SceneObject* bare = engine.ActiveScene().CreateObject("Bare");
    bare->AddComponent<SkinnedMeshRenderer>();
    engine.Frames(3, 1.0 / 60);
    EXPECT_EQ(log.Count("SkinnedMeshRenderer on /Bare needs a Humanoid on the same object"), 1u);
}

}  // namespace
