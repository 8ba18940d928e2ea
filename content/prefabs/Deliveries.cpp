/*
 * Reads the deliveries section and builds the yard, the order stand, the unloading area, the truck
 * with its route, and the panel for ordering. ReadDeliveries needs the floor and the products in
 * StoreData first, and refuses a truck start, waypoint or leg that it finds too near the store.
 * BuildDeliveries creates the parts and links the ProductManager and the WaypointSystem to each
 * other. BuildOrderPanel comes after it, since it fills in the buttons and panel of that same
 * ProductManager. The order of the product list ties prefabs, rows and buttons together.
 */
#include "content/prefabs/Deliveries.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/prefabs/Panel.h"
#include "content/prefabs/Pieces.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/AudioSource.h"
#include "engine/ui/Text.h"
#include "engine/ui/Visual.h"
#include "game/deliveries/OrderListView.h"
#include "game/deliveries/ProductManager.h"
#include "game/deliveries/WaypointSystem.h"
#include "game/goods/Inventory.h"
#include "game/goods/UILookAtCamera.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using engine::VisualShape;

namespace {

// The truck keeps this far from the walls: half its width and a little room.
constexpr float kClearOfStore = 1.2f;

// Adds a named child with one shape, turned by euler degrees relative to the parent. It returns
// the Visual, not the object, so that flat markings can drop their shadow in the same statement.
engine::Visual& Look(engine::Scene& scene, GameObject& parent, const std::string& name, VisualShape shape, Vector3 at, Vector3 size,
                     Color color, Vector3 euler = {}) {
    GameObject& o = Child(scene, name, parent, at);
    o.GetTransform().SetLocalRotation(Quaternion::Euler(euler));
    return o.AddComponent<engine::Visual>(shape, size, color);
}

// Degrees about the vertical axis that face from `from` to `to` (0 faces +z).
float HeadingOf(const Vector3& from, const Vector3& to) {
    // x goes first into atan2 because 0 has to face +z: a leg towards +x gives 90 and one towards
    // -z gives 180. Height plays no part.
    const float dx = to.x - from.x, dz = to.z - from.z;
    // Two points in the same place have no direction between them, so they get a fixed heading of
    // 0.
    if (std::fabs(dx) + std::fabs(dz) < 1e-4f) return 0;
    return std::atan2(dx, dz) * engine::Mathf::Rad2Deg;
}

bool OutsideStore(const Vector3& p, const FloorData& floor) {
    // The floor is taken as centred on the origin, and being past the limit on one axis is enough.
    // A 20 by 12 floor gives limits of 11.2 and 7.2, so x 12, z 0 is outside, while x 11, z 7 is
    // not.
    return std::fabs(p.x) > floor.size.x * 0.5f + kClearOfStore || std::fabs(p.z) > floor.size.z * 0.5f + kClearOfStore;
}

void CheckOutside(const DataReader& r, const std::string& key, const Vector3& p, const FloorData& floor) {
    if (!OutsideStore(p, floor)) r.Fail(key, "lies in or against the store; the truck drives outside it");
}

// The truck drives each leg in a straight line, so a leg must not cut through the store either.
void CheckLegOutside(const DataReader& r, const Vector3& from, const Vector3& to, const FloorData& floor) {
    // Tests points a quarter of a unit or a little more apart: a leg of length 1 gets 4 steps and
    // is tested at a quarter, half and three quarters. The ends are left out because the caller
    // has already put them through CheckOutside. A leg shorter than 0.5 has a single step and so
    // no point in between.
    const float length = Vector3::Distance(from, to);
    const int steps = std::max(1, int(length / 0.25f));
    for (int i = 1; i < steps; ++i)
        if (!OutsideStore(Vector3::Lerp(from, to, float(i) / float(steps)), floor))
            r.Fail("point", "the leg from the previous point runs through the store");
}

// Grass round the store and a road under every leg of the route, so the truck drives on
// something.
void BuildYard(engine::Scene& scene, const StoreData& data) {
    const DeliveriesData& d = data.deliveries;
    // The bounds start as the store's floor and grow to take in the route's points. With a floor
    // 20 wide and the furthest point at x 15 they run from -10 to 15, so the ground is 25 + 80 =
    // 105 wide, centred on 2.5.
    float minX = -data.floor.size.x * 0.5f, maxX = -minX, minZ = -data.floor.size.z * 0.5f, maxZ = -minZ;
    for (const auto& w : d.truck.route) {
        minX = std::min(minX, w.point.x), maxX = std::max(maxX, w.point.x);
        minZ = std::min(minZ, w.point.z), maxZ = std::max(maxZ, w.point.z);
    }
    const float margin = 40;
    GameObject& ground = scene.CreateObject("Yard");
    // The heights keep the surfaces apart: the ground's top is at -0.26 + 0.2 = -0.06 and a road's
    // at -0.05 + 0.05 = 0, so the road shows above the grass.
    ground.GetTransform().SetPosition({(minX + maxX) * 0.5f, -0.26f, (minZ + maxZ) * 0.5f});
    ground.AddComponent<engine::Visual>(VisualShape::Box, Vector3{maxX - minX + 2 * margin, 0.4f, maxZ - minZ + 2 * margin}, d.groundColor)
        .castsShadow = false;

    Vector3 from = d.truck.start;
    int i = 0;
    for (const auto& w : d.truck.route) {
        const Vector3 to = w.point;
        const float length = Vector3::Distance({from.x, 0, from.z}, {to.x, 0, to.z});
        if (length > 0.01f) {
            GameObject& road = scene.CreateObject("Road " + std::to_string(i));
            road.GetTransform().SetPosition({(from.x + to.x) * 0.5f, -0.05f, (from.z + to.z) * 0.5f});
            road.GetTransform().SetRotation(Quaternion::Euler(0, HeadingOf(from, to), 0));
            // A road's width longer, so that the legs meet at the corners.
            road.AddComponent<engine::Visual>(VisualShape::Box, Vector3{d.roadWidth, 0.1f, length + d.roadWidth}, d.roadColor).castsShadow =
                false;
        }
        // Moves on even when the leg was too short for a road, so the next one starts in the right
        // place and a road's number stays its leg's index in the route.
        from = to;
        ++i;
    }
}

// A delivery truck, facing +z: cab in front, a box body behind it, six wheels, and a tail lift
// where the cargo stands while an order is on board.
void BuildTruckModel(engine::Scene& scene, GameObject& truck, const TruckData& data, const Color& cargoColor, GameObject& cargo) {
    GameObject& model = Child(scene, "Model", truck);
    const Color dark{0.16f, 0.16f, 0.18f, 1};
    const Color glass{0.25f, 0.38f, 0.5f, 1};
    Look(scene, model, "Chassis", VisualShape::Box, {0, 0.6f, -0.3f}, {1.9f, 0.3f, 5.9f}, dark);
    Look(scene, model, "Cab", VisualShape::Box, {0, 1.4f, 2.0f}, {2.1f, 1.6f, 1.7f}, data.cabColor);
    Look(scene, model, "Hood", VisualShape::Box, {0, 0.95f, 2.95f}, {2.0f, 0.7f, 0.5f}, data.cabColor);
    Look(scene, model, "Windshield", VisualShape::Box, {0, 1.75f, 2.86f}, {1.8f, 0.6f, 0.04f}, glass);
    for (float side : {-1.0f, 1.0f}) {
        Look(scene, model, "SideWindow", VisualShape::Box, {1.06f * side, 1.75f, 2.1f}, {0.04f, 0.5f, 0.9f}, glass);
        Look(scene, model, "Headlight", VisualShape::Box, {0.75f * side, 0.95f, 3.21f}, {0.35f, 0.2f, 0.04f}, {1, 0.95f, 0.7f, 1});
        Look(scene, model, "Mirror", VisualShape::Box, {1.18f * side, 1.8f, 2.6f}, {0.1f, 0.3f, 0.12f}, dark);
    }
    Look(scene, model, "Bumper", VisualShape::Box, {0, 0.55f, 3.25f}, {2.1f, 0.25f, 0.12f}, dark);
    Look(scene, model, "Body", VisualShape::Box, {0, 2.0f, -0.9f}, {2.25f, 2.5f, 4.0f}, data.bodyColor);
    // At 2.27 against 2.25 the stripe stands 0.01 out from the body on either side; faces in the
    // same plane would flicker.
    Look(scene, model, "Stripe", VisualShape::Box, {0, 1.55f, -0.9f}, {2.27f, 0.35f, 3.7f}, data.cabColor);
    Look(scene, model, "RearDoor", VisualShape::Box, {0, 2.0f, -2.92f}, {2.0f, 2.2f, 0.04f}, {0.82f, 0.82f, 0.8f, 1});
    // Wheels stand on their rims: the cylinder's axis turned to point sideways.
    for (float z : {2.0f, -1.6f, -2.5f})
        for (float side : {-1.0f, 1.0f}) {
            // The centre height of 0.42 is half the diameter of 0.84, which puts the wheel's
            // lowest point on the ground.
            Look(scene, model, "Wheel", VisualShape::Cylinder, {1.0f * side, 0.42f, z}, {0.84f, 0.34f, 0.84f}, dark, {0, 0, 90});
            Look(scene, model, "Hub", VisualShape::Cylinder, {1.18f * side, 0.42f, z}, {0.36f, 0.02f, 0.36f}, {0.7f, 0.7f, 0.72f, 1},
                 {0, 0, 90});
        }
    Look(scene, model, "TailLift", VisualShape::Box, {0, 0.7f, -3.45f}, {2.0f, 0.1f, 1.0f}, {0.55f, 0.56f, 0.6f, 1});
    // The parent has to be set before the local position, which counts from it. 0.75 is the top of
    // the tail lift, 0.7 plus half of 0.1, so cartons laid out from y 0 stand on it; the third
    // rests on the first at 0.6.
    cargo.GetTransform().SetParent(&model.GetTransform());
    cargo.GetTransform().SetLocalPosition({0, 0.75f, -3.45f});
    Look(scene, cargo, "Carton", VisualShape::Box, {-0.45f, 0.3f, 0}, {0.7f, 0.6f, 0.7f}, cargoColor, {0, 8, 0});
    Look(scene, cargo, "Carton", VisualShape::Box, {0.42f, 0.25f, 0.05f}, {0.6f, 0.5f, 0.6f}, cargoColor, {0, -12, 0});
    Look(scene, cargo, "Carton", VisualShape::Box, {-0.4f, 0.85f, 0.02f}, {0.55f, 0.5f, 0.55f}, cargoColor, {0, 20, 0});
}

Game::WaypointSystem& BuildTruck(engine::Scene& scene, const DeliveriesData& d, const Color& cargoColor) {
    GameObject& truck = scene.CreateObject("Truck");
    truck.GetTransform().SetPosition(d.truck.start);
    truck.GetTransform().SetRotation(Quaternion::Euler(0, d.truck.startYaw, 0));
    // An object of its own, so that the cargo can be switched on and off without the truck;
    // BuildTruckModel hangs it on the model.
    GameObject& cargo = scene.CreateObject("TruckCargo");
    BuildTruckModel(scene, truck, d.truck, cargoColor, cargo);
    GameObject& horn = Child(scene, "Horn", truck, {0, 1.4f, 2.5f});
    horn.AddComponent<engine::AudioSource>("horn");
    horn.SetActive(false);

    auto& way = truck.AddComponent<Game::WaypointSystem>();
    way.horn = &horn;
    way.boxes = &cargo;
    cargo.SetActive(false);
    int i = 0;
    for (const auto& w : d.truck.route) {
        // The waypoints stand apart in the scene; as children of the truck they would move along
        // with it.
        GameObject& point = scene.CreateObject("TruckWaypoint " + std::to_string(i++));
        point.GetTransform().SetPosition(w.point);
        way.waypoints.push_back({&point.GetTransform(), Quaternion::Euler(0, w.yaw, 0), w.speed, w.turnRate});
    }
    return way;
}

// A kiosk with a screen behind a pad on the floor; the pad is the volume that opens the panel.
GameObject& BuildStand(engine::Scene& scene, const DeliveriesData& d) {
    GameObject& stand = scene.CreateObject("OrderStand");
    stand.SetTag("Order");
    stand.GetTransform().SetPosition(d.orderStand);
    // The volume has the pad's sides of 1.6 and spans 0 to 2 in height. The kiosk begins 1.0
    // behind the centre, beyond the pad's edge at 0.8, so its solid box leaves the pad free to
    // stand on.
    TriggerBox(stand, {0, 1, 0}, {1.6f, 2, 1.6f});
    stand.AddComponent<engine::Visual>(VisualShape::Box, Vector3{1.6f, 0.03f, 1.6f}, Color{d.standColor.r, d.standColor.g, d.standColor.b, 0.45f})
        .castsShadow = false;
    GameObject& kiosk = Solid(scene, "Kiosk", &stand, {0, 0.55f, 1.25f}, {0.9f, 1.1f, 0.5f}, {0.3f, 0.3f, 0.34f, 1});
    Look(scene, kiosk, "Screen", VisualShape::Box, {0, 0.62f, -0.08f}, {0.8f, 0.5f, 0.08f}, d.standColor, {-35, 0, 0});
    GameObject& label = Child(scene, "Label", stand, {0, 2.1f, 1.25f});
    label.AddComponent<engine::Text>("ORDER").SetFontSize(26);
    label.AddComponent<Game::UILookAtCamera>();
    return stand;
}

// The back door in the wall, a striped pad on the floor in front of it, a pile of cartons shown
// while an order waits, and an arrow over the pad once the truck is near.
Game::ProductManager& BuildUnloading(engine::Scene& scene, const DeliveriesData& d, const Color& cartonColor) {
    GameObject& door = scene.CreateObject("BackDoor");
    door.GetTransform().SetPosition(d.backDoor.center);
    // The parts below take the door to sit in a wall facing +x: size.z is its width, size.y its
    // height, and the canopy hangs on the +x side. A door in another wall would need other
    // offsets. The five slats divide the height into sixths about the centre: for a height of 3
    // they lie at -1, -0.5, 0, 0.5 and 1.
    door.AddComponent<engine::Visual>(VisualShape::Box, d.backDoor.size, d.doorColor);
    // Roller-door slats, and a canopy over the dock outside.
    for (int i = 1; i < 6; ++i)
        Look(scene, door, "Slat", VisualShape::Box, {0, d.backDoor.size.y * (float(i) / 6 - 0.5f), 0}, {d.backDoor.size.x + 0.04f, 0.05f, d.backDoor.size.z * 0.96f},
             {0.3f, 0.33f, 0.4f, 1});
    // Kept narrow: the truck parks right beside the wall.
    Look(scene, door, "Canopy", VisualShape::Box, {d.backDoor.size.x * 0.5f + 0.2f, d.backDoor.size.y * 0.5f + 0.1f, 0}, {0.45f, 0.1f, d.backDoor.size.z + 0.4f},
         d.areaColor);

    GameObject& area = scene.CreateObject("UnloadingArea");
    area.GetTransform().SetPosition(d.unloading);
    TriggerBox(area, {0, 1, 0}, {2.4f, 2, 2.4f});
    area.AddComponent<engine::Visual>(VisualShape::Box, Vector3{2.4f, 0.02f, 2.4f}, Color{d.areaColor.r, d.areaColor.g, d.areaColor.b, 0.35f})
        .castsShadow = false;
    // A painted frame with chevrons pointing at the door.
    for (float side : {-1.0f, 1.0f}) {
        // At 1.12 with a half width of 0.08 the frame's outer edge lands on 1.2, half of the pad's
        // 2.4, so the two end flush. Its top is at 0.025, above the pad's at 0.01, so it is not
        // hidden.
        Look(scene, area, "Edge", VisualShape::Box, {1.12f * side, 0.015f, 0}, {0.16f, 0.02f, 2.4f}, d.areaColor).castsShadow = false;
        Look(scene, area, "Edge", VisualShape::Box, {0, 0.015f, 1.12f * side}, {2.4f, 0.02f, 0.16f}, d.areaColor).castsShadow = false;
    }
    // Two bars at z -0.3 and 0.3, turned 40 degrees opposite ways, make one chevron; three of them
    // stand 0.55 apart along x.
    for (int i = -1; i <= 1; ++i)
        for (float side : {-1.0f, 1.0f})
            Look(scene, area, "Chevron", VisualShape::Box, {0.55f * float(i), 0.015f, 0.3f * side}, {0.14f, 0.02f, 0.75f}, d.areaColor,
                 {0, -40 * side, 0})
                .castsShadow = false;

    GameObject& parent = scene.CreateObject("UnloadParent");
    parent.GetTransform().SetPosition(d.unloading);
    GameObject& pile = Child(scene, "UnloadBoxes", area, {0, 0, 0});
    // Sets a world position in place of the zero offset given above: the pile goes towards one
    // corner, 0.75 from the pad's centre along both x and z.
    pile.GetTransform().SetPosition(d.unloading + Vector3{0.75f, 0, 0.75f});
    Look(scene, pile, "Carton", VisualShape::Box, {0, 0.25f, 0}, {0.55f, 0.5f, 0.55f}, cartonColor, {0, 10, 0});
    Look(scene, pile, "Carton", VisualShape::Box, {-0.1f, 0.7f, 0.05f}, {0.45f, 0.4f, 0.45f}, cartonColor, {0, -15, 0});
    pile.SetActive(false);
    GameObject& arrow = Child(scene, "UnloadArrow", area, {0, 2.2f, 0});
    Look(scene, arrow, "Shaft", VisualShape::Box, {0, 0.55f, 0}, {0.35f, 0.9f, 0.35f}, d.areaColor);
    // A square turned 45 degrees has a corner pointing down and so makes the arrowhead. Half its
    // diagonal is about 0.5, which puts the tip near 2.2 - 0.05 - 0.5 = 1.65 above the pad.
    Look(scene, arrow, "Head", VisualShape::Box, {0, -0.05f, 0}, {0.7f, 0.7f, 0.35f}, d.areaColor, {0, 0, 45});
    arrow.SetActive(false);

    auto& orders = area.AddComponent<Game::ProductManager>();
    orders.spawnParent = &parent.GetTransform();
    int i = 0;
    for (const Vector3& at : d.unloadPoints) {
        GameObject& point = Child(scene, "UnloadPoint " + std::to_string(i++), parent);
        point.GetTransform().SetPosition(at);
        orders.spawnPoints.emplace_back(&point.GetTransform());
    }
    orders.Boxes = &pile;
    orders.Arrow = &arrow;
    orders.spawnInterval = d.spawnInterval;
    orders.spawnSpacing = d.spawnSpacing;
    return orders;
}

}  // namespace

