#pragma once
#include "engine/base/Ref.h"

namespace game {

/// The scene-wide instance of a manager class: the first object of the class
/// created registers itself unless a live one is registered already. A
/// reference to a destroyed object (the last scene's manager) counts as empty,
/// so the first manager of a newly loaded scene takes over. Nothing clears it.
template <class T>
class SceneInstance {
public:
    /// The registered instance, or null.
    static T* Get() { return instance_.Get(); }
    /// Registers `candidate` unless a live instance exists; true if it registered.
    static bool Register(T* candidate) {
        if (instance_.IsSet()) return false;
        instance_ = tw::Ref<T>(candidate);
        return true;
    }

private:
    static inline tw::Ref<T> instance_;
};

}  // namespace game
