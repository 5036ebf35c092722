#pragma once
#include <functional>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "game/tasks/Device.h"

namespace tw {
class Engine;
}

namespace game {

/// Reports taps on the screen to whoever asks each frame (the wardrobe). On
/// the desktop a press of the primary mouse button counts wherever it lands;
/// on a phone only a touch that begins off the user interface counts, so a
/// tap on a HUD button is the button's and not a tap of the scene.
class TapManager final : public tw::Component {
public:
    static TapManager* Instance(const tw::Engine& engine);

    /// How taps are detected; DeskTop until Init chooses by the platform.
    Device CurrentDevices = Device::DeskTop;

    /// Chooses the device kind by the platform the game runs on: a phone
    /// (Android, iPhone) is Mobile, the desktop DeskTop.
    void Init();
    /// Calls `action` with the screen position (pixels, origin bottom-left,
    /// z 0) of every tap that began this frame: the mouse's primary button
    /// going down (DeskTop), or each touch that began this frame and lies over
    /// no user-interface element (Mobile). Call it once a frame.
    void Tap(const std::function<void(tw::Vector3)>& action);

    void Awake() override;
};

}  // namespace game
