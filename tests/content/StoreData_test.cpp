// The store's data file: the shipped file loads, and a bad value stops the start with a message
// naming the file, the entry and the fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TwoLineStore.h"
#include "content/DataReader.h"
#include "content/StoreData.h"
#include "support/StoreTrial.h"

using content::ContentError;
using nlohmann::json;

namespace {

// Reads the two-line test store from disk on each call and returns its own tree, so a caller may
// edit the result freely. A file that cannot be opened leaves the text empty, and json::parse then
// throws, which fails the calling test instead of handing back an empty document.
json ShippedDocument() {
    std::ifstream in(storefloor_test::TwoLineStorePath());
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

}  // namespace

// Checks a few facts the other tests and the game lean on, through the real path of opening a file
// and parsing it. The store read here is the two-line one, so a change to that data file can fail
// this test with no change in the reader.
TEST(StoreData, TheShippedFileLoads) {
    content::StoreData d = content::LoadStoreData(storefloor_test::TwoLineStorePath());
    EXPECT_GE(d.stations.size(), 2u);
    // The first shelf names no zone, which means nothing has to be bought before it can be used.
    // The reader enforces the same rule: the table below expects a refusal when shelves[0] is
    // given a zone.
    EXPECT_TRUE(d.shelves.front().zone.empty());
    for (const auto& z : d.zones) EXPECT_EQ(z.price % 15, 0) << z.name;  // the camera gates fire at multiples of 15
    // The opening balance must sit on the same step of 15 as the prices. The file holds 30, which
    // is 2 x 15, while the two prices checked below are 5 x 15 = 75 and 8 x 15 = 120.
    EXPECT_EQ(d.money.startMoney % 15, 0);
    // The lookup gives a pointer, so this has to be an ASSERT: it leaves the test on null before
    // the next line dereferences the result.
    ASSERT_NE(d.Zone("KeyboardShelf"), nullptr);
    EXPECT_EQ(d.Zone("KeyboardShelf")->price, 75);
    EXPECT_EQ(d.Zone("KeyboardStation")->price, 120);
}

// Every store a program of ours reads passes the checked reader: a rule added to the reader
// must not leave a benchmark input behind, refused at run time.
TEST(StoreData, EveryStoreWeShipLoads) {
    // Paths are relative to the source root, which the build passes in as a macro, so the test
    // does not depend on the working directory. The list is kept by hand: a new data file is
    // covered only once it is added here.
    for (const char* file : {"content/data/store.json", "tests/support/data/two-lines.json", "bench/data/store-x8.json"}) {
        // A refusal is recorded as a non-fatal failure with the file's name, so one bad store does
        // not hide the state of the ones after it.
        EXPECT_NO_THROW(content::LoadStoreData(std::string(STOREFLOOR_SOURCE_DIR) + "/" + file)) << file;
    }
}

// Table-driven: each case damages one fresh copy of the two-line store, turns it back into text
// and parses it, expecting a ContentError whose message contains the case's fragment. A new rule
// in the reader needs just a new row. The rows lean on the contents of that store (its indices,
// names and counts), so editing the data file can mean editing rows too.
TEST(StoreData, BadValuesNameTheFileAndTheEntry) {
    // One row of the table: a label for the failure output, an edit that breaks the document, and
    // the text the refusal must contain.
    struct Case {
        const char* what;
        // Changes the tree in place. It may make several edits, as when nearClip and farClip are
        // both set to 10: that far clip passes its own range, which starts at 10, and is refused
        // only by the comparison between the two.
        std::function<void(json&)> spoil;
        // Matched anywhere in the message, so a row can leave out the file name in front and the
        // limits or the quoted value behind. A fragment ending in "0.." deliberately leaves the
        // upper limit open, and changing that limit does not break the row.
        const char* message;  // a fragment of the error
    };
    // Several expected numbers are derived from the store. It has 5 exit points, so 100 more give
    // 105; 2 goods at a price of 7 make a basket of 14; a 100 x 100 floor in cells of 0.05 is 2000
    // x 2000 = 4000000 cells. The price 4294967297 is 2^32 + 1, which would turn into an
    // acceptable 1 if it were cut to 32 bits before the range check, so the check has to see the
    // full value.
    const Case cases[] = {
        {"negative price", [](json& d) { d["zones"][1]["price"] = -5; }, "store.json: zones[1].price: expected an integer in 0.."},
        {"price as text", [](json& d) { d["products"][0]["price"] = "one"; }, "products[0].price: expected an integer"},
        {"unknown product", [](json& d) { d["stations"][0]["type"] = "Toaster"; }, "stations[0].type: unknown product type \"Toaster\""},
        {"missing value", [](json& d) { d["register"].erase("position"); }, "register.position: missing"},
        {"zone that does not exist", [](json& d) { d["shelves"][1]["zone"] = "Nowhere"; }, "shelves[1].zone: no zone named \"Nowhere\""},
        {"off the floor", [](json& d) { d["garbage"]["position"] = {40, 0, 0}; }, "garbage.position: lies outside the floor"},
        {"short vector", [](json& d) { d["player"]["start"] = {1, 2}; }, "player.start: expected [x, y, z]"},
        {"bad exit point", [](json& d) { d["clients"]["exitPoints"][2] = "x"; }, "clients.exitPoints[2]: expected [x, y, z]"},
        {"colour out of range", [](json& d) { d["products"][1]["color"] = {1.5, 0, 0}; }, "products[1].color: expected numbers in 0..1"},
        {"too few exit points", [](json& d) { d["clients"]["maxClients"] = 9; }, "clients.exitPoints: needs at least maxClients"},
        {"first shelf behind a zone", [](json& d) { d["shelves"][0]["zone"] = "KeyboardShelf"; }, "shelves[0].zone: the first shelf must be open"},
        // The tuning of each subsystem's section.
        {"wall colour as a name", [](json& d) { d["floor"]["wallColor"] = "white"; }, "floor.wallColor: expected [r, g, b]"},
        {"missing machine colour", [](json& d) { d["production"].erase("machineColor"); }, "production.machineColor: missing"},
        {"missing section", [](json& d) { d.erase("expansion"); }, "expansion: missing"},
        {"outfit without hair", [](json& d) { d["models"] = {{"outfits", {{{"skin", {1, 0.8, 0.7}}, {"trousers", {0.2, 0.2, 0.3}}}}}}; }, "models.outfits[0].hair: missing"},
        {"tiles too small", [](json& d) { d["models"] = {{"tileSize", 0.01}}; }, "models.tileSize: expected a number in 0.25..10"},
        {"turn speed of zero", [](json& d) { d["clients"]["angularSpeed"] = 0; }, "clients.angularSpeed: expected a number in 1..3600, got 0"},
        {"empty money pool", [](json& d) { d["player"]["moneyPool"]["size"] = 0; }, "player.moneyPool.size: expected an integer in 1..500"},
        {"player nobody avoids", [](json& d) { d["player"]["avoidRadius"] = 0; }, "player.avoidRadius: expected a number in 0.05"},
        {"shopper pool as text", [](json& d) { d["clients"]["moneyPool"]["size"] = "12"; }, "clients.moneyPool.size: expected an integer"},
        {"no confetti", [](json& d) { d["expansion"]["confetti"]["count"] = 0; }, "expansion.confetti.count: expected an integer in 1.."},
        {"guide for an unknown gate", [](json& d) { d["guidance"]["spots"][0]["gate"] = "cam1Activated"; }, "guidance.spots[0].gate: no camera sequence has the key \"cam1Activated\""},
        {"guide at a line the store lacks", [](json& d) { d["guidance"]["spots"][1]["place"] = "shelf:Tv"; }, "guidance.spots[1].place: \"shelf:Tv\" is none of"},
        {"one gate guided twice", [](json& d) { d["guidance"]["spots"][1]["gate"] = "cam2Activated"; }, "guidance.spots[1].gate: \"cam2Activated\" is listed twice"},
        {"empty sequence text", [](json& d) { d["guidance"]["texts"]["Text7"] = ""; }, "guidance.texts.Text7: expected a non-empty text"},
        {"three hint prices", [](json& d) { d["guidance"]["hintPrices"] = {75, 120, 300}; }, "guidance.hintPrices: expected at least 4 entries"},
        {"camera under the floor", [](json& d) { d["guidance"]["cameraOffset"] = {0, -2, -6}; }, "guidance.cameraOffset: must look down"},
        {"door off the floor", [](json& d) { d["doors"]["backDoorHinge"] = {30, 0, 2}; }, "doors.backDoorHinge: lies outside the floor"},
        {"door that cannot open", [](json& d) { d["doors"]["entranceOpenAngle"] = 0; }, "doors.entranceOpenAngle: expected a number in 1"},
        {"far clip too near", [](json& d) { d["camera"]["farClip"] = 0.2; }, "camera.farClip: expected a number in 10"},
        {"markings line too wide", [](json& d) { d["markings"]["lineWidth"] = 5; }, "markings.lineWidth: expected a number in 0.02..1"},
        {"framing closer than authored", [](json& d) { d["camera"]["maxFramingScale"] = 0.5; }, "camera.maxFramingScale: expected a number in 1..10"},
        {"far clip at the near one", [](json& d) { d["camera"]["nearClip"] = 10; d["camera"]["farClip"] = 10; }, "camera.farClip: must lie beyond nearClip"},
        {"dead zone past the rim", [](json& d) { d["joystick"]["deadZone"] = 1.5; }, "joystick.deadZone: expected a number in 0"},
        {"counter without layers", [](json& d) { d["register"]["moneyLayers"] = 0; }, "register.moneyLayers: expected an integer in 1..100"},
        {"box colour out of range", [](json& d) { d["goods"]["boxColor"] = {0.5, -0.1, 0}; }, "goods.boxColor: expected numbers in 0..1"},
        // Numbers beyond the type they are read into, sizes and places beyond the store.
        {"floor beyond the navigation mesh", [](json& d) { d["floor"]["size"] = {1e30, 0.2, 1e30}; },
         "floor.size: expected [x, y, z] numbers in x 4..100, y 0.01..5, z 4..100, got [1e+30, 0.2, 1e+30]"},
        {"floor of 2^63", [](json& d) { d["floor"]["size"][0] = 9223372036854775808ull; }, "floor.size: expected [x, y, z] numbers in x 4..100"},
        {"floor too fine for the mesh", [](json& d) { d["floor"]["size"] = {100, 0.2, 100}; d["floor"]["navCellSize"] = 0.05; },
         "floor.navCellSize: a 100 x 100 floor in cells of 0.05 needs 4000000 cells of the navigation mesh, at most 1000000"},
        {"wall far away", [](json& d) { d["floor"]["walls"][2]["center"] = {1e6, 0, 0}; }, "floor.walls[2].center: expected [x, y, z] numbers in -100..100"},
        {"start at infinity as a float", [](json& d) { d["player"]["start"] = {0, 1e300, 0}; }, "player.start: expected [x, y, z] numbers in -100..100"},
        {"station in the air", [](json& d) { d["stations"][0]["position"] = {0, 50, 0}; },
         "stations[0].position: lies outside the floor (x in -15..15, z in -12..12, y in -1..10)"},
        {"spawn point off the floor", [](json& d) { d["clients"]["spawnPoint"] = {0, 0, -30}; }, "clients.spawnPoint: lies outside the floor"},
        {"exit point off the floor", [](json& d) { d["clients"]["exitPoints"][1] = {99, 0, 0}; }, "clients.exitPoints[1]: lies outside the floor"},
        {"camera far out", [](json& d) { d["camera"]["offset"] = {0, 1e300, 0}; }, "camera.offset: expected [x, y, z] numbers in -100..100"},
        {"huge product", [](json& d) { d["products"][0]["size"] = {1, 40, 1}; }, "products[0].size: expected [x, y, z] numbers in 0.01..3"},
        {"price beyond 32 bits", [](json& d) { d["products"][0]["price"] = 4294967297ll; }, "products[0].price: expected an integer in 1..100000, got 4294967297"},
        {"price far below", [](json& d) { d["products"][0]["price"] = -1099511627776ll; }, "products[0].price: expected an integer in 1..100000, got -1099511627776"},
        {"money of 2^64 - 1", [](json& d) { d["money"]["startMoney"] = 18446744073709551615ull; }, "money.startMoney: expected an integer in 0..1000000000, got 18446744073709551615"},
        {"integer written as a huge float", [](json& d) { d["money"]["startMoney"] = 1e300; }, "money.startMoney: expected an integer, got 1e+300"},
        {"number beyond a float", [](json& d) { d["camera"]["fieldOfView"] = 1e300; }, "camera.fieldOfView: expected a number in 10..120, got 1e+300"},
        {"a long name", [](json& d) { d["zones"][0]["name"] = std::string(5000, 'z'); }, "zones[0].name: expected a text of at most 64 bytes, got \"zzzz"},
        {"a name over two lines", [](json& d) { d["clients"]["looks"][0]["name"] = "a\nb"; }, "clients.looks[0].name: expected a text on one line"},
        // Every list has a bound.
        {"twenty thousand shelves", [](json& d) { d["shelves"] = json::array(); for (int i = 0; i < 20000; ++i) d["shelves"].push_back(d["shelves"].size() ? d["shelves"][0] : json{{"type", "Mouse"}, {"position", {3, 0, 7}}}); },
         "shelves: expected at most 64 entries, got 20000"},
        {"many exit points", [](json& d) { for (int i = 0; i < 100; ++i) d["clients"]["exitPoints"].push_back({0, 0, 0}); }, "clients.exitPoints: expected at most 64 entries, got 105"},
        {"many walls", [](json& d) { for (int i = 0; i < 100; ++i) d["floor"]["walls"].push_back(d["floor"]["walls"][0]); }, "floor.walls: expected at most 64 entries"},
        {"many looks", [](json& d) { for (int i = 0; i < 20; ++i) d["clients"]["looks"].push_back({{"name", "Look " + std::to_string(i)}, {"color", {0, 0, 0}}}); }, "clients.looks: expected at most 16 entries"},
        {"many zones", [](json& d) { for (int i = 0; i < 200; ++i) d["zones"].push_back({{"name", "Zone " + std::to_string(i)}, {"price", 0}}); }, "zones: expected at most 128 entries"},
        {"a product line twice", [](json& d) { for (int i = 0; i < 10; ++i) d["products"].push_back(d["products"][0]); }, "products: expected at most 8 entries"},
        // Names that must be told apart.
        {"two stations of one name", [](json& d) { d["stations"].push_back({{"type", "Mouse"}, {"position", {9, 0, 3}}}); },
         "stations[2].type: the station name \"MouseStation\" is used twice (give one a \"name\")"},
        {"a station named as another", [](json& d) { d["stations"][1]["name"] = "MouseStation"; }, "stations[1].name: the station name \"MouseStation\" is used twice"},
        {"two looks of one name", [](json& d) { d["clients"]["looks"][2]["name"] = "Shopper red"; }, "clients.looks[2].name: \"Shopper red\" is used twice"},
        // Every shopper needs a point of its own wherever it waits.
        {"more shoppers than wait points", [](json& d) { d["clients"]["maxClients"] = 4; },
         "clients.maxClients: 4 shoppers at once need as many points wherever they wait, shelves[0].waitPoints has 3, shelves[1].waitPoints has 3"},
        {"more shoppers than queue points", [](json& d) { d["register"]["queuePoints"] = 2; }, "clients.maxClients: 3 shoppers at once need as many points wherever they wait, register.queuePoints has 2"},
        {"a money pool smaller than the dearest basket", [](json& d) { d["products"][1]["price"] = 7; },
         "clients.moneyPool.size: a shopper may pay 14 money items (maxNumberOfOneGoods 2 of the dearest product at 7): the pool needs at least as many"},
        {"arrivals beyond the shoppers' maximum", [](json& d) { d["clients"]["growth"] = {{{"shelves", 1}, {"maxClients", 4}, {"secondsBetweenSpawn", 3}}}; },
         "clients.growth[0].maxClients: expected an integer in 0..3"},
        {"arrival steps out of order", [](json& d) { d["clients"]["growth"] = {{{"shelves", 2}, {"maxClients", 3}, {"secondsBetweenSpawn", 3}}, {{"shelves", 1}, {"maxClients", 3}, {"secondsBetweenSpawn", 3}}}; },
         "clients.growth[1].shelves: steps must come in rising shelf counts"},
        {"a cashier with no zone", [](json& d) { d["register"]["cashier"] = {{"spot", {0, 0, 0}}, {"color", {1, 1, 1}}}; },
         "register.cashier.zone: the cashier is hired through a zone"},
        // A large value is shown by its start only.
        {"a huge list where a number goes", [](json& d) { d["money"]["startMoney"] = json::array(); for (int i = 0; i < 100000; ++i) d["money"]["startMoney"].push_back(i); },
         "money.startMoney: expected an integer, got [0, 1, 2, 3"},
        {"unknown staff tier", [](json& d) { d["staff"]["members"][1]["tier"] = "Player"; }, "staff.members[1].tier: expected \"Staff\", \"StaffJr\" or \"StaffMid\""},
        {"two workers of one tier", [](json& d) { d["staff"]["members"][2]["tier"] = "Staff"; }, "staff.members[2].tier: a second member of tier \"Staff\""},
        {"staff stall time of zero", [](json& d) { d["staff"]["stuckSeconds"] = 0; }, "staff.stuckSeconds: expected a number in 0.5"},
        {"staff middle point off the floor", [](json& d) { d["staff"]["wayMid"] = {0, 0, 30}; }, "staff.wayMid: lies outside the floor"},
        {"upgrade stand off the floor", [](json& d) { d["upgrades"]["stand"] = {0, 0, 30}; }, "upgrades.stand: lies outside the floor"},
        {"negative capacity start price", [](json& d) { d["upgrades"]["capacityStartPrice"] = -1; }, "upgrades.capacityStartPrice: expected an integer in 0.."},
        {"missing upgrade stand", [](json& d) { d["upgrades"].erase("stand"); }, "upgrades.stand: missing"},
        {"stand too small to step on", [](json& d) { d["upgrades"]["standSize"] = 0.2; }, "upgrades.standSize: expected a number in 1"},
        {"staff stand off the floor", [](json& d) { d["hr"]["stand"] = {-30, 0, 0}; }, "hr.stand: lies outside the floor"},
        {"missing staff stand", [](json& d) { d["hr"].erase("stand"); }, "hr.stand: missing"},
        {"staff stand too small to step on", [](json& d) { d["hr"]["standSize"] = 0.5; }, "hr.standSize: expected a number in 1"},
        {"negative hire price", [](json& d) { d["hr"]["hireStartPrice"] = -150; }, "hr.hireStartPrice: expected an integer in 0.."},
        {"staff stand label too small to read", [](json& d) { d["hr"]["labelFontSize"] = 2; }, "hr.labelFontSize: expected an integer in 8..200"},
        {"panel wider than the phone", [](json& d) { d["panels"]["width"] = 2000; }, "panels.width: expected a number in 400"},
        {"panel colour as a name", [](json& d) { d["panels"]["button"] = "green"; }, "panels.button: expected [r, g, b]"},
        {"loading bar that never fills", [](json& d) { d["shell"]["loadingFillSpeed"] = 0; }, "shell.loadingFillSpeed: expected a number in 1"},
        {"empty title", [](json& d) { d["shell"]["title"] = ""; }, "shell.title: expected a non-empty text"},
        {"flag volume of no size", [](json& d) { d["flags"]["registerVolume"] = {3, 0, 3}; }, "flags.registerVolume: needs a positive size"},
        {"visits counted from zero", [](json& d) { d["flags"]["standVisits"] = 0; }, "flags.standVisits: expected an integer in 1..100"},
        // Cleaning and deliveries.
        {"trash point off the floor", [](json& d) { d["cleaning"]["trashPoints"][2] = {40, 0, 0}; }, "cleaning.trashPoints[2]: lies outside the floor"},
        {"no trash points", [](json& d) { d["cleaning"]["trashPoints"] = json::array(); }, "cleaning.trashPoints: expected at least 1"},
        {"robot that cannot move", [](json& d) { d["cleaning"]["robot"]["moveSpeed"] = 0; }, "cleaning.robot.moveSpeed: expected a number in 0.1"},
        {"robot dock off the floor", [](json& d) { d["cleaning"]["robot"]["waitPoint"] = {0, 0, -30}; }, "cleaning.robot.waitPoint: lies outside the floor"},
        {"cleaner spot paying out", [](json& d) { d["cleaning"]["spot"]["price"] = -50; }, "cleaning.spot.price: expected an integer in 0.."},
        {"order of a product the store lacks", [](json& d) { d["deliveries"]["products"][1]["type"] = "Tv"; }, "deliveries.products[1].type: no entry in products"},
        {"order product twice", [](json& d) { d["deliveries"]["products"][1]["type"] = "Mouse"; }, "deliveries.products[1].type: listed twice"},
        {"nothing to unload onto", [](json& d) { d["deliveries"]["unloading"]["points"] = json::array(); }, "deliveries.unloading.points: expected at least 1"},
        {"flat back door", [](json& d) { d["deliveries"]["unloading"]["backDoor"]["size"] = {0.1, 0, 2}; }, "deliveries.unloading.backDoor.size: every side must be positive"},
        {"route too short for the panel", [](json& d) { d["deliveries"]["truck"]["route"].erase(1); d["deliveries"]["truck"]["route"].erase(1); }, "deliveries.truck.route: expected at least 11 entries"},
        {"waypoint inside the store", [](json& d) { d["deliveries"]["truck"]["route"][3]["point"] = {5, 0, 5}; }, "deliveries.truck.route[3].point: lies in or against the store"},
        {"leg through the store", [](json& d) { d["deliveries"]["truck"]["route"][5]["point"] = {-20, 0, 4}; }, "deliveries.truck.route[5].point: the leg from the previous point runs through the store"},
        {"truck that cannot drive", [](json& d) { d["deliveries"]["truck"]["route"][0]["speed"] = 0; }, "deliveries.truck.route[0].speed: expected a number in 0.1"},
        {"truck parked indoors", [](json& d) { d["deliveries"]["truck"]["start"] = {14, 0, 0}; }, "deliveries.truck.start: lies in or against the store"},
        {"staff stand visits counted from zero", [](json& d) { d["flags"]["hrStandVisits"] = 0; }, "flags.hrStandVisits: expected an integer in 1..100"},
    };
    for (const Case& c : cases) {
        // Parsed anew for each case, so that damage does not pile up. With a shared document the
        // first fault would stay in place and could be reported instead of the one under test.
        json doc = ShippedDocument();
        // A mistyped key in an edit does not throw here, because operator[] on a mutable json
        // object creates the missing entry. The reader merely warns about unknown keys, so such a
        // row shows up below as "accepted" rather than as an error in the edit.
        c.spoil(doc);
        try {
            // Goes through text so that the whole reader runs, including its own parsing. The name
            // passed along is what the messages must carry; it is not where the text came from.
            // Dumping a tree cannot produce a repeated key or a number beyond a double, which is
            // why those faults have a test of their own.
            content::ParseStoreData(doc.dump(), "content/data/store.json");
            // Reached only when nothing was thrown. ADD_FAILURE does not leave the test, so the
            // remaining rows still run and one run lists every row that fails.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ContentError& e) {
            // Only ContentError is caught. An exception of an unrelated type, such as one escaping
            // from the JSON library, ends the whole test as a failure, so the reader has to turn
            // its faults into ContentError.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
            // The limit bites in the rows with big values: a name of 5000 letters or a list of
            // 100000 numbers would go far past 300 bytes if it were quoted whole.
            EXPECT_LT(std::string(e.what()).size(), 300u) << c.what << ": a message shows an excerpt, never a whole value";
        }
    }
}

// Faults only a text can have: numbers no double holds, nesting, a key given twice.
TEST(StoreData, BadTextNamesTheFileAndTheEntry) {
    // Works on the raw text instead of a json tree, since a tree keeps one value per key and
    // stores numbers already converted. The faults below would be lost before the reader saw them.
    std::ifstream in(storefloor_test::TwoLineStorePath());
    std::stringstream shipped;
    shipped << in.rdbuf();
    const std::string text = shipped.str();
    // Returns a copy of the shipped text with the first occurrence of one piece swapped for
    // another; the original stays intact for the next row. The piece must match the file to the
    // space, so reformatting the data file breaks these rows.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        const std::size_t at = t.find(from);
        // Reports a piece that is no longer in the file. It has to be an EXPECT: ASSERT macros
        // return without a value, which a lambda returning a string does not allow.
        EXPECT_NE(at, std::string::npos) << from;
        // The not-found case hands back the text unchanged, because replace() at npos would throw
        // out_of_range and end the test before the other rows had run.
        return at == std::string::npos ? t : t.replace(at, from.size(), to);
    };
    // Brackets that are opened and never closed. The row using them expects the path of the nested
    // entry in the message, so the reader must stop on depth and report it before it reaches the
    // broken end of the text.
    const std::string deep(100000, '[');
    struct Case {
        const char* what;
        // The complete document, not an edit to it. The rows are built before the loop starts, so
        // a failed replacement is reported ahead of any parsing.
        std::string text;
        const char* message;
    };
    // Each row isolates one fault. 1e400 is well-formed JSON but exceeds the largest double, about
    // 1.8e308. The oversized file adds 2 << 20 = 2097152 spaces, twice the limit of 1048576 bytes;
    // trailing spaces are legal JSON, so size alone can cause that refusal. The list at the top is
    // valid JSON too, just not an object, while half of the shipped text leaves its outer object
    // open.
    const Case cases[] = {
        {"a number beyond a double", replaced("\"startMoney\": 30", "\"startMoney\": 1e400"),
         "store.json: money.startMoney: the number 1e400 is beyond any range"},
        {"a huge number in a list", replaced("[[-1.5, 0, -11]", "[[-1.5, -1e999, -11]"), "store.json: clients.exitPoints[0][1]: the number"},
        {"a long number beyond a double", replaced("\"startMoney\": 30", "\"startMoney\": 1" + std::string(5000, '0')),
         "money.startMoney: the number 1000000000"},
        {"deep nesting", replaced("\"startMoney\": 30", "\"startMoney\": " + deep), "money.startMoney[0][0][0]"},
        {"deep objects", replaced("\"startMoney\": 30", "\"startMoney\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {}}}}}}}}}}}}}}}}"),
         "money.startMoney.a.a.a.a.a.a.a.a.a.a.a.a.a.a: nested deeper than 16 levels"},
        {"a key twice", replaced("\"startMoney\": 30", "\"startMoney\": 30, \"startMoney\": 45"), "store.json: money.startMoney: given twice in one entry"},
        {"too large a file", text + std::string(2 << 20, ' '), "store.json: larger than 1048576 bytes"},
        {"a list at the top", "[1, 2]", "store.json: expected an object at the top"},
        {"cut short", text.substr(0, text.size() / 2), "store.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        try {
            // The text goes in exactly as built, with no dump in between, as rewriting it would
            // drop the repeated key and could not express the other faults.
            content::ParseStoreData(c.text, "content/data/store.json");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
            // The long number has 5001 digits and the bracket row has 100000 levels, so both the
            // quoted value and the path to it have to be shortened to stay under this limit.
            EXPECT_LT(std::string(e.what()).size(), 300u) << c.what;
        }
    }
}

