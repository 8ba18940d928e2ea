/*
 * Turns the store's JSON text into one StoreData value and offers lookups on the result. Loading
 * reads the file into memory with a size cap and hands the text to parsing, which runs a fixed
 * sequence of section readers over one shared document and one shared result. Later readers rely
 * on what earlier ones stored, so their order matters. An unreadable file or a missing product
 * ends in a ContentError.
 */
#include "content/StoreData.h"

#include <fstream>

#include "content/DataReader.h"
#include "content/prefabs/Checkout.h"
#include "content/prefabs/Cleaning.h"
#include "content/prefabs/Customers.h"
#include "content/prefabs/Deliveries.h"
#include "content/prefabs/Doors.h"
#include "content/prefabs/Expansion.h"
#include "content/prefabs/Flags.h"
#include "content/prefabs/Floor.h"
#include "content/prefabs/Goods.h"
#include "content/prefabs/Guidance.h"
#include "content/prefabs/Hr.h"
#include "content/prefabs/Interface.h"
#include "content/prefabs/Markings.h"
#include "content/prefabs/Models.h"
#include "content/prefabs/Money.h"
#include "content/prefabs/Panel.h"
#include "content/prefabs/Player.h"
#include "content/prefabs/Production.h"
#include "content/prefabs/Shell.h"
#include "content/prefabs/Shelving.h"
#include "content/prefabs/Staff.h"
#include "content/prefabs/Upgrades.h"

#ifndef STOREFLOOR_CONTENT_DIR
// Relative, so without a build-defined directory the path resolves against the process's working
// directory.
#define STOREFLOOR_CONTENT_DIR "content/data"
#endif

namespace content {

const ProductData& StoreData::Product(Game::ItemType type) const {
    // A linear search: with duplicate types the first entry wins. The reference points into
    // products, so changing that vector can invalidate it.
    for (const auto& p : products)
        if (p.type == type) return p;
    throw ContentError(file + ": products: no entry for " + std::string(Game::ItemTypeName(type)));
}

// Unlike Product, an unknown name is no error here: callers must check for nullptr.
const ZoneData* StoreData::Zone(const std::string& name) const {
    for (const auto& z : zones)
        if (z.name == name) return &z;
    return nullptr;
}

StoreData ParseStoreData(const std::string& text, const std::string& file) {
    const DataDocument doc(text, file);
    const DataReader root = doc.Root();
    StoreData d;
    // Set before the readers run, so a Product failure during reading can already name the file.
    d.file = file;
    using Reader = void (*)(const DataReader&, StoreData&);
    constexpr Reader kSections[] = {
        ReadFloor,  // first: every position is checked against the floor
        ReadModels,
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
        ReadStaff,  // after the stations and shelves its routes run between
        ReadUpgrades,
        ReadHr,
        ReadShell,
        ReadFlags,
        ReadCleaning,
        ReadDeliveries,
        ReadGuidance,  // after the lines and zones its spots name
        ReadDoors,
        ReadMarkings,
    };
    for (Reader read : kSections) read(root, d);
    // Must follow the loop: before it, keys the readers have yet to consume would count as unread.
    d.warnings = doc.UnreadKeys();
    return d;
}

std::string StationName(const StationData& station) {
    // Two unnamed stations of one type get the same name.
    return station.name.empty() ? std::string(Game::ItemTypeName(station.type)) + "Station" : station.name;
}

StoreData LoadStoreData(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path + ": cannot be read");
    // Read no further than the limit: a huge file is refused without being held in memory.
    std::string text(DataDocument::kMaxBytes + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    // A file shorter than the buffer sets eofbit and failbit, so only bad() signals a real read
    // error.
    if (in.bad()) throw ContentError(path + ": cannot be read");
    // Drops the unused padding: a 500-byte file leaves exactly 500 characters.
    text.resize(std::size_t(in.gcount()));
    return ParseStoreData(text, path);
}

std::string DefaultStoreDataPath() { return std::string(STOREFLOOR_CONTENT_DIR) + "/store.json"; }

}  // namespace content
