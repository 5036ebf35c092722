#include "engine/base/Math.h"

#include <algorithm>
#include <cmath>

namespace tw::math {
namespace {

float WrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

}  // namespace

Quaternion AngleAxis(float degrees, Vector3 axis) {
    return glm::angleAxis(degrees * kDeg2Rad, Normalize(axis));
}

Quaternion Euler(Vector3 d) {
    // Applied to a vector: Z first, then X, then Y. Axes with no turn are skipped
    // (turns about one axis are the common case in the frame loop).
    Quaternion q(1, 0, 0, 0);
    if (d.y != 0) q = glm::angleAxis(d.y * kDeg2Rad, Vector3(0, 1, 0));
    if (d.x != 0) q = q * glm::angleAxis(d.x * kDeg2Rad, Vector3(1, 0, 0));
    if (d.z != 0) q = q * glm::angleAxis(d.z * kDeg2Rad, Vector3(0, 0, 1));
    return q;
}

Vector3 EulerAngles(Quaternion q) {
    // M = Ry * Rx * Rz, so M(1,2) = -sin x, M(0,2)/M(2,2) gives y, M(1,0)/M(1,1) gives z.
    // Worked in double, and the pitch from atan2 rather than asin: near straight up or
    // down asin loses most of its precision and a float matrix cannot tell Y from Z.
    glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q.w, q.x, q.y, q.z)));
    auto at = [&m](int r, int c) { return m[c][r]; };
    double cx = std::hypot(at(1, 0), at(1, 1));  // |cos x|
    double x = std::atan2(-at(1, 2), cx);
    double y, z;
    if (cx > 1e-5) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Looking straight up or down: Y and Z turn about the same axis; put it all in Y.
        z = 0;
        y = std::atan2(-at(2, 0), at(0, 0));
    }
    const double toDegrees = 180.0 / 3.14159265358979323846;
    return {WrapDegrees(static_cast<float>(x * toDegrees)), WrapDegrees(static_cast<float>(y * toDegrees)),
            WrapDegrees(static_cast<float>(z * toDegrees))};
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = Normalize(forward);
    if (Length(f) < 1e-6f) return Identity();
    Vector3 r = Cross(up, f);
    if (Length(r) < 1e-6f) {
        // Forward is parallel to up: any right vector perpendicular to forward will do.
        r = Cross(std::abs(f.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 0, 1), f);
        r = Cross(f, r);
    }
    r = Normalize(r);
    Vector3 u = Cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Slerp(Quaternion a, Quaternion b, float t) {
    t = Clamp01(t);
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0) {
        b = -b;
        cosTheta = -cosTheta;
    }
    if (cosTheta > 0.9995f) return glm::normalize(a + (b - a) * t);
    float theta = std::acos(cosTheta);
    float s = std::sin(theta);
    return glm::normalize(a * (std::sin((1 - t) * theta) / s) + b * (std::sin(t * theta) / s));
}

float Angle(Quaternion a, Quaternion b) {
    float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float dist = Length(d);
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    // Critically damped spring, integrated with the usual rational approximation of exp.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    // Never overshoot the original target.
    if ((original - current > 0.0f) == (result > original)) {
        result = original;
        velocity = deltaTime > 0 ? (result - original) / deltaTime : 0.0f;
    }
    return result;
}

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                   float maxSpeed) {
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime, maxSpeed),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime, maxSpeed),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime, maxSpeed)};
}

bool Approximately(float a, float b) {
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), kEpsilon * 8.0f);
}

float Repeat(float t, float length) {
    if (length <= 0) return 0;
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

float Length(Vector3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Vector3 Normalize(Vector3 v) {
    float len = Length(v);
    return len > 1e-12f ? v / len : Vector3(0);
}

float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 ProjectOnPlane(Vector3 v, Vector3 normal) {
    float sq = Dot(normal, normal);
    if (sq < 1e-12f) return v;
    return v - normal * (Dot(v, normal) / sq);
}

}  // namespace tw::math
