#pragma once
// What a designer tunes about the store: positions, prices, timings, counts and colours, read
// from a data file at start. The prefab builders turn it into scene objects.
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "game/goods/Enums.h"

namespace content {

struct BoxArea {
    engine::Vector3 center{};
    engine::Vector3 size{1, 1, 1};
};

struct ProductData {
    Game::ItemType type = Game::ItemType::None;
    int price = 1;
    engine::Color color{};
    engine::Vector3 size{0.4f, 0.3f, 0.4f};
};

struct StationData {
    Game::ItemType type = Game::ItemType::None;
    engine::Vector3 position{};
    std::string zone;  // empty: open from the start
};

struct ShelfData {
    Game::ItemType type = Game::ItemType::None;
    engine::Vector3 position{};
    float rotationY = 0;
    int slots = 6;
    int waitPoints = 2;
    std::string zone;
};

// A purchasable spot: it stands where the shelf or station it opens will stand.
struct ZoneData {
    std::string name;
    int price = 0;
};

struct RegisterData {
    engine::Vector3 position{};
    float rotationY = 0;
    int queuePoints = 4;
    float queueSpacing = 1.2f;
};

struct ClientLook {
    std::string name;
    engine::Color color{};
};

struct ClientsData {
    engine::Vector3 spawnPoint{};
    std::vector<engine::Vector3> exitPoints;
    int maxClients = 3;
    float secondsBetweenSpawn = 3;
    int poolPerLook = 2;
    int maxNumberOfOneGoods = 2;
    float speed = 3.5f;
    float rotationDuration = 0.2f;
    std::vector<ClientLook> looks;
};

struct StoreData {
    std::string file;  // where it was read from, for messages

    engine::Vector3 floorSize{30, 0.2f, 24};
    std::vector<BoxArea> walls;
    std::vector<BoxArea> furniture;  // solid obstacles besides shelves and the register

    engine::Vector3 playerStart{};
    int moveSpeed = 5;
    int startMoney = 0;

    std::vector<ProductData> products;
    std::vector<StationData> stations;
    std::vector<ShelfData> shelves;
    std::vector<ZoneData> zones;
    RegisterData register_;
    ClientsData clients;
    engine::Vector3 garbagePosition{};
    int garbageCapacity = 20;

    const ProductData& Product(Game::ItemType type) const;
    const ZoneData* Zone(const std::string& name) const;
};

// Reads and checks the file; throws ContentError naming the file, the entry and the fault.
StoreData LoadStoreData(const std::string& path);
StoreData ParseStoreData(const std::string& text, const std::string& file);
// The data file shipped with the game.
std::string DefaultStoreDataPath();

}  // namespace content
