#pragma once
#include <memory>

#include "engine/audio/AudioDevice.h"

namespace tw {
class Engine;
}

namespace game {

/// Adds to `engine` every system the game's scenes use that it does not have
/// yet, each at its stage of the frame: input, pointer events, UI, physics,
/// animation, cars, audio (through `audioDevice`; null: the silent device),
/// rendering (a renderer that draws nothing until one is set), the
/// application services, the random numbers (seed 0 until the caller
/// reseeds them), the HTTP client, the ad service (with the sandbox's screen
/// following it; the ad identifiers are read from the settings loaded now)
/// and the store (not yet opened: the caller opens it, on disk or in memory).
/// The game binary, its tests and its benchmarks start their engines with it.
void AddGameSystems(tw::Engine& engine, std::unique_ptr<tw::AudioDevice> audioDevice = nullptr);

}  // namespace game
