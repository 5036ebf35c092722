/*
 * Checks the math helpers against results worked out by hand, mostly as tables of cases run
 * through one loop. Rotations are judged by where they turn the axes, not by their components,
 * because different quaternions or angles can mean the same turn. The stepping functions are run
 * frame by frame, feeding each result back in, so that errors which build up over time show too.
 */
#include "engine/base/Math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tw {
namespace {

using namespace math;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what) {
    // The tolerance bounds the length of the whole difference, not each component on its own.
    EXPECT_LT(Length(actual - expected), tolerance)
        << what << ": got (" << actual.x << ", " << actual.y << ", " << actual.z << "), want (" << expected.x
        << ", " << expected.y << ", " << expected.z << ")";
}

// Two rotations are the same when they turn every axis the same way.
void ExpectSameRotation(Quaternion actual, Quaternion expected, float tolerance, const std::string& what) {
    // A quaternion and its negation pass as equal here, which a comparison of components would
    // reject.
    ExpectNear(actual * Forward(), expected * Forward(), tolerance, what + " forward");
    ExpectNear(actual * Up(), expected * Up(), tolerance, what + " up");
    ExpectNear(actual * Right(), expected * Right(), tolerance, what + " right");
}

TEST(Math, EulerTurnsAboutZThenXThenY) {
    struct Case {
        Vector3 euler, input, expected;
    };
    // The last three cases turn about two axes and fail if the order is swapped. For (90, 0, 90),
    // X first would leave right where it is and Z would then lift it to (0, 1, 0) instead of (0,
    // 0, 1).
    const Case cases[] = {
        {{90, 0, 0}, Forward(), {0, -1, 0}},   // pitch down
        {{-90, 0, 0}, Forward(), {0, 1, 0}},   // pitch up
        {{0, 90, 0}, Forward(), {1, 0, 0}},    // turn right
        {{0, -90, 0}, Forward(), {-1, 0, 0}},  // turn left
        {{0, 0, 90}, Right(), {0, 1, 0}},      // roll
        {{0, 180, 0}, Forward(), {0, 0, -1}},
        {{90, 0, 90}, Right(), {0, 0, 1}},     // Z before X: right -> up -> forward
        {{90, 90, 0}, Up(), {1, 0, 0}},        // X before Y: up -> forward -> right
        {{0, 90, 90}, Up(), {0, 0, 1}},        // Z before Y: up -> left -> forward
    };
    for (const Case& c : cases) {
        ExpectNear(Euler(c.euler) * c.input, c.expected, 1e-5f,
                   "Euler(" + std::to_string(c.euler.x) + ", " + std::to_string(c.euler.y) + ", " +
                       std::to_string(c.euler.z) + ")");
    }
}

TEST(Math, EulerAnglesInvertsEulerIncludingNearStraightUpAndDown) {
    struct Case {
        Vector3 euler;
        bool sameAngles;  // away from ±90° pitch the angles themselves come back (mod 360)
    };
    // Near ±90° pitch only the rotation is compared, since small rounding can shift the angles a
    // lot there. The last case, 270, is -90 written another way, so it belongs to that group.
    const Case cases[] = {
        {{0, 0, 0}, true},        {{30, 45, 60}, true},     {{-30, 200, -10}, true},
        {{10, -170, 179}, true},  {{80, 10, 20}, true},     {{89, 10, 30}, true},
        {{89.5f, 10, 30}, false}, {{89.9f, 120, 45}, false}, {{89.99f, 0, 20}, false},
        {{90, 40, 0}, false},     {{90, 40, 25}, false},     {{-89.5f, 50, 30}, false},
        {{-89.95f, 300, 70}, false}, {{-90, 10, 80}, false}, {{270, 0, 0}, false},
    };
    for (const Case& c : cases) {
        const std::string what = "(" + std::to_string(c.euler.x) + ", " + std::to_string(c.euler.y) + ", " +
                                 std::to_string(c.euler.z) + ")";
        Quaternion q = Euler(c.euler);
        Vector3 back = EulerAngles(q);
        for (int i = 0; i < 3; ++i) {
            // Angles come back in the range 0 up to but not including 360, so a pitch of -30 is
            // read as 330.
            EXPECT_GE(back[i], 0.0f) << what;
            EXPECT_LT(back[i], 360.0f) << what;
        }
        ExpectSameRotation(Euler(back), q, 1e-4f, what);
        if (c.sameAngles) {
            // DeltaAngle compares around the circle: 350 read back for -10 is a difference of 0,
            // where plain subtraction would give 360.
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(DeltaAngle(back[i], c.euler[i]), 0.0f, 1e-3f) << what;
        }
    }
}

TEST(Math, EulerAnglesAtStraightDownKeepsTheTurnInY) {
    // A designer's (90, 40, 0) reads back as written, not as some equal mix of Y and Z.
    Vector3 back = EulerAngles(Euler(90, 40, 0));
    // At 90° pitch Y and Z turn about the same line, and only Y minus Z is fixed: (90, 50, 10) is
    // the same rotation as (90, 40, 0). The test holds EulerAngles to the answer with Z at 0.
    EXPECT_NEAR(back.x, 90.0f, 1e-3f);
    EXPECT_NEAR(back.y, 40.0f, 1e-3f);
    EXPECT_NEAR(DeltaAngle(back.z, 0), 0.0f, 1e-3f);
}

