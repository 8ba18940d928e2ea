#include "content/prefabs/Doors.h"

#include "content/prefabs/Pieces.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/ui/Visual.h"
#include "game/doors/Door.h"
#include "game/doors/DoorObject.h"

namespace content {

using engine::GameObject;
using engine::Vector3;

namespace {
constexpr float kLeafHeight = 2.4f;
constexpr float kLeafThickness = 0.12f;
}  // namespace

void ReadDoors(const DataReader& root, StoreData& d) {
    const DataReader r = root.Child("doors");
    DoorsData& s = d.doors;
    s.placed = true;
    s.entrance = ReadPlace(r, "entrance", d.floor);
    s.entranceWidth = r.Number("entranceWidth", 0.5f, 20);
    s.entranceOpenAngle = r.Number("entranceOpenAngle", 1, 179);
    s.entranceSpeed = r.Number("entranceSpeed", 1, 3600);
    s.entranceVolume = r.Vec3("entranceVolume", 0, 30);
    if (s.entranceVolume.x <= 0 || s.entranceVolume.y <= 0 || s.entranceVolume.z <= 0) r.Fail("entranceVolume", "needs a positive size");
    s.glassColor = r.Colour("glassColor");
    s.backDoorHinge = ReadPlace(r, "backDoorHinge", d.floor);
    s.backDoorWidth = r.Number("backDoorWidth", 0.5f, 5);
    s.backDoorForce = r.Number("backDoorForce", 0, 10000);
    s.backDoorMaxAngle = r.Number("backDoorMaxAngle", 1, 179);
    s.backDoorColor = r.Colour("backDoorColor");
}

StoreDoors BuildDoors(engine::Scene& scene, const DoorsData& data) {
    StoreDoors out;
    // Entrance: one volume, two scripted leaves hinged at the jambs, each half the doorway wide.
    GameObject& entrance = scene.CreateObject("EntranceDoor");
    entrance.GetTransform().SetPosition(data.entrance);
    TriggerBox(entrance, {0, data.entranceVolume.y * 0.5f, 0}, data.entranceVolume);
    const float half = data.entranceWidth * 0.5f;
    auto leaf = [&](const char* name, float side, float openAngle) -> Game::DoorObject& {
        GameObject& pivot = Child(scene, name, entrance, {side * half, 0, 0});
        // The leaf runs from its jamb to the middle: along -side x from the pivot.
        pivot.AddComponent<engine::Visual>(engine::VisualShape::Box, Vector3{half, kLeafHeight, kLeafThickness}, data.glassColor,
                                           Vector3{-side * half * 0.5f, kLeafHeight * 0.5f, 0})
            .castsShadow = false;
        auto& door = entrance.AddComponent<Game::DoorObject>();
        door.objeToRotate = &pivot.GetTransform();
        door.dönmeHızı = data.entranceSpeed;
        door.enterRotation = openAngle;
        door.exitRotation = 0;
        return door;
    };
    // Turning the left leaf by -90 about y swings its free end from +x to +z, into the store.
    out.entranceLeft = &leaf("LeftLeaf", -1, -data.entranceOpenAngle);
    out.entranceRight = &leaf("RightLeaf", 1, data.entranceOpenAngle);

    // Back door: a solid leaf on a hinge at its edge, pushed open outwards, closed by its motor.
    GameObject& back = scene.CreateObject("BackDoor");
    back.GetTransform().SetPosition(data.backDoorHinge);
    const Vector3 size{kLeafThickness, kLeafHeight, data.backDoorWidth};
    const Vector3 centre{0, kLeafHeight * 0.5f, data.backDoorWidth * 0.5f};
    auto& box = back.AddComponent<engine::BoxCollider>();
    box.size = size;
    box.center = centre;
    back.AddComponent<engine::Visual>(engine::VisualShape::Box, size, data.backDoorColor, centre);
    GameObject& handle = Child(scene, "Handle", back, {-0.1f, 1.05f, data.backDoorWidth - 0.2f});
    handle.AddComponent<engine::Visual>(engine::VisualShape::Sphere, Vector3{0.12f, 0.12f, 0.12f}, engine::Color{0.85f, 0.75f, 0.3f, 1});
    auto& hinge = back.AddComponent<engine::HingeJoint>();
    hinge.useMotor = true;
    hinge.motor.force = data.backDoorForce;
    hinge.useLimits = true;
    // Opens outwards only: the wall stops it coming in.
    hinge.limits = {0, data.backDoorMaxAngle};
    auto& door = back.AddComponent<Game::Door>();
    door.hinge = &hinge;
    out.backDoor = &door;
    return out;
}

}  // namespace content
