/*
 * Reads the cleaning section into CleaningData and turns it into linked scene objects.
 * ReadCleaning checks ranges and that places lie on the floor, so the floor must already be in
 * StoreData. BuildCleaning makes the trash manager with its points and template, then the dock,
 * the robot and the spot that sells it. The links fix that order: the robot keeps the dock's
 * transform, the spot keeps the robot, and the robot is switched off last. The template's build
 * function runs later, when a pile is made, and works from its own copy of the data.
 */
#include "content/prefabs/Cleaning.h"

#include <memory>
#include <string>

#include "content/prefabs/Pieces.h"
#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Visual.h"
#include "game/cleaning/CleanerAI.h"
#include "game/cleaning/TimerUI.h"
#include "game/cleaning/TrashCleanup.h"
#include "game/cleaning/TrashManager.h"
#include "game/cleaning/TrashSpawnPermit.h"
#include "game/expansion/CleanerActivation.h"
#include "game/goods/UILookAtCamera.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using engine::VisualShape;

namespace {

// Scales red, green and blue but keeps alpha, so a translucent colour stays as translucent.
// Nothing is clamped: a red of 0.9 times 1.15 comes out as 1.035.
Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Adds a child that shows one coloured shape. Position and yaw are relative to the parent, so a
// model built of pieces moves as one; the object is returned so that the caller can turn it
// further or change its Visual.
engine::GameObject& Piece(engine::Scene& scene, GameObject& parent, VisualShape shape, Vector3 at, Vector3 size, Color color,
                          float yaw = 0) {
    GameObject& o = Child(scene, "Piece", parent, at);
    o.GetTransform().SetLocalRotation(engine::Quaternion::Euler(0, yaw, 0));
    o.AddComponent<engine::Visual>(shape, size, color);
    return o;
}

// A disc that shows `fill` of itself, turning clockwise from the top.
engine::Image& Disc(GameObject& o, Color color, float fill) {
    auto& image = o.AddComponent<engine::Image>();
    image.SetType(engine::ImageType::Filled);
    image.SetFillMethod(engine::FillMethod::Radial360);
    image.SetFillOrigin(engine::FillOrigin::RadialTop);
    image.SetFillAmount(fill);
    image.SetColor(color);
    return image;
}

// The build function can run long after this call has returned, so it captures the data by value
// and the animator as a Ref. Capturing the reference parameter would leave it pointing at data
// that may be gone.
std::shared_ptr<const engine::Template> TrashTemplate(const CleaningData& data, engine::Ref<engine::Animator> playerAnimator) {
    return std::make_shared<engine::Template>("Trash", [data, playerAnimator](GameObject& root) {
        engine::Scene& scene = root.GetScene();
        // Reaches up to the player's volume, and wide enough that the robot, which stops within
        // its stopping distance, stands in it.
        TriggerBox(root, {0, 0.8f, 0}, {1.3f, 1.6f, 1.3f});
        // A low heap of crumpled paper, a can and a flattened carton.
        const Color c = data.trashColor;
        Piece(scene, root, VisualShape::Box, {0, 0.04f, 0}, {0.75f, 0.08f, 0.55f}, Shade(c, 0.8f), 20);
        Piece(scene, root, VisualShape::Sphere, {-0.15f, 0.14f, 0.05f}, {0.26f, 0.2f, 0.26f}, {0.93f, 0.92f, 0.88f, 1});
        Piece(scene, root, VisualShape::Sphere, {0.12f, 0.13f, -0.1f}, {0.22f, 0.18f, 0.22f}, {0.85f, 0.85f, 0.8f, 1});
        Piece(scene, root, VisualShape::Sphere, {0.05f, 0.22f, 0.12f}, {0.2f, 0.16f, 0.2f}, Shade(c, 1.15f));
        GameObject& can = Piece(scene, root, VisualShape::Cylinder, {0.25f, 0.08f, 0.18f}, {0.12f, 0.24f, 0.12f}, {0.8f, 0.2f, 0.2f, 1});
        // Replaces the rotation Piece has just set: 90 degrees about z lays the upright cylinder
        // on its side.
        can.GetTransform().SetLocalRotation(engine::Quaternion::Euler(0, 30, 90));

        // The player's progress: a ring filling above the heap.
        GameObject& display = Child(scene, "TimerRing", root, {0, 1.7f, 0});
        // Scales multiply down the chain of children: the backing is 1.5, the fill 1.5 * 0.92 =
        // 1.38 and the hole 1.38 * 0.6 = 0.828. The coloured band is what stays visible between
        // the last two, with a thin dark rim outside it.
        display.GetTransform().SetLocalScale({1.5f, 1.5f, 1.5f});
        Disc(display, {0.15f, 0.15f, 0.18f, 0.85f}, 1);
        GameObject& fill = Child(scene, "Fill", display);
        fill.GetTransform().SetLocalScale({0.92f, 0.92f, 0.92f});
        engine::Image& fillImage = Disc(fill, data.ringColor, 0);
        GameObject& hole = Child(scene, "Hole", fill);
        hole.GetTransform().SetLocalScale({0.6f, 0.6f, 0.6f});
        // The backing's colour again, but opaque, since the ring colour underneath would show
        // through otherwise.
        Disc(hole, {0.15f, 0.15f, 0.18f, 1}, 1);

        auto& timer = root.AddComponent<Game::TimerUI>();
        timer.Image = &display;
        timer.timerFillImage = &fillImage;
        // The ring and the cleanup hold a duration each; both get the same value so that a full
        // ring and a finished cleanup fall together.
        timer.totalCleanupDuration = data.cleanupDuration;
        auto& cleanup = root.AddComponent<Game::TrashCleanup>();
        cleanup.timerUI = &timer;
        cleanup.cleanupDuration = data.cleanupDuration;
        cleanup.animator = playerAnimator;
    });
}

std::shared_ptr<const engine::AnimatorController> RobotAnimator() {
    using engine::AnimatorCondition;
    // The two flags pick the state, and cleaning holds once begun: with both set, Move goes to
    // Clean, and Clean has no way out until IsClean falls. Then IsMove decides between Move and
    // Idle, so exactly one of the two exits applies. Move needs both flags off to reach Idle, so a
    // robot that stops in order to clean goes straight to Clean.
    return engine::AnimatorControllerBuilder()
        .AddBool("IsMove")
        .AddBool("IsClean")
        .AddLayer("Base")
        .AddState("Idle", 1.0f)
        .AddState("Move", 0.5f)
        .AddState("Clean", 0.4f)
        .AddTransition("Idle", "Move", {AnimatorCondition::If("IsMove")}, std::nullopt)
        .AddTransition("Move", "Idle", {AnimatorCondition::IfNot("IsMove"), AnimatorCondition::IfNot("IsClean")}, std::nullopt)
        .AddTransition("Idle", "Clean", {AnimatorCondition::If("IsClean")}, std::nullopt)
        .AddTransition("Move", "Clean", {AnimatorCondition::If("IsClean")}, std::nullopt)
        .AddTransition("Clean", "Move", {AnimatorCondition::IfNot("IsClean"), AnimatorCondition::If("IsMove")}, std::nullopt)
        .AddTransition("Clean", "Idle", {AnimatorCondition::IfNot("IsClean"), AnimatorCondition::IfNot("IsMove")}, std::nullopt)
        .Build();
}

// A small round machine: a disc body on a dark bumper, a dome with a lit eye, side brushes.
Game::CleanerAI& BuildRobot(engine::Scene& scene, const RobotData& data, engine::Transform& dock) {
    GameObject& robot = scene.CreateObject("CleanerRobot");
    robot.SetTag("Cleaner");
    robot.GetTransform().SetPosition(data.waitPoint);
    auto& volume = robot.AddComponent<engine::SphereCollider>();
    volume.isTrigger = true;
    volume.center = {0, 0.3f, 0};
    // The sphere reaches 0.45 sideways from the robot's centre and the trash volume 0.65 from its
    // own, so head on the two meet while the centres are up to 1.1 apart. Changing either size
    // changes how near the robot must come.
    volume.radius = 0.45f;
    auto& agent = robot.AddComponent<engine::NavMeshAgent>();
    agent.SetRadius(0.35f);
    agent.SetSpeed(data.moveSpeed);

    robot.AddComponent<engine::UprightOnScreen>();
    GameObject& model = Child(scene, "Model", robot);
    Piece(scene, model, VisualShape::Cylinder, {0, 0.07f, 0}, {0.82f, 0.1f, 0.82f}, {0.18f, 0.18f, 0.2f, 1});
    Piece(scene, model, VisualShape::Cylinder, {0, 0.2f, 0}, {0.76f, 0.2f, 0.76f}, data.color);
    Piece(scene, model, VisualShape::Cylinder, {0, 0.31f, 0}, {0.6f, 0.04f, 0.6f}, data.trimColor);
    Piece(scene, model, VisualShape::Sphere, {0, 0.34f, -0.02f}, {0.42f, 0.3f, 0.42f}, Shade(data.color, 0.92f));
    Piece(scene, model, VisualShape::Sphere, {0, 0.4f, 0.17f}, {0.12f, 0.09f, 0.08f}, {0.4f, 0.95f, 1, 1});
    for (float side : {-1.0f, 1.0f})
        Piece(scene, model, VisualShape::Cylinder, {0.3f * side, 0.03f, 0.3f}, {0.22f, 0.03f, 0.22f}, data.trimColor);

    auto& animator = robot.AddComponent<engine::Animator>(RobotAnimator());
    auto& ai = robot.AddComponent<Game::CleanerAI>();
    // The wait point belongs to the dock, a separate object; a point that was part of the robot
    // would move along with it.
    ai.waitPoint = &dock;
    ai.moveSpeed = data.moveSpeed;
    ai.stoppingDistance = data.stoppingDistance;
    ai.garbageCheckInterval = data.garbageCheckInterval;
    ai.animator = &animator;
    ai._animator = &animator;
    return ai;
}

// The yellow square the player buys the robot on; it goes when paid and the robot takes its place.
Game::CleanerActivation& BuildSpot(engine::Scene& scene, const Kit& kit, const CleanerSpotData& data, const ExpansionData& look,
                                   GameObject& robot) {
    // The bought state is keyed by this object's name, so another name here means another key.
    GameObject& o = scene.CreateObject("CleanerSpot");
    o.GetTransform().SetPosition(data.position);
    TriggerBox(o, {0, 1, 0}, {2.2f, 2, 2.2f});
    o.AddComponent<engine::Visual>(VisualShape::Box, Vector3{2.2f, 0.03f, 2.2f}, look.markerColor).castsShadow = false;
    // A pale outline of what the spot buys.
    GameObject& outline = Piece(scene, o, VisualShape::Cylinder, {0, 0.08f, 0}, {0.76f, 0.1f, 0.76f}, {1, 1, 1, 0.55f});
    outline.GetComponent<engine::Visual>()->castsShadow = false;
    GameObject& name = Child(scene, "Name", o, {0, 1.6f, 0});
    name.AddComponent<engine::Text>("CLEANER").SetFontSize(float(look.priceFontSize) * 0.6f);
    name.AddComponent<Game::UILookAtCamera>();
    GameObject& label = Child(scene, "Price", o, {0, 0.5f, 0});
    auto& price = label.AddComponent<engine::Text>();
    price.SetFontSize(float(look.priceFontSize));
    label.AddComponent<Game::UILookAtCamera>();

    auto& spot = o.AddComponent<Game::CleanerActivation>();
    spot.moneyManager = kit.moneyManager;
    spot.priceText = &price;
    spot.areaPrice = data.price;
    spot.interactableObject = &robot;
    spot.DeactiveObject = &o;  // its name keys the bought state
    return spot;
}

}  // namespace

