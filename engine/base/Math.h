#pragma once
// Vector, rotation and scalar helpers with the engine's conventions:
// left-handed, +Y up, +Z forward, +X right, metres, degrees at the API.
// Euler angles apply about Z, then X, then Y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

namespace tw {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

/// Red, green, blue and alpha in 0 to 1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
    static Color White() { return {1, 1, 1, 1}; }
    static Color Black() { return {0, 0, 0, 1}; }
    static Color Red() { return {1, 0, 0, 1}; }
    static Color Green() { return {0, 1, 0, 1}; }
    static Color Clear() { return {0, 0, 0, 0}; }
};

namespace math {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
constexpr float kEpsilon = std::numeric_limits<float>::epsilon();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline Vector3 Forward() { return {0, 0, 1}; }
inline Vector3 Up() { return {0, 1, 0}; }
inline Vector3 Right() { return {1, 0, 0}; }
inline Quaternion Identity() { return Quaternion(1, 0, 0, 0); }

/// Rotation from Euler angles in degrees: about Z, then X, then Y.
Quaternion Euler(Vector3 degrees);
inline Quaternion Euler(float x, float y, float z) { return Euler({x, y, z}); }
/// Euler angles in degrees (each in [0, 360)) of a rotation; the inverse of Euler.
Vector3 EulerAngles(Quaternion q);
/// Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as it can be.
/// A zero forward gives the identity.
Quaternion LookRotation(Vector3 forward, Vector3 up = Up());
/// Rotation by `degrees` about `axis`.
Quaternion AngleAxis(float degrees, Vector3 axis);
/// Spherical interpolation along the shorter arc; t clamped to 0..1.
Quaternion Slerp(Quaternion a, Quaternion b, float t);
/// Angle in degrees between two rotations.
float Angle(Quaternion a, Quaternion b);
inline Vector3 Rotate(Quaternion q, Vector3 v) { return q * v; }

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
/// Linear interpolation with t clamped to 0..1.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Clamp01(t); }
inline Color Lerp(Color a, Color b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
/// `current` moved towards `target` by at most `maxDelta`, never past it.
float MoveTowards(float current, float target, float maxDelta);
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta);
/// Critically damped smoothing towards `target`; `velocity` carries the state
/// between calls. `smoothTime` is roughly the time to reach the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kInfinity);
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                   float maxSpeed = kInfinity);
/// Equal within a relative tolerance of 1e-6, with a floor of 8 x float epsilon.
bool Approximately(float a, float b);
/// `t` wrapped into 0..length.
float Repeat(float t, float length);
/// Shortest signed difference between two angles in degrees.
float DeltaAngle(float current, float target);

float Length(Vector3 v);
Vector3 Normalize(Vector3 v);  ///< zero stays zero
float Dot(Vector3 a, Vector3 b);
Vector3 Cross(Vector3 a, Vector3 b);
/// `v` with its component along the unit `normal` removed.
Vector3 ProjectOnPlane(Vector3 v, Vector3 normal);

}  // namespace math
}  // namespace tw
