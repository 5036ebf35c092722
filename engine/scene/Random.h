#pragma once
#include <cstdint>

#include "engine/scene/EngineSystem.h"

namespace tw {

/// An engine's source of random numbers (a Service system): one seed per run,
/// so that a run with the same seed, the same input and a fixed frame time
/// makes the same choices (the puzzle's pick, particle bursts, ...). The game
/// binary takes the seed from `--seed N`, or makes one and logs it
/// ("Random seed N") so that any run can be replayed.
///
/// The generator is PCG32 (O'Neill's permuted congruential generator, 64-bit
/// state, XSH-RR output): small, fast and the same on every platform and
/// standard library, which std::uniform_int_distribution is not. Ranges are
/// unbiased (Lemire's multiply-and-reject). Main thread only.
class Random final : public EngineSystem {
public:
    explicit Random(uint64_t seed = 0);

    /// The seed the generator was last started from.
    [[nodiscard]] uint64_t seed() const { return seed_; }
    /// Starts the sequence again from `seed`.
    void Reseed(uint64_t seed);

    /// The next 32 random bits.
    uint32_t NextUInt();
    /// A whole number in minInclusive .. maxExclusive - 1, each equally likely;
    /// minInclusive when the range is empty (max <= min).
    int Range(int minInclusive, int maxExclusive);
    /// A number in min .. max (min when max <= min).
    float Range(float min, float max);
    /// A number in 0 (included) .. 1 (excluded).
    float Value();

    /// A seed from the operating system's entropy, for runs not given one.
    [[nodiscard]] static uint64_t MakeSeed();

private:
    uint64_t seed_ = 0;
    uint64_t state_ = 0;
};

}  // namespace tw
