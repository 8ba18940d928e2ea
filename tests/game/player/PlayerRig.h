/*
 * Builds a small scene with one player and lets a test drive it through pointer events and fixed
 * frames. Hold and Lift queue finger input, Step runs the frames that act on it, and the mover's
 * events collect in a list that can be compared with an expected one. The constructor fills in the
 * public pointers; the scene owns what they point to, so they are valid only while those objects
 * exist.
 */
#pragma once
// The player as the store scene has it: a root with its carry stack, carrier component, speed,
// joystick mover and animation hook; a model child that turns and plays the animator; a
// footstep object. The stick is a full-screen joystick zone driven by pointer events, as a
// finger drives it.
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRect.h"
#include "game/carriers/Player.h"
#include "game/goods/Inventory.h"
#include "game/goods/Item.h"
#include "game/player/AnimatorMoverController.h"
#include "game/player/ModelRotation.h"
#include "game/player/MoverAnimations.h"
#include "game/player/PlayerMover.h"
#include "game/tuning/MovementOptions.h"
#include "game/tuning/VariableClass.h"

namespace player_test {

constexpr float kStep = 0.02f;            // one physics step per frame
constexpr float kStickRadius = 100;       // pixels for full deflection (canvas scale 1)
const engine::Vector2 kStickCentre{500, 500};

// Lets tests turn frames into walking time: 5 ticks at 0.02 s and speed 5 make 0.5 units.
class PhysicsTicks : public engine::Component {
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

// One event from the mover. Equality is defaulted so that a whole run can be compared at once,
// such as ten copies of {true, true} for ten ticks of empty-handed walking.
struct Raised {
    bool moved;  // Moved, else Stoped
    bool isEmptyHand;
    friend bool operator==(const Raised&, const Raised&) = default;
};

// No transition leads to IdleBox or MoveBox, so a test about carrying has to read the parameters,
// not the state. IsEmpty starts true to match an empty stack.
inline std::shared_ptr<const engine::AnimatorController> MoverController() {
    using States = Game::AnimatorMoverController::States;
    using engine::AnimatorCondition;
    return engine::AnimatorControllerBuilder()
        .AddBool(std::string(States::IsMove))
        .AddBool(std::string(States::IsCarryMove))
        .AddBool(std::string(States::IsEmpty), true)
        .AddLayer("Base")
        .AddState("Idle", 1)
        .AddState("Move", 1)
        .AddState("IdleBox", 1)
        .AddState("MoveBox", 1)
        .AddTransition("Idle", "Move", {AnimatorCondition::If(std::string(States::IsMove))})
        .AddTransition("Move", "Idle", {AnimatorCondition::IfNot(std::string(States::IsMove))})
        .Build();
}

struct RigOptions {
    int moveSpeed = 5;
    // When false the stack is still there but the carrier component is not; the mover then walks
    // without raising events.
    bool withPlayer = true;
};

class PlayerRig {
public:
    explicit PlayerRig(RigOptions o = {}) {
        // The tuning values are static, so changes made by an earlier test would otherwise carry
        // over into this rig.
        Game::VariableClass::ResetToInitialValues();
        scene.Service<engine::Screen>().SetSize(1000, 1000);
        // The references between components are assigned inside the callback so that they are set
        // before the components wake.
        scene.Load([&](engine::Scene& s) {
            engine::GameObject& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            engine::GameObject& zone = s.CreateObject("JoystickZone", &canvas.GetTransform());
            auto& zoneRect = zone.AddComponent<engine::UiRect>();
            zoneRect.SetAnchors({0, 0}, {1, 1});
            zoneRect.SetSizeDelta({0, 0});
            stick = &zone.AddComponent<engine::Joystick>();
            stick->SetMaxRadius(kStickRadius);

            root = &s.CreateObject("Player");
            model = &s.CreateObject("Model", &root->GetTransform()).AddComponent<Game::ModelRotation>();
            animator = &model->GetGameObject().AddComponent<engine::Animator>(MoverController());
            walkAudio = &s.CreateObject("WalkAudio", &root->GetTransform());
            walkAudio->SetActive(false);
            engine::GameObject& holder = s.CreateObject("ItemsHolder", &root->GetTransform());

            inventory = &root->AddComponent<Game::Inventory>();
            inventory->_itemsHolder = &holder.GetTransform();
            inventory->_step = 0.3f;
            if (o.withPlayer) root->AddComponent<Game::Player>();
            options = &root->AddComponent<Game::MovementOptions>();
            options->_moveSpeed = o.moveSpeed;
            mover = &root->AddComponent<Game::PlayerMover>();
            mover->_joystick = stick;
            mover->_options = options;
            mover->_model = model;
            mover->walkAudio = walkAudio;
            animations = &root->AddComponent<Game::MoverAnimations>();
            animations->_animator = animator;
            ticks = &root->AddComponent<PhysicsTicks>();
        });
        // The handlers hold a pointer to this rig, so it must stay at the same address while the
        // mover can raise events.
        mover->Moved.Subscribe([this](bool empty) { raised.push_back({true, empty}); });
        mover->Stoped.Subscribe([this](bool empty) { raised.push_back({false, empty}); });
    }

    engine::UiInput& Input() { return scene.Service<engine::UiInput>(); }

    // Puts a finger on the stick and drags it by `offset` pixels (y up); handled at the next step.
    void Hold(engine::Vector2 offset) {
        // The press is sent once per touch, so a second Hold changes direction without letting go.
        // The offset counts from the centre, not from the last position.
        if (!held_) Input().PointerDown(0, kStickCentre);
        held_ = true;
        Input().PointerMove(0, kStickCentre + offset);
    }
    void Lift() {
        if (held_) Input().PointerUp(0, kStickCentre);
        held_ = false;
    }

    // Steps whole frames; returns the physics ticks they ran.
    int Step(int frames) {
        // The counter runs for the rig's whole life, so the result is a difference. Expected
        // distances should use this result rather than the number of frames.
        const int before = ticks->steps;
        for (int i = 0; i < frames; ++i) scene.Step(kStep);
        return ticks->steps - before;
    }

    Game::Goods& PickUp() {
        auto& goods = scene.CreateObject("Goods").AddComponent<Game::Goods>();
        // ASSERT macros need a void function, so a refused pickup is recorded as a failure and the
        // goods is returned all the same.
        EXPECT_TRUE(inventory->TryAddGoods(&goods));
        return goods;
    }
    void Drop() {
        // Needs a goods on the stack. Without one the assertion leaves this helper, but the
        // calling test runs on.
        Game::Goods* top = inventory->GetGoods();
        ASSERT_NE(top, nullptr);
        scene.Destroy(top->GetGameObject());
    }

    engine::Vector3 Position() const { return root->GetTransform().Position(); }
    engine::Vector3 Facing() const { return model->GetTransform().Forward(); }

    engine::Scene scene;
    engine::Joystick* stick = nullptr;
    engine::GameObject* root = nullptr;
    engine::GameObject* walkAudio = nullptr;
    Game::ModelRotation* model = nullptr;
    engine::Animator* animator = nullptr;
    Game::Inventory* inventory = nullptr;
    Game::MovementOptions* options = nullptr;
    Game::PlayerMover* mover = nullptr;
    Game::MoverAnimations* animations = nullptr;
    PhysicsTicks* ticks = nullptr;
    std::vector<Raised> raised;

private:
    // Keeps the down and up events paired, so Lift without a finger down does nothing.
    bool held_ = false;
};

}  // namespace player_test
