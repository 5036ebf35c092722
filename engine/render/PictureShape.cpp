/*
 * Checks a picture shape and measures how far a point lies from its edge, with one distance
 * function per kind. Distance turns the point back by the shape's rotation, passes it to the
 * matching function and then, if asked, hollows the result into a ring. It reads `points` without
 * testing its length, so Validate must have returned an empty string first.
 */
#include "engine/render/PictureShape.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/TypeBuilder.h"

namespace tw {

namespace {

Vector2 Rotate(Vector2 v, float degrees) {
    const float r = degrees * math::kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

float BoxDistance(Vector2 p, Vector2 half, float radius) {
    // A radius above half the shorter side would turn the inner box inside out. For half (10, 10),
    // radius 2 and p (13, 0), d is (5, -8), so the result is 5 + 0 - 2 = 3.
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    const Vector2 d = glm::abs(p) - (half - Vector2(radius));
    return glm::length(glm::max(d, Vector2(0))) + std::min(std::max(d.x, d.y), 0.0f) - radius;
}

// An ellipse's distance, approximated by scaling the point into the unit circle
// and correcting by the gradient: exact enough for a pixel-wide edge.
float EllipseDistance(Vector2 p, Vector2 radii) {
    radii = glm::max(radii, Vector2(1e-3f));
    const Vector2 q = p / radii;
    const float k = glm::length(q);
    const Vector2 grad = q / (radii * std::max(k, 1e-6f));
    return (k - 1) / std::max(glm::length(grad), 1e-6f);
}

float CapsuleDistance(Vector2 p, Vector2 a, Vector2 b, float radius) {
    const Vector2 pa = p - a, ba = b - a;
    const float dd = glm::dot(ba, ba);
    // Coincident ends give dd 0; h is then 0 and the capsule becomes a disc round `a`.
    const float h = dd > 0 ? math::Clamp01(glm::dot(pa, ba) / dd) : 0;
    return glm::length(pa - ba * h) - radius;
}

// The signed distance to a polygon's outline, negative inside (even-odd rule).
float PolygonDistance(Vector2 p, const std::vector<Vector2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float sign = 1;
    // Starting j at the last point closes the outline. Squared distances are compared, which
    // leaves one square root for the end.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vector2 e = v[j] - v[i], w = p - v[i];
        const Vector2 b = w - e * math::Clamp01(glm::dot(w, e) / glm::dot(e, e));
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // An edge that crosses p's height on one chosen side of p flips the sign; an odd number of
        // flips means p is inside.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

}  // namespace

std::string PictureShape::Validate() const {
    if (repeat < 1 || repeat > 64) return "repeat must be 1 to 64, got " + std::to_string(repeat);
    if (outline < 0) return "outline must not be negative";
    if (shape == PictureShapeKind::Capsule && points.size() != 2) return "a Capsule needs two points";
    if (shape == PictureShapeKind::Polygon && points.size() < 3) return "a Polygon needs at least three points";
    if ((shape == PictureShapeKind::Box || shape == PictureShapeKind::Ellipse) && (size.x <= 0 || size.y <= 0))
        return "size must be above 0";
    return {};
}

float PictureShape::Distance(Vector2 p) const {
    float d = 0;
    switch (shape) {
        case PictureShapeKind::Box: d = BoxDistance(Rotate(p - center, -rotation), size * 0.5f, radius); break;
        case PictureShapeKind::Ellipse: d = EllipseDistance(Rotate(p - center, -rotation), size * 0.5f); break;
        case PictureShapeKind::Capsule: d = CapsuleDistance(p, points[0], points[1], radius); break;
        case PictureShapeKind::Polygon:
            // Polygon points are absolute, so the turned offset needs `center` added back.
            d = PolygonDistance(rotation != 0 ? center + Rotate(p - center, -rotation) : p, points);
            break;
    }
    // The ring lies inward from the edge: with outline 4, d = -2 gives -2, while d = 0 and d = -4
    // both give 0.
    return outline > 0 ? std::abs(d + outline * 0.5f) - outline * 0.5f : d;
}

TW_REGISTER_ENUM(PictureShapeKind) {
    e.Value("Box", PictureShapeKind::Box);
    e.Value("Ellipse", PictureShapeKind::Ellipse);
    e.Value("Capsule", PictureShapeKind::Capsule);
    e.Value("Polygon", PictureShapeKind::Polygon);
}

TW_REGISTER_RECORD(PictureShape) {
    t.Field("shape", &PictureShape::shape);
    t.Field("center", &PictureShape::center);
    t.Field("size", &PictureShape::size);
    t.Field("radius", &PictureShape::radius);
    t.Field("points", &PictureShape::points);
    t.Field("rotation", &PictureShape::rotation);
    t.Field("outline", &PictureShape::outline);
    t.Field("color", &PictureShape::color);
    t.Field("repeat", &PictureShape::repeat);
    t.Field("around", &PictureShape::around);
}

}  // namespace tw
