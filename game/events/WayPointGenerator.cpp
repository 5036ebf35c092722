/*
 * Draws a waypoint list over the game for developers. World positions are projected through the
 * main camera to overlay pixels, first as discs for the points, then as lines between neighbours.
 * Nothing is drawn unless the developer overlay is on, the list has entries and a main camera
 * exists.
 */
#include "game/events/WayPointGenerator.h"

#include <cmath>

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Transform.h"
#include "engine/ui/GUI.h"
#include "engine/ui/UiSystem.h"

using namespace tw;

namespace game {

namespace {

constexpr Color kSphereColor{0, 1, 1, 0.3f};
constexpr Color kLineColor{0, 1, 0, 1};
constexpr float kLineWidth = 2;

// A world point on the overlay (top-left origin); false when it is behind the camera.
bool OnOverlay(const Camera& camera, const Screen& screen, Vector3 world, Vector2& out, float& depth) {
    const Vector3 p = camera.WorldToScreenPoint(world);
    // Points at or before the near plane are refused, which, with a near plane of zero or more,
    // also keeps the later division by depth away from zero.
    if (p.z <= camera.nearClipPlane) return false;
    // Screen points count y from the bottom and the overlay from the top, so y 1000 on a screen
    // 1080 pixels high becomes 80.
    out = {p.x, static_cast<float>(screen.height()) - p.y};
    depth = p.z;
    return true;
}

}  // namespace

void WayPointGenerator::OnGUI() {
    UiSystem* ui = GetEngine().Find<UiSystem>();
    if (!ui || !ui->developerOverlay || waypoints.empty()) return;
    const Camera* camera = Camera::main(GetEngine());
    if (!camera) return;
    const Screen& screen = GetEngine().GetScreen();
    GUI& gui = ui->Gui();
    // Pixels a metre covers at one metre's distance.
    const float focal = 0.5f * static_cast<float>(screen.height()) /
                        std::tan(0.5f * camera->verticalFieldOfView() * math::kDeg2Rad);

    const size_t n = waypoints.size();
    for (size_t i = 0; i < n; ++i) {
        const Transform* w = waypoints[i].Get();
        Vector2 at;
        float depth = 0;
        // Size falls with distance: at 1080 pixels and a 90 degree field of view focal is about
        // 540, so the 2 m radius at depth 10 draws as 108 pixels.
        if (w && OnOverlay(*camera, screen, w->position(), at, depth)) gui.Disc(at, kSphereRadius * focal / depth, kSphereColor);
    }
    // An edge is dropped whole when either end is missing or refused by OnOverlay; it is not
    // clipped, so a line can vanish while one of its discs still shows.
    const auto line = [&](size_t a, size_t b) {
        const Transform* from = waypoints[a].Get();
        const Transform* to = waypoints[b].Get();
        Vector2 p, q;
        float dp = 0, dq = 0;
        if (from && to && OnOverlay(*camera, screen, from->position(), p, dp) &&
            OnOverlay(*camera, screen, to->position(), q, dq))
            gui.Line(p, q, kLineWidth, kLineColor);
    };
    for (size_t i = 0; i + 1 < n; ++i) line(i, i + 1);
    // With two points the closing line would only repeat the one already drawn.
    if (n >= 3) line(n - 1, 0);
}

// The nested enumeration registers under its qualified name.
static void FillWayPointType(EnumBuilder<WayPointGenerator::Type>& e) {
    e.Value("FollowWaypoints", WayPointGenerator::Type::FollowWaypoints);
    e.Value("ChaseThisObject", WayPointGenerator::Type::ChaseThisObject);
}
static const detail::EnumRegistrar<WayPointGenerator::Type> wayPointTypeRegistrar("WayPointGenerator.Type",
                                                                                   &FillWayPointType);

TW_REGISTER_COMPONENT(WayPointGenerator, tw::Component) {
    t.Field("type", &WayPointGenerator::type);
    t.Field("waypoints", &WayPointGenerator::waypoints);
    t.Field("target", &WayPointGenerator::target);
}

}  // namespace game
