/*
 * Generates looping humanoid animation clips from a table of sine waves instead of loading them.
 * MakeSpecs describes each clip as a Spec: timing, hips height, root motion and one Channel per
 * moving bone. Generate samples those waves into keys of an AnimationClip. Make builds a fresh
 * clip by name, while Get builds it once and hands out the same one afterwards. The table is
 * created on first use and stays unchanged, and Names lists it in its own order.
 */
#include "engine/anim/ProceduralClips.h"

#include <cmath>
#include <map>

#include "engine/anim/AnimationClip.h"
#include "engine/base/Strings.h"

namespace tw {
namespace {

using B = HumanBone;

// One bone of a generated clip: Euler degrees base + amplitude x sin(cycles x 2 pi x phase + shift).
struct Channel {
    // A channel without an amplitude holds its bone still at `base`. With shift 0.25 the wave
    // starts at its crest, with 0.5 it runs opposite to an unshifted one.
    B bone;
    Vector3 base;
    Vector3 amplitude{0, 0, 0};
    float shift = 0;  // in cycles
};

// The table fills these fields by position, so reordering them changes the meaning of each entry.
// `cycles` should be a whole number: at 1.5 the sine would end on the opposite half of its wave
// and the loop would jump.
struct Spec {
    const char* name;
    float length;
    float cycles;          // oscillations per clip length
    float hips;            // hips height offset, in hip heights
    float hipsBob;         // hips oscillation amplitude, at twice the cycle rate
    Vector3 velocity;      // root motion, metres per second
    float turnSpeed;       // root turn, degrees per second
    std::vector<Channel> channels;
};

// Angles: legs and arms hang down, so a negative X swings them forward; a
// positive X bends a knee, a negative X an elbow; spine, neck and head lean
// forward with positive X and turn right with positive Y; a negative Z lifts the
// left arm outwards, a positive Z the right one.
const std::vector<Channel> kSeated = {
    {B::LeftUpperLeg, {-90, 0, 0}},  {B::RightUpperLeg, {-90, 0, 0}},
    {B::LeftLowerLeg, {90, 0, 0}},   {B::RightLowerLeg, {90, 0, 0}},
    {B::LeftUpperArm, {-25, 0, -5}}, {B::RightUpperArm, {-25, 0, 5}},
    {B::LeftLowerArm, {-45, 0, 0}},  {B::RightLowerArm, {-45, 0, 0}},
};

// Builds a variant of a pose. An entry in `over` replaces the bone's whole channel, including
// amplitude and shift, and bones missing from `base` are appended. Keeping one channel per bone
// matters, since Generate writes a set of keys for every channel. Example: the 8 channels of
// kSeated with a Chest entry become 9.
std::vector<Channel> With(std::vector<Channel> base, std::vector<Channel> over) {
    for (const Channel& o : over) {
        bool replaced = false;
        for (Channel& c : base)
            if (c.bone == o.bone) {
                c = o;
                replaced = true;
            }
        if (!replaced) base.push_back(o);
    }
    return base;
}

// Copies kSeated, so the first call has to come after this file's globals are constructed. The
// order of the entries is also the order Names reports.
std::vector<Spec> MakeSpecs() {
    std::vector<Spec> v;
    // Locomotion.
    v.push_back({"Idle", 2.5f, 1, 0, 0.004f, {0, 0, 0}, 0,
                 {{B::Chest, {0, 0, 0}, {1.5f, 0, 0}},
                  {B::Head, {0, 0, 0}, {0, 3, 0}, 0.25f},
                  {B::LeftUpperArm, {0, 0, -6}, {2, 0, 0}},
                  {B::RightUpperArm, {0, 0, 6}, {2, 0, 0}},
                  {B::LeftLowerArm, {-8, 0, 0}},
                  {B::RightLowerArm, {-8, 0, 0}}}});
    // The legs have opposite amplitudes, and each arm opposes the leg on its side. At phase 0.25
    // the left thigh is at -5 - 25 = -30 (forward), the right at 20 (back), the left arm at 20
    // (back) and the right at -20 (forward). One loop carries the character 1.5 m.
    v.push_back({"Walk", 1.0f, 1, -0.02f, 0.02f, {0, 0, 1.5f}, 0,
                 {{B::LeftUpperLeg, {-5, 0, 0}, {-25, 0, 0}},
                  {B::RightUpperLeg, {-5, 0, 0}, {25, 0, 0}},
                  {B::LeftLowerLeg, {20, 0, 0}, {18, 0, 0}, 0.75f},
                  {B::RightLowerLeg, {20, 0, 0}, {18, 0, 0}, 0.25f},
                  {B::LeftUpperArm, {0, 0, -5}, {20, 0, 0}},
                  {B::RightUpperArm, {0, 0, 5}, {-20, 0, 0}},
                  {B::LeftLowerArm, {-15, 0, 0}},
                  {B::RightLowerArm, {-15, 0, 0}},
                  {B::Spine, {3, 0, 0}, {0, 4, 0}}}});
    // Walk with larger swings, bent elbows and more forward lean. At 4.2 m/s for 0.66 s a loop
    // covers about 2.8 m, so speed and length need to be tuned together.
    v.push_back({"Run", 0.66f, 1, -0.05f, 0.04f, {0, 0, 4.2f}, 0,
                 {{B::LeftUpperLeg, {-15, 0, 0}, {-45, 0, 0}},
                  {B::RightUpperLeg, {-15, 0, 0}, {45, 0, 0}},
                  {B::LeftLowerLeg, {50, 0, 0}, {40, 0, 0}, 0.75f},
                  {B::RightLowerLeg, {50, 0, 0}, {40, 0, 0}, 0.25f},
                  {B::LeftUpperArm, {0, 0, -8}, {40, 0, 0}},
                  {B::RightUpperArm, {0, 0, 8}, {-40, 0, 0}},
                  {B::LeftLowerArm, {-80, 0, 0}},
                  {B::RightLowerArm, {-80, 0, 0}},
                  {B::Spine, {10, 0, 0}, {0, 6, 0}}}});
    // One recipe for both directions: `dir` sets the sign of the root turn and of the twist. Spine
    // and head add up, so the head looks 8 + 12 = 20 degrees into the turn. Two step cycles
    // accompany the 120 degrees turned per loop.
    for (int dir : {-1, 1})
        v.push_back({dir < 0 ? "TurnLeft" : "TurnRight", 1.0f, 2, 0, 0.01f, {0, 0, 0}, 120.0f * dir,
                     {{B::LeftUpperLeg, {-5, 0, 0}, {-10, 0, 0}},
                      {B::RightUpperLeg, {-5, 0, 0}, {10, 0, 0}},
                      {B::LeftLowerLeg, {10, 0, 0}, {10, 0, 0}, 0.75f},
                      {B::RightLowerLeg, {10, 0, 0}, {10, 0, 0}, 0.25f},
                      {B::Spine, {0, 8.0f * dir, 0}},
                      {B::Head, {0, 12.0f * dir, 0}},
                      {B::LeftUpperArm, {0, 0, -6}},
                      {B::RightUpperArm, {0, 0, 6}}}});
    // Pose only: there is no root velocity and no hips offset, so the clip itself does not lift
    // the character.
    v.push_back({"JumpUp", 0.6f, 1, 0, 0, {0, 0, 0}, 0,
                 {{B::LeftUpperArm, {-120, 0, -20}, {-8, 0, 0}},
                  {B::RightUpperArm, {-120, 0, 20}, {-8, 0, 0}},
                  {B::LeftUpperLeg, {-40, 0, 0}},
                  {B::RightUpperLeg, {-10, 0, 0}},
                  {B::LeftLowerLeg, {70, 0, 0}},
                  {B::RightLowerLeg, {30, 0, 0}},
                  {B::Head, {-10, 0, 0}}}});
    // The Z amplitudes have opposite signs, which moves both arms outwards and back together.
    v.push_back({"Fall", 0.8f, 1, 0, 0, {0, 0, 0}, 0,
                 {{B::LeftUpperArm, {-30, 0, -60}, {0, 0, -10}},
                  {B::RightUpperArm, {-30, 0, 60}, {0, 0, 10}},
                  {B::LeftUpperLeg, {-25, 0, 0}},
                  {B::RightUpperLeg, {-15, 0, 0}},
                  {B::LeftLowerLeg, {35, 0, 0}},
                  {B::RightLowerLeg, {25, 0, 0}}}});
    // Shared by the two crouch clips so that changing between them keeps the same posture.
    const std::vector<Channel> crouch = {
        {B::LeftUpperLeg, {-80, 0, 0}}, {B::RightUpperLeg, {-80, 0, 0}},  {B::LeftLowerLeg, {110, 0, 0}},
        {B::RightLowerLeg, {110, 0, 0}}, {B::Spine, {20, 0, 0}},           {B::Head, {-15, 0, 0}},
        {B::LeftUpperArm, {-30, 0, -5}}, {B::RightUpperArm, {-30, 0, 5}}, {B::LeftLowerArm, {-40, 0, 0}},
        {B::RightLowerArm, {-40, 0, 0}}};
    v.push_back({"CrouchIdle", 2.0f, 1, -0.38f, 0.005f, {0, 0, 0}, 0, crouch});
    // Replaces the four leg channels to add a stride; the bases repeat those of `crouch`, and its
    // arms, spine and head stay as they are.
    v.push_back({"CrouchWalk", 1.2f, 1, -0.38f, 0.015f, {0, 0, 0.8f}, 0,
                 With(crouch, {{B::LeftUpperLeg, {-80, 0, 0}, {-15, 0, 0}},
                               {B::RightUpperLeg, {-80, 0, 0}, {15, 0, 0}},
                               {B::LeftLowerLeg, {110, 0, 0}, {10, 0, 0}, 0.75f},
                               {B::RightLowerLeg, {110, 0, 0}, {10, 0, 0}, 0.25f}})});

    // Actions, in their numeric order.
    v.push_back({"Thinking", 3, 1, 0, 0.003f, {}, 0,
                 {{B::RightUpperArm, {-35, 0, 10}}, {B::RightLowerArm, {-125, 0, 0}, {-5, 0, 0}},
                  {B::LeftUpperArm, {-15, 0, 15}}, {B::LeftLowerArm, {-80, 0, 0}},
                  {B::Head, {10, 0, 8}, {0, 6, 0}}}});
    // Two cycles in 1.2 s, so the arms pump every 0.6 s. The empty braces leave the root velocity
    // at zero, as in the other actions.
    v.push_back({"Shout", 1.2f, 2, 0, 0.01f, {}, 0,
                 {{B::Chest, {-10, 0, 0}}, {B::Head, {-18, 0, 0}, {-4, 0, 0}},
                  {B::LeftUpperArm, {-140, 0, -20}, {-15, 0, 0}}, {B::RightUpperArm, {-140, 0, 20}, {-15, 0, 0}},
                  {B::LeftLowerArm, {-25, 0, 0}}, {B::RightLowerArm, {-25, 0, 0}}}});
    // Turning the Hips by -90 lays the whole skeleton on its back, because the other bones descend
    // from them. The offset of -0.8 brings the hips down to a fifth of their standing height.
    v.push_back({"Sleeping", 4, 1, -0.8f, 0, {}, 0,
                 {{B::Hips, {-90, 0, 0}}, {B::Chest, {0, 0, 0}, {2, 0, 0}}, {B::Head, {-5, 25, 0}},
                  {B::LeftUpperArm, {0, 0, -15}}, {B::RightUpperArm, {-20, 0, 10}}, {B::RightLowerArm, {-60, 0, 0}}}});
    // The head is a quarter cycle, 0.5 s, ahead of the spine, so the two sway out of step.
    v.push_back({"Dizzy", 2, 1, -0.03f, 0.01f, {}, 0,
                 {{B::Spine, {5, 0, 0}, {0, 0, 8}}, {B::Head, {10, 0, 0}, {0, 10, 15}, 0.25f},
                  {B::LeftUpperArm, {-10, 0, -30}, {0, 0, -10}}, {B::RightUpperArm, {-10, 0, 30}, {0, 0, 10}},
                  {B::LeftLowerLeg, {10, 0, 0}}, {B::RightLowerLeg, {10, 0, 0}}}});
    // The bob runs at twice the cycle rate, giving two small bounces in each 0.8 s loop.
    v.push_back({"Happy", 0.8f, 1, 0, 0.05f, {}, 0,
                 {{B::LeftUpperArm, {-160, 0, -15}, {-15, 0, 0}}, {B::RightUpperArm, {-160, 0, 15}, {-15, 0, 0}},
                  {B::LeftLowerArm, {-20, 0, 0}}, {B::RightLowerArm, {-20, 0, 0}}, {B::Head, {-12, 0, 0}}}});
    // Thighs at -90 and knees at 90 leave the shins upright, so about half the leg's height is
    // lost; the hips offset of -0.5 matches that. The other seated clips use the same offset.
    v.push_back({"Sitting", 4, 1, -0.5f, 0, {}, 0, With(kSeated, {{B::Chest, {0, 0, 0}, {1.5f, 0, 0}}})});
    v.push_back({"Carrying", 1.5f, 1, 0, 0.004f, {}, 0,
                 {{B::Spine, {-6, 0, 0}}, {B::LeftUpperArm, {-40, 0, 0}}, {B::RightUpperArm, {-40, 0, 0}},
                  {B::LeftLowerArm, {-65, 0, 0}, {-3, 0, 0}}, {B::RightLowerArm, {-65, 0, 0}, {-3, 0, 0}}}});
    v.push_back({"HoldingOneHand", 2, 1, 0, 0.003f, {}, 0,
                 {{B::RightUpperArm, {-30, 0, 5}}, {B::RightLowerArm, {-45, 0, 0}},
                  {B::LeftUpperArm, {0, 0, -6}, {3, 0, 0}}, {B::Head, {5, 10, 0}}}});
    v.push_back({"KidsMilk", 2, 1, 0, 0, {}, 0,
                 {{B::RightUpperArm, {-45, 0, 10}}, {B::RightLowerArm, {-115, 0, 0}, {-10, 0, 0}},
                  {B::Head, {-20, 0, 0}, {-5, 0, 0}}, {B::LeftUpperArm, {0, 0, -6}}}});
    // Positive Z on the left arm and negative on the right turn the arms inwards, the reverse of
    // most poses here, and the sharply bent elbows raise the hands.
    v.push_back({"Cry", 0.6f, 1, -0.02f, 0.01f, {}, 0,
                 {{B::LeftUpperArm, {-45, 0, 15}}, {B::RightUpperArm, {-45, 0, -15}},
                  {B::LeftLowerArm, {-120, 0, 0}}, {B::RightLowerArm, {-120, 0, 0}},
                  {B::Head, {25, 0, 0}}, {B::Chest, {8, 0, 0}, {4, 0, 0}}}});
    // The right shin ends up at -80 + 15 = -65 degrees from hanging, so that leg is stretched out
    // in front while the left one stays bent.
    v.push_back({"SittingOneLeg", 4, 1, -0.5f, 0, {}, 0,
                 With(kSeated, {{B::RightUpperLeg, {-80, 0, 0}}, {B::RightLowerLeg, {15, 0, 0}},
                                {B::Chest, {0, 0, 0}, {1.5f, 0, 0}}})});
    // Both arms have the same sign in Z, so one moves outwards while the other moves inwards: the
    // hands sway to the same side together.
    v.push_back({"Driving", 3, 1, -0.5f, 0, {}, 0,
                 With(kSeated, {{B::LeftUpperArm, {-60, 0, 0}, {0, 0, -4}}, {B::RightUpperArm, {-60, 0, 0}, {0, 0, -4}},
                                {B::LeftLowerArm, {-40, 0, 0}}, {B::RightLowerArm, {-40, 0, 0}}})});
    v.push_back({"Thinking_2", 3, 1, 0, 0.003f, {}, 0,
                 {{B::RightUpperArm, {-150, 0, 25}}, {B::RightLowerArm, {-100, 0, 0}, {-8, 0, 0}},
                  {B::LeftUpperArm, {0, 0, -35}}, {B::LeftLowerArm, {-90, 0, 0}}, {B::Head, {-5, 0, -10}}}});
    v.push_back({"sitTalking", 2, 1, -0.5f, 0, {}, 0,
                 With(kSeated, {{B::RightUpperArm, {-35, 0, 10}, {-10, 0, 0}}, {B::RightLowerArm, {-70, 0, 0}},
                                {B::Head, {0, 0, 0}, {0, 10, 0}}})});
    // The arms have opposite signs, so one rises while the other sinks.
    v.push_back({"talking", 2, 1, 0, 0.004f, {}, 0,
                 {{B::RightUpperArm, {-30, 0, 10}, {-12, 0, 0}}, {B::LeftUpperArm, {-20, 0, -10}, {10, 0, 0}},
                  {B::RightLowerArm, {-60, 0, 0}}, {B::LeftLowerArm, {-50, 0, 0}}, {B::Head, {0, 0, 0}, {3, 8, 0}}}});
    // Shoulder and elbow work against each other to make a pull: at one end the upper arm is at
    // -65 with the elbow nearly straight at -5, at the other both are at -35.
    v.push_back({"OpeningFileCabinet", 1.6f, 1, -0.05f, 0, {}, 0,
                 {{B::Spine, {20, 0, 0}}, {B::RightUpperArm, {-50, 0, 0}, {15, 0, 0}},
                  {B::RightLowerArm, {-20, 0, 0}, {-15, 0, 0}}, {B::LeftUpperArm, {-10, 0, -10}},
                  {B::LeftLowerLeg, {15, 0, 0}}, {B::RightLowerLeg, {15, 0, 0}}}});
    v.push_back({"SittingTalking", 2.4f, 1, -0.5f, 0, {}, 0,
                 With(kSeated, {{B::LeftUpperArm, {-35, 0, -10}, {-12, 0, 0}}, {B::LeftLowerArm, {-70, 0, 0}},
                                {B::Head, {0, 20, 0}, {4, 0, 0}}})});
    v.push_back({"Arguing", 0.9f, 1, -0.5f, 0, {}, 0,
                 With(kSeated, {{B::RightUpperArm, {-60, 0, 15}, {-25, 0, 0}}, {B::RightLowerArm, {-60, 0, 0}},
                                {B::LeftUpperArm, {-40, 0, -15}, {20, 0, 0}}, {B::Head, {-5, 0, 0}, {6, 0, 0}}})});
    v.push_back({"StandArguing", 0.9f, 1, 0, 0.01f, {}, 0,
                 {{B::RightUpperArm, {-70, 0, 15}, {-25, 0, 0}}, {B::RightLowerArm, {-50, 0, 0}},
                  {B::LeftUpperArm, {0, 0, -40}}, {B::LeftLowerArm, {-95, 0, 0}},
                  {B::Chest, {-5, 0, 0}, {4, 0, 0}}, {B::Head, {-8, 0, 0}, {6, 0, 0}}}});
    v.push_back({"TalkStanding", 2.2f, 1, 0, 0.003f, {}, 0,
                 {{B::RightUpperArm, {-25, 0, 8}, {-10, 0, 0}}, {B::RightLowerArm, {-55, 0, 0}},
                  {B::LeftUpperArm, {0, 0, -6}}, {B::Head, {0, 0, 0}, {2, 6, 0}}}});
    // The right hand's shift of 0.5 makes the hands tap alternately, each once per 0.4 s loop.
    v.push_back({"Typing", 0.4f, 1, -0.5f, 0, {}, 0,
                 With(kSeated, {{B::LeftUpperArm, {-35, 0, 0}}, {B::RightUpperArm, {-35, 0, 0}},
                                {B::LeftLowerArm, {-60, 0, 0}}, {B::RightLowerArm, {-60, 0, 0}},
                                {B::LeftHand, {0, 0, 0}, {8, 0, 0}}, {B::RightHand, {0, 0, 0}, {8, 0, 0}, 0.5f},
                                {B::Head, {15, 0, 0}}})});
    v.push_back({"UsingFaxMachine", 1.8f, 1, 0, 0, {}, 0,
                 {{B::Spine, {10, 0, 0}}, {B::LeftUpperArm, {-45, 0, 0}}, {B::RightUpperArm, {-45, 0, 0}, {-8, 0, 0}},
                  {B::LeftLowerArm, {-45, 0, 0}}, {B::RightLowerArm, {-45, 0, 0}, {-10, 0, 0}}, {B::Head, {20, 0, 0}}}});
    // Spine and chest add up to a lean of 55 degrees, varied by 8. Like the rest, it repeats for
    // as long as it plays.
    v.push_back({"PickUp", 2, 1, -0.15f, 0, {}, 0,
                 {{B::Spine, {35, 0, 0}, {8, 0, 0}}, {B::Chest, {20, 0, 0}}, {B::LeftUpperLeg, {-30, 0, 0}},
                  {B::RightUpperLeg, {-30, 0, 0}}, {B::LeftLowerLeg, {50, 0, 0}}, {B::RightLowerLeg, {50, 0, 0}},
                  {B::LeftUpperArm, {-60, 0, 0}}, {B::RightUpperArm, {-60, 0, 0}}}});
    // A different clip from "Cry": here the character is down near the ground with the knees drawn
    // up, there it stands.
    v.push_back({"Crying", 0.7f, 1, -0.8f, 0, {}, 0,
                 {{B::LeftUpperLeg, {-120, 0, 0}}, {B::RightUpperLeg, {-120, 0, 0}}, {B::LeftLowerLeg, {140, 0, 0}},
                  {B::RightLowerLeg, {140, 0, 0}}, {B::Spine, {25, 0, 0}}, {B::Head, {30, 0, 0}, {4, 0, 0}},
                  {B::LeftUpperArm, {-60, 0, 10}}, {B::RightUpperArm, {-60, 0, -10}},
                  {B::LeftLowerArm, {-90, 0, 0}}, {B::RightLowerArm, {-90, 0, 0}}}});
    // Opposite amplitudes on the upper arms move the hands past each other.
    v.push_back({"MakingItem", 1.2f, 1, 0, 0.003f, {}, 0,
                 {{B::Spine, {12, 0, 0}}, {B::LeftUpperArm, {-40, 0, 5}, {-8, 0, 0}},
                  {B::RightUpperArm, {-40, 0, -5}, {8, 0, 0}}, {B::LeftLowerArm, {-70, 0, 0}},
                  {B::RightLowerArm, {-70, 0, 0}}, {B::Head, {25, 0, 0}}}});
    return v;
}

const std::vector<Spec>& Specs() {
    // Built once on first use. Callers may keep references into it, as it is never modified.
    static const std::vector<Spec> specs = MakeSpecs();
    return specs;
}

std::shared_ptr<AnimationClip> Generate(const Spec& spec) {
    auto clip = std::make_shared<AnimationClip>();
    clip->length = spec.length;
    // Holds for every clip, including JumpUp and PickUp; a caller that wants one to play once has
    // to arrange that itself.
    clip->loop = true;
    clip->rootVelocity = spec.velocity;
    clip->rootTurnSpeed = spec.turnSpeed;
    // Sixteen keys a cycle, the last equal to the first so the loop is seamless.
    const int keys = std::max(2, static_cast<int>(16 * spec.cycles));
    for (const Channel& c : spec.channels) {
        // A bone that does not move needs a single key at time 0 instead of 17 equal ones.
        bool still = c.amplitude == Vector3(0, 0, 0);
        for (int k = 0; k <= (still ? 0 : keys); ++k) {
            float phase = static_cast<float>(k) / static_cast<float>(keys);
            // `shift` is added before the factor 2 pi, so it counts in cycles. Walk's left thigh
            // at k = 4 has phase 0.25 and wave 1, which gives a key of -30 degrees at 0.25 s.
            float wave = std::sin((phase * spec.cycles + c.shift) * 2 * math::kPi);
            clip->AddRotationKey(c.bone, phase * spec.length, c.base + c.amplitude * wave);
        }
    }
    // Clips that leave the hips at rest, such as JumpUp, get no hips keys at all. A constant
    // offset still gets the full set.
    if (spec.hips != 0 || spec.hipsBob != 0) {
        for (int k = 0; k <= keys; ++k) {
            float phase = static_cast<float>(k) / static_cast<float>(keys);
            // Twice the step rate, because each cycle holds two steps. The cosine peaks at phase 0
            // and 0.5, when the legs pass each other, and is lowest at 0.25 and 0.75, when they
            // are furthest apart: Walk's hips go from -0.02 + 0.02 = 0 down to -0.04.
            float bob = spec.hipsBob * std::cos(phase * spec.cycles * 4 * math::kPi);
            clip->AddHipsKey(phase * spec.length, spec.hips + bob);
        }
    }
    return clip;
}

}  // namespace

// Each call returns a new clip that the caller may alter without affecting others. Names must
// match exactly, including case: "sitTalking" and "SittingTalking" are two clips. An unknown name
// gives null.
std::shared_ptr<AnimationClip> ProceduralClips::Make(std::string_view name) {
    for (const Spec& s : Specs())
        if (name == s.name) return Generate(s);
    return nullptr;
}

// The clip is shared with everyone who asks for the same name, so a change to it shows everywhere;
// use Make for a private one. The map has no lock, so calls must not overlap on different threads.
std::shared_ptr<AnimationClip> ProceduralClips::Get(std::string_view name) {
    // The transparent comparator lets a string_view be looked up without first building a string.
    static std::map<std::string, std::shared_ptr<AnimationClip>, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto clip = Make(name);
    // Unknown names are not stored, so they are searched for again next time and return null each
    // time.
    if (clip) {
        clip->SetAssetPath("procedural:" + std::string(name));
        cache.emplace(std::string(name), clip);
    }
    return clip;
}

const std::vector<std::string>& ProceduralClips::Names() {
    // Copied from the table once, which keeps the returned reference valid for later calls.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Spec& s : Specs()) out.emplace_back(s.name);
        return out;
    }();
    return names;
}

std::string ProceduralClips::NameList() { return str::Join(Names(), ", "); }

}  // namespace tw
