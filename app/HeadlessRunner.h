#pragma once
// The store without a window, on the same frame loop at a fixed frame time, as fast as the
// machine goes. Same seed and same save file give the same lines.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "engine/math/Vector3.h"

namespace app {

struct RunOptions {
    bool bot = false;
    bool botOrders = true;  // false: the bot places no orders
    double minutes = 10;
    std::uint64_t seed = 1;
    std::string save;       // empty: the per-user default location
    std::string data;       // empty: the shipped store data
    float frameTime = 1.0f / 60.0f;
    bool printSpeed = true;  // off for comparing two runs line by line
    bool untilComplete = false;  // stop once everything is bought (within `minutes`)
    std::optional<engine::Vector3> playerAt;  // see SessionOptions
};

struct RunResult {
    int exitCode = 0;
    int balance = 0;
    int served = 0;
    int zonesOpen = 0;
    int zones = 0;
    int upgrades = 0;  // player upgrades bought, of 12
    int staffHired = 0;  // staff members at work, of `staff`
    int staff = 0;
    long moneyItemsReceived = 0;
    int trashCleaned = 0;
    int productsDelivered = 0;  // taken onto the player's stack from the unloading area
    bool complete = false;      // every zone, upgrade, hire, staff upgrade and the cleaner spot bought
    double completedAt = -1;    // simulated seconds when it became complete; -1: not in this run
};

RunResult RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
