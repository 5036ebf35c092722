#pragma once
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace tw {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

/// A light source. A directional light shines along its object's forward (+Z)
/// axis from infinitely far away (the sun); a point light shines in all
/// directions from its object's position, fading out smoothly to nothing at
/// `range`; a spot light is a point light narrowed to a cone of `spotAngle`
/// degrees around its forward axis, its edge softened over the outer quarter
/// of the angle.
///
/// Only the main directional light throws shadows; point and spot lights light
/// what their range touches, a few per draw (see GlRenderer).
///
/// The kind is the content field `lightType`: a component's "type" key names
/// the component type in scene files, so a field cannot take that name.
class Light : public Component {
public:
    LightType lightType = LightType::Directional;
    Color color = Color::White();
    /// Brightness multiplier, 0 and up.
    float intensity = 1;
    LightShadows shadows = LightShadows::Soft;
    /// Point and spot lights: metres of reach.
    float range = 10;
    /// Spot lights: the cone's full angle, degrees (1 to 179).
    float spotAngle = 30;

    /// The engine's main directional light: its render settings' sun when that
    /// is set, else the first enabled directional light on an active object in
    /// the active scene (in tree order). Null when there is none.
    [[nodiscard]] static Light* Main(const Engine& engine);
};

}  // namespace tw
