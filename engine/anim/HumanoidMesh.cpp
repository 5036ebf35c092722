/*
 * Builds the body of a toy humanoid and its clothes as skinned meshes made of nothing but
 * ellipsoids. AddEllipsoid writes the vertices, bone weights, colours and triangles of one part;
 * Build and BuildGarment pick the parts and their sizes from the rig and compute the normals once
 * all parts are in. Joint positions come from BindWorldPosition, which adds up bind offsets along
 * the bone chain. The garment code reads its sizes from BodyMeasures, which repeats the
 * proportions Build uses, so a size changed in one place must be changed in the other or the
 * clothes no longer fit the body.
 */
#include "engine/anim/HumanoidMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/Mesh.h"

namespace tw {
namespace {

constexpr Color kEyes{0.12f, 0.1f, 0.1f, 1};

// Appends an axis-aligned ellipsoid that follows `bone`; `belly` marks
// vertices the body shape pushes outwards.
void AddEllipsoid(Mesh& m, Vector3 center, Vector3 radii, HumanBone bone, Color color, float belly = 0) {
    // One ellipsoid has 9 x 13 = 117 vertices and 8 x 12 x 2 = 192 triangles. The 13th column lies
    // on the first one but is needed because its u is 1 instead of 0.
    constexpr int kRings = 8, kSegments = 12;
    // Triangles index into the whole mesh, so this count has to be taken before the loops push
    // anything.
    const auto base = static_cast<uint32_t>(m.positions.size());
    for (int i = 0; i <= kRings; ++i) {
        // Runs from the bottom pole (i = 0, -90 degrees) over the equator (i = 4) to the top pole
        // (i = 8).
        float lat = -math::kPi / 2 + math::kPi * static_cast<float>(i) / kRings;
        for (int j = 0; j <= kSegments; ++j) {
            float lon = 2 * math::kPi * static_cast<float>(j) / kSegments;
            // Longitude 0 points to +X and 90 degrees (j = 3) to +Z, the side the face is on.
            Vector3 unit(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
            m.positions.push_back(center + unit * radii);
            m.colors.push_back(color);
            // The unused three slots name bone 0, which does no harm because their weights are 0.
            m.boneIndices.push_back(glm::u8vec4(static_cast<uint8_t>(bone), 0, 0, 0));
            m.boneWeights.push_back(Vector4(1, 0, 0, 0));
            m.uvs.push_back(Vector2(static_cast<float>(j) / kSegments, static_cast<float>(i) / kRings));
            // Pushed even when `belly` is 0, to keep one delta per vertex. The height is left
            // alone and the push grows with the radius: with radii.x = 0.2 and belly = 0.3 the
            // outermost vertex moves 0.06 sideways at weight 1. Blend shape 0 must already exist.
            m.blendShapes[0].deltaPositions.push_back(Vector3(unit.x, 0, unit.z) * radii * belly);
        }
    }
    for (int i = 0; i < kRings; ++i)
        for (int j = 0; j < kSegments; ++j) {
            // `a` lies on ring i and `b` right above it on ring i + 1, so the row stride is 13,
            // not 12. At the poles one triangle of each quad shrinks to nothing, as a whole ring
            // meets in one point there.
            uint32_t a = base + static_cast<uint32_t>(i * (kSegments + 1) + j);
            uint32_t b = a + kSegments + 1;
            // Clockwise seen from outside.
            m.indices.insert(m.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
}

// The measures both the body and its garments are made from.
struct BodyMeasures {
    // A reference, so the rig has to outlive this object.
    const HumanoidRig& rig;
    // `torsoWidth` is half the shoulder width and serves as a radius. The default rig (height 1.8)
    // gives limb 0.0576, head 0.288 and torsoWidth 0.21.
    float h, limb, head, torsoWidth;
    Vector3 headCenter;
    explicit BodyMeasures(const HumanoidRig& r)
        : rig(r), h(r.height), limb(0.032f * r.height), head(r.height * r.headRatio), torsoWidth(r.shoulderWidth * 0.5f) {
        // The Head joint sits at the base of the head, so the centre is half a head above it.
        headCenter = At(HumanBone::Head) + Vector3(0, head * 0.5f, 0);
    }
    [[nodiscard]] Vector3 At(HumanBone b) const { return HumanoidMesh::BindWorldPosition(rig, b); }
    // The ellipsoid of a limb segment from one joint to the next.
    void Segment(Mesh& m, HumanBone from, HumanBone to, float radius, Color color, float belly = 0,
                 float scale = 1, float start = 0, float end = 1) const {
        Vector3 a = At(from), b = At(to);
        // `start` and `end` are fractions of the way between the joints, for cloth that covers
        // part of a limb.
        Vector3 pa = a + (b - a) * start, pb = a + (b - a) * end;
        Vector3 half = glm::abs(pb - pa) * 0.5f;
        // Along the bone the shape reaches half a radius past each end, so neighbouring parts
        // overlap at the joints; across it the radius is the minimum. The default upper arm, 0.356
        // long with radius 0.0576, gets 0.178 + 0.029 = 0.207 in height and 0.0576 in width. The
        // shape is never rotated, so this suits bones that run along an axis, as the limbs do in
        // the bind pose.
        Vector3 radii(std::max(radius, half.x + radius * 0.5f), std::max(radius, half.y + radius * 0.5f),
                      std::max(radius, half.z + radius * 0.5f));
        // `scale` grows the shape about its own centre, so cloth also ends somewhat beyond the
        // `start` and `end` cuts. The part is skinned to the upper joint `from`, which is the bone
        // that swings this segment.
        AddEllipsoid(m, (pa + pb) * 0.5f, radii * scale, from, color, belly);
    }
    [[nodiscard]] Vector3 FootCenter(HumanBone foot) const {
        const Vector3 ankle = At(foot);
        // The height is measured from the ground and not from the ankle, while x and z follow the
        // ankle, shifted forward to leave room for the toes. Build uses the same numbers for the
        // foot.
        return {ankle.x, rig.footHeight * 0.5f, ankle.z + 0.04f * h};
    }
    [[nodiscard]] Vector3 FootRadii() const { return {limb * 1.3f, rig.footHeight * 0.6f, 0.075f * h}; }
};

// Joints in order from the body outwards: arm[i] to arm[i + 1] is one segment.
constexpr HumanBone kArms[2][4] = {
    {HumanBone::LeftShoulder, HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand},
    {HumanBone::RightShoulder, HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand}};
// Ordered like kArms, from the hip down, with the foot bone last.
constexpr HumanBone kLegs[2][3] = {{HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot},
                                   {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot}};

// Sizes are fractions of the head height, measured from the head's centre, so hair scales with
// children's larger heads. Style 0 is the bare cap; `trim` matters for style 4 alone.
void Hair(Mesh& m, const BodyMeasures& b, int style, Color color, Color trim) {
    const float hd = b.head;
    const Vector3 c = b.headCenter;
    // A cap over the top and back of the head: the face stays in front of it.
    AddEllipsoid(m, c + Vector3(0, hd * 0.17f, -hd * 0.04f), Vector3(hd * 0.5f, hd * 0.4f, hd * 0.52f), HumanBone::Head,
                 color);
    switch (style) {
        case 1:  // spiky: tufts standing up
            for (int i = 0; i < 5; ++i) {
                // Five tufts from -0.32 to 0.32 head heights, the odd ones set slightly back. They
                // start at 0.55 - 0.17 = 0.38, below the surface of the cap, so they look rooted
                // in it.
                const float x = (static_cast<float>(i) - 2) * hd * 0.16f;
                AddEllipsoid(m, c + Vector3(x, hd * 0.55f, -hd * 0.02f * static_cast<float>(i % 2)),
                             Vector3(hd * 0.08f, hd * 0.17f, hd * 0.08f), HumanBone::Head, color);
            }
            break;
        case 2:  // long: falling down the back to the neck
            // Reaches from 0.35 above to 0.65 below the head's centre, which is 0.15 head heights
            // below the Head joint. It turns with the head as one stiff piece.
            AddEllipsoid(m, c + Vector3(0, -hd * 0.15f, -hd * 0.22f), Vector3(hd * 0.47f, hd * 0.5f, hd * 0.32f),
                         HumanBone::Head, color);
            break;
        case 3:  // curly: a ring of curls
            for (int i = 0; i < 9; ++i) {
                // Dividing by 8 for nine curls puts the first at 18 and the last at 162 degrees:
                // an arch from one side over the top to the other.
                const float a = math::kPi * (0.1f + 0.8f * static_cast<float>(i) / 8);
                AddEllipsoid(m, c + Vector3(std::cos(a) * hd * 0.45f, hd * 0.2f + std::sin(a) * hd * 0.3f, -hd * 0.08f),
                             Vector3(hd * 0.13f), HumanBone::Head, color);
            }
            break;
        case 4:  // a bun on top, tied with the trim colour
            AddEllipsoid(m, c + Vector3(0, hd * 0.62f, -hd * 0.12f), Vector3(hd * 0.2f), HumanBone::Head, color);
            AddEllipsoid(m, c + Vector3(0, hd * 0.5f, -hd * 0.1f), Vector3(hd * 0.15f, hd * 0.05f, hd * 0.15f),
                         HumanBone::Head, trim);
            break;
        default:
            break;
    }
}

// Works in head heights like Hair, but from a point 0.3 above the head's centre. Style 0 takes the
// default branch, the cap with a visor.
void Hat(Mesh& m, const BodyMeasures& b, int style, Color color, Color trim) {
    const float hd = b.head;
    const Vector3 top = b.headCenter + Vector3(0, hd * 0.3f, 0);
    // Slightly wider than the cap made by Hair (0.5 by 0.52), which therefore stays inside the
    // dome at its widest level.
    const Vector3 dome(hd * 0.53f, hd * 0.3f, hd * 0.55f);
    switch (style) {
        case 1:  // beanie with a bobble
            AddEllipsoid(m, top + Vector3(0, hd * 0.02f, 0), dome * Vector3(1, 1.25f, 1), HumanBone::Head, color);
            AddEllipsoid(m, top + Vector3(0, -hd * 0.12f, 0), Vector3(dome.x * 1.04f, hd * 0.08f, dome.z * 1.04f),
                         HumanBone::Head, trim);
            // The bobble spans 0.28 to 0.52 above `top` and the beanie ends at 0.02 + 0.375 =
            // 0.395, so the two overlap and no gap shows.
            AddEllipsoid(m, top + Vector3(0, hd * 0.4f, 0), Vector3(hd * 0.12f), HumanBone::Head, trim);
            break;
        case 2:  // top hat: a tall crown on a flat brim, with a band
            AddEllipsoid(m, top + Vector3(0, -hd * 0.02f, 0), Vector3(hd * 0.8f, hd * 0.04f, hd * 0.8f), HumanBone::Head,
                         color);
            AddEllipsoid(m, top + Vector3(0, hd * 0.35f, 0), Vector3(hd * 0.42f, hd * 0.45f, hd * 0.42f),
                         HumanBone::Head, color);
            AddEllipsoid(m, top + Vector3(0, hd * 0.08f, 0), Vector3(hd * 0.44f, hd * 0.07f, hd * 0.44f),
                         HumanBone::Head, trim);
            break;
        case 3:  // sun hat: a wide soft brim
            AddEllipsoid(m, top, dome, HumanBone::Head, color);
            AddEllipsoid(m, top + Vector3(0, -hd * 0.08f, 0), Vector3(hd * 1.0f, hd * 0.05f, hd * 1.0f), HumanBone::Head,
                         color);
            AddEllipsoid(m, top + Vector3(0, -hd * 0.02f, 0), Vector3(dome.x * 1.03f, hd * 0.07f, dome.z * 1.03f),
                         HumanBone::Head, trim);
            break;
        case 4:  // a crown: a band with five points
            AddEllipsoid(m, top + Vector3(0, hd * 0.02f, 0), Vector3(hd * 0.5f, hd * 0.12f, hd * 0.5f), HumanBone::Head,
                         color);
            for (int i = 0; i < 5; ++i) {
                // Points stand 72 degrees apart. Sine goes to x and cosine to z, so point 0 faces
                // straight forward (+Z); each trim bead shares the angle of its point.
                const float a = 2 * math::kPi * static_cast<float>(i) / 5;
                AddEllipsoid(m, top + Vector3(std::sin(a) * hd * 0.42f, hd * 0.2f, std::cos(a) * hd * 0.42f),
                             Vector3(hd * 0.07f, hd * 0.14f, hd * 0.07f), HumanBone::Head, color);
                AddEllipsoid(m, top + Vector3(std::sin(a) * hd * 0.5f, hd * 0.04f, std::cos(a) * hd * 0.5f),
                             Vector3(hd * 0.05f), HumanBone::Head, trim);
            }
            break;
        default:  // a cap with a visor in front
            AddEllipsoid(m, top, dome, HumanBone::Head, color);
            // The visor reaches 0.45 + 0.3 = 0.75 head heights forward, and its rear part is
            // buried in the dome.
            AddEllipsoid(m, top + Vector3(0, -hd * 0.06f, hd * 0.45f), Vector3(hd * 0.36f, hd * 0.035f, hd * 0.3f),
                         HumanBone::Head, trim);
            break;
    }
}

void Shirt(Mesh& m, const BodyMeasures& b, int style, Color color, Color trim) {
    // Styles 3 and 4 are bulkier than the rest.
    const float thick = style == 3 || style == 4 ? 1.16f : 1.09f;
    b.Segment(m, HumanBone::Spine, HumanBone::Chest, b.torsoWidth * 0.85f, color, 0.3f, thick);
    b.Segment(m, HumanBone::Chest, HumanBone::Neck, b.torsoWidth, color, 0.15f, thick);
    for (const auto& arm : kArms) {
        if (style == 2) break;  // a vest has no sleeves
        b.Segment(m, arm[0], arm[1], b.limb * 1.1f, color, 0, 1.15f);
        const float sleeve = style == 0 ? 0.55f : 1.0f;
        // Style 0 has short sleeves. On the default rig the cut at 0.55 is 0.196 down the arm, but
        // with the rounding and the 1.2 scale the cloth ends at about 0.25, some 70% of the upper
        // arm.
        b.Segment(m, arm[1], arm[2], b.limb, color, 0, 1.2f, 0, sleeve);
        // Long sleeves stop short of the hand joint. This piece follows the lower arm bone, so the
        // sleeve bends at the elbow.
        if (style != 0) b.Segment(m, arm[2], arm[3], b.limb * 0.85f, color, 0, 1.22f, 0, 0.85f);
    }
    const Vector3 neck = b.At(HumanBone::Neck);
    const float front = b.torsoWidth * 0.8f * thick;
    switch (style) {
        case 3:  // the shirt showing between the jacket's fronts
            AddEllipsoid(m, neck + Vector3(0, -b.h * 0.09f, front * 0.62f), Vector3(b.torsoWidth * 0.22f, b.h * 0.09f, b.h * 0.02f),
                         HumanBone::Chest, trim, 0.15f);
            break;
        case 4:  // a rolled collar
            AddEllipsoid(m, neck + Vector3(0, b.h * 0.005f, 0), Vector3(b.limb * 1.8f, b.limb * 0.7f, b.limb * 1.7f),
                         HumanBone::Chest, trim);
            break;
        default:  // buttons down the front
            for (int i = 0; i < 3; ++i)
                AddEllipsoid(m, neck + Vector3(0, -b.h * (0.04f + 0.05f * static_cast<float>(i)), front * 0.66f),
                             Vector3(b.limb * 0.22f), HumanBone::Chest, trim, 0.15f);
            break;
    }
}

void Trousers(Mesh& m, const BodyMeasures& b, int style, Color color, Color trim) {
    const Vector3 hips = b.At(HumanBone::Hips) + Vector3(0, 0.02f * b.h, 0);
    // The same centre and radii as the hips in Build; the 1.08 below is what lifts the cloth off
    // the body.
    const Vector3 hipRadii(b.rig.hipWidth * 0.5f + b.limb, 0.06f * b.h, 0.07f * b.h);
    AddEllipsoid(m, hips, hipRadii * 1.08f, HumanBone::Hips, color, 0.25f);
    // A belt, or the bib of dungarees.
    if (style == 4)
        b.Segment(m, HumanBone::Spine, HumanBone::Chest, b.torsoWidth * 0.7f, color, 0.3f, 1.13f, 0, 0.8f);
    else
        AddEllipsoid(m, hips + Vector3(0, hipRadii.y * 0.6f, 0), Vector3(hipRadii.x * 1.1f, b.limb * 0.35f, hipRadii.z * 1.12f),
                     HumanBone::Hips, trim, 0.25f);
    // Share of the shin that is covered: none for style 1, part of it for style 2, otherwise full
    // length.
    const float lower = style == 1 ? 0 : (style == 2 ? 0.6f : 1.0f);
    for (const auto& leg : kLegs) {
        b.Segment(m, leg[0], leg[1], b.limb * 1.35f, color, 0, 1.1f, 0, style == 1 ? 0.7f : 1.0f);
        if (lower > 0) b.Segment(m, leg[1], leg[2], b.limb * 1.1f, color, 0, 1.14f, 0, lower * 0.92f);
        // The same radius as the trouser leg but scaled by 1.25 instead of 1.14, so the turn-up
        // stands out from it.
        if (style == 3)  // turn-ups at the ankle
            b.Segment(m, leg[1], leg[2], b.limb * 1.1f, trim, 0, 1.25f, 0.78f, 0.9f);
    }
}

// Foot parts are skinned to the foot bone. Style 2 is open and skips the closed shoe and
// everything after it.
void Shoes(Mesh& m, const BodyMeasures& b, int style, Color color, Color trim) {
    for (const auto& leg : kLegs) {
        const Vector3 c = b.FootCenter(leg[2]);
        const Vector3 r = b.FootRadii();
        if (style == 2) {  // sandals: a sole and a strap
            AddEllipsoid(m, c + Vector3(0, -r.y * 0.6f, 0), Vector3(r.x * 1.1f, r.y * 0.35f, r.z * 1.05f), leg[2], color);
            AddEllipsoid(m, c + Vector3(0, r.y * 0.1f, r.z * 0.2f), Vector3(r.x * 1.08f, r.y * 0.3f, r.z * 0.2f), leg[2], trim);
            continue;
        }
        // Style 3 fits closer to the foot than the others.
        AddEllipsoid(m, c, r * (style == 3 ? Vector3(1.06f, 1.08f, 1.1f) : Vector3(1.12f)), leg[2], color);
        // Soles, or the toe cap of smart shoes.
        if (style == 3)
            AddEllipsoid(m, c + Vector3(0, 0, r.z * 0.55f), Vector3(r.x * 0.9f, r.y * 0.8f, r.z * 0.5f), leg[2], trim);
        else
            AddEllipsoid(m, c + Vector3(0, -r.y * 0.55f, 0), Vector3(r.x * 1.16f, r.y * 0.4f, r.z * 1.14f), leg[2], trim);
        // The shaft belongs to the lower leg bone, so it stays on the shin when the ankle turns.
        // Its scale of 1.3 exceeds the trouser leg's 1.14 and the turn-up's 1.25 on the same
        // radius, which puts boots over trousers. Style 4 starts higher up, at 0.45 of the shin
        // instead of 0.7.
        if (style == 1 || style == 4)  // boots and wellies rise up the shin
            b.Segment(m, leg[1], leg[2], b.limb * 1.1f, color, 0, 1.3f, style == 4 ? 0.45f : 0.7f, 1.0f);
    }
}

}  // namespace

std::shared_ptr<Mesh> HumanoidMesh::BuildGarment(const HumanoidRig& rig, GarmentKind kind, int style, Color color,
                                                Color trim) {
    auto m = std::make_shared<Mesh>();
    // Must come before the first AddEllipsoid, which writes into blendShapes[0] without checking.
    m->blendShapes.push_back({"Body", {}});
    const BodyMeasures b(rig);
    // An unknown style falls back to 0 instead of failing.
    if (style < 0 || style > 4) style = 0;
    // A kind not listed here gives a mesh without vertices, not a null pointer.
    switch (kind) {
        case GarmentKind::Hair: Hair(*m, b, style, color, trim); break;
        case GarmentKind::Hat: Hat(*m, b, style, color, trim); break;
        case GarmentKind::Shirt: Shirt(*m, b, style, color, trim); break;
        case GarmentKind::Trousers: Trousers(*m, b, style, color, trim); break;
        case GarmentKind::Shoes: Shoes(*m, b, style, color, trim); break;
    }
    // AddEllipsoid leaves the normals empty; they need the finished positions and triangles.
    m->RecalculateNormals();
    return m;
}

Vector3 HumanoidMesh::BindWorldPosition(const HumanoidRig& rig, HumanBone bone) {
    Vector3 p(0);
    // Count marks the end of the parent chain. Plain addition is enough because bind rotations are
    // the identity. For the default rig the Chest is at 0.828 (Hips) + 0.179 (Spine) + 0.209
    // (Chest) = 1.216 above the ground.
    for (HumanBone b = bone; b != HumanBone::Count; b = HumanBoneParent(b)) p += rig.BindPosition(b);
    return p;
}

std::shared_ptr<Mesh> HumanoidMesh::Build(const HumanoidRig& rig) {
    auto m = std::make_shared<Mesh>();
    m->blendShapes.push_back({"Body", {}});
    auto at = [&](HumanBone b) { return BindWorldPosition(rig, b); };
    const float h = rig.height;
    // Has to equal BodyMeasures::limb, from which the garments are sized.
    const float limb = 0.032f * h;

    // A segment from a joint to its child joint, as a stretched ellipsoid.
    auto segment = [&](HumanBone from, HumanBone to, float radius, Color color, float belly = 0) {
        // The same shape as BodyMeasures::Segment with scale 1 over the full bone; keep the two
        // formulas alike.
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
    // Belly values for the trunk, 0.3 here and 0.15 for the chest, are repeated in Shirt.
    segment(HumanBone::Spine, HumanBone::Chest, torsoWidth * 0.85f, rig.shirt, 0.3f);
    segment(HumanBone::Chest, HumanBone::Neck, torsoWidth, rig.shirt, 0.15f);
    AddEllipsoid(*m, (at(HumanBone::Neck) + at(HumanBone::Head)) * 0.5f, Vector3(limb * 1.2f), HumanBone::Neck, rig.skin);

    // The head: large and round, with two eyes on its front (+Z).
    const float head = h * rig.headRatio;
    const Vector3 headCenter = at(HumanBone::Head) + Vector3(0, head * 0.5f, 0);
    // The vertical radius is a little over half the head height, so the head sinks slightly into
    // the neck and leaves no seam.
    AddEllipsoid(*m, headCenter, Vector3(head * 0.46f, head * 0.52f, head * 0.48f), HumanBone::Head, rig.skin);
    // At the eye's place the head surface lies about 0.444 head heights forward, and the eye's
    // centre at 0.44, so roughly its front half shows.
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
        // Arms hang down, so the hand extends along -Y: from 0.05 hand lengths above the wrist to
        // 0.95 below it.
        AddEllipsoid(*m, at(B(HumanBone::LeftHand, HumanBone::RightHand)) - Vector3(0, rig.handLength * 0.45f, 0),
                     Vector3(rig.handLength * 0.3f, rig.handLength * 0.5f, rig.handLength * 0.18f),
                     B(HumanBone::LeftHand, HumanBone::RightHand), rig.skin);
        segment(B(HumanBone::LeftUpperLeg, HumanBone::RightUpperLeg), B(HumanBone::LeftLowerLeg, HumanBone::RightLowerLeg),
                limb * 1.35f, rig.trousers);
        segment(B(HumanBone::LeftLowerLeg, HumanBone::RightLowerLeg), B(HumanBone::LeftFoot, HumanBone::RightFoot),
                limb * 1.1f, rig.trousers);
        const Vector3 ankle = at(B(HumanBone::LeftFoot, HumanBone::RightFoot));
        // Mirrors BodyMeasures::FootCenter and FootRadii.
        AddEllipsoid(*m, Vector3(ankle.x, rig.footHeight * 0.5f, ankle.z + 0.04f * h),
                     Vector3(limb * 1.3f, rig.footHeight * 0.6f, 0.075f * h), B(HumanBone::LeftFoot, HumanBone::RightFoot),
                     rig.shoes);
    }
    m->RecalculateNormals();
    return m;
}

}  // namespace tw
