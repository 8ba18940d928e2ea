// The animation parameters the walker events write, tick by tick, through the real joystick and
// carry stack; and the connection that follows enabling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "PlayerRig.h"

using namespace player_test;
using engine::Vector2;
using States = Game::AnimatorMoverController::States;

namespace {

enum class Act { Walk, Stand, PickUp, Drop };

struct Params {
    bool isEmpty, isMove, isCarryMove;
    friend bool operator==(const Params&, const Params&) = default;
};

std::string Text(const Params& p) {
    return std::string("IsEmpty ") + (p.isEmpty ? "1" : "0") + " IsMove " + (p.isMove ? "1" : "0") + " IsCarryMove " +
           (p.isCarryMove ? "1" : "0");
}

Params Read(const engine::Animator& a) {
    return {a.GetBool(States::IsEmpty), a.GetBool(States::IsMove), a.GetBool(States::IsCarryMove)};
}

struct Beat {
    Act act;
    Params after;  // the parameters once the next physics tick has run
};

struct Scenario {
    std::string name;
    std::vector<Beat> beats;
};

TEST(MoverAnimationsTest, ParametersFollowEachTick) {
    const std::vector<Scenario> scenarios = {
        {"standing empty-handed",
         {{Act::Stand, {true, false, false}}}},
        {"walking empty-handed",
         {{Act::Walk, {true, true, false}}, {Act::Stand, {true, false, false}}}},
        // Only the carry parameter is written while carrying; IsMove keeps the empty-handed walk.
        {"first item picked up while walking",
         {{Act::Walk, {true, true, false}}, {Act::PickUp, {false, true, true}}, {Act::Walk, {false, true, true}}}},
        {"carrying and stopping",
         {{Act::PickUp, {false, false, false}}, {Act::Walk, {false, false, true}}, {Act::Stand, {false, false, false}}}},
        // The last item goes while standing after a carrying walk: IsMove is written false.
        {"last item dropped while standing",
         {{Act::Walk, {true, true, false}},
          {Act::PickUp, {false, true, true}},
          {Act::Stand, {false, true, false}},
          {Act::Drop, {true, false, false}}}},
        {"last item dropped while walking",
         {{Act::PickUp, {false, false, false}}, {Act::Walk, {false, false, true}}, {Act::Drop, {true, true, true}}}},
    };
    for (const auto& s : scenarios) {
        PlayerRig rig;
        bool walking = false;
        for (std::size_t i = 0; i < s.beats.size(); ++i) {
            const Beat& b = s.beats[i];
            switch (b.act) {
                case Act::Walk: rig.Hold({0, kStickRadius}); walking = true; break;
                case Act::Stand: rig.Lift(); walking = false; break;
                case Act::PickUp: rig.PickUp(); break;
                case Act::Drop: rig.Drop(); break;
            }
            const std::string where = s.name + ", beat " + std::to_string(i);
            ASSERT_EQ(rig.Step(1), 1) << where;
            EXPECT_EQ(Read(*rig.animator), b.after) << where << ": " << Text(Read(*rig.animator));
            EXPECT_EQ(rig.walkAudio->ActiveSelf(), walking) << where;
        }
    }
}

TEST(MoverAnimationsTest, ConnectedOnlyWhileEnabled) {
    PlayerRig rig;
    EXPECT_EQ(rig.mover->Moved.SubscriberCount(), 2u);  // the animations and the rig's recorder
    EXPECT_EQ(rig.mover->Stoped.SubscriberCount(), 2u);

    rig.animations->SetEnabled(false);
    EXPECT_EQ(rig.mover->Moved.SubscriberCount(), 1u);
    EXPECT_EQ(rig.mover->Stoped.SubscriberCount(), 1u);
    rig.Hold({0, kStickRadius});
    rig.Step(3);
    EXPECT_EQ(Read(*rig.animator), (Params{true, false, false})) << "a disabled hook writes nothing";

    // Enabled again: one subscription each, not two.
    rig.animations->SetEnabled(true);
    rig.animations->SetEnabled(false);
    rig.animations->SetEnabled(true);
    EXPECT_EQ(rig.mover->Moved.SubscriberCount(), 2u);
    EXPECT_EQ(rig.mover->Stoped.SubscriberCount(), 2u);
    rig.Step(1);
    EXPECT_EQ(Read(*rig.animator), (Params{true, true, false}));

    // Switching the player object off detaches too.
    rig.root->SetActive(false);
    EXPECT_EQ(rig.mover->Moved.SubscriberCount(), 1u);
}

TEST(MoverAnimationsTest, MissingAnimatorIsReportedOnce) {
    engine::LogCapture log;
    PlayerRig rig;
    rig.animations->_animator = nullptr;
    rig.Hold({0, kStickRadius});
    rig.Step(5);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "_animator"));
}

}  // namespace
