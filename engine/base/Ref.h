#pragma once
#include <type_traits>

#include "engine/base/Assert.h"
#include "engine/base/Object.h"

namespace tw {

/// A weak reference to an engine object. It reads as unset once its target is
/// destroyed, which is what "a reference counts as set when it names an object
/// that still exists" means. Never owns; cheap to copy.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->GetId() : ObjectId{}), ptr_(target) {}
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : id_(other.Id()), ptr_(other.RawUnchecked()) {}

    /// The target if it still exists, else null.
    [[nodiscard]] T* Get() const { return Object::IsAlive(id_) ? ptr_ : nullptr; }
    [[nodiscard]] bool IsSet() const { return Get() != nullptr; }
    explicit operator bool() const { return IsSet(); }
    /// The target; reaching through an unset reference is a programming error.
    T* operator->() const {
        T* target = Get();
        TW_ASSERT(
            target,
            "a Ref was dereferenced while unset (never set, or its object was destroyed): test it first");
        return target;
    }
    T& operator*() const { return *operator->(); }

    /// The id the reference was made with, whether or not its target lives.
    [[nodiscard]] ObjectId Id() const { return id_; }
    /// True when this reference was never given a target (as opposed to one that died).
    [[nodiscard]] bool IsNone() const { return id_.IsNone(); }
    void Reset() { *this = Ref(); }

    /// The same target seen as U, or unset when it is not a U.
    template <class U>
    [[nodiscard]] Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

    /// The stored pointer without the liveness check; only for conversions.
    [[nodiscard]] T* RawUnchecked() const { return ptr_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }

private:
    ObjectId id_;
    T* ptr_ = nullptr;
};

}  // namespace tw
