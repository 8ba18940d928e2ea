#include "content/StoreData.h"

#include <fstream>
#include <set>
#include <sstream>

#include "content/DataReader.h"

#ifndef STOREFLOOR_CONTENT_DIR
#define STOREFLOOR_CONTENT_DIR "content/data"
#endif

namespace content {
namespace {

using Game::ItemType;

ItemType TypeOf(const DataReader& r, const char* key) {
    const std::string name = r.String(key);
    for (int t = 1; t <= 8; ++t)
        if (Game::ItemTypeName(ItemType(t)) == name) return ItemType(t);
    r.Fail(key, "unknown product type \"" + name + "\" (Headphone, Laptop, Keyboard, Phone, WashingMachine, Mouse, Tv, Freezer)");
}

BoxArea ReadBox(const DataReader& r) {
    BoxArea b;
    b.center = r.Vec3("center");
    b.size = r.Vec3("size");
    if (b.size.x <= 0 || b.size.y <= 0 || b.size.z <= 0) r.Fail("size", "every side must be positive");
    return b;
}

void CheckOnFloor(const DataReader& r, const char* key, const engine::Vector3& p, const engine::Vector3& floor) {
    if (std::abs(p.x) > floor.x * 0.5f || std::abs(p.z) > floor.z * 0.5f) r.Fail(key, "lies outside the floor");
}

}  // namespace

const ProductData& StoreData::Product(ItemType type) const {
    for (const auto& p : products)
        if (p.type == type) return p;
    throw ContentError(file + ": products: no entry for " + std::string(Game::ItemTypeName(type)));
}

const ZoneData* StoreData::Zone(const std::string& name) const {
    for (const auto& z : zones)
        if (z.name == name) return &z;
    return nullptr;
}

StoreData ParseStoreData(const std::string& text, const std::string& file) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(file + ": not valid JSON: " + e.what());
    }
    if (!doc.is_object()) throw ContentError(file + ": expected an object at the top");
    const DataReader root(doc, file, "");
    StoreData d;
    d.file = file;

    const DataReader floor = root.Child("floor");
    d.floorSize = floor.Vec3("size");
    if (d.floorSize.x < 4 || d.floorSize.z < 4) floor.Fail("size", "the floor must be at least 4 x 4");
    for (const auto& w : floor.Items("walls")) d.walls.push_back(ReadBox(w));
    if (floor.Has("furniture"))
        for (const auto& f : floor.Items("furniture")) d.furniture.push_back(ReadBox(f));

    const DataReader player = root.Child("player");
    d.playerStart = player.Vec3("start");
    CheckOnFloor(player, "start", d.playerStart, d.floorSize);
    d.moveSpeed = player.Int("moveSpeed", 1, 50);
    d.startMoney = root.Child("money").Int("startMoney", 0, 1000000000);

    std::set<ItemType> seen;
    for (const auto& p : root.Items("products", 1)) {
        ProductData pd;
        pd.type = TypeOf(p, "type");
        if (!seen.insert(pd.type).second) p.Fail("type", "listed twice");
        pd.price = p.Int("price", 1, 100000);
        pd.color = p.Colour("color");
        if (p.Has("size")) pd.size = p.Vec3("size");
        d.products.push_back(pd);
    }

    for (const auto& z : root.Items("zones")) {
        ZoneData zd;
        zd.name = z.String("name");
        if (d.Zone(zd.name)) z.Fail("name", "\"" + zd.name + "\" is used twice");
        zd.price = z.Int("price", 0, 1000000000);
        d.zones.push_back(zd);
    }
    auto zoneRef = [&](const DataReader& r) -> std::string {
        if (!r.Has("zone")) return {};
        std::string name = r.String("zone");
        if (!d.Zone(name)) r.Fail("zone", "no zone named \"" + name + "\"");
        return name;
    };
    auto productRef = [&](const DataReader& r) {
        ItemType t = TypeOf(r, "type");
        if (!seen.count(t)) r.Fail("type", "no entry in products for this type");
        return t;
    };

    for (const auto& s : root.Items("stations", 1)) {
        StationData sd;
        sd.type = productRef(s);
        sd.position = s.Vec3("position");
        CheckOnFloor(s, "position", sd.position, d.floorSize);
        sd.zone = zoneRef(s);
        d.stations.push_back(sd);
    }
    for (const auto& s : root.Items("shelves", 1)) {
        ShelfData sd;
        sd.type = productRef(s);
        sd.position = s.Vec3("position");
        CheckOnFloor(s, "position", sd.position, d.floorSize);
        sd.rotationY = s.Number("rotationY", -360, 360, 0);
        sd.slots = s.Int("slots", 1, 24);
        sd.waitPoints = s.Int("waitPoints", 1, 8);
        sd.zone = zoneRef(s);
        d.shelves.push_back(sd);
    }
    if (d.shelves.front().zone.size()) root.Fail("shelves[0].zone", "the first shelf must be open from the start");

    const DataReader reg = root.Child("register");
    d.register_.position = reg.Vec3("position");
    CheckOnFloor(reg, "position", d.register_.position, d.floorSize);
    d.register_.rotationY = reg.Number("rotationY", -360, 360, 0);
    d.register_.queuePoints = reg.Int("queuePoints", 1, 16);
    d.register_.queueSpacing = reg.Number("queueSpacing", 0.6f, 5, 1.2f);

    const DataReader cl = root.Child("clients");
    d.clients.spawnPoint = cl.Vec3("spawnPoint");
    d.clients.exitPoints = cl.Vec3List("exitPoints", 1);
    d.clients.maxClients = cl.Int("maxClients", 0, 200);
    d.clients.secondsBetweenSpawn = cl.Number("secondsBetweenSpawn", 0, 600);
    d.clients.poolPerLook = cl.Int("poolPerLook", 1, 200);
    d.clients.maxNumberOfOneGoods = cl.Int("maxNumberOfOneGoods", 1, 50);
    d.clients.speed = cl.Number("speed", 0.1f, 20, 3.5f);
    d.clients.rotationDuration = cl.Number("rotationDuration", 0, 5, 0.2f);
    for (const auto& l : cl.Items("looks", 1)) d.clients.looks.push_back({l.String("name"), l.Colour("color")});
    if (int(d.clients.exitPoints.size()) < d.clients.maxClients)
        cl.Fail("exitPoints", "needs at least maxClients (" + std::to_string(d.clients.maxClients) + ") points");

    const DataReader garbage = root.Child("garbage");
    d.garbagePosition = garbage.Vec3("position");
    CheckOnFloor(garbage, "position", d.garbagePosition, d.floorSize);
    d.garbageCapacity = garbage.Int("capacity", 1, 10000);
    return d;
}

StoreData LoadStoreData(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return ParseStoreData(text.str(), path);
}

std::string DefaultStoreDataPath() { return std::string(STOREFLOOR_CONTENT_DIR) + "/store.json"; }

}  // namespace content