// Unknown keys do not stop the start; they are collected in the result's warnings. The test covers
// three sides of that: data files without strays give no warnings, a stray is reported with its
// full path, and a flood of strays is summed up.
TEST(StoreData, KeysNobodyReadsAreWarnedAboutWithTheirPath) {
    EXPECT_TRUE(content::LoadStoreData(content::DefaultStoreDataPath()).warnings.empty());
    EXPECT_TRUE(content::LoadStoreData(storefloor_test::TwoLineStorePath()).warnings.empty());

    json doc = ShippedDocument();
    // The four strays sit at different depths: in a section, in a list entry, in a section within
    // a section, and at the top level. Together they show that the path is built correctly through
    // both keys and indices.
    doc["floor"]["colour"] = {1, 1, 1};
    doc["shelves"][1]["slot"] = 4;
    doc["clients"]["moneyPool"]["sise"] = 3;
    // A whole unknown section with two keys of its own. It must count once, which is why the total
    // expected below is 4 and not 5 or 6.
    doc["stafff"] = {{"count", 2}, {"speed", 3}};
    const content::StoreData d = content::ParseStoreData(doc.dump(), "store.json");
    // Joined with a newline after each warning, so that the search below can include the line end
    // and thereby check that nothing follows "ignored". The joined text also serves as the failure
    // output.
    std::string all;
    for (const std::string& w : d.warnings) all += w + "\n";
    EXPECT_EQ(d.warnings.size(), 4u) << all;
    for (const char* path : {"floor.colour", "shelves[1].slot", "clients.moneyPool.sise", "stafff"})
        EXPECT_NE(all.find("store.json: " + std::string(path) + ": unknown key, ignored\n"), std::string::npos) << path << "\n" << all;
    EXPECT_EQ(all.find("stafff.count"), std::string::npos) << "an unknown section is one warning";

    // A file full of strays: a few lines and a count, not a line each.
    for (int i = 0; i < 500; ++i) doc["money"]["x" + std::to_string(i)] = i;
    // The four strays from above are still in the document, so this parse meets 504 unknown keys.
    const content::StoreData many = content::ParseStoreData(doc.dump(), "store.json");
    // kMaxWarnings single lines plus one closing line that stands for the rest. The ASSERT also
    // guarantees a last element for back() on the next line. The check needs kMaxWarnings to stay
    // below 504; raising it past that means adding more strays.
    ASSERT_EQ(many.warnings.size(), content::DataDocument::kMaxWarnings + 1);
    EXPECT_NE(many.warnings.back().find("more unknown keys, ignored"), std::string::npos) << many.warnings.back();
}

