#pragma once
// A player model that plays the store the way a person does: it only moves the on-screen
// joystick (a finger pressed and dragged), steering along paths from the navigation mesh. It
// fills its stack at a station, stocks the matching shelf, works the register while shoppers
// pay, and walks into a zone once the balance covers its price.
#include <string>
#include <vector>

#include "content/Store.h"
#include "engine/core/Scene.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace app {

class Bot {
public:
    Bot(engine::Scene& scene, const content::StoreScene& store);

    // Call once before each frame: decides, then moves the finger.
    void Think();
    const std::string& Goal() const { return goalName_; }

private:
    enum class Aim { None, Zone, Register, Shelf, Station };

    void Choose();
    bool GoalDone() const;
    void SteerTo(const engine::Vector3& target);
    void Release();

    engine::Scene& scene_;
    const content::StoreScene& store_;
    Aim goal_ = Aim::None;
    std::string goalName_;
    int goalIndex_ = -1;
    engine::Vector3 target_{};
    std::vector<engine::Vector3> path_;
    std::size_t corner_ = 0;
    double pathTime_ = -1;
    double goalSince_ = 0;
    bool fingerDown_ = false;
    engine::Vector2 fingerOrigin_{};
};

}  // namespace app
