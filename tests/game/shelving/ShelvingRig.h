/*
 * Gives shelving tests their carriers, goods and clock. A test builds carriers with MakeCarrier,
 * fills their stacks with Load, then alternates Enter or Leave with Run or RunUntil, because
 * moving a carrier takes no step by itself. The objects live in the rig's scene, and the returned
 * references and CarrierRig pointers refer into it, so they must not be used once the rig is gone.
 */
#pragma once
// A store floor in code for the shelving tests: carriers of every kind with their stacks, goods
// made on demand, and stepping helpers. Carriers walk in and out by moving their transforms.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/carriers/Player.h"
#include "game/carriers/StaffCarriers.h"
#include "game/goods/Inventory.h"
#include "game/goods/Item.h"
#include "game/tuning/VariableClass.h"

namespace shelving_test {

constexpr float kFrame = 1.0f / 60.0f;

enum class Kind { Player, Staff, StaffJr, StaffMid, TagOnly };

inline const char* TagOf(Kind kind) {
    switch (kind) {
        case Kind::Player: return "Player";
        case Kind::Staff: return "Staff";
        case Kind::StaffJr: return "StaffJr";
        case Kind::StaffMid: return "StaffMid";
        case Kind::TagOnly: return "Player";  // tagged like the player, but no carrier component
    }
    // Reached only by a value outside the enumerators; it keeps a return on every path.
    return "";
}

struct CarrierRig {
    engine::GameObject* object = nullptr;
    Game::CarryInventory* inventory = nullptr;
    // Both are world positions that share y and z and differ only in x.
    engine::Vector3 outside{}, inside{};
};

class Rig {
public:
    // The tuning values are static and outlive a rig, so they are reset at both ends: no test
    // starts with another's changes or leaves its own behind.
    Rig() { Game::VariableClass::ResetToInitialValues(); }
    ~Rig() { Game::VariableClass::ResetToInitialValues(); }

    engine::Scene scene;

    // The carrier starts outside. With the default outsideX, an inside x of 2 puts it at x = 32.
    CarrierRig MakeCarrier(Kind kind, engine::Vector3 inside, float outsideX = 30) {
        CarrierRig c;
        engine::GameObject& o = scene.CreateObject(std::string(TagOf(kind)) + "Carrier");
        o.SetTag(TagOf(kind));
        engine::GameObject& holder = scene.CreateObject("itemsHolder", &o.GetTransform());
        holder.GetTransform().SetLocalPosition({0, 1, 0});
        switch (kind) {
            case Kind::Player: c.inventory = &AddStack<Game::Inventory, Game::Player>(o); break;
            case Kind::Staff: c.inventory = &AddStack<Game::Inventory1, Game::Player1>(o); break;
            case Kind::StaffJr: c.inventory = &AddStack<Game::Inventory2, Game::Player2>(o); break;
            case Kind::StaffMid: c.inventory = &AddStack<Game::Inventory3, Game::Player3>(o); break;
            // The stack is added directly here, since AddStack would also add a carrier component.
            case Kind::TagOnly: c.inventory = &o.AddComponent<Game::Inventory>(); break;
        }
        c.inventory->_itemsHolder = &holder.GetTransform();
        c.inventory->_step = 0.3f;
        auto& volume = o.AddComponent<engine::SphereCollider>();
        volume.isTrigger = true;
        volume.radius = 0.3f;
        c.object = &o;
        c.inside = inside;
        c.outside = {outsideX + inside.x, inside.y, inside.z};
        o.GetTransform().SetPosition(c.outside);
        return c;
    }

    Game::Goods& MakeGoods(Game::ItemType type, engine::Vector3 at = {}) {
        engine::GameObject& o = scene.CreateObject("Goods");
        o.GetTransform().SetPosition(at);
        auto& goods = o.AddComponent<Game::Goods>();
        goods.ItemType = type;
        return goods;
    }

    // Puts goods on a carrier's stack, bottom first.
    void Load(CarrierRig& c, Game::ItemType type, int count) {
        // The result of TryAddGoods is not checked, so a test that depends on the number loaded
        // should read it from the inventory. A count of zero makes no goods.
        for (int i = 0; i < count; ++i) c.inventory->TryAddGoods(&MakeGoods(type, c.object->GetTransform().Position()));
    }

    void Enter(CarrierRig& c) { c.object->GetTransform().SetPosition(c.inside); }
    void Leave(CarrierRig& c) { c.object->GetTransform().SetPosition(c.outside); }

    void Run(float seconds, float frame = kFrame) {
        // The small margin absorbs rounding in the summed time. Six frames of 1/60 may add up to
        // slightly less than 0.1, and without the margin Run(0.1f) could then take a seventh step.
        for (float t = 0; t < seconds - 1e-5f; t += frame) scene.Step(frame);
    }
    // Steps until `done` holds; false when `seconds` ran out first.
    bool RunUntil(const std::function<bool()>& done, float seconds, float frame = kFrame) {
        // Each step comes before the check, so a condition that already holds still costs one
        // frame. With zero seconds nothing is stepped, `done` is not called and the result is
        // false.
        for (float t = 0; t < seconds; t += frame) {
            scene.Step(frame);
            if (done()) return true;
        }
        return false;
    }

    static std::shared_ptr<engine::Template> GoodsTemplate(const std::string& name, Game::ItemType type) {
        // The type is captured by value, so the template can build goods long after this call has
        // returned.
        return std::make_shared<engine::Template>(name, [type](engine::GameObject& root) { root.AddComponent<Game::Goods>().ItemType = type; });
    }

private:
    template <class Stack, class CarrierComponent>
    static Stack& AddStack(engine::GameObject& o) {
        // The stack has to be added first, because the carrier component looks for it on the same
        // object.
        Stack& stack = o.AddComponent<Stack>();
        o.AddComponent<CarrierComponent>();  // finds the stack on its own object
        return stack;
    }
};

}  // namespace shelving_test