// Two stations of one line, told apart by name, and the most shoppers the points allow.
TEST(StoreData, NamedStationsOfOneLineAndShoppersUpToThePoints) {
    // The accepted side of two rules whose refusals are in the table above. There a second Mouse
    // station without a name is turned down as a duplicate; here the same station is given one.
    json doc = ShippedDocument();
    doc["stations"].push_back({{"type", "Mouse"}, {"position", {9, 0, 3}}, {"name", "MouseStation 2"}});
    // Three queue points for three shoppers is the smallest number that passes, as the table shows
    // 2 being refused. An off-by-one in that comparison would make this parse throw.
    doc["register"]["queuePoints"] = 3;
    const content::StoreData d = content::ParseStoreData(doc.dump(), "store.json");
    // Must be fatal, since stations[2] is indexed below. The store has two stations, so the one
    // pushed here lands at index 2.
    ASSERT_EQ(d.stations.size(), 3u);
    // An entry without a name gets one made from its type, "Mouse" + "Station", whereas a name
    // given in the file is used as it is.
    EXPECT_EQ(content::StationName(d.stations[0]), "MouseStation");
    EXPECT_EQ(content::StationName(d.stations[2]), "MouseStation 2");
    EXPECT_EQ(d.clients.maxClients, 3);
}