TEST(Math, LookRotationFacesForwardWithUpAsCloseAsItCan) {
    // Several directions are not unit length, so LookRotation must cope with that itself. The last
    // one is almost straight up: its cross product with up has length 0.001, below the 1e-2 limit,
    // so the checks for a level right are skipped for it.
    const Vector3 directions[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0.3f, -0.2f, -0.9f},
                                  {0, 1, 0}, {0, -1, 0}, {0, 5, 0.001f}};
    for (Vector3 d : directions) {
        const std::string what = "(" + std::to_string(d.x) + ", " + std::to_string(d.y) + ", " +
                                 std::to_string(d.z) + ")";
        Quaternion q = LookRotation(d);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f) << what;
        ExpectNear(q * Forward(), Normalize(d), 1e-5f, what + " forward");
        Vector3 right = q * Right(), up = q * Up();
        EXPECT_NEAR(Dot(right, Normalize(d)), 0.0f, 1e-5f) << what;
        if (Length(Cross(Up(), d)) > 1e-2f) {
            // Not looking straight up or down: right stays level, up stays up.
            EXPECT_NEAR(right.y, 0.0f, 1e-5f) << what;
            EXPECT_GT(up.y, 0.0f) << what;
            // Up crossed with forward gives right in this order: for (0, 0, 1) it is (1, 0, 0).
            // Swapping the operands would flip the sign.
            ExpectNear(right, Normalize(Cross(Up(), d)), 1e-5f, what + " right");
        }
    }
    ExpectNear(LookRotation({0, 0, 1}, {1, 0, 0}) * Up(), {1, 0, 0}, 1e-5f, "custom up");
    // A zero vector has no direction to face, and the result is then no turn rather than NaN.
    ExpectSameRotation(LookRotation({0, 0, 0}), Identity(), 1e-6f, "zero forward");
    ExpectSameRotation(LookRotation({1, 0, 0}), Euler(0, 90, 0), 1e-5f, "look right");
}

TEST(Math, SlerpIsClampedAndTakesTheShorterArc) {
    struct Case {
        Quaternion a, b;
        float t;
        Quaternion expected;
        const char* what;
    };
    const Quaternion id = Identity();
    // The 270 degree and negated targets both have a negative dot product with the identity, so
    // blending towards them as they stand would take the long arc. The nearly equal pair is 0.01
    // degrees apart, where the sine that the slerp formula divides by is close to zero.
    const Case cases[] = {
        {id, Euler(0, 90, 0), 0.0f, id, "start"},
        {id, Euler(0, 90, 0), 1.0f, Euler(0, 90, 0), "end"},
        {id, Euler(0, 90, 0), 0.5f, Euler(0, 45, 0), "half way"},
        {id, Euler(0, 90, 0), -1.0f, id, "t below 0 clamps"},
        {id, Euler(0, 90, 0), 2.0f, Euler(0, 90, 0), "t above 1 clamps"},
        {id, Euler(0, 270, 0), 0.5f, Euler(0, -45, 0), "270 degrees goes the short way round"},
        {id, -Euler(0, 90, 0), 0.5f, Euler(0, 45, 0), "negated target is the same rotation"},
        {Euler(0, 10, 0), Euler(0, 10.01f, 0), 0.5f, Euler(0, 10.005f, 0), "nearly equal"},
    };
    for (const Case& c : cases) ExpectSameRotation(Slerp(c.a, c.b, c.t), c.expected, 1e-5f, c.what);
}

