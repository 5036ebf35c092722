/*
 * Gives other code one place per engine to find the shared audio source and the completion clip.
 */
#include "game/core/AudioManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneObject.h"
#include "game/core/SceneInstance.h"

using namespace tw;

namespace game {

AudioManager* AudioManager::Instance(const tw::Engine& engine) {
    return SceneInstance<AudioManager>::Get(engine);
}

void AudioManager::Awake() { SceneInstance<AudioManager>::Register(this); }

// Replaces any source set earlier with the one on this object; Activity skips its completion sound
// while this is null.
void AudioManager::Start() { _AudioSource = GetSceneObject().GetComponent<AudioSource>(); }

TW_REGISTER_COMPONENT(AudioManager, tw::Component) {
    t.Field("_AudioSource", &AudioManager::_AudioSource);
    t.Field("ActivityCompleteClip", &AudioManager::ActivityCompleteClip);
}

}  // namespace game
