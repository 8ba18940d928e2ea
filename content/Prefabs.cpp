/*
 * Turns parsed store data into scene objects: the builders create GameObjects, add colliders,
 * visuals and game components, and link them by plain pointers that own nothing. MakeKit runs
 * first, because the player, stations, shelves, register, bin, clients and zones take their
 * animators, templates or effects from the Kit it returns. It leaves kit.moneyManager alone, so
 * that has to be filled in before MakeZone copies it. The player must exist before the camera and
 * the stations, which are wired to it. Goods, money, boxes, effects and clients are templates
 * instead: their callbacks assemble an object later, and so capture what they need by value.
 */
#include "content/Prefabs.h"

#include "content/DataReader.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavShapes.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Collider.h"
#include "engine/ui/AudioSource.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Visual.h"
#include "game/checkout/Cashier.h"
#include "game/carriers/MoneyGenerator.h"
#include "game/carriers/Player.h"
#include "game/customers/Client.h"
#include "game/customers/ClientMover.h"
#include "game/customers/ClientSpawner.h"
#include "game/customers/ClientView.h"
#include "game/expansion/ZoneActivation.h"
#include "game/goods/Box.h"
#include "game/goods/InventoryFillRateView.h"
#include "game/goods/ItemAnimations.h"
#include "game/goods/UILookAtCamera.h"
#include "game/money/MoneyAnimController.h"
#include "game/money/MoneyAnimDeleted.h"
#include "game/money/MoneyAnimText.h"
#include "game/money/MoneyManager.h"
#include "game/money/MoneyObj.h"
#include "game/player/CameraFollow.h"
#include "game/player/ModelRotation.h"
#include "game/player/MoverAnimations.h"
#include "game/player/PlayerMover.h"
#include "game/production/ProductSpawner.h"
#include "game/shelving/Garbage.h"
#include "game/shelving/GarbageAnim.h"
#include "game/shelving/Shelf.h"
#include "game/tuning/MovementOptions.h"

