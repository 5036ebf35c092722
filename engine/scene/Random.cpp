#include "engine/scene/Random.h"

#include <random>

namespace tw {

namespace {
// PCG32's multiplier and the (odd) stream increment; one stream is enough.
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;
}  // namespace

Random::Random(uint64_t seed) { Reseed(seed); }

void Random::Reseed(uint64_t seed) {
    // The reference initialisation: advance once, add the seed, advance again.
    seed_ = seed;
    state_ = 0;
    NextUInt();
    state_ += seed;
    NextUInt();
}

uint32_t Random::NextUInt() {
    const uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The span fits 32 bits even for the widest int range; reject the few
    // products that would favour the low end.
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    uint64_t product = uint64_t(NextUInt()) * span;
    auto low = static_cast<uint32_t>(product);
    if (low < span) {
        const uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = uint64_t(NextUInt()) * span;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(product >> 32));
}

float Random::Value() {
    // 24 random bits: every float in [0, 1) with that spacing, never 1.
    return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f);
}

float Random::Range(float min, float max) {
    if (!(max > min)) return min;
    return min + (max - min) * Value();
}

uint64_t Random::MakeSeed() {
    std::random_device device;
    return (uint64_t(device()) << 32) ^ device();
}

}  // namespace tw
