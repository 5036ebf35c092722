#include "engine/anim/HumanoidMesh.h"

#include <cmath>

#include "engine/geometry/Mesh.h"

namespace tw {
namespace {

constexpr Color kEyes{0.12f, 0.1f, 0.1f, 1};

// Appends an axis-aligned ellipsoid that follows `bone`; `belly` marks
// vertices the body shape pushes outwards.
void AddEllipsoid(Mesh& m, Vector3 center, Vector3 radii, HumanBone bone, Color color, float belly = 0) {
    constexpr int kRings = 8, kSegments = 12;
    const auto base = static_cast<uint32_t>(m.positions.size());
    for (int i = 0; i <= kRings; ++i) {
        float lat = -math::kPi / 2 + math::kPi * static_cast<float>(i) / kRings;
        for (int j = 0; j <= kSegments; ++j) {
            float lon = 2 * math::kPi * static_cast<float>(j) / kSegments;
            Vector3 unit(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
            m.positions.push_back(center + unit * radii);
            m.colors.push_back(color);
            m.boneIndices.push_back(glm::u8vec4(static_cast<uint8_t>(bone), 0, 0, 0));
            m.boneWeights.push_back(Vector4(1, 0, 0, 0));
            m.uvs.push_back(Vector2(static_cast<float>(j) / kSegments, static_cast<float>(i) / kRings));
            m.blendShapes[0].deltaPositions.push_back(Vector3(unit.x, 0, unit.z) * radii * belly);
        }
    }
    for (int i = 0; i < kRings; ++i)
        for (int j = 0; j < kSegments; ++j) {
            uint32_t a = base + static_cast<uint32_t>(i * (kSegments + 1) + j);
            uint32_t b = a + kSegments + 1;
            // Clockwise seen from outside.
            m.indices.insert(m.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
}

}  // namespace

Vector3 HumanoidMesh::BindWorldPosition(const HumanoidRig& rig, HumanBone bone) {
    Vector3 p(0);
    for (HumanBone b = bone; b != HumanBone::Count; b = HumanBoneParent(b)) p += rig.BindPosition(b);
    return p;
}

std::shared_ptr<Mesh> HumanoidMesh::Build(const HumanoidRig& rig) {
    auto m = std::make_shared<Mesh>();
    m->blendShapes.push_back({"Body", {}});
    auto at = [&](HumanBone b) { return BindWorldPosition(rig, b); };
    const float h = rig.height;
    const float limb = 0.032f * h;

    // A segment from a joint to its child joint, as a stretched ellipsoid.
    auto segment = [&](HumanBone from, HumanBone to, float radius, Color color, float belly = 0) {
        Vector3 a = at(from), b = at(to), d = b - a;
        Vector3 half = glm::abs(d) * 0.5f;
        Vector3 radii(std::max(radius, half.x + radius * 0.5f), std::max(radius, half.y + radius * 0.5f),
                      std::max(radius, half.z + radius * 0.5f));
        AddEllipsoid(*m, (a + b) * 0.5f, radii, from, color, belly);
    };

    // Torso and hips.
    const float torsoWidth = rig.shoulderWidth * 0.5f;
    AddEllipsoid(*m, at(HumanBone::Hips) + Vector3(0, 0.02f * h, 0),
                 Vector3(rig.hipWidth * 0.5f + limb, 0.06f * h, 0.07f * h), HumanBone::Hips, rig.trousers, 0.25f);
    segment(HumanBone::Spine, HumanBone::Chest, torsoWidth * 0.85f, rig.shirt, 0.3f);
    segment(HumanBone::Chest, HumanBone::Neck, torsoWidth, rig.shirt, 0.15f);
    AddEllipsoid(*m, (at(HumanBone::Neck) + at(HumanBone::Head)) * 0.5f, Vector3(limb * 1.2f), HumanBone::Neck, rig.skin);

    // The head: large and round, with two eyes on its front (+Z).
    const float head = h * rig.headRatio;
    const Vector3 headCenter = at(HumanBone::Head) + Vector3(0, head * 0.5f, 0);
    AddEllipsoid(*m, headCenter, Vector3(head * 0.46f, head * 0.52f, head * 0.48f), HumanBone::Head, rig.skin);
    for (float side : {-1.0f, 1.0f})
        AddEllipsoid(*m, headCenter + Vector3(side * head * 0.17f, head * 0.05f, head * 0.44f),
                     Vector3(head * 0.06f, head * 0.08f, head * 0.04f), HumanBone::Head, kEyes);

    // Arms and large hands, legs and shoes.
    for (bool left : {true, false}) {
        auto B = [left](HumanBone l, HumanBone r) { return left ? l : r; };
        segment(B(HumanBone::LeftShoulder, HumanBone::RightShoulder), B(HumanBone::LeftUpperArm, HumanBone::RightUpperArm),
                limb * 1.1f, rig.shirt);
        segment(B(HumanBone::LeftUpperArm, HumanBone::RightUpperArm), B(HumanBone::LeftLowerArm, HumanBone::RightLowerArm),
                limb, rig.shirt);
        segment(B(HumanBone::LeftLowerArm, HumanBone::RightLowerArm), B(HumanBone::LeftHand, HumanBone::RightHand),
                limb * 0.85f, rig.skin);
        AddEllipsoid(*m, at(B(HumanBone::LeftHand, HumanBone::RightHand)) - Vector3(0, rig.handLength * 0.45f, 0),
                     Vector3(rig.handLength * 0.3f, rig.handLength * 0.5f, rig.handLength * 0.18f),
                     B(HumanBone::LeftHand, HumanBone::RightHand), rig.skin);
        segment(B(HumanBone::LeftUpperLeg, HumanBone::RightUpperLeg), B(HumanBone::LeftLowerLeg, HumanBone::RightLowerLeg),
                limb * 1.35f, rig.trousers);
        segment(B(HumanBone::LeftLowerLeg, HumanBone::RightLowerLeg), B(HumanBone::LeftFoot, HumanBone::RightFoot),
                limb * 1.1f, rig.trousers);
        const Vector3 ankle = at(B(HumanBone::LeftFoot, HumanBone::RightFoot));
        AddEllipsoid(*m, Vector3(ankle.x, rig.footHeight * 0.5f, ankle.z + 0.04f * h),
                     Vector3(limb * 1.3f, rig.footHeight * 0.6f, 0.075f * h), B(HumanBone::LeftFoot, HumanBone::RightFoot),
                     rig.shoes);
    }
    m->RecalculateNormals();
    return m;
}

}  // namespace tw
