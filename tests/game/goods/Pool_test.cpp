/*
 * Pins down the type-to-tag table, the occupancy rules of a target point and the behaviour of an
 * object pool. The pool tests share a fixture whose scene holds both the container and the pool:
 * Make sets the fields, then Init fills the pool from the template, and only then is it read
 * through Count and At. A pool hands out a copy without activating it, so the tests switch copies
 * on themselves to mark them as taken.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "game/goods/Enums.h"
#include "game/goods/ObjectPool.h"
#include "game/goods/TargetPoint.h"

using namespace Game;
using engine::GameObject;

namespace {

struct TestPool : ObjectPool {
    void StartGenerate() override {}
};

struct Occupant : engine::Component {};

struct PoolFixture : ::testing::Test {
    engine::Scene scene;
    TestPool* pool = nullptr;
    // The builder adds nothing, so copies are bare objects told apart by address alone.
    engine::Template copy{"Copy", [](GameObject&) {}};
    void Make(int capacity) {
        GameObject& container = scene.CreateObject("container");
        pool = &scene.CreateObject("pool").AddComponent<TestPool>();
        pool->_container = &container;
        pool->_capacityOfEveryTemplate = capacity;
    }
};

}  // namespace

TEST(ItemTypeTable, ValuesAndStationTags) {
    struct Row {
        ItemType type;
        int value;
        const char* tag;
    };
    const Row rows[] = {{ItemType::None, 0, ""},           {ItemType::Headphone, 1, "HeadPhone"},
                        {ItemType::Laptop, 2, "Laptop"},   {ItemType::Keyboard, 3, "KeyBoard"},
                        {ItemType::Phone, 4, "Phone"},     {ItemType::WashingMachine, 5, "Wash"},
                        {ItemType::Mouse, 6, "Mouse"},     {ItemType::Tv, 7, "Tv"},
                        {ItemType::Freezer, 8, "Freezer"}};
    for (const Row& r : rows) {
        EXPECT_EQ(static_cast<int>(r.type), r.value);
        EXPECT_EQ(StationTag(r.type), r.tag);
        // The way back from tag to type is checked for the eight real types only; None has none.
        if (r.type != ItemType::None) {
            EXPECT_EQ(ItemTypeOfStationTag(r.tag), r.type);
        }
    }
    EXPECT_FALSE(ItemTypeOfStationTag("Shelf").has_value());
    EXPECT_FALSE(ItemTypeOfStationTag("").has_value());
}

TEST(TargetPointRules, AddReplacesAndClearAlwaysRaises) {
    engine::Scene scene;
    auto& point = scene.CreateObject("point").AddComponent<TargetPoint<Occupant>>();
    auto& a = scene.CreateObject("a").AddComponent<Occupant>();
    auto& b = scene.CreateObject("b").AddComponent<Occupant>();
    int cleared = 0;
    point.Cleared.Subscribe([&] { ++cleared; });
    // Clearing a point that never held anything still raises the event.
    point.Clear();
    EXPECT_EQ(cleared, 1);
    point.Add(&a);
    point.Add(&b);
    EXPECT_EQ(point.Model(), &b);
    b.GetGameObject().SetActive(false);
    EXPECT_FALSE(point.IsEmpty());  // a deactivated occupant still counts
    point.Clear();
    EXPECT_TRUE(point.IsEmpty());
    // One from the empty Clear and one from the last; replacing a by b raised nothing.
    EXPECT_EQ(cleared, 2);
}

TEST_F(PoolFixture, CopiesAreMadeInactiveAndHandedOutInPoolOrder) {
    Make(3);
    pool->Init(copy);
    ASSERT_EQ(pool->Count(), 3u);
    GameObject* first = nullptr;
    ASSERT_TRUE(pool->TryGetObject(first));
    EXPECT_EQ(first, pool->At(0));
    EXPECT_FALSE(first->ActiveSelf());  // the caller activates it
    first->SetActive(true);
    GameObject* second = nullptr;
    ASSERT_TRUE(pool->TryGetObject(second));
    EXPECT_EQ(second, pool->At(1));
    pool->At(1)->SetActive(true);
    pool->At(2)->SetActive(true);
    // Starts non-null, so the null below proves that a failed call overwrites the caller's
    // pointer.
    GameObject* none = first;
    EXPECT_FALSE(pool->TryGetObject(none));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(first->GetTransform().Parent(), &pool->_container->GetTransform());
}

TEST_F(PoolFixture, DisableByPositionTakesEveryActiveCopyThere) {
    Make(4);
    pool->Init(copy);
    const engine::Vector3 spot{1, 0, 2};
    for (std::size_t i = 0; i < 3; ++i) {
        pool->At(i)->GetTransform().SetPosition(spot);
        pool->At(i)->SetActive(true);
    }
    pool->At(1)->SetActive(false);  // inactive at the spot: left alone
    // Off by 0.001 in x, which already counts as another place, so this active copy must survive
    // the call.
    pool->At(3)->GetTransform().SetPosition({1.001f, 0, 2});
    pool->At(3)->SetActive(true);
    pool->DisableObject(spot);
    EXPECT_FALSE(pool->At(0)->ActiveSelf());
    EXPECT_FALSE(pool->At(2)->ActiveSelf());
    EXPECT_TRUE(pool->At(3)->ActiveSelf());
}

TEST_F(PoolFixture, EmptyAndTinyPoolsAndShuffle) {
    Make(0);
    pool->Init(copy);
    EXPECT_EQ(pool->Count(), 0u);
    EXPECT_EQ(pool->GetFirstObject(), nullptr);
    pool->Shuffle();

    // The same pool is filled again through Init with a new capacity; a single copy has nowhere to
    // move.
    pool->_capacityOfEveryTemplate = 1;
    pool->Init(copy);
    GameObject* only = pool->At(0);
    pool->Shuffle();
    EXPECT_EQ(pool->At(0), only);

    pool->_capacityOfEveryTemplate = 20;
    pool->Init(copy);
    std::vector<GameObject*> before;
    for (std::size_t i = 0; i < pool->Count(); ++i) before.push_back(pool->At(i));
    // A fixed seed keeps the shuffled order repeatable, so the inequality below cannot fail by a
    // chance draw of the old order.
    engine::DefaultRandom().Seed(5);
    pool->Shuffle();
    std::vector<GameObject*> after;
    for (std::size_t i = 0; i < pool->Count(); ++i) after.push_back(pool->At(i));
    EXPECT_NE(before, after);
    // Equal sets show that the shuffle only reorders: a copy lost or overwritten by another would
    // be missing from the second set.
    EXPECT_EQ(std::set<GameObject*>(before.begin(), before.end()), std::set<GameObject*>(after.begin(), after.end()));
}
