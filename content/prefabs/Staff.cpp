/*
 * Reads the staff data and builds one worker for each listed tier. For each tier BuildTier first
 * lays out route nodes, then a route point with its controller, then the worker whose only
 * waypoint is that point, and last enters the worker's stack at every station. The controller and
 * the worker get copies of the same node set, so both refer to the same transforms. ReadStaff
 * needs the stations and shelves already read, because it checks them when there are members.
 */
#include "content/prefabs/Staff.h"

#include <string>

#include "content/ProductLines.h"
#include "content/prefabs/Pieces.h"
#include "content/prefabs/Models.h"
#include "engine/anim/Animator.h"
#include "game/player/CharacterPose.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Visual.h"
#include "game/carriers/StaffCarriers.h"
#include "game/flags/ShelfMirror.h"
#include "game/production/ProductSpawner.h"
#include "game/shelving/Shelf.h"
#include "game/staff/PointStaffController.h"
#include "game/staff/StaffCharacter.h"

namespace content {

using engine::GameObject;
using engine::Vector3;
using Game::CarrierKind;
using Game::ItemType;

namespace {

// The line's unloading (shelf) or loading (station) node among the route nodes.
engine::Ref<engine::Transform>& LineNode(Game::StaffRouteNodes& n, ItemType type, bool loading) {
    // Returns a reference so that callers can assign the node. A type without a case reaches the
    // throw, so a product line with no node field stops the build instead of leaving workers
    // without a destination.
    switch (type) {
        case ItemType::Mouse: return loading ? n.MouseSpawner : n.Mouse;
        case ItemType::Keyboard: return loading ? n.KeyBoardSpawner : n.KeyBoard;
        case ItemType::Headphone: return loading ? n.HeadSpawner : n.Head;
        case ItemType::Phone: return loading ? n.PhoneSpawner : n.Phone;
        case ItemType::Laptop: return loading ? n.LaptopSpawner : n.Laptop;
        case ItemType::Tv: return loading ? n.TvSpawner : n.Tv;
        case ItemType::WashingMachine: return loading ? n.WashSpawner : n.Wash;
        case ItemType::Freezer: return loading ? n.FridgeSpawner : n.Fridge;
        case ItemType::None: break;
    }
    throw ContentError("no staff route node for " + std::string(Game::ItemTypeName(type)));
}

// The flags that open each later line for the routes: the shelf mirrors the flags step built
// (the mouse line is open from the start and has none the routes read).
void TakeLineFlags(const engine::GameObject* mirrors, Game::StaffRouteNodes& n) {
    // Without a mirrors object the flag references stay as they were, which is empty when
    // BuildStaff calls this.
    if (!mirrors) return;
    n.kbBool = mirrors->GetComponent<Game::KeyboardSpawnerBool>();
    n.headBool = mirrors->GetComponent<Game::HeadSpawnerBool>();
    n.phoneBool = mirrors->GetComponent<Game::PhoneSpawnerBool>();
    n.laptopBool = mirrors->GetComponent<Game::LaptopSpawnerBool>();
    n.tvBool = mirrors->GetComponent<Game::TvSpawnerBool>();
    n.washBool = mirrors->GetComponent<Game::WashSpawnerBool>();
    n.fridgeBool = mirrors->GetComponent<Game::FridgeSpawnerBool>();
}

// The point is placed relative to the parent. BuildTier never moves its node root, so it can pass
// store coordinates here directly.
engine::Transform& Node(engine::Scene& scene, GameObject& parent, const std::string& name, const Vector3& at) {
    return Child(scene, name, parent, at).GetTransform();
}

// The one shelf every kind of shelf tag names on a route controller.
engine::Ref<Game::Shelf>* ShelfField(Game::PointStaffControllerBase& r, ItemType type) {
    // Gives the address of the field to fill, or null for a type that has none. Unlike LineNode
    // this is no error: the caller skips such a shelf.
    switch (type) {
        case ItemType::Mouse: return &r.shelf;
        case ItemType::Keyboard: return &r.shelfKey;
        case ItemType::Headphone: return &r.shelfHead;
        case ItemType::Phone: return &r.shelfPhone;
        case ItemType::Laptop: return &r.shelfLaptop;
        case ItemType::Tv: return &r.shelfTv;
        case ItemType::WashingMachine: return &r.shelfWash;
        case ItemType::Freezer: return &r.shelfFridge;
        case ItemType::None: break;
    }
    return nullptr;
}

// What all tiers have in common during one BuildStaff call. It holds references and spans, not
// copies, so it must not outlive the arguments of that call.
struct Shared {
    engine::Scene& scene;
    const Kit& kit;
    const StaffData& data;
    std::span<Game::ProductSpawner* const> stations;
    std::span<const StaffShelf> shelves;
    Game::StaffRouteNodes flags;  // only the line flags are set
};

// Builds everything for one tier. The four type parameters must belong to the same tier: the
// worker, its route controller, its carrier component and its stack.
template <class Character, class Route, class CarrierComponent, class Stack>
StaffMember BuildTier(Shared& s, const StaffMemberData& m) {
    engine::Scene& scene = s.scene;
    const StaffData& d = s.data;
    const std::string tag(Game::CarrierTag(m.tier));
    // Tiers Staff, StaffJr, StaffMid stand left of, on and right of each node.
    const float side = d.tierSpacing * float(int(m.tier) - int(CarrierKind::StaffJr));

    // The tier's own route nodes.
    Game::StaffRouteNodes nodes = s.flags;
    GameObject& nodeRoot = scene.CreateObject(tag + " Route Nodes");
    nodes.WayMid = &Node(scene, nodeRoot, "WayMid", d.wayMid + Vector3{side, 0, 0});
    // The offset for stations runs along the world x axis. If two stations make the same item, the
    // later one in the span takes the node field.
    for (Game::ProductSpawner* station : s.stations)
        LineNode(nodes, station->_selectedItemType, true) =
            &Node(scene, nodeRoot, station->Name(), station->GetTransform().Position() + Vector3{side, 0, 0});
    // TransformPoint works in the shelf's own axes, so the node stays in front of a turned shelf.
    // For a shelf at (4, 0, 6) turned by 180 degrees, with side 0 and shelfReach 1, the node lands
    // at (4, 0, 7).
    for (const StaffShelf& sh : s.shelves)
        LineNode(nodes, sh.shelf->_requiredItemType, false) =
            &Node(scene, nodeRoot, sh.shelf->Name(), sh.shelf->GetTransform().TransformPoint({side, 0, -d.shelfReach}));
    engine::Transform& overflow = Node(scene, nodeRoot, "Overflow", d.overflow + Vector3{side, 0, 0});

    // The route point, whose volume the worker walks into and which lands on shelves.
    GameObject& point = scene.CreateObject(tag + " Route Point");
    point.GetTransform().SetPosition(nodes.WayMid->Position());
    // This sphere and the worker's, of radius 0.45, have the same centre height above their
    // objects. On level floor they overlap once the two are less than 0.85 apart.
    auto& pointVolume = point.AddComponent<engine::SphereCollider>();
    pointVolume.isTrigger = true;
    pointVolume.center = {0, 0.8f, 0};
    pointVolume.radius = 0.4f;
    auto& route = point.AddComponent<Route>();
    // Assigns only the node part of the controller and leaves its other fields alone. The worker
    // gets the same treatment below.
    static_cast<Game::StaffRouteNodes&>(route) = nodes;
    route.pointObject = &point;
    // The list must have its full size before slots are assigned by index. Slots 1 and 2 have
    // nodes because ReadStaff insists on a mouse station and a mouse shelf whenever there are
    // members.
    route.waypoints.resize(Game::PointStaffControllerBase::kSlots);
    route.waypoints[0] = nodes.WayMid;
    route.waypoints[1] = nodes.MouseSpawner;
    route.waypoints[2] = nodes.Mouse;
    // The Mid controller takes the overflow node in a field of its own, the others in a waypoint
    // slot. With if constexpr the Garbage line is compiled for the Mid controller alone.
    if constexpr (std::is_same_v<Route, Game::PointStaffControllerMid>)
        route.Garbage = &overflow;
    else
        route.waypoints[Game::PointStaffControllerBase::kOverflowSlot] = &overflow;
    // The controller keeps one shelf per type, so the last shelf of a type in the span wins. The
    // worker's own list further down takes them all.
    for (const StaffShelf& sh : s.shelves)
        if (engine::Ref<Game::Shelf>* field = ShelfField(route, sh.shelf->_requiredItemType)) *field = sh.shelf;

    // The worker: another body colour and a cap, its stack carried in front.
    GameObject& root = scene.CreateObject(tag);
    root.SetTag(tag);
    root.GetTransform().SetPosition(m.start);
    auto& volume = root.AddComponent<engine::SphereCollider>();
    volume.isTrigger = true;
    volume.center = {0, 0.8f, 0};
    volume.radius = 0.45f;
    PersonLook worker{d.color, s.kit.models.outfits.front(), PersonRole::Staff, d.capColor};
    auto& figure = root.AddComponent<engine::Visual>(PersonModel(worker, s.kit.models));
    root.AddComponent<engine::UprightOnScreen>();
    GameObject& holder = Child(scene, "ItemsHolder", root, {0, 0.55f, 0.3f});
    GameObject& boxPoint = Child(scene, "BoxPoint", root, {0, 1.0f, 0.5f});

    // The stack is added before the carrier component, which needs its address.
    auto& stack = root.AddComponent<Stack>();
    stack._itemsHolder = &holder.GetTransform();
    stack._boxPoint = &boxPoint.GetTransform();
    stack._step = d.stackStep;
    root.AddComponent<CarrierComponent>()._inventory = &stack;

    auto& agent = root.AddComponent<engine::NavMeshAgent>();
    agent.SetSpeed(d.speed);
    agent.SetRadius(0.35f);
    agent.SetAcceleration(d.acceleration);
    agent.SetStoppingDistance(d.stoppingDistance);
    auto& animator = root.AddComponent<engine::Animator>(s.kit.unitAnimator);
    auto& pose = root.AddComponent<Game::CharacterPose>();
    pose._animator = &animator;
    pose._visual = &figure;

    auto& character = root.AddComponent<Character>();
    static_cast<Game::StaffRouteNodes&>(character) = nodes;
    character.inventory = &stack;
    character._animator = &animator;
    // The worker heads for the route point, not for the nodes, so moving the point is what sends
    // it elsewhere.
    character.waypoints = {&point.GetTransform()};
    for (const StaffShelf& sh : s.shelves) character.shelves.emplace_back(sh.shelf);
    character.maxSpeed = d.speed;
    character.turnSpeed = d.turnSpeed;
    character.waitTime = d.waitTime;
    character.spawnerWaitTime = d.spawnerWaitTime;
    character.stuckSeconds = d.stuckSeconds;

    // Every station feeds the tier's stack.
    for (Game::ProductSpawner* station : s.stations) {
        // Entries are keyed by tier, so a second worker of the same tier would replace the first
        // one's stack. ReadStaff rejects such data.
        station->inventories[m.tier] = &stack;
        station->spawnParents[m.tier] = &holder.GetTransform();
    }
    // Only the worker is switched off. The route point and nodes are separate objects and stay
    // active, and the stations already hold the stack of a worker not yet hired.
    root.SetActive(false);  // until hired
    return {m.tier, &root, &character, &route, &stack};
}

}  // namespace

void ReadStaff(const DataReader& root, StoreData& d) {
    const DataReader staff = root.Child("staff");
    StaffData& s = d.staff;
    for (const auto& m : staff.Items("members", 0, 3)) {
        const std::string tier = m.String("tier");
        const auto kind = Game::CarrierKindOfTag(tier);
        // "Player" is a valid carrier tag, so it has to be ruled out separately from unknown ones.
        if (!kind || *kind == CarrierKind::Player) m.Fail("tier", "expected \"Staff\", \"StaffJr\" or \"StaffMid\", got \"" + tier + "\"");
        for (const StaffMemberData& other : s.members)
            if (other.tier == *kind) m.Fail("tier", "a second member of tier \"" + tier + "\"");
        StaffMemberData member{*kind, ReadPlace(m, "start", d.floor)};
        s.members.push_back(member);
    }
    s.wayMid = ReadPlace(staff, "wayMid", d.floor);
    s.overflow = ReadPlace(staff, "overflow", d.floor);
    s.tierSpacing = staff.Number("tierSpacing", 0, 3);
    s.shelfReach = staff.Number("shelfReach", 0.2f, 2);
    s.speed = staff.Number("speed", 0.1f, 20);
    s.turnSpeed = staff.Number("turnSpeed", 1, 3600);
    s.acceleration = staff.Number("acceleration", 0.1f, 100);
    s.stoppingDistance = staff.Number("stoppingDistance", 0, 0.1f);
    s.waitTime = staff.Number("waitTime", 0, 60);
    s.spawnerWaitTime = staff.Number("spawnerWaitTime", 0, 60);
    s.stuckSeconds = staff.Number("stuckSeconds", 0.5f, 120);
    s.stackStep = staff.Number("stackStep", 0.01f, 2);
    s.color = staff.Colour("color");
    s.capColor = staff.Colour("capColor");
    // The tuning values above are read even when there is nobody to hire; only the check on the
    // mouse line is skipped.
    if (s.members.empty()) return;
    // Every route starts with the mouse line.
    bool station = false, shelf = false;
    for (const auto& st : d.stations) station = station || st.type == ItemType::Mouse;
    for (const auto& sh : d.shelves) shelf = shelf || sh.type == ItemType::Mouse;
    if (!station || !shelf) staff.Fail("members", "staff routes need the mouse line's station and shelf");
}

std::vector<StaffMember> BuildStaff(engine::Scene& scene, const Kit& kit, const StaffData& data,
                                    std::span<Game::ProductSpawner* const> stations, std::span<const StaffShelf> shelves,
                                    const engine::GameObject* lineFlags) {
    // The flags start empty and are filled before the loop, because each BuildTier call copies
    // them into its own nodes.
    Shared shared{scene, kit, data, stations, shelves, {}};
    TakeLineFlags(lineFlags, shared.flags);
    std::vector<StaffMember> members;
    for (const StaffMemberData& m : data.members) {
        // The tier is known only at run time and the types at compile time, so each case names its
        // full set. A new tier needs a case here, or it is passed over without an error.
        switch (m.tier) {
            case CarrierKind::Staff:
                members.push_back(BuildTier<Game::StaffCharacter, Game::PointStaffController, Game::Player1, Game::Inventory1>(shared, m));
                break;
            case CarrierKind::StaffJr:
                members.push_back(
                    BuildTier<Game::StaffCharacterJr, Game::PointStaffControllerJr, Game::Player2, Game::Inventory2>(shared, m));
                break;
            case CarrierKind::StaffMid:
                members.push_back(
                    BuildTier<Game::StaffCharacterMid, Game::PointStaffControllerMid, Game::Player3, Game::Inventory3>(shared, m));
                break;
            case CarrierKind::Player: break;
        }
    }
    return members;
}

}  // namespace content
