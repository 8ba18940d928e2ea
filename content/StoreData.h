#pragma once
// What a designer tunes about the store: positions, prices, timings, counts and colours, read
// from a data file at start. One struct per section of the file, named as the file names it;
// each section's reader stands next to its builder in content/prefabs/.
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "game/goods/Carrier.h"
#include "game/goods/Enums.h"

namespace content {

struct BoxArea {
    engine::Vector3 center{};
    engine::Vector3 size{1, 1, 1};
};

// "floor": the room, solid for characters and an obstacle for the navigation mesh.
struct FloorData {
    engine::Vector3 size{30, 0.2f, 24};
    std::vector<BoxArea> walls;
    std::vector<BoxArea> furniture;  // solid obstacles besides shelves and the register
    engine::Color color{0.86f, 0.84f, 0.8f, 1};
    engine::Color wallColor{0.93f, 0.93f, 0.95f, 1};
    engine::Color furnitureColor{0.55f, 0.45f, 0.4f, 1};
    float navAgentRadius = 0.35f;
    float navCellSize = 0.15f;
};

// A carrier's own money pool: what it pays from or receives into.
struct PoolData {
    int size = 10;
    float addedDuration = 0.25f;
};

// "player"
struct PlayerData {
    engine::Vector3 start{};
    int moveSpeed = 5;
    engine::Color color{0.2f, 0.45f, 0.85f, 1};
    float stackStep = 0.3f;  // height of one goods in the carry stack
    float avoidRadius = 0.2f;  // how far beyond their own radius shoppers and workers keep clear
    PoolData moneyPool{10, 0.25f};
    float fullLabelFontSize = 36;
    float fullLabelGrowSpeed = 180;
};

// "markings": the painted frames where the player stands to do something (optional section).
struct MarkingsData {
    engine::Color color{1, 1, 1, 0.9f};                  // stations, shelf fronts, stands
    engine::Color registerColor{0.3f, 0.75f, 0.4f, 1};   // the spot behind the till
    float lineWidth = 0.12f;
};

// "camera": follows the player from above and behind.
struct CameraData {
    float fieldOfView = 50;
    float nearClip = 0.3f;
    float farClip = 200;
    engine::Vector3 offset{0, 14, -9};
    engine::Vector3 lookOffset{0, 0, 1};
    // Screens narrower than this (width over height) see the store from further away, up to
    // `maxFramingScale` times the offset, so a portrait phone sees as wide as a square screen.
    float framedAspect = 1;
    float maxFramingScale = 2.5f;
};

// "joystick": appears under the finger anywhere on the screen.
struct JoystickData {
    float maxRadius = 110;  // canvas units of full deflection
    float deadZone = 0.05f;
};

// "money"
struct MoneyData {
    int startMoney = 0;
    engine::Color color{0.3f, 0.75f, 0.35f, 1};
    float flightDuration = 0.3f;  // a money item's flight between a pool and its target
    int balanceFontSize = 64;
    int floatingTextFontSize = 30;
    engine::Color panelColor{0.12f, 0.15f, 0.26f, 1};  // the rounded panel behind the balance
    float floatingTextRise = 1.5f;                     // world units a "+$N" rises in its life
};

// One entry of "products".
struct ProductData {
    Game::ItemType type = Game::ItemType::None;
    int price = 1;
    engine::Color color{};
    engine::Vector3 size{0.4f, 0.3f, 0.4f};
};

// "goods": the purchase box and how goods look while carried.
struct GoodsData {
    float carriedScale = 1.25f;
    engine::Color boxColor{0.72f, 0.55f, 0.35f, 1};
    float boxToClientDuration = 0.3f;
    float boxScaleDuration = 0.25f;
};

// One entry of "stations".
struct StationData {
    Game::ItemType type = Game::ItemType::None;
    engine::Vector3 position{};
    std::string zone;  // empty: open from the start
    std::string name;  // the station's object; empty: "<type>Station"
};

// "production": what every station shares.
struct ProductionData {
    engine::Color machineColor{0.35f, 0.38f, 0.45f, 1};
    engine::Color padColor{1, 1, 1, 1};
};

// One entry of "shelves".
struct ShelfData {
    Game::ItemType type = Game::ItemType::None;
    engine::Vector3 position{};
    float rotationY = 0;
    int slots = 6;
    int waitPoints = 2;
    std::string zone;
};

// "shelving": what every shelf shares.
struct ShelvingData {
    engine::Color color{0.78f, 0.7f, 0.6f, 1};
};

// "garbage"
struct GarbageData {
    engine::Vector3 position{};
    int capacity = 20;
    engine::Color color{0.3f, 0.3f, 0.32f, 1};
};

// "register"
struct RegisterData {
    engine::Vector3 position{};
    float rotationY = 0;
    int queuePoints = 4;
    float queueSpacing = 1.2f;
    engine::Color color{0.45f, 0.3f, 0.25f, 1};
    // The money laid out on the counter: rows by columns by layers.
    int moneyRows = 2;
    int moneyColumns = 3;
    int moneyLayers = 12;
    // The hired cashier: bought on its own price square, then works the register from behind
    // the counter. No zone: only the player works it.
    std::string cashierZone;
    engine::Vector3 cashierSpot{};
    engine::Color cashierColor{0.95f, 0.75f, 0.2f, 1};
};

struct ClientLook {
    std::string name;
    engine::Color color{};
};

// "clients"
struct ClientsData {
    engine::Vector3 spawnPoint{};
    std::vector<engine::Vector3> exitPoints;
    int maxClients = 3;
    float secondsBetweenSpawn = 3;
    int poolPerLook = 2;
    int maxNumberOfOneGoods = 2;
    float speed = 3.5f;
    float rotationDuration = 0.2f;
    float acceleration = 12;
    float angularSpeed = 540;  // degrees per second
    float stoppingDistance = 0.05f;
    float stackStep = 0.3f;
    PoolData moneyPool{12, 0.25f};
    std::vector<ClientLook> looks;
    // More shoppers, more often, as shelves open: {from shelves, maxClients, secondsBetweenSpawn}.
    // maxClients above is the most any step may ask (the points are laid out for it); no steps:
    // maxClients and secondsBetweenSpawn throughout.
    struct Growth {
        int shelves = 1;
        int maxClients = 1;
        float secondsBetweenSpawn = 4;
    };
    std::vector<Growth> growth;
};

// A purchasable spot: it stands where the shelf or station it opens will stand.
struct ZoneData {
    std::string name;
    int price = 0;
};

struct BurstData {
    int count = 40;
    float speed = 3;
};

// "expansion": what every zone shares.
struct ExpansionData {
    engine::Color markerColor{0.98f, 0.85f, 0.3f, 1};
    engine::Color signColor{0.98f, 0.85f, 0.3f, 1};
    int priceFontSize = 40;
    BurstData openEffect{40, 3};
    BurstData confetti{80, 5};
};

// One entry of "staff.members": a hireable worker of one tier, switched off until hired.
struct StaffMemberData {
    Game::CarrierKind tier = Game::CarrierKind::Staff;
    engine::Vector3 start{};
};

// "staff": the workers and their routes. Each tier walks its own copy of the route nodes,
// shifted sideways by tierSpacing so that two tiers never aim at the same spot.
struct StaffData {
    std::vector<StaffMemberData> members;  // in hiring order
    engine::Vector3 wayMid{};              // the middle point between stations and shelves
    engine::Vector3 overflow{};            // where a full shelf sends a worker
    float tierSpacing = 0.8f;
    float shelfReach = 0.5f;  // how far in front of its shelf a worker unloads
    float speed = 2;
    float turnSpeed = 120;
    float acceleration = 12;
    float stoppingDistance = 0.05f;
    float waitTime = 2;
    float spawnerWaitTime = 2;
    float stuckSeconds = 4;
    float stackStep = 0.3f;
    engine::Color color{0.95f, 0.75f, 0.2f, 1};
    engine::Color capColor{0.15f, 0.2f, 0.3f, 1};
};

// "cleaning": trash that appears on the floor and the cleaner robot bought at its spot. No trash
// points: the store has no cleaning.
struct RobotData {
    engine::Vector3 waitPoint{};  // its dock; the robot starts there
    float moveSpeed = 3;
    float stoppingDistance = 1;
    float garbageCheckInterval = 2;
    engine::Color color{0.92f, 0.93f, 0.95f, 1};
    engine::Color trimColor{0.2f, 0.55f, 0.9f, 1};
};

struct CleanerSpotData {
    engine::Vector3 position{};
    int price = 50;
};

struct CleaningData {
    std::vector<engine::Vector3> trashPoints;
    float spawnInterval = 20;  // the first piece after this long; the next after each cleanup
    float cleanupDuration = 3;
    engine::Color trashColor{0.55f, 0.45f, 0.32f, 1};
    engine::Color ringColor{0.35f, 0.85f, 0.4f, 1};
    RobotData robot;
    CleanerSpotData spot;
};

// One leg of the truck's route: where it heads, how fast, how quickly it turns to the leg's
// heading (yaw, degrees; by default the direction of the leg itself).
struct TruckWaypointData {
    engine::Vector3 point{};
    float speed = 5;
    float turnRate = 5;
    float yaw = 0;
};

struct TruckData {
    engine::Vector3 start{};  // where it stands at the start of a run, facing startYaw
    float startYaw = 0;
    engine::Color cabColor{0.85f, 0.2f, 0.2f, 1};
    engine::Color bodyColor{0.95f, 0.95f, 0.92f, 1};
    std::vector<TruckWaypointData> route;
};

// "deliveries": the order stand and its panel, the unloading area by the back door, and the
// truck with the road it drives on. No route: the store takes no orders.
struct DeliveriesData {
    std::vector<Game::ItemType> products;  // what the order panel offers, in its order
    engine::Vector3 orderStand{};
    engine::Vector3 unloading{};              // the area's centre, on the floor
    std::vector<engine::Vector3> unloadPoints;  // where delivered products appear
    float spawnInterval = 0.2f;
    float spawnSpacing = 1;
    BoxArea backDoor;
    engine::Color standColor{0.25f, 0.6f, 0.85f, 1};
    engine::Color areaColor{0.95f, 0.6f, 0.2f, 1};
    engine::Color doorColor{0.4f, 0.45f, 0.55f, 1};
    engine::Color groundColor{0.55f, 0.72f, 0.45f, 1};
    engine::Color roadColor{0.32f, 0.33f, 0.36f, 1};
    float roadWidth = 3.6f;
    TruckData truck;
};

// "panels": the look every panel shares (upgrades, staff, orders, settings).
struct PanelLook {
    engine::Color dim{0, 0, 0, 0.55f};
    engine::Color card{0.97f, 0.97f, 0.99f, 1};
    engine::Color header{0.22f, 0.45f, 0.9f, 1};
    engine::Color row{0.89f, 0.91f, 0.96f, 1};
    engine::Color text{0.16f, 0.18f, 0.27f, 1};
    engine::Color barBack{0.74f, 0.77f, 0.84f, 1};
    engine::Color barFill{0.98f, 0.72f, 0.18f, 1};
    engine::Color button{0.3f, 0.74f, 0.32f, 1};
    engine::Color close{0.92f, 0.32f, 0.3f, 1};
    float width = 920;  // canvas units
    float titleFontSize = 66;
    float nameFontSize = 48;
    float priceFontSize = 50;
};

// "upgrades": the player-upgrade stand and the capacity line's start price (the speed and income
// lines start at the panel's own 300 and 450).
struct UpgradesData {
    bool standPlaced = false;  // a store whose data places no stand has only the panel
    engine::Vector3 stand{};
    float standSize = 2.2f;
    engine::Color standColor{0.25f, 0.55f, 0.95f, 1};
    int capacityStartPrice = 0;
    int labelFontSize = 40;
};

// "hr": the staff stand (tag "Hr") that opens the staff panel, and the first hire's price (the
// capacity and speed lines start at the panel's own 125 and 100).
struct HrData {
    bool standPlaced = false;  // a store whose data places no stand has only the panel
    engine::Vector3 stand{};
    float standSize = 2.2f;
    engine::Color standColor{0.15f, 0.65f, 0.55f, 1};
    int hireStartPrice = 0;
    int labelFontSize = 40;
};

// "shell": the loading screen and the settings.
struct ShellData {
    std::string title = "Storefloor";
    float loadingFillSpeed = 150;  // percent a second the bar may gain
    engine::Color loadingBackground{0.13f, 0.2f, 0.38f, 1};
    engine::Color loadingBar{0.98f, 0.72f, 0.18f, 1};
    engine::Color settingsButton{0.22f, 0.45f, 0.9f, 1};
    engine::Color switchOn{0.3f, 0.78f, 0.36f, 1};
    engine::Color switchOff{0.7f, 0.72f, 0.78f, 1};
};

// "guidance": where each camera sequence looks and leads, what it says, and the look of the
// arrows, the floor line and the hint under the balance.
struct GuideSpotData {
    std::string gate;   // the gate's key, "cam2Activated" ...
    std::string place;  // "station:<Type>", "shelf:<Type>", "zone:<name>", "register", "upgradeStand" or "hrStand"
};
struct GuidanceData {
    std::vector<GuideSpotData> spots;  // none: the store has no camera sequences or guides
    std::vector<std::string> texts = std::vector<std::string>(8);  // Text, Text2 ... Text8
    engine::Vector3 cameraOffset{0, 9, -6.5f};  // from the spot, looking at it
    float cameraFieldOfView = 45;
    engine::Color panelColor{0.04f, 0.06f, 0.14f, 0.75f};
    float textFontSize = 60;
    engine::Color arrowColor{1, 0.32f, 0.22f, 1};
    float arrowSize = 1;       // times a 1.4 m arrow
    float arrowHeight = 2.6f;  // the arrow's tip above the spot
    float bobHeight = 0.35f;
    float bobSeconds = 0.55f;
    engine::Color lineColor{1, 0.86f, 0.2f, 0.85f};
    float lineWidth = 0.16f;
    float edgeMargin = 60;  // pixels the edge pointer keeps inside the screen
    engine::Vector3 arrivalVolume{2, 2, 2};  // where the player counts as arrived
    std::string hint;            // under the balance until a price is hit
    float hintFontSize = 40;
    std::vector<int> hintPrices;  // the balances that change it
};

// "doors": the scripted double door at the entrance and the swinging back door on its hinge.
struct DoorsData {
    bool placed = false;  // a store whose data places no doors has none
    engine::Vector3 entrance{0, 0, -12.25f};  // the doorway's middle
    float entranceWidth = 4;
    float entranceOpenAngle = 90;   // each leaf, inwards
    float entranceSpeed = 120;      // degrees a second
    engine::Vector3 entranceVolume{6, 2, 5};
    engine::Color glassColor{0.6f, 0.82f, 0.95f, 0.45f};
    engine::Vector3 backDoorHinge{15.25f, 0, 2.2f};  // the leaf runs from here along +z
    float backDoorWidth = 1.6f;
    float backDoorForce = 40;
    float backDoorMaxAngle = 100;
    engine::Color backDoorColor{0.5f, 0.36f, 0.25f, 1};
};

// "flags": the volumes the progress flags count visits in, and how many they need.
struct FlagsData {
    engine::Vector3 registerVolume{3, 2, 3};  // in front of the register: shoppers and the player
    engine::Vector3 stationVolume{3, 2, 3};   // round the first mouse station: the player
    int registerVisits = 2;
    int standVisits = 4;
    int hrStandVisits = 4;  // the staff stand's
};

// "models" (optional): the colours of the shaped models that the other sections leave open.
struct OutfitData {
    engine::Color skin{0.96f, 0.78f, 0.64f, 1};
    engine::Color hair{0.3f, 0.2f, 0.12f, 1};
    engine::Color trousers{0.2f, 0.24f, 0.36f, 1};
    int hairStyle = 0;  // 0 short, 1 ponytail, 2 flat top
};
// Four outfits for stores whose data gives none (built in code, so one place holds them).
std::vector<OutfitData> DefaultOutfits();
struct ModelsData {
    // Shoppers take these in turn, copy by copy; the player and staff the first.
    std::vector<OutfitData> outfits = DefaultOutfits();
    engine::Color shoes{0.15f, 0.14f, 0.16f, 1};
    engine::Color playerVest{0.99f, 0.8f, 0.15f, 1};  // the player's, over its shirt
    engine::Color apron{0.2f, 0.6f, 0.35f, 1};        // staff
    engine::Color plastic{0.16f, 0.17f, 0.2f, 1};     // dark parts of products and machines
    engine::Color screen{0.12f, 0.2f, 0.32f, 1};
    engine::Color metal{0.78f, 0.8f, 0.84f, 1};
    engine::Color cardboard{0.76f, 0.58f, 0.38f, 1};
    engine::Color tileA{0.9f, 0.88f, 0.84f, 1};  // the floor's checks
    engine::Color tileB{0.82f, 0.8f, 0.76f, 1};
    engine::Color glass{0.62f, 0.82f, 0.95f, 1};
    float tileSize = 2;
};

struct StoreData {
    std::string file;  // where it was read from, for messages
    std::vector<std::string> warnings;  // what was read past (unknown keys), one line each

    FloorData floor;
    ModelsData models;
    PlayerData player;
    CameraData camera;
    MarkingsData markings;
    JoystickData joystick;
    MoneyData money;
    std::vector<ProductData> products;
    GoodsData goods;
    std::vector<ZoneData> zones;
    ExpansionData expansion;
    std::vector<StationData> stations;
    ProductionData production;
    std::vector<ShelfData> shelves;
    ShelvingData shelving;
    GarbageData garbage;
    RegisterData register_;
    ClientsData clients;
    StaffData staff;
    CleaningData cleaning;
    DeliveriesData deliveries;
    PanelLook panels;
    UpgradesData upgrades;
    HrData hr;
    ShellData shell;
    FlagsData flags;
    GuidanceData guidance;
    DoorsData doors;

    const ProductData& Product(Game::ItemType type) const;
    const ZoneData* Zone(const std::string& name) const;
};

// The name a station's object gets.
std::string StationName(const StationData& station);

// Reads and checks the file; throws ContentError naming the file, the entry and the fault.
StoreData LoadStoreData(const std::string& path);
StoreData ParseStoreData(const std::string& text, const std::string& file);
// The data file shipped with the game.
std::string DefaultStoreDataPath();

}  // namespace content
