#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace tw {

/// A short burst of particles: Play() throws `burstCount` particles out of the
/// object's position within a cone of `spread` degrees around its up axis;
/// they fall with gravity, shrink and fade from `startColor` to `endColor`
/// over their lifetime. Particles live in world space (moving the object does
/// not drag them along) and are drawn as blended camera-facing quads. The
/// particle store is sized once (`maxParticles`), so a burst allocates nothing.
class ParticleSystem : public Component {
public:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0;
        float lifetime = 1;
    };

    int burstCount = 30;
    /// Seconds a particle lives (each varies by up to a quarter around it).
    float startLifetime = 1.2f;
    /// Metres per second when thrown.
    float startSpeed = 3.5f;
    /// Metres across at birth.
    float startSize = 0.15f;
    Color startColor{1.0f, 0.82f, 0.3f, 1};
    Color endColor{1.0f, 0.45f, 0.35f, 0};
    /// Multiplier of 9.81 m/s² downwards.
    float gravityModifier = 1;
    /// Half-angle of the throwing cone, degrees.
    float spread = 35;
    int maxParticles = 256;
    bool playOnAwake = false;

    /// Emits one burst (added to particles still alive, up to maxParticles).
    void Play();
    /// Removes every particle.
    void Clear();
    /// True while particles are alive.
    [[nodiscard]] bool isPlaying() const { return !particles_.empty(); }
    [[nodiscard]] int particleCount() const { return static_cast<int>(particles_.size()); }
    [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }
    /// Colour and size of a particle now (0..1 of its life).
    [[nodiscard]] Color ColorAt(const Particle& p) const;
    [[nodiscard]] float SizeAt(const Particle& p) const;
    /// Advances the particles by `dt` seconds (Update does this with the frame's delta).
    void Simulate(float dt);

    void Awake() override;
    void Update() override;

private:
    float Random01();
    std::vector<Particle> particles_;
    uint32_t seed_ = 0x2545F491u;
};

}  // namespace tw
