/*
 * Builds one small object tree for each test and checks how it behaves when walked, reordered,
 * searched, switched off and reparented. Three children share the name Item and two top objects
 * the name Root, so a path has to pick by position as well as by name, and changing the sibling
 * order changes what a path finds. Active state is an own flag on each object, combined with the
 * flags of its parents.
 */
#include "engine/scene/SceneObject.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"

namespace tw {
namespace {

class SceneObjectTest : public testing::Test {
protected:
    // /Root/{Item, Item/Leaf, Item, Other}, /Root (a second one), /Solo
    SceneObjectTest() {
        Scene& s = engine.ActiveScene();
        root = s.CreateObject("Root");
        item0 = root->CreateChild("Item");
        item1 = root->CreateChild("Item");
        leaf = item1->CreateChild("Leaf");
        item2 = root->CreateChild("Item");
        other = root->CreateChild("Other");
        root2 = s.CreateObject("Root");
        root2->CreateChild("Only");
    }

    Engine engine;
    SceneObject *root, *item0, *item1, *leaf, *item2, *other, *root2;
};

TEST_F(SceneObjectTest, ChildrenKeepTheirOrderAndKnowTheirParent) {
    EXPECT_EQ(root->ChildCount(), 4u);
    EXPECT_EQ(root->GetChild(2), item2);
    EXPECT_EQ(root->GetChild(9), nullptr);
    EXPECT_EQ(item2->GetSiblingIndex(), 2);
    EXPECT_EQ(leaf->GetParent(), item1);
    EXPECT_EQ(leaf->Path(), "/Root/Item/Leaf");
    EXPECT_EQ(leaf->GetTransform().parent(), &item1->GetTransform());
    EXPECT_EQ(root->GetTransform().childCount(), 4u);
    EXPECT_EQ(leaf->GetScene(), &engine.ActiveScene());
}

TEST_F(SceneObjectTest, SiblingIndexMovesOneChildAndKeepsTheOthersInOrder) {
    auto order = [&] {
        std::vector<SceneObject*> out;
        for (size_t i = 0; i < root->ChildCount(); ++i) out.push_back(root->GetChild(i));
        return out;
    };
    item0->SetAsLastSibling();
    EXPECT_EQ(order(), (std::vector<SceneObject*>{item1, item2, other, item0}));
    // The index is the place after the move: item0 is taken out, leaving {item1, item2, other},
    // and goes back in at 1.
    item0->SetSiblingIndex(1);
    EXPECT_EQ(order(), (std::vector<SceneObject*>{item1, item0, item2, other}));
    // A negative index counts as 0.
    other->SetSiblingIndex(-5);
    EXPECT_EQ(order(), (std::vector<SceneObject*>{other, item1, item0, item2}));
    EXPECT_EQ(item2->GetSiblingIndex(), 3);
    root2->SetSiblingIndex(0);  // top objects of the scene too
    // A path without an index takes the first match, so "/Root" now means the object that was
    // "/Root[1]" before the move.
    EXPECT_EQ(engine.ActiveScene().Find("/Root"), root2);
}

TEST_F(SceneObjectTest, FindFollowsPathsAndIndexedSiblings) {
    struct Case {
        const char* path;
        SceneObject* expected;
    };
    // An index counts from 0 among siblings of the same name, not among all children: Item[3] is
    // null although root has a fourth child, Other. An index that is not a number gives null as
    // well.
    const Case fromScene[] = {
        {"/Root", root},         {"Root", root},
        {"/Root[1]", root2},     {"/Root[1]/Only", root2->GetChild(0)},
        {"/Root/Item", item0},   {"/Root/Item[0]", item0},
        {"/Root/Item[1]", item1}, {"/Root/Item[2]", item2},
        {"/Root/Item[3]", nullptr}, {"/Root/Item[1]/Leaf", leaf},
        {"/Root/Item/Leaf", nullptr},  // the first Item has no Leaf
        {"/Root/Other", other},  {"/Root/Missing", nullptr},
        {"/Root[2]", nullptr},   {"/", nullptr},
        {"", nullptr},           {"/Root/Item[x]", nullptr},
    };
    for (const Case& c : fromScene) EXPECT_EQ(engine.ActiveScene().Find(c.path), c.expected) << c.path;

    const Case fromRoot[] = {
        {"Item[2]", item2},   {"Item[1]/Leaf", leaf}, {"Other", other},
        {"Item[1]/Leaf/..", item1}, {"./Other", other}, {"Nothing", nullptr},
    };
    for (const Case& c : fromRoot) EXPECT_EQ(root->FindChild(c.path), c.expected) << c.path;
    // Up from leaf to item1, up again to root, then down to Other.
    EXPECT_EQ(leaf->FindChild("../../Other"), other);
}

TEST_F(SceneObjectTest, AnObjectNamedWithBracketsIsFoundByItsName) {
    // The literal name wins over the reading as an index, which would give item1. No child is
    // named "Item[2]", so that one still works as an index.
    SceneObject* odd = root->CreateChild("Item[1]");
    EXPECT_EQ(root->FindChild("Item[1]"), odd);
    EXPECT_EQ(root->FindChild("Item[2]"), item2);
}

TEST_F(SceneObjectTest, ActiveInHierarchyNeedsEveryParentActive) {
    EXPECT_TRUE(leaf->activeInHierarchy());
    root->SetActive(false);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_TRUE(leaf->activeSelf());
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_FALSE(item1->activeInHierarchy());

    // Own flags outlast a parent's switch: once root is active again item1 is back, while leaf
    // stays off through its own flag.
    leaf->SetActive(false);
    root->SetActive(true);
    EXPECT_TRUE(item1->activeInHierarchy());
    EXPECT_FALSE(leaf->activeInHierarchy());

    // Moving under an inactive parent makes an object inactive in the hierarchy, and back.
    item2->SetActive(false);
    other->SetParent(item2);
    EXPECT_TRUE(other->activeSelf());
    EXPECT_FALSE(other->activeInHierarchy());
    other->SetParent(root);
    EXPECT_TRUE(other->activeInHierarchy());

    // A child made under an inactive parent starts inactive in the hierarchy.
    EXPECT_FALSE(item2->CreateChild("Late")->activeInHierarchy());
}

TEST_F(SceneObjectTest, SetParentUnderItsOwnDescendantIsRefused) {
    LogCapture log;
    item1->SetParent(leaf);
    EXPECT_EQ(item1->GetParent(), root);
    EXPECT_EQ(leaf->GetParent(), item1);
    // The refusal leaves both parent links as they were and logs one error.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
    item1->SetParent(item1);
    EXPECT_EQ(item1->GetParent(), root);
}

}  // namespace
}  // namespace tw
