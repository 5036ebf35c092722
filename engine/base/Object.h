#pragma once
#include <string>
#include <vector>

#include "engine/base/ObjectId.h"

namespace tw {

/// Base of everything the engine hands out references to: scene objects,
/// components and assets. Each object owns one slot of the object table for
/// its lifetime; `Ref<T>` handles check that slot to tell whether it still lives.
/// Main thread only.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    [[nodiscard]] ObjectId GetId() const { return id_; }

    /// A readable name for log lines and error messages (a scene object's path,
    /// a component's type and owner). Never empty.
    [[nodiscard]] virtual std::string DebugName() const;

    /// True while the object with this id exists.
    [[nodiscard]] static bool IsAlive(ObjectId id);
    /// The live object with this id, or null.
    [[nodiscard]] static Object* Find(ObjectId id);
    /// Number of live objects (for tests and leak checks).
    [[nodiscard]] static size_t LiveCount();

private:
    ObjectId id_;
};

}  // namespace tw