void ReadDeliveries(const DataReader& root, StoreData& d) {
    const DataReader r = root.Child("deliveries");
    DeliveriesData& o = d.deliveries;
    // The order of this list matters later: BuildDeliveries adds prefabs and BuildOrderPanel adds
    // buttons in it, so one index means the same product in both. A product listed twice would get
    // two rows.
    for (const auto& p : r.Items("products", 1, 8)) {
        const Game::ItemType type = ProductRef(p, d);
        if (std::find(o.products.begin(), o.products.end(), type) != o.products.end()) p.Fail("type", "listed twice");
        o.products.push_back(type);
    }
    o.orderStand = ReadPlace(r, "orderStand", d.floor);

    const DataReader unloading = r.Child("unloading");
    o.unloading = ReadPlace(unloading, "position", d.floor);
    o.unloadPoints = unloading.Vec3List("points", 1, 64, -kMaxCoordinate, kMaxCoordinate);
    for (std::size_t i = 0; i < o.unloadPoints.size(); ++i)
        CheckOnFloor(unloading, ("points[" + std::to_string(i) + "]").c_str(), o.unloadPoints[i], d.floor);
    o.spawnInterval = unloading.Number("spawnInterval", 0, 10);
    o.spawnSpacing = unloading.Number("spawnSpacing", 0, 5);
    const DataReader door = unloading.Child("backDoor");
    o.backDoor.center = door.Vec3("center", -kMaxCoordinate, kMaxCoordinate);
    o.backDoor.size = door.Vec3("size", 0, 50);
    // The range given to Vec3 lets 0 through, so a door with a flat side has to be refused here.
    if (o.backDoor.size.x <= 0 || o.backDoor.size.y <= 0 || o.backDoor.size.z <= 0) door.Fail("size", "every side must be positive");

    o.standColor = r.Colour("standColor");
    o.areaColor = r.Colour("areaColor");
    o.doorColor = r.Colour("doorColor");
    o.groundColor = r.Colour("groundColor");
    o.roadColor = r.Colour("roadColor");
    o.roadWidth = r.Number("roadWidth", 1, 20);

    const DataReader truck = r.Child("truck");
    TruckData& t = o.truck;
    t.start = truck.Vec3("start", -kMaxCoordinate, kMaxCoordinate);
    CheckOutside(truck, "start", t.start, d.floor);
    t.startYaw = truck.Number("startYaw", -360, 360);
    t.cabColor = truck.Colour("cabColor");
    t.bodyColor = truck.Colour("bodyColor");
    // The panel's rules count on at least 11: past the 8th the truck is near, on the 11th it may
    // be unloaded.
    Vector3 from = t.start;
    for (const auto& w : truck.Items("route", 11, 64)) {
        TruckWaypointData wd;
        wd.point = w.Vec3("point", -kMaxCoordinate, kMaxCoordinate);
        CheckOutside(w, "point", wd.point, d.floor);
        CheckLegOutside(w, from, wd.point, d.floor);
        wd.speed = w.Number("speed", 0.1f, 50);
        wd.turnRate = w.Number("turnRate", 0.1f, 60);
        // Without a yaw the waypoint takes the heading of the leg that leads to it: from x 0, z 10
        // to x 10, z 10 gives 90.
        wd.yaw = w.Has("yaw") ? w.Number("yaw", -360, 360) : HeadingOf(from, wd.point);
        t.route.push_back(wd);
        from = wd.point;
    }
}

