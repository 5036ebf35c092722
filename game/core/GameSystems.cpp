#include "game/core/GameSystems.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/serial/AssetDatabase.h"
#include "engine/services/AdService.h"
#include "engine/scene/Random.h"
#include "engine/services/Application.h"
#include "engine/services/HttpClient.h"
#include "engine/store/Store.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "engine/vehicle/VehicleSystem.h"
#include "game/monetisation/AdOverlay.h"
#include "game/monetisation/AddIds.h"

namespace game {

namespace {
constexpr const char* kClickSound = "audio/click";

template <class T, class... Args>
T& Ensure(tw::Engine& engine, Args&&... args) {
    if (T* present = engine.Find<T>()) return *present;
    return engine.AddSystem<T>(std::forward<Args>(args)...);
}
}  // namespace

void AddGameSystems(tw::Engine& engine, std::unique_ptr<tw::AudioDevice> audioDevice) {
    // Each system runs at its own stage whatever the order they are added in.
    Ensure<tw::Application>(engine);
    Ensure<tw::Random>(engine);
    Ensure<tw::Store>(engine);
    Ensure<tw::HttpClient>(engine);
    // The build's ad identifiers, and the ad layer with the sandbox's screen.
    AddIds::Load();
    if (!engine.Find<tw::AdService>()) {
        engine.AddSystem<tw::AdService>();
        AdOverlay::Install(engine);
    }
    Ensure<tw::Input>(engine);
    Ensure<tw::EventSystem>(engine);
    Ensure<tw::PhysicsWorld>(engine);
    Ensure<tw::VehicleSystem>(engine);
    Ensure<tw::AnimationSystem>(engine);
    if (!engine.Find<tw::UiSystem>()) engine.AddSystem<tw::UiSystem>().submitToRenderer = true;
    Ensure<tw::RenderSystem>(engine);
    tw::AudioSystem& audio = Ensure<tw::AudioSystem>(engine, std::move(audioDevice));
    // Every button clicks, in every scene: one sound here rather than one in each prefab.
    // The clip is loaded at the first click (and only tried once).
    auto& ui = engine.Get<tw::UiSystem>();
    if (!ui.onButtonClicked) {
        ui.onButtonClicked = [&audio, clip = std::shared_ptr<tw::AudioClip>(), tried = false]() mutable {
            if (!tried) {
                tried = true;
                clip = tw::AssetDatabase::Load<tw::AudioClip>(kClickSound);
                if (!clip) tw::Log::Warning(std::string("Buttons are silent: no sound ") + kClickSound);
            }
            if (clip) audio.PlayInterfaceSound(clip);
        };
    }
}

}  // namespace game
