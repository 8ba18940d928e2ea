/*
 * Holds the shared building steps and data checks that the other prefabs rest on. The builders
 * create an object, place it and attach colliders and visuals, returning a reference for further
 * wiring. The readers take a name or a position from a data entry and test it against what
 * StoreData already holds, so the floor, zones and products must be read before any entry that
 * refers to them. A bad value ends in DataReader::Fail with the key at fault.
 */
#include "content/prefabs/Pieces.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Transform.h"
#include "engine/nav/NavShapes.h"
#include "engine/ui/Text.h"
#include "engine/ui/Visual.h"
#include "game/goods/UILookAtCamera.h"

namespace content {

using engine::GameObject;
using engine::Vector3;

GameObject& Child(engine::Scene& scene, const std::string& name, GameObject& parent, const Vector3& localPosition) {
    GameObject& o = scene.CreateObject(name, &parent.GetTransform());
    o.GetTransform().SetLocalPosition(localPosition);
    return o;
}

// Collider, navigation obstacle and visual share one size, so what is seen is also what blocks.
// Without a parent, `localCenter` is a position in the world.
GameObject& Solid(engine::Scene& scene, const std::string& name, GameObject* parent, const Vector3& localCenter,
                  const Vector3& size, const engine::Color& color) {
    GameObject& o = scene.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    o.GetTransform().SetLocalPosition(localCenter);
    o.AddComponent<engine::BoxCollider>().size = size;
    auto& obstacle = o.AddComponent<engine::NavObstacle>();
    obstacle.SetSize(size);
    o.AddComponent<engine::Visual>(engine::VisualShape::Box, size, color);
    return o;
}

engine::BoxCollider& TriggerBox(GameObject& o, const Vector3& center, const Vector3& size) {
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.center = center;
    box.size = size;
    return box;
}

GameObject& BuildStand(engine::Scene& scene, const std::string& name, const std::string& tag, const Vector3& at, const StandLook& look) {
    GameObject& stand = scene.CreateObject(name);
    stand.SetTag(tag);
    stand.GetTransform().SetPosition(at);
    // Centred at height 1 and 2 high, the trigger reaches from the stand's base up to 2.
    TriggerBox(stand, {0, 1, 0}, {look.size, 2, look.size});
    GameObject& mat = Child(scene, "Mat", stand);
    mat.AddComponent<engine::Visual>(engine::VisualShape::Box, Vector3{look.size, 0.04f, look.size}, look.color).castsShadow = false;
    const engine::Color inset = engine::Color::Lerp(look.color, engine::Color::White, 0.55f);
    // Raised by 0.01 so that its top, at 0.03, clears the mat's top at 0.02; level faces would
    // flicker.
    GameObject& inner = Child(scene, "Inset", stand, {0, 0.01f, 0});
    inner.AddComponent<engine::Visual>(engine::VisualShape::Box, Vector3{look.size * 0.7f, 0.04f, look.size * 0.7f}, inset).castsShadow = false;
    GameObject& label = Child(scene, "Label", stand, {0, 0.7f, 0});
    label.AddComponent<engine::Text>(look.label).SetFontSize(float(look.labelFontSize));
    label.AddComponent<Game::UILookAtCamera>();
    return stand;
}

// The floor is centred on the origin, so a width of 20 allows x from -10 to 10, edges included.
// The point alone is tested, not the extent of what will stand there.
void CheckOnFloor(const DataReader& r, const char* key, const Vector3& p, const FloorData& floor) {
    const float hx = floor.size.x * 0.5f, hz = floor.size.z * 0.5f;
    // Written as "not inside" rather than "outside" so that a NaN, which fails every comparison,
    // is rejected too.
    if (!(std::abs(p.x) <= hx && std::abs(p.z) <= hz && p.y >= kMinPlaceHeight && p.y <= kMaxPlaceHeight)) {
        char bounds[96];
        std::snprintf(bounds, sizeof bounds, "x in %g..%g, z in %g..%g, y in %g..%g", -hx, hx, -hz, hz, kMinPlaceHeight,
                      kMaxPlaceHeight);
        r.Fail(key, std::string("lies outside the floor (") + bounds + ")");
    }
}

Vector3 ReadPlace(const DataReader& r, const char* key, const FloorData& floor) {
    const Vector3 p = r.Vec3(key, -kMaxCoordinate, kMaxCoordinate);
    CheckOnFloor(r, key, p, floor);
    return p;
}

std::string ZoneRef(const DataReader& r, const StoreData& d) {
    if (!r.Has("zone")) return {};
    std::string name = r.String("zone");
    if (!d.Zone(name)) r.Fail("zone", "no zone named \"" + name + "\"");
    return name;
}

// Tries the enum values 1 to 8 by name. A new type needs a higher bound here and its name in the
// message. Fail must not return, as there is no value to give back after it.
Game::ItemType TypeOf(const DataReader& r, const char* key) {
    const std::string name = r.String(key);
    for (int t = 1; t <= 8; ++t)
        if (Game::ItemTypeName(Game::ItemType(t)) == name) return Game::ItemType(t);
    r.Fail(key, "unknown product type \"" + name + "\" (Headphone, Laptop, Keyboard, Phone, WashingMachine, Mouse, Tv, Freezer)");
}

// Stricter than TypeOf: a known type still fails when the store's products do not include it.
Game::ItemType ProductRef(const DataReader& r, const StoreData& d) {
    const Game::ItemType t = TypeOf(r, "type");
    for (const auto& p : d.products)
        if (p.type == t) return t;
    r.Fail("type", "no entry in products for this type");
}

LinePlace ReadLinePlace(const DataReader& r, const StoreData& d) {
    // Braced initialisers run left to right, so the type is checked before the position, and the
    // zone last.
    LinePlace place{ProductRef(r, d), ReadPlace(r, "position", d.floor), {}};
    place.zone = ZoneRef(r, d);
    return place;
}

}  // namespace content
