/*
 * Throws bursts of particles, ages and moves them, and works out their colour and size from their
 * age. Play appends to the live particles, Update passes the frame's delta to Simulate, and
 * Simulate drops those whose life is over.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"

namespace tw {

float ParticleSystem::Random01() {
    // xorshift32: cheap, and the same burst every run, which keeps tests and screenshots stable.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and below 1. The seed must
    // not be zero, since the shifts would then give zero for ever.
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Awake() {
    particles_.reserve(static_cast<size_t>(std::max(0, maxParticles)));
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    const size_t cap = static_cast<size_t>(std::max(0, maxParticles));
    // Covers a maxParticles raised after Awake.
    if (particles_.capacity() < cap) particles_.reserve(cap);
    const Transform& t = GetTransform();
    const Vector3 origin = t.position();
    const Quaternion q = t.rotation();
    const float cone = std::clamp(spread, 0.f, 180.f) * math::kDeg2Rad;
    // The cap can cut a burst short: with 250 alive and a cap of 256, a burst of 30 adds 6.
    for (int i = 0; i < burstCount && particles_.size() < cap; ++i) {
        // A direction in the cone around +Y, uniform over its cap of the sphere.
        const float cosT = 1 - Random01() * (1 - std::cos(cone));
        // Rounding can push the difference slightly below zero, which would make the root NaN.
        const float sinT = std::sqrt(std::max(0.f, 1 - cosT * cosT));
        const float phi = Random01() * 6.2831853f;
        const Vector3 dir{sinT * std::cos(phi), cosT, sinT * std::sin(phi)};
        Particle p;
        p.position = origin;
        // The factor runs from 0.75 to 1.25, so a startSpeed of 4 gives speeds from 3 to 5.
        p.velocity = q * dir * (startSpeed * (0.75f + 0.5f * Random01()));
        // The floor keeps the lifetime above zero, as ColorAt and SizeAt divide by it.
        p.lifetime = std::max(0.05f, startLifetime * (0.75f + 0.5f * Random01()));
        particles_.push_back(p);
    }
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0 || particles_.empty()) return;
    const Vector3 g{0, -9.81f * gravityModifier, 0};
    for (Particle& p : particles_) {
        // Velocity changes before position, so gravity already acts on the first step's movement.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
}

Color ParticleSystem::ColorAt(const Particle& p) const {
    const float f = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    return math::Lerp(startColor, endColor, f);
}

float ParticleSystem::SizeAt(const Particle& p) const {
    const float f = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    // A particle ends at 40% of its first size: 0.15 shrinks to 0.06.
    return startSize * (1 - 0.6f * f);
}

void ParticleSystem::Update() {
    Simulate(GetEngine().GetTime().deltaTime());
}

TW_REGISTER_COMPONENT(ParticleSystem, tw::Component) {
    t.Field("burstCount", &ParticleSystem::burstCount);
    t.Field("startLifetime", &ParticleSystem::startLifetime);
    t.Field("startSpeed", &ParticleSystem::startSpeed);
    t.Field("startSize", &ParticleSystem::startSize);
    t.Field("startColor", &ParticleSystem::startColor);
    t.Field("endColor", &ParticleSystem::endColor);
    t.Field("gravityModifier", &ParticleSystem::gravityModifier);
    t.Field("spread", &ParticleSystem::spread);
    t.Field("maxParticles", &ParticleSystem::maxParticles);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Op("Play", &ParticleSystem::Play);
    // Stop shares Clear's method, so live particles vanish at once.
    t.Op("Stop", &ParticleSystem::Clear);
    t.Op("Clear", &ParticleSystem::Clear);
}

}  // namespace tw
