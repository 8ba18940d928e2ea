#pragma once
// Shoppers come more often, and more of them at once, as the store grows: each step holds from
// its count of open shelves on, the last one reached setting the spawner's maximum and pause.
//   auto& arrivals = o.AddComponent<ClientArrivals>();
//   arrivals.spawner = &spawner;  arrivals.steps = {{1, 2, 6}, {3, 4, 4}};
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Game {

class ClientSpawner;

class ClientArrivals : public engine::Component {
public:
    struct Step {
        int shelves = 1;  // from this many open shelves on
        int maxClients = 1;
        float secondsBetweenSpawn = 4;
    };

    void Update() override;

    // Scene-authored, in rising shelf counts.
    engine::Ref<ClientSpawner> spawner;
    std::vector<Step> steps;
};

}  // namespace Game
