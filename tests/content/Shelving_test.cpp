// The shelf as built from its data: a client is served only once it has come into the shelf's
// volume, so every wait point, however many, lies inside it with room for the client.
#include <gtest/gtest.h>

#include <cmath>

#include "content/StoreData.h"
#include "content/prefabs/Kit.h"
#include "content/prefabs/Shelving.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/shelving/Shelf.h"

TEST(ShelvingBuild, EveryWaitPointLiesInsideTheVolume) {
    struct Case {
        int waitPoints;
        float rotationY;
        float width;  // the volume's, along the shelf
    };
    for (const Case c : {Case{1, 0, 3.8f}, Case{3, 0, 3.8f}, Case{4, 90, 4.9f}, Case{24, 0, 26.9f}, Case{32, 180, 35.7f}}) {
        SCOPED_TRACE(c.waitPoints);
        engine::Scene scene;
        content::StoreData data;
        data.products.push_back({Game::ItemType::Mouse});
        content::ShelfData shelfData;
        shelfData.type = Game::ItemType::Mouse;
        shelfData.position = {5, 0, -2};
        shelfData.rotationY = c.rotationY;
        shelfData.waitPoints = c.waitPoints;
        Game::Shelf* shelf = nullptr;
        scene.Load([&](engine::Scene& s) {
            const content::Kit kit = content::MakeKit(data);
            shelf = &content::BuildShelf(s, kit, shelfData, data.shelving).shelf;
        });
        const auto* volume = shelf->GetComponent<engine::BoxCollider>();
        ASSERT_NE(volume, nullptr);
        EXPECT_NEAR(volume->size.x, c.width, 1e-4f);
        ASSERT_EQ(int(shelf->ClientTargetPoints().size()), c.waitPoints);
        const engine::Transform& t = shelf->GetTransform();
        for (const auto& point : shelf->ClientTargetPoints()) {
            // In the volume's own frame, with a shopper's half width to spare along the line.
            const engine::Vector3 local = t.InverseTransformPoint(point->Position()) - volume->center;
            EXPECT_LE(std::abs(local.x) + 0.45f, volume->size.x * 0.5f);
            EXPECT_LE(std::abs(local.z), volume->size.z * 0.5f);
        }
    }
}
