// Pose changes of goods landing on a carry stack and on a shelf.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "game/goods/Inventory.h"
#include "game/goods/Item.h"
#include "game/goods/ItemAnimations.h"
#include "game/tuning/VariableClass.h"

using namespace Game;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// A binary fraction, so that frame counts land exactly on d/2, d and 1.5 d.
constexpr float kFrame = 1.0f / 64.0f;
constexpr float kFlight = 0.25f;  // d: 16 frames
const Vector3 kStart{1, 1, 1};
const Vector3 kSwell{1.5f, 1.5f, 1.5f};

::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = 1e-4f) {
    if (Vector3::Distance(a, b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y
                                         << "," << b.z << ")";
}

struct ItemAnimationsTest : ::testing::Test {
    engine::Scene scene;
    Inventory* inventory = nullptr;
    Goods* goods = nullptr;
    ItemAnimations* anim = nullptr;
    int frame = 0;

    void SetUp() override {
        VariableClass::ResetToInitialValues();
        GameObject& carrier = scene.CreateObject("carrier");
        GameObject& holder = scene.CreateObject("holder", &carrier.GetTransform());
        inventory = &carrier.AddComponent<Inventory>();
        inventory->_itemsHolder = &holder.GetTransform();
        inventory->_step = 0.3f;
        inventory->_mover._duration = kFlight;

        GameObject& product = scene.CreateObject("goods");
        product.GetTransform().SetPosition({3, 0, 0});
        product.GetTransform().SetRotation(Quaternion::Euler(20, 120, 40));  // as a shelf left it
        goods = &product.AddComponent<Goods>();
        anim = &product.AddComponent<ItemAnimations>();  // records the scale it wakes with
        anim->_targetInventoryScale = kSwell;
        anim->_targetShelfRotation = {0, 90, 15};
        anim->_targetShelfScale = {0.5f, 0.5f, 0.5f};
    }
    void TearDown() override { VariableClass::ResetToInitialValues(); }

    void StepTo(int target) {
        while (frame < target) {
            scene.Step(kFrame);
            ++frame;
        }
    }
    Vector3 Scale() const { return goods->GetTransform().LocalScale(); }
    float AngleTo(Quaternion q) const { return Quaternion::Angle(goods->GetTransform().Rotation(), q); }
};

}  // namespace

TEST_F(ItemAnimationsTest, PickUpSwellsByHalfTheFlightHoldsUntilItEndsAndShrinksByOneAndAHalf) {
    ASSERT_TRUE(inventory->TryAddGoods(goods));  // raises AddedToInventory(d)
    struct Row {
        int frame;  // 16 frames = d
        enum { Between, Swollen, Rest } scale;
        bool upright;
    };
    const std::vector<Row> rows = {
        {4, Row::Between, false},  // swelling and turning
        {8, Row::Swollen, false},  // d/2: full swell, still turning
        {12, Row::Swollen, false},
        {16, Row::Swollen, true},  // d: upright, the shrink starts only now
        {20, Row::Between, true},
        {24, Row::Rest, true},     // 1.5 d
        {40, Row::Rest, true},
    };
    for (const Row& r : rows) {
        StepTo(r.frame);
        const Vector3 s = Scale();
        switch (r.scale) {
            case Row::Between:
                EXPECT_GT(s.x, kStart.x + 1e-3f) << "frame " << r.frame;
                EXPECT_LT(s.x, kSwell.x - 1e-3f) << "frame " << r.frame;
                break;
            case Row::Swollen: EXPECT_TRUE(Near(s, kSwell)) << "frame " << r.frame; break;
            case Row::Rest: EXPECT_TRUE(Near(s, kStart)) << "frame " << r.frame; break;
        }
        if (r.upright)
            EXPECT_LT(AngleTo(Quaternion::Identity), 0.05f) << "frame " << r.frame;
        else
            EXPECT_GT(AngleTo(Quaternion::Identity), 1.0f) << "frame " << r.frame;
    }
}

TEST_F(ItemAnimationsTest, OverlappingLandingsEachRunToTheirEndAndTheLaterDecides) {
    ASSERT_TRUE(inventory->TryAddGoods(goods));  // landing A at frame 0
    StepTo(18);                                   // A is shrinking (frames 16..24)
    ASSERT_EQ(inventory->GetGoods(), goods);
    ASSERT_TRUE(inventory->TryAddGoods(goods));  // landing B at frame 18: swell to 26, hold to 34, shrink to 42
    StepTo(24);
    EXPECT_GT(Scale().x, kStart.x + 1e-3f);  // A has ended, but B's swell is under way
    StepTo(26);
    EXPECT_TRUE(Near(Scale(), kSwell));
    StepTo(34);
    EXPECT_TRUE(Near(Scale(), kSwell));
    StepTo(42);
    EXPECT_TRUE(Near(Scale(), kStart));
    EXPECT_LT(AngleTo(Quaternion::Identity), 0.05f);
}

TEST_F(ItemAnimationsTest, ShelfPoseOverTheFlightAndBackUprightOnTheNextStack) {
    const Quaternion shelf = Quaternion::Euler(anim->_targetShelfRotation);
    goods->AddToShelf(kFlight);
    StepTo(8);
    EXPECT_GT(AngleTo(shelf), 1.0f);
    EXPECT_GT(Scale().x, 0.5f + 1e-3f);
    StepTo(16);
    EXPECT_LT(AngleTo(shelf), 0.05f);
    EXPECT_TRUE(Near(Scale(), {0.5f, 0.5f, 0.5f}));

    // A client picking it off the shelf: upright and at its own size again.
    ASSERT_TRUE(inventory->TryAddGoods(goods));
    StepTo(16 + 24);
    EXPECT_LT(AngleTo(Quaternion::Identity), 0.05f);
    EXPECT_TRUE(Near(Scale(), kStart));
}

TEST_F(ItemAnimationsTest, ADisabledAnimationIgnoresTheGoodsEventsUntilEnabledAgain) {
    anim->SetEnabled(false);
    goods->AddToShelf(kFlight);
    ASSERT_TRUE(inventory->TryAddGoods(goods));
    StepTo(30);
    EXPECT_TRUE(Near(Scale(), kStart));
    EXPECT_GT(AngleTo(Quaternion::Identity), 1.0f);  // still as the shelf left it

    anim->SetEnabled(true);
    goods->AddToShelf(kFlight);
    StepTo(30 + 16);
    EXPECT_TRUE(Near(Scale(), {0.5f, 0.5f, 0.5f}));
}
