#pragma once
// Swings a model's hinged parts (a box's flaps, a bin's lid) to the angle its animator's state
// asks for: per state an angle about each hinge's own axis, eased in over the state's time.
// Drawing only.
//
//   auto& hinge = box.AddComponent<Game::HingePose>();
//   hinge._animator = &animator;
//   hinge._visual = &look;
//   hinge._hinges = {{"FlapL", {0, 0, 1}, -1}, {"FlapR", {0, 0, 1}, 1}};
//   hinge._states = {{"Open", 110, false}, {"Closing", 0, true}, {"Closed", 0, false}};
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Visual.h"

namespace Game {

class HingePose : public engine::Component {
public:
    struct Hinge {
        std::string joint;
        engine::Vector3 axis;
        float sign = 1;  // mirrored hinges turn the other way
    };
    struct State {
        std::string name;
        float angle = 0;     // degrees
        bool eased = false;  // from the last angle to this one over the state's clip
    };

    void Update() override;
    float Angle() const { return angle_; }

private:
    // What a frame reads of a state and of a hinge, worked out once rather than every frame:
    // the states with their names hashed (the scene sets them before the first update), the
    // model's joints, and the hinges' turns while the angle stays.
    struct Prepared {
        int hash = 0;
        float angle = 0;
        bool eased = false;
    };
    struct Turned {
        int joint = -1;
        engine::Quaternion turn;
    };
    void Prepare(const std::shared_ptr<const engine::VisualModel>& model);

    // A box stands in every shopper's hands: what a frame reads lies in the component's first
    // lines and two small blocks, not in the scene's lists and their names.
    std::vector<Prepared> prepared_;  // per state
    std::vector<Turned> turned_;      // per hinge
    const engine::VisualModel* jointsOf_ = nullptr;  // heldModel_'s address, beside what a frame reads
    float turnedTo_ = 0;
    float angle_ = 0, from_ = 0;
    int lastState_ = -1;
    bool turnsKept_ = false;
    bool started_ = false;

public:
    // Scene-authored.
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::Visual> _visual;
    std::vector<Hinge> _hinges;
    std::vector<State> _states;
    float _speed = 400;  // degrees a second towards an angle that is not eased

private:
    std::shared_ptr<const engine::VisualModel> heldModel_;  // held, so another model cannot take its address
};

}  // namespace Game
