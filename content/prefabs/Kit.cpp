/*
 * Gathers what the scene builders share into one Kit: animator controllers, templates for goods,
 * money and the box, and burst effects. MakeKit builds the controllers first and then the
 * templates from the store's data; Kit::Goods later looks up a product's template by its type. The
 * controllers are built by the local functions below, and their state names are what other code,
 * such as the box's hinges, refers to.
 */
#include "content/prefabs/Kit.h"

#include <string>

#include "content/DataReader.h"
#include "content/prefabs/Expansion.h"
#include "content/prefabs/Goods.h"
#include "content/prefabs/Money.h"

namespace content {
namespace {

using engine::AnimatorCondition;

// IsEmpty picks the pair of states; within it IsMove decides with empty hands and IsCarryMove
// while carrying. Each of these four states has a direct transition to the other three, so picking
// up a box on the move, with IsEmpty false and IsCarryMove true, goes from Move straight to
// MoveBox. IsEmpty starts true, so a new character begins with empty hands.
std::shared_ptr<const engine::AnimatorController> CharacterAnimator() {
    // Idle / Move with empty hands, IdleBox / MoveBox while carrying.
    return engine::AnimatorControllerBuilder()
        .AddBool("IsMove")
        .AddBool("IsCarryMove")
        .AddBool("IsEmpty", true)
        .AddBool("IsClean")  // standing in trash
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

// The same state names as the character's, but with no parameters or transitions: the state
// changes only when code selects one itself.
std::shared_ptr<const engine::AnimatorController> UnitAnimator() {
    return engine::AnimatorControllerBuilder()
        .AddLayer("Base")
        .AddState("Idle", 1.2f)
        .AddState("Move", 0.6f)
        .AddState("IdleBox", 1.2f)
        .AddState("MoveBox", 0.6f)
        .AddState("Clean", 1.0f)
        .Build();
}

// Close starts the closing clip. The step to Closed has no condition, only the exit time 1.0, so
// Closing plays to its end first; BoxTemplate closes the box when that state ends.
std::shared_ptr<const engine::AnimatorController> BoxAnimator() {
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

// Open is a bool, not a trigger, so the lid follows it both ways and stays opened for as long as
// it is true.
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

}  // namespace

// Throws for a type the store's data does not list, so callers need no null check. The reference
// points into the kit's map and must not outlive the kit.
const std::shared_ptr<const engine::Template>& Kit::Goods(Game::ItemType type) const {
    auto it = goods.find(type);
    if (it == goods.end()) throw ContentError("no product template for " + std::string(Game::ItemTypeName(type)));
    return it->second;
}

Kit MakeKit(const StoreData& data) {
    Kit kit;
    kit.models = data.models;
    kit.products = data.products;
    kit.characterAnimator = CharacterAnimator();
    kit.unitAnimator = UnitAnimator();
    kit.boxAnimator = BoxAnimator();
    kit.lidAnimator = LidAnimator();
    kit.moneyTemplate = MoneyTemplate(data.money, data.models);
    // Needs kit.boxAnimator set above: the template captures the pointer as it is now, so built
    // any earlier it would hold a null controller.
    kit.boxTemplate = BoxTemplate(data.goods, kit.boxAnimator);
    kit.openEffect = Burst("OpenEffect", data.expansion.openEffect);
    kit.confetti = Burst("Confetti", data.expansion.confetti);
    // One template per listed product; types left out of the data get no entry, and Goods throws
    // for them.
    for (const auto& p : data.products) kit.goods[p.type] = GoodsTemplate(p, data.goods, data.models);
    return kit;
}

}  // namespace content
