/*
 * Assembles the player from one root object with a turning model below it, and then the camera
 * that follows. BuildPlayer creates the scene parts first and the components that point at them
 * afterwards, linking them by assigning fields directly; a component added later therefore relies
 * on those above it. BuildCamera takes the finished player, since it reads the player's position
 * to set the first view. ReadPlayer supplies the numbers for both and needs the floor to have been
 * read already.
 */
#include "content/prefabs/Player.h"

#include "content/prefabs/Models.h"
#include "content/prefabs/Money.h"
#include "content/prefabs/Pieces.h"
#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMovingObstacle.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Collider.h"
#include "engine/ui/AudioSource.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/Visual.h"
#include "game/carriers/MoneyGenerator.h"
#include "game/carriers/Player.h"
#include "game/goods/InventoryFillRateView.h"
#include "game/goods/UILookAtCamera.h"
#include "game/money/MoneyAnimController.h"
#include "game/player/CameraFollow.h"
#include "game/player/CameraFraming.h"
#include "game/player/CharacterPose.h"
#include "game/player/ModelRotation.h"
#include "game/player/MoverAnimations.h"
#include "game/player/PlayerMover.h"
#include "game/tuning/MovementOptions.h"

namespace content {

using engine::GameObject;
using engine::Vector3;

void ReadPlayer(const DataReader& root, StoreData& d) {
    const DataReader player = root.Child("player");
    PlayerData& p = d.player;
    p.start = ReadPlace(player, "start", d.floor);
    p.moveSpeed = player.Int("moveSpeed", 1, 50);
    p.color = player.Colour("color");
    p.stackStep = player.Number("stackStep", 0.01f, 2);
    p.avoidRadius = player.Number("avoidRadius", 0.05f, 2);
    const DataReader pool = player.Child("moneyPool");
    p.moneyPool = {pool.Int("size", 1, 500), pool.Number("addedDuration", 0, 5)};
    p.fullLabelFontSize = player.Number("fullLabelFontSize", 1, 200);
    p.fullLabelGrowSpeed = player.Number("fullLabelGrowSpeed", 0, 10000);

    const DataReader camera = root.Child("camera");
    CameraData& c = d.camera;
    c.fieldOfView = camera.Number("fieldOfView", 10, 120);
    c.nearClip = camera.Number("nearClip", 0.01f, 10);
    c.farClip = camera.Number("farClip", 10, 10000);
    // The two ranges meet at 10, so this catches the one case they both allow: near and far each
    // set to 10, which would leave no depth to draw.
    if (c.farClip <= c.nearClip) camera.Fail("farClip", "must lie beyond nearClip");
    c.offset = camera.Vec3("offset", -kMaxCoordinate, kMaxCoordinate);
    c.lookOffset = camera.Vec3("lookOffset", -kMaxCoordinate, kMaxCoordinate);
    // These two keys pass the value already in CameraData as their fallback.
    c.framedAspect = camera.Number("framedAspect", 0.1f, 10, c.framedAspect);
    c.maxFramingScale = camera.Number("maxFramingScale", 1, 10, c.maxFramingScale);
}

Game::Player& BuildPlayer(engine::Scene& scene, const Kit& kit, const PlayerData& data, const MoneyData& money,
                          engine::Joystick* joystick) {
    GameObject& root = scene.CreateObject("Player");
    root.SetTag("Player");
    root.GetTransform().SetPosition(data.start);
    auto& volume = root.AddComponent<engine::SphereCollider>();
    // The trigger is a sphere of radius 0.5, slightly wider than the body of 0.4 below, so it can
    // overlap things that the body is stopped by.
    volume.isTrigger = true;
    volume.center = {0, 0.8f, 0};
    volume.radius = 0.5f;
    auto& body = root.AddComponent<engine::CharacterBody>();
    body.radius = 0.4f;
    // Shoppers and workers walk around the player instead of through. Smaller than the body:
    // the player stocks shelves and works the till beside the shoppers' own spots, and a wider
    // berth would keep them from reaching those spots.
    root.AddComponent<engine::NavMovingObstacle>().SetRadius(data.avoidRadius);

    // What hangs under the model turns with it: the item stack and the box point stay in front of
    // the figure. The money point and the footsteps hang under the root and do not turn.
    GameObject& model = Child(scene, "Model", root);
    auto& rotation = model.AddComponent<Game::ModelRotation>();
    // `front()` needs at least one outfit in the kit; an empty list is undefined behaviour.
    auto& figure = model.AddComponent<engine::Visual>(PersonModel({data.color, kit.models.outfits.front(), PersonRole::Player}, kit.models));
    root.AddComponent<engine::UprightOnScreen>();
    // The first goods sits at the holder's own local position inside the holder: half way up.
    GameObject& holder = Child(scene, "ItemsHolder", model, {0, 0.55f, 0.3f});
    // Higher and further forward than the stack's holder: 1.0 up and 0.55 ahead, against 0.55 and
    // 0.3.
    GameObject& boxPoint = Child(scene, "BoxPoint", model, {0, 1.0f, 0.55f});
    GameObject& moneyPoint = Child(scene, "MoneyPoint", root, {0, 1.2f, 0});
    GameObject& footsteps = Child(scene, "Footsteps", root);
    // The loop belongs to an object of its own, so that sound can be started and stopped by
    // switching that object. It starts off, and the mover receives it as `walkAudio`.
    footsteps.AddComponent<engine::AudioSource>("footsteps").SetLoop(true);
    footsteps.SetActive(false);

    auto& options = root.AddComponent<Game::MovementOptions>();
    options._moveSpeed = data.moveSpeed;
    auto& inventory = root.AddComponent<Game::Inventory>();
    // BuildStation copies this pointer as the parent for its goods, so it must be set before any
    // station is built.
    inventory._itemsHolder = &holder.GetTransform();
    inventory._boxPoint = &boxPoint.GetTransform();
    inventory._step = data.stackStep;

    auto& player = root.AddComponent<Game::Player>();
    player._inventory = &inventory;
    // The pool is a separate object that starts from the money point; the player holds just a
    // pointer to it.
    player._moneySpawner = &MoneyPool(scene, kit.moneyTemplate, money.flightDuration, "PlayerMoney", moneyPoint.GetTransform(), data.moneyPool);

    // Options, model rotation, footsteps and player all exist by now, so the mover can be linked
    // in one go.
    auto& mover = root.AddComponent<Game::PlayerMover>();
    mover._joystick = joystick;
    mover._options = &options;
    mover._model = &rotation;
    mover.walkAudio = &footsteps;
    mover._player = &player;
    // One animator is shared by the two components below: both must point at this same instance,
    // or movement and pose would work on different states.
    auto& animator = root.AddComponent<engine::Animator>(kit.characterAnimator);
    root.AddComponent<Game::MoverAnimations>()._animator = &animator;
    auto& pose = root.AddComponent<Game::CharacterPose>();
    pose._animator = &animator;
    pose._visual = &figure;

    auto& texts = root.AddComponent<Game::MoneyAnimController>();
    // Both templates come from the same money data; the flag selects the price variant.
    texts.moneyAnimPrefab = FloatingText(money, false);
    texts.moneyAnimPricePrefab = FloatingText(money, true);

    // The full-stack label lives in the holder's space, just above the top goods.
    GameObject& label = Child(scene, "FullLabel", holder);
    auto& text = label.AddComponent<engine::Text>("MAX");
    auto& look = label.AddComponent<Game::UILookAtCamera>();
    auto& view = label.AddComponent<Game::InventoryFillRateView>();
    // The label watches the same inventory that the player carries, not a copy.
    view._inventory = &inventory;
    view._lookAtCamera = &look;
    view._fullText = &text;
    view._targetFontSize = data.fullLabelFontSize;
    view._fontSizeSpeed = data.fullLabelGrowSpeed;
    return player;
}

// The player must already stand at its start, because the first view is computed from its position
// here and not on a later tick.
void BuildCamera(engine::Scene& scene, const CameraData& data, Game::Player& player) {
    GameObject& o = scene.CreateObject("Main Camera");
    o.SetTag("MainCamera");
    auto& camera = o.AddComponent<engine::Camera>();
    camera.SetFieldOfView(data.fieldOfView);
    camera.SetClipPlanes(data.nearClip, data.farClip);
    auto& follow = o.AddComponent<Game::CameraFollow>();
    follow._target = &player;
    follow._offsetPosition = data.offset;
    // Despite its name this is no angle but an offset from the player to the point looked at, as
    // the LookAt call below shows.
    follow._offsetRotation = data.lookOffset;
    auto& framing = o.AddComponent<Game::CameraFraming>();
    framing._follow = &follow;
    framing._baseOffset = data.offset;
    framing._framedAspect = data.framedAspect;
    framing._maxScale = data.maxFramingScale;
    // Runs after the fields above are set, as it works from them, and before the position is taken
    // below.
    framing.Apply();
    // Reads the offset back from `follow` instead of `data`, so that whatever Apply left there
    // counts in the first frame. A player at (2, 0, 3) and an offset of (0, 10, -8) put the camera
    // at (2, 10, -5).
    o.GetTransform().SetPosition(player.GetTransform().Position() + follow._offsetPosition);
    // Must follow SetPosition: the direction depends on where the camera stands.
    o.GetTransform().LookAt(player.GetTransform().Position() + follow._offsetRotation);
}

}  // namespace content