namespace content {

using engine::AnimatorCondition;
using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Scene;
using engine::Template;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using engine::Visual;
using engine::VisualShape;
using Game::ItemType;

namespace {

// The position is in the parent's space, so the new object moves and turns with its parent. Left
// out, it is zero and the child sits on the parent's origin.
GameObject& Child(Scene& scene, const std::string& name, GameObject& parent, const Vector3& localPosition = {}) {
    GameObject& o = scene.CreateObject(name, &parent.GetTransform());
    o.GetTransform().SetLocalPosition(localPosition);
    return o;
}

// A solid box characters are kept out of and agents walk around.
GameObject& Solid(Scene& scene, const std::string& name, GameObject* parent, const Vector3& localCenter, const Vector3& size,
                  const Color& color) {
    // With a null parent the object stands at the scene's root, and localCenter is then a world
    // position; walls and furniture use it that way, while counters and machines pass their owner.
    GameObject& o = scene.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    o.GetTransform().SetLocalPosition(localCenter);
    o.AddComponent<engine::BoxCollider>().size = size;
    auto& obstacle = o.AddComponent<engine::NavObstacle>();
    // Collider, obstacle and visual all take the same size. Changing one alone would let agents
    // plan paths through something that stops characters, or show a box that does not match what
    // blocks them.
    obstacle.SetSize(size);
    o.AddComponent<Visual>(VisualShape::Box, size, color);
    return o;
}

// Adds a volume to an existing object instead of making a child, so it belongs to the object that
// carries the game component. The centre is an offset from that object: centre y 1 with height 2
// reaches from 0 to 2, standing on the floor.
engine::BoxCollider& TriggerBox(GameObject& o, const Vector3& center, const Vector3& size) {
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.center = center;
    box.size = size;
    return box;
}

// Image names for products are built from the type's name, so a new ItemType needs an image called
// "icon_" plus exactly what ItemTypeName returns.
std::string IconOf(ItemType type) { return "icon_" + std::string(Game::ItemTypeName(type)); }

// IsEmpty picks the pair of states and a separate flag picks the motion inside it: IsMove counts
// with empty hands, IsCarryMove while carrying. The condition pairs leaving any one state
// contradict each other, so the order in which transitions are added does not matter. Picking
// something up while walking goes straight from Move to MoveBox, without a detour through a
// standing state. IsEmpty starts true to match a character that holds nothing yet.
std::shared_ptr<const engine::AnimatorController> CharacterAnimator() {
    // Idle / Move with empty hands, IdleBox / MoveBox while carrying.
    return engine::AnimatorControllerBuilder()
        .AddBool("IsMove")
        .AddBool("IsCarryMove")
        .AddBool("IsEmpty", true)
        .AddLayer("Base")
        .AddState("Idle", 1.2f)
        .AddState("Move", 0.6f)
        .AddState("IdleBox", 1.2f)
        .AddState("MoveBox", 0.6f)
        .AddState("Clean", 1.0f)
        .AddTransition("Idle", "Move", {AnimatorCondition::If("IsEmpty"), AnimatorCondition::If("IsMove")}, std::nullopt)
        .AddTransition("Move", "Idle", {AnimatorCondition::If("IsEmpty"), AnimatorCondition::IfNot("IsMove")}, std::nullopt)
        .AddTransition("Idle", "IdleBox", {AnimatorCondition::IfNot("IsEmpty"), AnimatorCondition::IfNot("IsCarryMove")}, std::nullopt)
        .AddTransition("Idle", "MoveBox", {AnimatorCondition::IfNot("IsEmpty"), AnimatorCondition::If("IsCarryMove")}, std::nullopt)
        .AddTransition("Move", "MoveBox", {AnimatorCondition::IfNot("IsEmpty"), AnimatorCondition::If("IsCarryMove")}, std::nullopt)
        .AddTransition("Move", "IdleBox", {AnimatorCondition::IfNot("IsEmpty"), AnimatorCondition::IfNot("IsCarryMove")}, std::nullopt)
        .AddTransition("IdleBox", "MoveBox", {AnimatorCondition::IfNot("IsEmpty"), AnimatorCondition::If("IsCarryMove")}, std::nullopt)
        .AddTransition("MoveBox", "IdleBox", {AnimatorCondition::IfNot("IsEmpty"), AnimatorCondition::IfNot("IsCarryMove")}, std::nullopt)
        .AddTransition("IdleBox", "Idle", {AnimatorCondition::If("IsEmpty"), AnimatorCondition::IfNot("IsMove")}, std::nullopt)
        .AddTransition("IdleBox", "Move", {AnimatorCondition::If("IsEmpty"), AnimatorCondition::If("IsMove")}, std::nullopt)
        .AddTransition("MoveBox", "Move", {AnimatorCondition::If("IsEmpty"), AnimatorCondition::If("IsMove")}, std::nullopt)
        .AddTransition("MoveBox", "Idle", {AnimatorCondition::If("IsEmpty"), AnimatorCondition::IfNot("IsMove")}, std::nullopt)
        .Build();
}

// One way only: Open waits for the Close trigger, Closing plays once for 0.35, and Closed has no
// way out.
std::shared_ptr<const engine::AnimatorController> BoxAnimator() {
    // The state name "Closing" is also used by BoxTemplate, which hooks the end of that state;
    // rename both together. The step to Closed has no condition and hangs on the 1.0f exit time
    // alone, while the step into Closing passes nullopt and hangs on the trigger.
    return engine::AnimatorControllerBuilder()
        .AddTrigger("Close")
        .AddLayer("Base")
        .AddState("Open", 1.0f)
        .AddState("Closing", 0.35f, false)
        .AddState("Closed", 1.0f)
        .AddTransition("Open", "Closing", {AnimatorCondition::If("Close")}, std::nullopt)
        .AddTransition("Closing", "Closed", {}, 1.0f)
        .Build();
}

// A single flag drives both directions, so the lid follows the value of Open and can change back
// and forth any number of times.
std::shared_ptr<const engine::AnimatorController> LidAnimator() {
    return engine::AnimatorControllerBuilder()
        .AddBool("Open")
        .AddLayer("Base")
        .AddState("Shut", 1.0f)
        .AddState("Opened", 1.0f)
        .AddTransition("Shut", "Opened", {AnimatorCondition::If("Open")}, std::nullopt)
        .AddTransition("Opened", "Shut", {AnimatorCondition::IfNot("Open")}, std::nullopt)
        .Build();
}

// Makes the template for one product; MakeKit stores it under the product's type, and Kit::Goods
// hands it out to stations and shelves.
std::shared_ptr<const Template> GoodsTemplate(const ProductData& product) {
    // The product is captured by value because the callback can run long after the StoreData it
    // came from is gone.
    return std::make_shared<Template>(std::string(Game::ItemTypeName(product.type)), [product](GameObject& root) {
        auto& goods = root.AddComponent<Game::Goods>();
        goods._price = product.price;
        goods.ItemType = product.type;
        auto& anim = root.AddComponent<Game::ItemAnimations>();
        anim._targetInventoryScale = {1.25f, 1.25f, 1.25f};
        anim._targetShelfScale = {1, 1, 1};
        anim._targetShelfRotation = {0, 0, 0};
        // The visual is raised by half its height, so the object's origin is at the bottom of the
        // goods and it rests on whatever point it is placed at. A product 0.4 high gets an offset
        // of 0.2.
        root.AddComponent<Visual>(VisualShape::Box, product.size, product.color, Vector3{0, product.size.y * 0.5f, 0});
    });
}

// Makes the note that the player's and the clients' money pools produce. Its volume is a trigger,
// so a note does not push characters about.
std::shared_ptr<const Template> MoneyTemplate() {
    return std::make_shared<Template>("Money", [](GameObject& root) {
        root.SetTag("Money");
        root.AddComponent<Game::Money>();
        root.AddComponent<Game::MoneyObj>();
        auto& volume = root.AddComponent<engine::SphereCollider>();
        volume.isTrigger = true;
        volume.radius = 0.2f;
        // The register's money layout is tuned to this size of 0.36 by 0.05 by 0.2; see its steps
        // before changing it.
        root.AddComponent<Visual>(VisualShape::Box, Vector3{0.36f, 0.05f, 0.2f}, Color{0.3f, 0.75f, 0.35f, 1});
    });
}

// The controller is held by the callback as a shared pointer, so it lives as long as the template
// does, whatever happens to the Kit.
std::shared_ptr<const Template> BoxTemplate(std::shared_ptr<const engine::AnimatorController> controller) {
    return std::make_shared<Template>("Box", [controller](GameObject& root) {
        Scene& scene = root.GetScene();
        GameObject& holder = Child(scene, "GoodsHolder", root, {0, 0.05f, 0});
        // The first place is one corner of a 2 by 2 grid centred on the holder: -0.14 plus one
        // step of 0.28 gives +0.14 on both x and z. Change the start point and the steps together,
        // or the goods sit off centre in the box.
        GameObject& start = Child(scene, "Start", holder, {-0.14f, 0, -0.14f});
        auto& box = root.AddComponent<Game::Box>();
        box._goodsHolder = &holder.GetTransform();
        box._options._rowNumber = 2;
        box._options._columnNumber = 2;
        // Three layers 0.14 apart put goods at 0, 0.14 and 0.28 above the holder, which gives 2 x
        // 2 x 3 = 12 places.
        box._options._layersNumber = 3;
        box._options._rowStepX = 0.28f;
        box._options._columnStep = {0, 0, 0.28f};
        box._options._layerStepY = 0.14f;
        box._options._startItemPoint = &start.GetTransform();
        box._moveToClientDuration = 0.3f;
        auto& animator = root.AddComponent<engine::Animator>(controller);
        // The callback is stored in the animator, so it holds a Ref and not a bare pointer or
        // reference to the local variable. Get() is tested before use, and the callback does
        // nothing once the box can no longer be reached.
        engine::Ref<Game::Box> boxRef(&box);
        // The end of the closing animation closes the box.
        animator.OnStateEnd("Closing", [boxRef] {
            if (Game::Box* b = boxRef.Get()) b->Close();
        });
        auto& anims = root.AddComponent<Game::BoxAnimations>();
        anims._targetScale = {1, 1, 1};
        anims._targetClientRotation = {0, 0, 0};
        anims._durationScalingAmimation = 0.25f;
        root.AddComponent<Visual>(VisualShape::Box, Vector3{0.62f, 0.42f, 0.62f}, Color{0.72f, 0.55f, 0.35f, 1}, Vector3{0, 0.21f, 0});
    });
}

// Makes a one-shot particle effect that emits about count particles and then stops.
std::shared_ptr<const Template> Burst(const std::string& name, int count, float speed) {
    return std::make_shared<Template>(name, [count, speed](GameObject& root) {
        engine::ParticleSettings settings;
        settings.duration = 0.2f;
        settings.looping = false;
        // The rate is worked out so that the whole count fits into the 0.2 duration: 40 particles
        // give 200 per second, and 200 x 0.2 = 40. If the duration changes, this divisor has to
        // change with it.
        settings.emissionRate = float(count) / 0.2f;
        settings.startLifetime = 1.0f;
        settings.startSpeed = speed;
        // The cap equals the intended count, so it never cuts the burst short but stops any
        // rounding from adding to it.
        settings.maxParticles = count;
        root.AddComponent<engine::ParticleEffect>(settings);
    });
}

// One builder for both floating texts; the flag chooses the template's name and the animating
// component, and the rest is shared. MakePlayer asks for both kinds.
std::shared_ptr<const Template> FloatingText(bool price) {
    return std::make_shared<Template>(price ? "MoneyTextPrice" : "MoneyText", [price](GameObject& root) {
        // The text component is added first because the animating component is given its address
        // straight after being created.
        auto& text = root.AddComponent<engine::Text>();
        text.SetFontSize(30);
        if (price)
            root.AddComponent<Game::MoneyAnimTextPrice>()._text = &text;
        else
            root.AddComponent<Game::MoneyAnimText>()._text = &text;
        root.AddComponent<Game::MoneyAnimDeleted>();
        root.AddComponent<Game::UILookAtCamera>();
    });
}

// The pool a carrier pays from or receives into: its own object, so that reactivating the
// carrier does not grow it, with the carrier's point to start from.
Game::MoneyGenerator& MoneyPool(Scene& scene, const std::shared_ptr<const Template>& money, const std::string& name,
                                Transform& point, int capacity, float addedDuration) {
    GameObject& o = scene.CreateObject(name);
    auto& pool = o.AddComponent<Game::MoneyGenerator>();
    // The pool's own object is also the container for its notes, so they are not children of the
    // carrier and are not switched off along with it.
    pool._container = &o;
    pool._capacityOfEveryTemplate = capacity;
    pool._template = money;
    // Only the address is kept, so the point must live as long as the pool. It is a child of the
    // carrier, and notes therefore start from where the carrier is at that moment.
    pool._spawnPoint = &point;
    pool._mover._duration = 0.3f;
    pool._addedMoneyDuration = addedDuration;
    return pool;
}

}  // namespace

// Looks up without inserting. A station or shelf whose type has no entry in the products list
// stops the build here with a ContentError, instead of carrying on with an empty template pointer.
const std::shared_ptr<const Template>& Kit::Goods(ItemType type) const {
    auto it = goods.find(type);
    if (it == goods.end()) throw ContentError("no product template for " + std::string(Game::ItemTypeName(type)));
    return it->second;
}

Kit MakeKit(const StoreData& data) {
    Kit kit;
    kit.characterAnimator = CharacterAnimator();
    kit.boxAnimator = BoxAnimator();
    kit.lidAnimator = LidAnimator();
    kit.moneyTemplate = MoneyTemplate();
    // Needs kit.boxAnimator to be set already: BoxTemplate copies the pointer at this call, so an
    // earlier call would capture a null controller.
    kit.boxTemplate = BoxTemplate(kit.boxAnimator);
    kit.openEffect = Burst("OpenEffect", 40, 3);
    kit.confetti = Burst("Confetti", 80, 5);
    // Keyed by type, so if two products share one, the later entry replaces the earlier.
    for (const auto& p : data.products) kit.goods[p.type] = GoodsTemplate(p);
    return kit;
}

// Returns the transform that the balance label and the joystick hang from, so the canvas comes
// before them.
engine::Transform& MakeCanvas(Scene& scene) {
    GameObject& o = scene.CreateObject("Canvas");
    auto& canvas = o.AddComponent<engine::Canvas>();
    canvas.SetReferenceResolution({1080, 1920});
    canvas.SetMatchWidthOrHeight(0.5f);
    auto& rect = o.AddComponent<engine::UiRect>();
    // Anchors at opposite corners with a zero size delta stretch the rect over the whole parent;
    // the joystick's rect is set up in the same way.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    return o.GetTransform();
}

// The canvas may be null, which gives a manager that keeps the balance but has no label to show it
// on.
Game::MoneyManager& MakeMoneyManager(Scene& scene, int startMoney, engine::Transform* canvas) {
    GameObject& o = scene.CreateObject("MoneyManager");
    auto& manager = o.AddComponent<Game::MoneyManager>();
    manager.startMoney = startMoney;
    if (canvas) {
        GameObject& label = scene.CreateObject("Balance", canvas);
        auto& rect = label.AddComponent<engine::UiRect>();
        // Anchor and pivot are both at the top centre, so the offset of -40 is measured from the
        // top edge of the canvas to the top edge of the label. With a height of 110 the label
        // covers 40 to 150 units below the edge, at any canvas width.
        rect.SetAnchors({0.5f, 1}, {0.5f, 1});
        rect.SetPivot({0.5f, 1});
        rect.SetSizeDelta({420, 110});
        rect.SetAnchoredPosition({0, -40});
        auto& text = label.AddComponent<engine::Text>("0");
        text.SetFontSize(64);
        manager.moneyText = &text;
    }
    return manager;
}

engine::Joystick& MakeJoystick(Scene& scene, engine::Transform& canvas) {
    GameObject& o = scene.CreateObject("Joystick", &canvas);
    auto& rect = o.AddComponent<engine::UiRect>();
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    auto& stick = o.AddComponent<engine::Joystick>();
    stick.SetMaxRadius(110);
    stick.SetDeadZone(0.05f);
    return stick;
}

// Takes the player by reference and keeps its address in the follow component, so the player has
// to be built first and must outlive the camera's use of it.
void MakeCamera(Scene& scene, Game::Player& player) {
    GameObject& o = scene.CreateObject("Main Camera");
    o.SetTag("MainCamera");
    auto& camera = o.AddComponent<engine::Camera>();
    camera.SetFieldOfView(50);
    camera.SetClipPlanes(0.3f, 200);
    auto& follow = o.AddComponent<Game::CameraFollow>();
    follow._target = &player;
    follow._offsetPosition = {0, 14, -9};
    // Despite its name this is no angle but an offset from the player to the point looked at. For
    // a player at (2, 0, 3) the camera stands at (2, 14, -6) and looks at (2, 0, 4), slightly
    // ahead of the player.
    follow._offsetRotation = {0, 0, 1};
    // In place before the first late tick, so the first frame is already framed.
    o.GetTransform().SetPosition(player.GetTransform().Position() + follow._offsetPosition);
    // Has to follow SetPosition, since the direction is taken from where the camera stands.
    o.GetTransform().LookAt(player.GetTransform().Position() + follow._offsetRotation);
}

void MakeFloorAndWalls(Scene& scene, const StoreData& data) {
    GameObject& floor = scene.CreateObject("Floor");
    // Sunk by half its thickness so that the top face lies at y = 0, the height the other builders
    // measure from. A floor 0.2 thick has its centre at -0.1.
    floor.GetTransform().SetPosition({0, -data.floorSize.y * 0.5f, 0});
    auto& surface = floor.AddComponent<engine::NavSurface>();
    surface.SetSize(data.floorSize);
    floor.AddComponent<Visual>(VisualShape::Box, data.floorSize, Color{0.86f, 0.84f, 0.8f, 1}).castsShadow = false;
    int i = 0;
    // Walls and furniture have no parent, so their centres are world positions and y must already
    // include half the height for a box that stands on the floor.
    for (const auto& wall : data.walls) Solid(scene, "Wall " + std::to_string(i++), nullptr, wall.center, wall.size, Color{0.93f, 0.93f, 0.95f, 1});
    i = 0;
    for (const auto& f : data.furniture) Solid(scene, "Furniture " + std::to_string(i++), nullptr, f.center, f.size, Color{0.55f, 0.45f, 0.4f, 1});
}

// Builds the player from the root outwards: volume and body, then the child points, then the
// components that are given those points.
Game::Player& MakePlayer(Scene& scene, const Kit& kit, const Vector3& at, int moveSpeed, engine::Joystick* joystick) {
    GameObject& root = scene.CreateObject("Player");
    root.SetTag("Player");
    root.GetTransform().SetPosition(at);
    auto& volume = root.AddComponent<engine::SphereCollider>();
    volume.isTrigger = true;
    volume.center = {0, 0.8f, 0};
    volume.radius = 0.5f;
    auto& body = root.AddComponent<engine::CharacterBody>();
    body.radius = 0.4f;

    // The model is a child of its own because ModelRotation sits on it: facing turns the model and
    // what hangs from it, while the root with its volume and body keeps its rotation.
    GameObject& model = Child(scene, "Model", root);
    auto& rotation = model.AddComponent<Game::ModelRotation>();
    model.AddComponent<Visual>(VisualShape::Capsule, Vector3{0.7f, 1.7f, 0.7f}, Color{0.2f, 0.45f, 0.85f, 1}, Vector3{0, 0.85f, 0});
    // The first goods sits at the holder's own local position inside the holder: half way up.
    GameObject& holder = Child(scene, "ItemsHolder", model, {0, 0.55f, 0.3f});
    // Under the model, like the items holder, so a carried box stays in front as the player turns.
    // The money point hangs from the root because it lies on the vertical axis, where turning
    // would make no difference.
    GameObject& boxPoint = Child(scene, "BoxPoint", model, {0, 1.0f, 0.55f});
    GameObject& moneyPoint = Child(scene, "MoneyPoint", root, {0, 1.2f, 0});
    GameObject& footsteps = Child(scene, "Footsteps", root);
    footsteps.AddComponent<engine::AudioSource>("footsteps").SetLoop(true);
    // Starts switched off so the looping sound is silent at first; the mover receives the object
    // as walkAudio.
    footsteps.SetActive(false);

    auto& options = root.AddComponent<Game::MovementOptions>();
    options._moveSpeed = moveSpeed;
    auto& inventory = root.AddComponent<Game::Inventory>();
    inventory._itemsHolder = &holder.GetTransform();
    inventory._boxPoint = &boxPoint.GetTransform();
    inventory._step = 0.3f;

    auto& player = root.AddComponent<Game::Player>();
    player._inventory = &inventory;
    // The pool is a separate root object; the player only points to it.
    player._moneySpawner = &MoneyPool(scene, kit.moneyTemplate, "PlayerMoney", moneyPoint.GetTransform(), 10, 0.25f);

    auto& mover = root.AddComponent<Game::PlayerMover>();
    mover._joystick = joystick;
    mover._options = &options;
    mover._model = &rotation;
    mover.walkAudio = &footsteps;
    mover._player = &player;
    auto& animator = root.AddComponent<engine::Animator>(kit.characterAnimator);
    root.AddComponent<Game::MoverAnimations>()._animator = &animator;

    auto& texts = root.AddComponent<Game::MoneyAnimController>();
    texts.moneyAnimPrefab = FloatingText(false);
    texts.moneyAnimPricePrefab = FloatingText(true);

    // The full-stack label lives in the holder's space, just above the top goods.
    GameObject& label = Child(scene, "FullLabel", holder);
    auto& text = label.AddComponent<engine::Text>("MAX");
    auto& look = label.AddComponent<Game::UILookAtCamera>();
    auto& view = label.AddComponent<Game::InventoryFillRateView>();
    view._inventory = &inventory;
    view._lookAtCamera = &look;
    view._fullText = &text;
    view._targetFontSize = 36;
    view._fontSizeSpeed = 180;
    return player;
}

// Builds a production point whose goods go to the given player: both its inventory and its spawn
// parent come from that player, so the player must be complete before this call.
Game::ProductSpawner& MakeStation(Scene& scene, const Kit& kit, const StationData& data, Game::Player& player) {
    GameObject& o = scene.CreateObject(std::string(Game::ItemTypeName(data.type)) + "Station");
    o.SetTag(std::string(Game::StationTag(data.type)));
    o.GetTransform().SetPosition(data.position);
    // The volume ends at z = 1.1, and the machine added below covers z from 1.2 to 2.0. The two do
    // not overlap, so the machine never blocks the spot where the carrier has to stand.
    TriggerBox(o, {0, 1, 0}, {2.2f, 2, 2.2f});
    Game::ProductSpawner* station = nullptr;
    // Each product type has its own component class. There is no default branch, so a new ItemType
    // needs a case here; without one, station stays null and is dereferenced right below.
    switch (data.type) {
        case ItemType::Mouse: station = &o.AddComponent<Game::Spawner>(); break;
        case ItemType::Keyboard: station = &o.AddComponent<Game::Keyboard>(); break;
        case ItemType::Headphone: station = &o.AddComponent<Game::Headphone>(); break;
        case ItemType::Phone: station = &o.AddComponent<Game::Phone>(); break;
        case ItemType::Laptop: station = &o.AddComponent<Game::Laptop>(); break;
        case ItemType::Tv: station = &o.AddComponent<Game::Tv>(); break;
        case ItemType::WashingMachine: station = &o.AddComponent<Game::Wash>(); break;
        case ItemType::Freezer: station = &o.AddComponent<Game::Freezer>(); break;
        case ItemType::None: throw ContentError("a station needs a product type");
    }
    station->_selectedItemType = data.type;
    station->spawnPrefab = *kit.Goods(data.type);
    // Read from the player rather than created here, which relies on MakePlayer having set
    // _inventory and its holder.
    Game::Inventory* inventory = player.Inventory();
    station->spawnParent = inventory->_itemsHolder;
    // Spawner's field begins with a dotless i and is therefore a different identifier from the
    // inventory field of ProductLineStation, hence the two branches. The second cast is to a
    // reference: a station class that derives from neither type throws std::bad_cast instead of
    // being left without an inventory.
    if (auto* mouse = dynamic_cast<Game::Spawner*>(station))
        mouse->ınventory = inventory;
    else
        dynamic_cast<Game::ProductLineStation&>(*station).inventory = inventory;

    GameObject& pad = Child(scene, "Pad", o, {0, 0.02f, 0});
    station->indicatorImage = &pad.AddComponent<engine::Image>("station_pad");
    pad.AddComponent<Visual>(VisualShape::Box, Vector3{2.2f, 0.04f, 2.2f}, Color{1, 1, 1, 1}).castsShadow = false;
    Solid(scene, "Machine", &o, {0, 0.7f, 1.6f}, {1.8f, 1.4f, 0.8f}, Color{0.35f, 0.38f, 0.45f, 1});
    return *station;
}

// With onObject the shelf is put on an object that already exists, which is moved and turned to
// the shelf's place and given its tag; with null a new one is created.
Game::Shelf& MakeShelf(Scene& scene, const Kit& kit, const ShelfData& data, GameObject* onObject) {
    GameObject& o = onObject ? *onObject : scene.CreateObject(std::string(Game::ItemTypeName(data.type)) + "Shelf");
    // The mouse shelf carries the bare tag "Shelf"; other types add their name to it. Code that
    // looks shelves up by tag has to allow for this exception.
    o.SetTag(data.type == ItemType::Mouse ? "Shelf" : "Shelf" + std::string(Game::ItemTypeName(data.type)));
    o.GetTransform().SetPosition(data.position);
    o.GetTransform().SetRotation(Quaternion::Euler(0, data.rotationY, 0));
    // The volume covers the front of the shelf, where carriers stand and clients wait.
    TriggerBox(o, {0, 1, -0.8f}, {3.8f, 2, 2.4f});

    // The body and the goods holder sit in a child of their own, while the volume, the wait points
    // and the Shelf component stay on the outer object. The visible unit can so be switched off
    // without switching off the shelf's object.
    GameObject& unit = Child(scene, o.Name() + " Unit", o);
    Solid(scene, "Body", &unit, {0, 0.6f, 0.5f}, {3.2f, 1.2f, 0.8f}, Color{0.78f, 0.7f, 0.6f, 1});
    // Height 1.2 is the top of the body (centre 0.6 plus half of 1.2), so goods stand on it.
    GameObject& holder = Child(scene, "Holder", unit, {0, 1.2f, 0.5f});

    auto& shelf = o.AddComponent<Game::Shelf>();
    shelf._holder = &holder.GetTransform();
    for (int i = 0; i < data.slots; ++i) {
        // Rounded up, so with an odd number the front row gets the extra slot: 5 slots give 3 in
        // front and 2 behind.
        const int perRow = (data.slots + 1) / 2;
        // Columns are 0.55 apart and centred on the holder: with 3 per row x is -0.55, 0 and 0.55.
        // The back row uses the same columns, so with 5 slots its two goods stand at -0.55 and 0,
        // behind the first two. Up to 6 per row (x to 1.375) stay over the body, whose half width
        // is 1.6.
        const float x = (float(i % perRow) - float(perRow - 1) * 0.5f) * 0.55f;
        const float z = i < perRow ? -0.15f : 0.15f;
        shelf._options._predefinedItemPositions.push_back({x, 0, z});
    }
    for (int i = 0; i < data.waitPoints; ++i) {
        // Centred in the same way, 1.1 apart: 2 points give -0.55 and 0.55, 3 give -1.1, 0 and
        // 1.1. The volume reaches 1.9 to each side, which covers up to 4 points (1.65); more need
        // a wider volume.
        const float x = (float(i) - float(data.waitPoints - 1) * 0.5f) * 1.1f;
        GameObject& point = Child(scene, "WaitPoint " + std::to_string(i), o, {x, 0, -1.4f});
        shelf._clientWaitPoints.emplace_back(&point.AddComponent<Game::ClientTargetPoint>());
    }
    shelf._prefab = kit.Goods(data.type);
    shelf._icon = IconOf(data.type);
    shelf._requiredItemType = data.type;
    return shelf;
}

// Builds the till with its queue running along local z, away from the counter. The data must ask
// for at least one queue point, because the first one doubles as the payment point.
Game::Cashier& MakeRegister(Scene& scene, const Kit& kit, const RegisterData& data) {
    GameObject& o = scene.CreateObject("CashRegister");
    o.GetTransform().SetPosition(data.position);
    o.GetTransform().SetRotation(Quaternion::Euler(0, data.rotationY, 0));
    // Holds the cashier's spot behind the counter and the payment point in front, and no other
    // queue point.
    TriggerBox(o, {0, 1, 0}, {2.6f, 2, 3.6f});
    Solid(scene, "Counter", &o, {0, 0.5f, 0}, {2.2f, 1.0f, 0.8f}, Color{0.45f, 0.3f, 0.25f, 1});
    // The box and the money share the counter top at 1.0: a box 0.62 wide covers x from 0.29 to
    // 0.91, while the notes end at about -0.27.
    GameObject& boxPoint = Child(scene, "BoxPoint", o, {0.6f, 1.02f, 0});
    GameObject& moneyStart = Child(scene, "MoneyStart", o, {-0.85f, 1.02f, -0.15f});
    GameObject& audio = Child(scene, "CashAudio", o);
    audio.AddComponent<engine::AudioSource>("till");
    audio.SetActive(false);

    auto& cashier = o.AddComponent<Game::Cashier>();
    cashier._icon = "icon_register";
    for (int i = 0; i < data.queuePoints; ++i) {
        // The first point is at z = 1.2, inside the volume that ends at 1.8. The second lies
        // outside only if queueSpacing is above 0.6; at 1.0 it stands at 2.2.
        GameObject& point = Child(scene, "QueuePoint " + std::to_string(i), o, {0, 0, 1.2f + data.queueSpacing * float(i)});
        point.GetTransform().SetLocalRotation(Quaternion::Euler(0, 180, 0));  // facing the counter
        cashier._clientWaitPoints.emplace_back(&point.AddComponent<Game::ClientTargetPoint>());
    }
    // Must come after the loop: front() on an empty vector is undefined behaviour.
    cashier._paymentPoint = cashier._clientWaitPoints.front();
    cashier._boxTemplate = kit.boxTemplate;
    cashier._boxPoint = &boxPoint.GetTransform();
    cashier.CashAudio = &audio;
    auto& layout = cashier._moneyPositionOptions;
    // The steps follow the note's size of 0.36 by 0.05 by 0.2: 0.4 and 0.22 leave narrow gaps
    // between neighbours, and 0.05 lets each layer lie directly on the one below. The three
    // columns end at z = 0.29, still over the counter's half depth of 0.4.
    layout._rowNumber = 2;
    layout._columnNumber = 3;
    layout._layersNumber = 12;
    layout._rowStepX = 0.4f;
    layout._columnStep = {0, 0, 0.22f};
    layout._layerStepY = 0.05f;
    layout._startItemPoint = &moneyStart.GetTransform();
    return cashier;
}

// Places the bin, its drop point and its lid animation; capacity sets how many places the layout
// has.
Game::Garbage& MakeGarbage(Scene& scene, const Kit& kit, const Vector3& at, int capacity) {
    GameObject& o = scene.CreateObject("Garbage");
    o.GetTransform().SetPosition(at);
    TriggerBox(o, {0, 1, 0}, {2, 2, 2});
    Solid(scene, "Bin", &o, {0, 0.45f, 0.6f}, {0.8f, 0.9f, 0.8f}, Color{0.3f, 0.3f, 0.32f, 1});
    GameObject& holder = Child(scene, "Holder", o, {0, 0.9f, 0.6f});
    auto& garbage = o.AddComponent<Game::Garbage>();
    garbage._holder = &holder.GetTransform();
    // The capacity is laid out as a single row, so rows x columns x layers equals it exactly.
    // Raising either of the other two numbers would multiply it.
    garbage._options._rowNumber = capacity;
    garbage._options._columnNumber = 1;
    garbage._options._layersNumber = 1;
    garbage._options._startItemPoint = &holder.GetTransform();
    auto& animator = o.AddComponent<engine::Animator>(kit.lidAnimator);
    o.AddComponent<Game::GarbageAnim>().animator = &animator;
    return garbage;
}

// Prepares one kind of client. Nothing is created in the scene until the template's callback runs,
// and then everything below is built afresh for that client.
std::shared_ptr<const Template> MakeClientTemplate(const Kit& kit, const ClientLook& look, const ClientsData& clients) {
    // Templates outlive the build, so they keep their own references to the shared pieces.
    auto money = kit.moneyTemplate;
    auto characterAnimator = kit.characterAnimator;
    // look and clients are copied as well, since both parameters are references that may be gone
    // when the callback runs.
    return std::make_shared<Template>(look.name, [money, characterAnimator, look, clients](GameObject& root) {
        Scene& scene = root.GetScene();
        root.SetTag("Client");
        auto& volume = root.AddComponent<engine::SphereCollider>();
        volume.isTrigger = true;
        volume.center = {0, 0.8f, 0};
        volume.radius = 0.45f;
        root.AddComponent<Visual>(VisualShape::Capsule, Vector3{0.65f, 1.6f, 0.65f}, look.color, Vector3{0, 0.8f, 0});

        GameObject& holder = Child(scene, "ItemsHolder", root, {0, 0.55f, 0.3f});
        GameObject& boxPoint = Child(scene, "BoxPoint", root, {0, 1.0f, 0.5f});
        GameObject& moneyPoint = Child(scene, "MoneyPoint", root, {0, 1.1f, 0.2f});
        auto& inventory = root.AddComponent<Game::Inventory>();
        inventory._itemsHolder = &holder.GetTransform();
        inventory._boxPoint = &boxPoint.GetTransform();
        inventory._step = 0.3f;

        auto& agent = root.AddComponent<engine::NavMeshAgent>();
        agent.SetSpeed(clients.speed);
        agent.SetRadius(0.35f);
        agent.SetAcceleration(12);
        agent.SetAngularSpeed(540);
        agent.SetStoppingDistance(0.05f);

        auto& client = root.AddComponent<Game::Client>();
        client._inventory = &inventory;
        client._maxNumberOfOneGoods = clients.maxNumberOfOneGoods;
        // Each client gets its own pool object at the scene's root, named after the client, so
        // clients do not draw on one another's notes.
        client._moneyGenerator = &MoneyPool(scene, money, root.Name() + " Money", moneyPoint.GetTransform(), 12, 0.25f);
        auto& mover = root.AddComponent<Game::ClientMover>();
        mover._rotationDuration = clients.rotationDuration;
        auto& animator = root.AddComponent<engine::Animator>(characterAnimator);
        root.AddComponent<Game::MoverAnimations>()._animator = &animator;

        // The need bubble: the shelf part (icon and count) or the next target's icon.
        GameObject& bubble = Child(scene, "Bubble", root, {0, 2.3f, 0});
        bubble.AddComponent<Game::UILookAtCamera>();
        GameObject& shelfPart = Child(scene, "ShelfBackground", bubble);
        auto& shelfBackground = shelfPart.AddComponent<engine::Image>("bubble");
        GameObject& shelfIcon = Child(scene, "ShelfIcon", shelfPart, {-0.25f, 0, 0});
        GameObject& count = Child(scene, "Count", shelfPart, {0.3f, 0, 0});
        GameObject& takenPart = Child(scene, "GoodsTakenBackground", bubble);
        auto& takenBackground = takenPart.AddComponent<engine::Image>("bubble");
        GameObject& takenIcon = Child(scene, "GoodsTakenIcon", takenPart);
        auto& view = root.AddComponent<Game::ClientView>();
        // The view is wired last because it needs the client, both backgrounds, both icons and the
        // count, all of which have to exist first.
        view._client = &client;
        view._shelfIcon = &shelfIcon.AddComponent<engine::Image>();
        view._numberText = &count.AddComponent<engine::Text>();
        view._goodsTakenIcon = &takenIcon.AddComponent<engine::Image>();
        view._shelfBackground = &shelfBackground;
        view._goodsTakenBackground = &takenBackground;
    });
}

// Makes one template per look, all sharing the same client settings, and gives the spawner the
// points where clients appear and leave.
Game::ClientSpawner& MakeClientSpawner(Scene& scene, const Kit& kit, const ClientsData& clients) {
    GameObject& o = scene.CreateObject("ClientSpawner");
    o.GetTransform().SetPosition(clients.spawnPoint);
    GameObject& pool = scene.CreateObject("Clients");
    // A child with no offset, so it coincides with clients.spawnPoint set on the spawner's object
    // above.
    GameObject& spawn = Child(scene, "SpawnPoint", o);
    auto& spawner = o.AddComponent<Game::ClientSpawner>();
    spawner._container = &pool;
    spawner._capacityOfEveryTemplate = clients.poolPerLook;
    for (const auto& look : clients.looks) spawner._templates.push_back(MakeClientTemplate(kit, look, clients));
    spawner._spawnPoint = &spawn.GetTransform();
    spawner._maxClients = clients.maxClients;
    spawner._secondsBetweenSpawn = clients.secondsBetweenSpawn;
    int i = 0;
    for (const Vector3& p : clients.exitPoints) {
        // Exit points stand at the scene's root, so the coordinates from the data are used as
        // world positions.
        GameObject& point = scene.CreateObject("ExitPoint " + std::to_string(i++));
        point.GetTransform().SetPosition(p);
        point.GetTransform().SetRotation(Quaternion::Euler(0, 180, 0));
        spawner._disableClientPoints.emplace_back(&point.AddComponent<Game::ClientTargetPoint>());
    }
    spawner._icon = "icon_exit";
    return spawner;
}

// Sets up a purchase area that holds back opens until it is activated. zone.name goes into the
// names of several objects and, through the marker, into the saved state's key, so it should be
// unique among zones.
Game::ZoneActivation& MakeZone(Scene& scene, const Kit& kit, const ZoneData& zone, const Vector3& at, GameObject& opens,
                               GameObject* zoneObject) {
    GameObject& o = zoneObject ? *zoneObject : scene.CreateObject(zone.name + " Zone");
    // A zoneObject that is passed in keeps its own place and volume, so it must already have a
    // trigger, as an object prepared by MakeShelf does. The at position then places only the
    // marker, the effect point and the sign.
    if (!zoneObject) {
        o.GetTransform().SetPosition(at);
        TriggerBox(o, {0, 1, 0}, {2.2f, 2, 2.2f});
    }
    // The marker is what the zone switches off; its name keys the zone's opened state.
    GameObject& marker = scene.CreateObject(zone.name + " Marker");
    marker.GetTransform().SetPosition(at);
    marker.AddComponent<Visual>(VisualShape::Box, Vector3{2.2f, 0.03f, 2.2f}, Color{0.98f, 0.85f, 0.3f, 1}).castsShadow = false;
    // A child of the marker, so the price disappears together with it. The text is left empty here
    // and handed to the activation as priceText.
    GameObject& label = Child(scene, "Price", marker, {0, 0.6f, 0});
    auto& price = label.AddComponent<engine::Text>();
    price.SetFontSize(40);
    label.AddComponent<Game::UILookAtCamera>();
    GameObject& sound = Child(scene, zone.name + " Sound", marker);
    sound.AddComponent<engine::AudioSource>("zone_open");
    sound.SetActive(false);
    GameObject& spawnPoint = scene.CreateObject(zone.name + " EffectPoint");
    spawnPoint.GetTransform().SetPosition(at + Vector3{0, 0.5f, 0});

    // A sign over what was bought, switched on with it.
    GameObject& decor = scene.CreateObject(zone.name + " Sign");
    decor.GetTransform().SetPosition(at + Vector3{0, 2.6f, 0});
    decor.AddComponent<Visual>(VisualShape::Box, Vector3{1.6f, 0.4f, 0.08f}, Color{0.98f, 0.85f, 0.3f, 1});
    decor.SetActive(false);

    auto& activation = o.AddComponent<Game::ZoneActivation>();
    // Copied from the kit at this moment; setting kit.moneyManager afterwards does not reach zones
    // that are already built.
    activation.moneyManager = kit.moneyManager;
    activation.priceText = &price;
    activation.areaPrice = zone.price;
    activation.interactableObject = &opens;
    // The sign is the second object to be revealed, and like opens it starts switched off.
    activation.interactableObject2 = &decor;
    activation.DeactiveObject = &marker;
    activation.openEffectPrefab = kit.openEffect;
    activation.openEffectPrefabConfetti = kit.confetti;
    // The sound plays after the marker is switched off, so it hangs from the effect point.
    sound.GetTransform().SetParent(&spawnPoint.GetTransform());
    activation.Audio = &sound;
    activation.spawnPoint = &spawnPoint.GetTransform();
    // Hidden last, once it has been handed to the activation. opens must not be the zone's own
    // object, or the zone would be switched off along with what it is meant to reveal.
    opens.SetActive(false);
    return activation;
}

}  // namespace content
