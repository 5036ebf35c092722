#pragma once
#include <memory>

#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace tw {
class Engine;
class AudioSource;
class AudioClip;
}  // namespace tw

namespace game {

/// Holds the audio source and the clip of the activity completion sound.
class AudioManager final : public tw::Component {
public:
    static AudioManager* Instance(const tw::Engine& engine);

    tw::Ref<tw::AudioSource> _AudioSource;  ///< taken from this object when the scene starts
    std::shared_ptr<tw::AudioClip> ActivityCompleteClip;

    void Awake() override;
    void Start() override;
};

}  // namespace game
