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

    // Scene-authored.
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::Visual> _visual;
    std::vector<Hinge> _hinges;
    std::vector<State> _states;
    float _speed = 400;  // degrees a second towards an angle that is not eased

private:
    // Worked out once rather than every frame: the state names' hashes (the scene sets the names
    // before the first update), the model's joints, and the hinges' turns while the angle stays.
    void Prepare(const std::shared_ptr<const engine::VisualModel>& model);

    std::vector<int> stateHashes_;
    std::shared_ptr<const engine::VisualModel> jointsOf_;  // held, so another model cannot take its address
    std::vector<int> joints_;
    std::vector<engine::Quaternion> turns_;
    float turnedTo_ = 0;
    bool turned_ = false;
    float angle_ = 0, from_ = 0;
    int lastState_ = -1;
    bool started_ = false;
};

}  // namespace Game