// A missing file and a broken text both arrive as ContentError, so a caller has one exception type
// to handle for anything wrong with the data.
TEST(StoreData, UnreadableOrBrokenFiles) {
    EXPECT_THROW(content::LoadStoreData("/nonexistent/store.json"), ContentError);
    try {
        content::ParseStoreData("{ \"floor\": ", "x.json");
        FAIL();
    } catch (const ContentError& e) {
        // rfind with position 0 can match only at the very start, which makes this a "starts with"
        // test: the file name has to lead the message, not merely appear in it.
        EXPECT_EQ(std::string(e.what()).rfind("x.json: not valid JSON", 0), 0u) << e.what();
    }
}

// Inputs that once crashed, aborted or hung a start (by hand or found by scripts/fuzz-data.sh):
// each is refused with a short message naming the file, or builds a store that runs.
TEST(StoreData, InputsThatOnceBrokeTheStartAreRefusedOrRun) {
    // Runs every entry of the test data directory, so a new input is covered by dropping its file
    // there, with no change to the code.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(STOREFLOOR_TEST_DATA_DIR)) files.push_back(entry.path());
    // directory_iterator gives entries in no specified order; sorting makes runs and their failure
    // output repeatable.
    std::sort(files.begin(), files.end());
    // Without this an empty directory would let the loop run zero times and the test pass having
    // checked nothing.
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        // Binary mode keeps the bytes as stored. Text mode may translate line ends on some
        // platforms, and an input kept for its exact bytes would no longer be the same one.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string name = path.filename().string();
        const testing_support::StoreTrial trial = testing_support::TryStoreData(text.str(), name, 60);
        // Either outcome is fine, so a store that was built ends the check for this file; the
        // conditions below apply to refusals.
        if (trial.built) continue;
        // The refusal must begin with the bare file name and a colon, for example "x.json: ",
        // because that is the name handed to the trial, not the full path.
        EXPECT_EQ(trial.error.rfind(name + ": ", 0), 0u) << trial.error;
        EXPECT_LT(trial.error.size(), 300u) << trial.error;
    }
}
