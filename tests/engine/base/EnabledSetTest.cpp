/*
 * Checks how a set of enabled members keeps its order while members leave and rejoin. Each member
 * carries its own slot and passes it along with itself, and the tests read the order back as a
 * string. Removal leaves a gap that the same member can fill again until Compact closes it, so
 * indexes hold still during a pass.
 */
#include "engine/base/EnabledSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tw {
namespace {

struct Member {
    explicit Member(std::string n) : name(std::move(n)) {}
    std::string name;
    EnabledSlot slot;
};

std::string Order(const EnabledSet<Member>& set) {
    std::string out;
    // A gap reads as null and prints as "_", so the comparison shows where it is.
    for (size_t i = 0; i < set.size(); ++i) out += set[i] ? set[i]->name : std::string("_");
    return out;
}

TEST(EnabledSetTest, AMemberBackBeforeTheNextCompactionKeepsItsPlace) {
    Member a("a"), b("b"), c("c");
    EnabledSet<Member> set;
    for (Member* m : {&a, &b, &c}) set.Add(m, m->slot);
    set.Remove(&b, b.slot);
    EXPECT_EQ(Order(set), "a_c") << "a gap, so a pass by index skips nothing";
    set.Add(&b, b.slot);
    EXPECT_EQ(Order(set), "abc") << "back into its own slot";
    set.Add(&b, b.slot);
    EXPECT_EQ(Order(set), "abc") << "adding twice does nothing";

    set.Remove(&b, b.slot);
    set.Compact();
    EXPECT_EQ(Order(set), "ac");
    EXPECT_TRUE(set.Contains(&c, c.slot));
    set.Add(&b, b.slot);
    EXPECT_EQ(Order(set), "acb") << "after a compaction it joins the end";
    EXPECT_FALSE(set.Contains(&a, b.slot)) << "a slot names its own member only";
}

TEST(EnabledSetTest, APassToTheSizeItBeganWithNeverMeetsAMemberTwice) {
    Member a("a"), b("b"), c("c");
    EnabledSet<Member> set;
    set.Add(&a, a.slot);
    set.Add(&b, b.slot);
    std::string seen;
    // n is taken once: c joins at index 2 while n stays 2, so this pass ends before it.
    for (size_t i = 0, n = set.size(); i < n; ++i) {
        Member* m = set[i];
        if (!m) continue;
        seen += m->name;
        if (m == &a) {
            // a switches b off and on, and c on, while the pass is at a.
            set.Remove(&b, b.slot);
            set.Add(&b, b.slot);
            set.Add(&c, c.slot);
        }
    }
    EXPECT_EQ(seen, "ab") << "b once, in its place; c from the next pass";
    EXPECT_EQ(Order(set), "abc");
}

}  // namespace
}  // namespace tw
