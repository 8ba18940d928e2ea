#include "content/StoreData.h"

#include <fstream>
#include <sstream>

#include "content/DataReader.h"
#include "content/prefabs/Checkout.h"
#include "content/prefabs/Customers.h"
#include "content/prefabs/Doors.h"
#include "content/prefabs/Expansion.h"
#include "content/prefabs/Flags.h"
#include "content/prefabs/Floor.h"
#include "content/prefabs/Goods.h"
#include "content/prefabs/Guidance.h"
#include "content/prefabs/Interface.h"
#include "content/prefabs/Money.h"
#include "content/prefabs/Panel.h"
#include "content/prefabs/Player.h"
#include "content/prefabs/Production.h"
#include "content/prefabs/Shell.h"
#include "content/prefabs/Shelving.h"
#include "content/prefabs/Upgrades.h"

#ifndef STOREFLOOR_CONTENT_DIR
#define STOREFLOOR_CONTENT_DIR "content/data"
#endif

namespace content {

const ProductData& StoreData::Product(Game::ItemType type) const {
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
    using Reader = void (*)(const DataReader&, StoreData&);
    constexpr Reader kSections[] = {
        ReadFloor,  // first: every position is checked against the floor
        ReadPlayer,
        ReadInterface,
        ReadPanels,
        ReadMoney,
        ReadGoods,      // the product lines, before what names them
        ReadExpansion,  // the zones, before what stands behind them
        ReadProduction,
        ReadShelving,
        ReadCheckout,
        ReadCustomers,
        ReadUpgrades,
        ReadShell,
        ReadFlags,
        ReadGuidance,  // after the lines and zones its spots name
        ReadDoors,
    };
    for (Reader read : kSections) read(root, d);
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