TEST(Math, LerpIsClamped) {
    struct Case {
        float a, b, t, expected;
    };
    // The fourth case runs downwards: 4 + (-4 - 4) * 0.25 = 2. The second and third have t outside
    // 0 to 1 and must return an end point.
    const Case cases[] = {{0, 10, 0.5f, 5}, {0, 10, -1, 0}, {0, 10, 2, 10}, {4, -4, 0.25f, 2}, {3, 3, 0.7f, 3}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Lerp(c.a, c.b, c.t), c.expected) << c.a << " " << c.b << " " << c.t;
    ExpectNear(Lerp(Vector3(0), Vector3(2, 4, 6), 1.5f), {2, 4, 6}, 1e-6f, "vector past the end");
    Color mid = Lerp(Color::Black(), Color::White(), 0.5f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    // Both colors are opaque, so alpha stays 1 while the other channels blend.
    EXPECT_FLOAT_EQ(mid.a, 1.0f);
    EXPECT_EQ(Lerp(Color::Black(), Color::Red(), -3.0f), Color::Black());
}

TEST(Math, MoveTowardsNeverOvershoots) {
    struct Case {
        float current, target, maxDelta, expected;
    };
    // When the remaining distance is smaller than the step, the result is the target itself: from
    // 9 to 10 with a step of 3 gives 10, not 12.
    const Case cases[] = {{0, 10, 3, 3}, {9, 10, 3, 10}, {10, 0, 3, 7}, {1, 0, 5, 0}, {2, 2, 1, 2}, {-1, -4, 3, -4}};
    for (const Case& c : cases)
        EXPECT_EQ(MoveTowards(c.current, c.target, c.maxDelta), c.expected) << c.current << " -> " << c.target;

    // The step is measured along the line, not per component. (3, 4, 0) is 5 long, so a step of 2
    // covers two fifths of it: (1.2, 1.6, 0).
    ExpectNear(MoveTowards(Vector3(0), Vector3(3, 4, 0), 2), {1.2f, 1.6f, 0}, 1e-6f, "vector step");
    EXPECT_EQ(MoveTowards(Vector3(0), Vector3(3, 4, 0), 5), Vector3(3, 4, 0));

    // Stepping by a frame's worth lands exactly on the target and stays there.
    float alpha = 0;
    // Sixty steps cover the distance on paper; the extra frames allow for rounding and show that
    // the value stays put. The exact comparison below works because the last step returns the
    // target instead of a sum.
    for (int frame = 0; frame < 100; ++frame) {
        alpha = MoveTowards(alpha, 1.0f, 1.0f / 60.0f);
        ASSERT_LE(alpha, 1.0f);
    }
    EXPECT_EQ(alpha, 1.0f);
}

TEST(Math, SmoothDampApproachesWithoutOvershootAndArrives) {
    struct Case {
        float from, to;
    };
    const Case cases[] = {{0, 10}, {10, -5}, {-3, -2.5f}};
    for (const Case& c : cases) {
        float x = c.from, velocity = 0, previous = c.from;
        // Multiplying by the sign lets rising and falling cases share the same two inequalities.
        const float sign = c.to > c.from ? 1.0f : -1.0f;
        for (int frame = 0; frame < 180; ++frame) {  // 3 s at 60 frames a second, smooth time 0.3 s
            // SmoothDamp updates velocity in place, and the next frame needs that value. It
            // therefore starts at 0 for each case and is left alone inside the loop.
            x = SmoothDamp(x, c.to, velocity, 0.3f, 1.0f / 60.0f);
            ASSERT_GE((x - previous) * sign, 0.0f) << "moved away from the target at frame " << frame;
            ASSERT_LE((x - c.to) * sign, 0.0f) << "overshot at frame " << frame;
            previous = x;
        }
        EXPECT_NEAR(x, c.to, 1e-4f) << c.from << " -> " << c.to;
    }
    // A velocity that would carry it past the target stops at the target.
    float velocity = 100;
    // At 100 units a second, 0.1 s would cover 10 units with only 1 to go. The velocity is cleared
    // too, or the next frame would push past the target.
    EXPECT_EQ(SmoothDamp(0.0f, 1.0f, velocity, 0.3f, 0.1f), 1.0f);
    EXPECT_EQ(velocity, 0.0f);
    // The speed limit holds all the way.
    velocity = 0;
    float x = 0;
    for (int frame = 0; frame < 120; ++frame) {
        float next = SmoothDamp(x, 100.0f, velocity, 0.3f, 1.0f / 60.0f, 2.0f);
        // The limit allows about 0.033 units a frame, and the factor 1.001 leaves room for
        // rounding.
        ASSERT_LE(next - x, 2.0f / 60.0f * 1.001f) << "too fast at frame " << frame;
        x = next;
    }
    EXPECT_GT(x, 2.0f * 1.5f);  // two seconds at up to 2 m/s, after speeding up
    // Vectors damp per component.
    Vector3 v(0);
    // Z starts on its target with no velocity, so it must stay at exactly 0 while X and Y move in
    // opposite directions.
    Vector3 p = SmoothDamp(Vector3(0), Vector3(1, -1, 0), v, 0.3f, 1.0f / 60.0f);
    EXPECT_GT(p.x, 0.0f);
    EXPECT_LT(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
}

TEST(Math, ApproximatelyUsesARelativeToleranceWithAFloor) {
    struct Case {
        float a, b;
        bool expected;
    };
    // The tolerance grows with the values: at 100 it is about 1e-4, so a gap near 1e-5 passes,
    // while the same gap at 1 fails against 1e-6. The floor keeps comparisons with 0 from
    // demanding equality.
    const Case cases[] = {
        {1, 1, true},
        {1, 1 + kEpsilon, true},
        {1, 1.00001f, false},
        {1e6f, 1e6f + 0.5f, true},   // 1e-6 of a million is 1
        {1e6f, 1e6f + 2.0f, false},
        {0, 5e-7f, true},            // floor: 8 float epsilons, about 9.5e-7
        {0, -5e-7f, true},
        {0, 2e-6f, false},
        {1e-3f, 1.5e-3f, false},
        {-100, -100.00001f, true},
    };
    for (const Case& c : cases) EXPECT_EQ(Approximately(c.a, c.b), c.expected) << c.a << " ~ " << c.b;
}

}  // namespace
}  // namespace tw