void ReadCleaning(const DataReader& root, StoreData& d) {
    const DataReader r = root.Child("cleaning");
    CleaningData& c = d.cleaning;
    c.trashPoints = r.Vec3List("trashPoints", 1, 64, -kMaxCoordinate, kMaxCoordinate);
    // The index goes into the key so that a failure names the entry: the third point is reported
    // as trashPoints[2].
    for (std::size_t i = 0; i < c.trashPoints.size(); ++i)
        CheckOnFloor(r, ("trashPoints[" + std::to_string(i) + "]").c_str(), c.trashPoints[i], d.floor);
    c.spawnInterval = r.Number("spawnInterval", 0.1f, 3600);
    c.cleanupDuration = r.Number("cleanupDuration", 0.1f, 60);
    c.trashColor = r.Colour("trashColor");
    c.ringColor = r.Colour("ringColor");

    const DataReader robot = r.Child("robot");
    c.robot.waitPoint = ReadPlace(robot, "waitPoint", d.floor);
    c.robot.moveSpeed = robot.Number("moveSpeed", 0.1f, 20);
    c.robot.stoppingDistance = robot.Number("stoppingDistance", 0.1f, 1.5f);
    c.robot.garbageCheckInterval = robot.Number("garbageCheckInterval", 0.1f, 60);
    c.robot.color = robot.Colour("color");
    c.robot.trimColor = robot.Colour("trimColor");

    const DataReader spot = r.Child("spot");
    c.spot.position = ReadPlace(spot, "position", d.floor);
    c.spot.price = spot.Int("price", 0, 1000000000);
}

