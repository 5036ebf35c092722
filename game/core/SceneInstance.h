#pragma once
#include "engine/scene/Engine.h"

namespace game {

/// The scene-wide instance of a manager class, kept in the registry of the
/// engine that runs it: the first object of the class created registers
/// itself unless a live one is registered already. A reference to a destroyed
/// object (the last scene's manager) counts as empty, so the first manager of
/// a newly loaded scene takes over. Nothing clears it. Each manager's static
/// `Instance(engine)` reads it.
template <class T>
class SceneInstance {
public:
    /// The registered instance in `engine`, or null.
    static T* Get(const tw::Engine& engine) { return engine.GetInstance<T>(); }
    /// Registers `candidate` in its engine unless a live instance exists; true if it registered.
    static bool Register(T* candidate) {
        return candidate->GetEngine().template RegisterInstance<T>(candidate);
    }
};

}  // namespace game