BuiltDeliveries BuildDeliveries(engine::Scene& scene, const Kit& kit, const StoreData& data, Game::Inventory& stack) {
    const DeliveriesData& d = data.deliveries;
    BuildYard(scene, data);
    GameObject& stand = BuildStand(scene, d);
    Game::ProductManager& orders = BuildUnloading(scene, d, data.goods.boxColor);
    Game::WaypointSystem& truck = BuildTruck(scene, d, data.goods.boxColor);
    for (Game::ItemType type : d.products) orders.productPrefabs.push_back(kit.Goods(type));
    orders.inventory = &stack;
    orders.moneyManager = kit.moneyManager;
    orders.truckWay = &truck;
    // The unloading area and the truck point at each other, so both must exist before either link
    // is made.
    truck.productManager = &orders;
    return {orders, truck, stand};
}

// Sets the buttons and the panel that BuildDeliveries leaves unset in orders, and returns the
// panel switched off, after its parts have been wired.
GameObject& BuildOrderPanel(engine::Scene& scene, engine::Transform& canvas, const StoreData& data, Game::ProductManager& orders) {
    PanelContent layout{"OrderPanel", "Order products", {}};
    for (Game::ItemType type : data.deliveries.products) {
        const std::string name(Game::ItemTypeName(type));
        layout.rows.push_back({name.substr(0, 1), data.Product(type).color, name, false, true});
    }
    // Taken before the two extra rows go in, so it is both the number of product rows and the
    // index of the list row: with 3 products, rows 0 to 2 are products, 3 is the list and 4 the
    // truck.
    const std::size_t listRow = layout.rows.size();
    layout.rows.push_back({"\u26C1", data.deliveries.areaColor, "", false, true});
    layout.rows.push_back({"\u25B6", data.deliveries.truck.cabColor, "Delivery truck", false, true});
    BuiltPanel panel = BuildPanel(scene, canvas, data.panels, layout);

    const std::string price = "$" + std::to_string(Game::ProductManager::kProductPrice);
    for (std::size_t i = 0; i < listRow; ++i) {
        panel.rows[i].price->SetText(price);
        orders.productButtons.push_back(panel.rows[i].button);
    }
    // A reference into the local panel, which is gone when this function returns; what orders and
    // the view keep are the component pointers inside it.
    PanelRow& list = panel.rows[listRow];
    list.price->SetText("Clear");
    list.name->SetFontSize(data.panels.nameFontSize * 0.7f);
    orders.clearButton = list.button;
    auto& view = list.root->AddComponent<Game::OrderListView>();
    view.orders = &orders;
    view.list = list.name;
    PanelRow& confirm = panel.rows[listRow + 1];
    confirm.price->SetText("Send");
    orders.confirmButton = confirm.button;
    orders.closeButton = panel.close;
    orders.Panel = panel.root;
    panel.root->SetActive(false);
    return *panel.root;
}

}  // namespace content