BuiltCleaning BuildCleaning(engine::Scene& scene, const Kit& kit, const CleaningData& data, const ExpansionData& look,
                            engine::Animator* playerAnimator) {
    GameObject& o = scene.CreateObject("TrashManager");
    auto& manager = o.AddComponent<Game::TrashManager>();
    manager.trashPrefab = TrashTemplate(data, playerAnimator);
    manager.spawnInterval = data.spawnInterval;
    int i = 0;
    for (const Vector3& at : data.trashPoints) {
        // The data gives store coordinates, so the point's world position is set once it has its
        // parent, instead of an offset from the manager.
        GameObject& point = Child(scene, "TrashPoint " + std::to_string(i++), o);
        point.GetTransform().SetPosition(at);
        manager.spawnPoints.emplace_back(&point.GetTransform());
    }
    // New trash comes after each cleanup, so a piece or two lies about at a time.
    o.AddComponent<Game::TrashSpawnPermit>().trashManager = &manager;

    // The dock stays when the robot is out cleaning.
    GameObject& dock = scene.CreateObject("CleanerDock");
    dock.GetTransform().SetPosition(data.robot.waitPoint);
    auto& pad = dock.AddComponent<engine::Visual>(VisualShape::Cylinder, Vector3{1.1f, 0.04f, 1.1f}, Shade(data.robot.trimColor, 0.6f));
    pad.castsShadow = false;
    Game::CleanerAI& robot = BuildRobot(scene, data.robot, dock.GetTransform());
    Game::CleanerActivation& spot = BuildSpot(scene, kit, data.spot, look, robot.GetGameObject());
    // Switched off only now that the robot is complete and the spot holds its pointer, which the
    // spot needs to switch it on once paid.
    robot.GetGameObject().SetActive(false);
    return {manager, robot, spot};
}

}  // namespace content
