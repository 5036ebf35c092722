/*
 * Checks that a reference stops resolving once its object is destroyed, stays dead when a new
 * object takes over the slot, and follows casts between base and derived types. Ownership stays
 * with the unique_ptr in each test, and resetting it is the death that the references must notice.
 */
#include "engine/base/Ref.h"

#include <gtest/gtest.h>

#include <memory>

namespace tw {
namespace {

class Base : public Object {};
class Derived : public Base {
public:
    int value = 7;
};

TEST(Ref, ReadsUnsetOnceItsTargetIsDestroyed) {
    auto target = std::make_unique<Derived>();
    Ref<Derived> ref(target.get());
    Ref<Derived> copy = ref;
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->value, 7);
    EXPECT_EQ(ref.Get(), target.get());

    target.reset();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(copy.IsSet());
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(ref.IsNone()) << "a dead reference is not the same as one never set";
    EXPECT_TRUE(Ref<Derived>().IsNone());
    EXPECT_FALSE(Ref<Derived>(nullptr));
}

TEST(Ref, AReusedSlotDoesNotReviveAnOldReference) {
    auto first = std::make_unique<Derived>();
    // The id is copied out now because the object cannot be asked for it after the reset.
    const ObjectId oldId = first->GetId();
    Ref<Derived> old(first.get());
    first.reset();

    auto second = std::make_unique<Derived>();
    ASSERT_EQ(second->GetId().index, oldId.index) << "the test needs the slot to be reused";
    // The index is the same but the whole id differs, and that difference keeps old from matching
    // the newcomer.
    EXPECT_NE(second->GetId(), oldId);
    EXPECT_FALSE(old);
    EXPECT_EQ(Object::Find(oldId), nullptr);
    EXPECT_FALSE(Object::IsAlive(oldId));
    EXPECT_TRUE(Ref<Derived>(second.get()));
    EXPECT_FALSE(old == Ref<Derived>(second.get()));
}

TEST(Ref, ConvertsToBasesAndCastsDown) {
    auto target = std::make_unique<Derived>();
    Ref<Base> base = Ref<Derived>(target.get());
    ASSERT_TRUE(base);
    Ref<Derived> back = base.As<Derived>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->value, 7);

    auto plain = std::make_unique<Base>();
    EXPECT_FALSE(Ref<Base>(plain.get()).As<Derived>()) << "a Base that is not a Derived casts to unset";

    target.reset();
    EXPECT_FALSE(base);
    // Casting a dead reference gives an unset one, so callers can test the result alone.
    EXPECT_FALSE(base.As<Derived>());
}

}  // namespace
}  // namespace tw
