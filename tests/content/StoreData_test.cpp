// The store's data file: the shipped file loads, and a bad value stops the start with a message
// naming the file, the entry and the fault.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/DataReader.h"
#include "content/StoreData.h"

using content::ContentError;
using nlohmann::json;

namespace {

json ShippedDocument() {
    std::ifstream in(content::DefaultStoreDataPath());
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

}  // namespace

TEST(StoreData, TheShippedFileLoads) {
    content::StoreData d = content::LoadStoreData(content::DefaultStoreDataPath());
    EXPECT_GE(d.stations.size(), 2u);
    EXPECT_TRUE(d.shelves.front().zone.empty());
    for (const auto& z : d.zones) EXPECT_EQ(z.price % 15, 0) << z.name;  // the camera gates fire at multiples of 15
    EXPECT_EQ(d.money.startMoney % 15, 0);
    ASSERT_NE(d.Zone("KeyboardShelf"), nullptr);
    EXPECT_EQ(d.Zone("KeyboardShelf")->price, 75);
    EXPECT_EQ(d.Zone("KeyboardStation")->price, 120);
}

TEST(StoreData, BadValuesNameTheFileAndTheEntry) {
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        const char* message;  // a fragment of the error
    };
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
        {"turn speed of zero", [](json& d) { d["clients"]["angularSpeed"] = 0; }, "clients.angularSpeed: expected a number in 1.0"},
        {"empty money pool", [](json& d) { d["player"]["moneyPool"]["size"] = 0; }, "player.moneyPool.size: expected an integer in 1..500"},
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
        {"far clip at the near one", [](json& d) { d["camera"]["nearClip"] = 10; d["camera"]["farClip"] = 10; }, "camera.farClip: must lie beyond nearClip"},
        {"dead zone past the rim", [](json& d) { d["joystick"]["deadZone"] = 1.5; }, "joystick.deadZone: expected a number in 0"},
        {"counter without layers", [](json& d) { d["register"]["moneyLayers"] = 0; }, "register.moneyLayers: expected an integer in 1..100"},
        {"box colour out of range", [](json& d) { d["goods"]["boxColor"] = {0.5, -0.1, 0}; }, "goods.boxColor: expected numbers in 0..1"},
        {"upgrade stand off the floor", [](json& d) { d["upgrades"]["stand"] = {0, 0, 30}; }, "upgrades.stand: lies outside the floor"},
        {"negative capacity start price", [](json& d) { d["upgrades"]["capacityStartPrice"] = -1; }, "upgrades.capacityStartPrice: expected an integer in 0.."},
        {"missing upgrade stand", [](json& d) { d["upgrades"].erase("stand"); }, "upgrades.stand: missing"},
        {"stand too small to step on", [](json& d) { d["upgrades"]["standSize"] = 0.2; }, "upgrades.standSize: expected a number in 1"},
        {"panel wider than the phone", [](json& d) { d["panels"]["width"] = 2000; }, "panels.width: expected a number in 400"},
        {"panel colour as a name", [](json& d) { d["panels"]["button"] = "green"; }, "panels.button: expected [r, g, b]"},
        {"loading bar that never fills", [](json& d) { d["shell"]["loadingFillSpeed"] = 0; }, "shell.loadingFillSpeed: expected a number in 1"},
        {"empty title", [](json& d) { d["shell"]["title"] = ""; }, "shell.title: expected a non-empty text"},
        {"flag volume of no size", [](json& d) { d["flags"]["registerVolume"] = {3, 0, 3}; }, "flags.registerVolume: needs a positive size"},
        {"visits counted from zero", [](json& d) { d["flags"]["standVisits"] = 0; }, "flags.standVisits: expected an integer in 1..100"},
    };
    for (const Case& c : cases) {
        json doc = ShippedDocument();
        c.spoil(doc);
        try {
            content::ParseStoreData(doc.dump(), "content/data/store.json");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(StoreData, UnreadableOrBrokenFiles) {
    EXPECT_THROW(content::LoadStoreData("/nonexistent/store.json"), ContentError);
    try {
        content::ParseStoreData("{ \"floor\": ", "x.json");
        FAIL();
    } catch (const ContentError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("x.json: not valid JSON", 0), 0u) << e.what();
    }
}
