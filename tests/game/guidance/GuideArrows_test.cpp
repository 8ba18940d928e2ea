// Guide arrows: facing arrows, target chains, the pointer guide, money-driven switches and hints,
// the one-time arrival switches, the floor line and the off-screen indicator.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Camera.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "game/flags/ShelfMirror.h"
#include "game/guidance/Arrow.h"
#include "game/guidance/ArrowChain.h"
#include "game/guidance/ArrowManager.h"
#include "game/guidance/BoxDetect.h"
#include "game/guidance/Guide.h"
#include "game/guidance/GuideTutorial.h"
#include "game/guidance/LineRendererController.h"
#include "game/guidance/TextUpdater.h"
#include "game/guidance/WayPointArrow.h"
#include "game/money/MoneyManager.h"
#include "support/TempStore.h"

using namespace Game;
using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kDt = 0.02f;

// The returned object belongs to the scene, so a reference or pointer to it is good only while
// that scene lives.
GameObject& At(engine::Scene& s, const std::string& name, Vector3 position) {
    GameObject& o = s.CreateObject(name);
    o.GetTransform().SetPosition(position);
    return o;
}

// Tests write moneyAmount directly between steps. The component stays disabled, so its own updates
// cannot change the balance under test.
MoneyManager& HeldMoney(engine::Scene& s, std::int32_t amount) {
    auto& m = s.CreateObject("Money").AddComponent<MoneyManager>();
    m.SetEnabled(false);  // the balance is set by hand
    m.moneyAmount = amount;
    return m;
}

// Unsigned angle in degrees between where the transform looks and the direction to the target. It
// is measured in full 3D, so a height difference counts too.
float FacingError(const engine::Transform& t, Vector3 target) {
    return Vector3::Angle(t.Forward(), target - t.Position());
}

// Arrow ------------------------------------------------------------------------------------------

struct VanishCase {
    float distance;
    bool visible;
};

struct ArrowVanishTest : ::testing::TestWithParam<VanishCase> {};

// The target sits on +x while an unrotated arrow looks along +z, so the facing check needs a real
// 90 degree turn within a single step. It also runs for the hidden cases: an arrow scaled to zero
// still turns.
TEST_P(ArrowVanishTest, HiddenWithinCloseDistanceAndFacingTheTarget) {
    const VanishCase& c = GetParam();
    engine::Scene scene;
    Arrow* arrow = nullptr;
    GameObject* target = nullptr;
    scene.Load([&](engine::Scene& s) {
        target = &At(s, "Target", {c.distance, 0, 0});
        arrow = &At(s, "Arrow", {0, 0, 0}).AddComponent<Arrow>();
        arrow->target = &target->GetTransform();
    });
    scene.Step(kDt);
    // Hiding works through the scale, not by deactivating the object, so the component keeps
    // running and can show the arrow again later.
    EXPECT_EQ(arrow->GetTransform().LocalScale(), c.visible ? Vector3::One : Vector3::Zero);
    EXPECT_LT(FacingError(arrow->GetTransform(), target->GetTransform().Position()), 0.5f) << "360 faces it at once";
}

// The values bracket the limit: exactly 1.0 is still hidden and 1.01 is visible, so the comparison
// includes the limit itself.
INSTANTIATE_TEST_SUITE_P(Distances, ArrowVanishTest,
                         ::testing::Values(VanishCase{0.5f, false}, VanishCase{1.0f, false}, VanishCase{1.01f, true},
                                           VanishCase{4.0f, true}),
                         [](const ::testing::TestParamInfo<VanishCase>& info) {
                             // gtest needs unique names made of letters, digits and underscores,
                             // so the distance becomes whole hundredths: 0.5 gives At50. Distances
                             // that differ by less than 0.01 could end up with the same name.
                             return "At" + std::to_string(int(info.param.distance * 100));
                         });

TEST(ArrowTest, ComesBackWhenThePlayerWalksAwayAndAMissingTargetIsReportedOnce) {
    // Created before the scene, so it also catches anything logged while the scene loads.
    engine::LogCapture log;
    engine::Scene scene;
    Arrow *arrow = nullptr, *lost = nullptr;
    GameObject* target = nullptr;
    scene.Load([&](engine::Scene& s) {
        target = &At(s, "Target", {0.5f, 0, 0});
        arrow = &At(s, "Arrow", {0, 0, 0}).AddComponent<Arrow>();
        arrow->target = &target->GetTransform();
        // This arrow never gets a target and is the source of the single warning expected below.
        lost = &At(s, "Lost", {0, 0, 0}).AddComponent<Arrow>();
    });
    scene.Step(kDt);
    EXPECT_EQ(arrow->GetTransform().LocalScale(), Vector3::Zero);
    // Now about 3.04 from the target (0.5 across, 3 back), well beyond the hiding distance of 1.
    arrow->GetTransform().SetPosition({0, 0, -3});
    scene.Step(kDt);
    EXPECT_EQ(arrow->GetTransform().LocalScale(), Vector3::One);
    for (int i = 0; i < 10; ++i) scene.Step(kDt);
    // Twelve steps have run by now, so a warning per frame would count 12. The total covers both
    // arrows, so the one with a target must stay silent as well.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("Hedef obje atanmadı!"));
    EXPECT_EQ(lost->GetTransform().LocalScale(), Vector3::One) << "untouched";
}

// Target chains ----------------------------------------------------------------------------------

// An arrow object carrying a chain, a switched-off marker object and targets along +x.
template <class Chain>
struct ChainScene {
    // Owns every object the raw pointers below refer to, so they stay usable as long as the
    // fixture does.
    engine::Scene scene;
    Chain* chain = nullptr;
    GameObject* marker = nullptr;
    std::vector<GameObject*> targets;
    MoneyManager* money = nullptr;

    // All fields are filled inside the load callback, before the first step, so the chain starts
    // with its complete target list. A count of 0 gives an empty chain.
    explicit ChainScene(int count) {
        scene.Load([&](engine::Scene& s) {
            money = &HeldMoney(s, 0);
            // Left active here, so a marker found inactive later was switched off by the chain.
            marker = &s.CreateObject("Marker");
            chain = &At(s, "Arrow", {0, 0, -10}).template AddComponent<Chain>();
            chain->arrow = marker;
            for (int i = 0; i < count; ++i) {
                // Targets stand 10 apart, far more than the half unit GoTo leaves, so the arrow is
                // next to one target at a time.
                targets.push_back(&At(s, "T" + std::to_string(i), {float(i) * 10, 0, 0}));
                chain->targets.push_back(&targets.back()->GetTransform());
            }
        });
        scene.Step(kDt);
    }
    // The player (who carries the arrow) steps next to a target.
    void GoTo(int i, float offset = 0.5f) {
        // The offset runs along -z, across the row of targets, so it brings the arrow no nearer to
        // a neighbour. One step follows, enough for the chain to react to one arrival.
        chain->GetTransform().SetPosition(targets[std::size_t(i)]->GetTransform().Position() + Vector3{0, 0, -offset});
        scene.Step(kDt);
    }
    void GoFar() {
        // 10 away from the first target and about 14.1 from the second, so no target is in reach.
        chain->GetTransform().SetPosition({0, 0, -10});
        scene.Step(kDt);
    }
};

TEST(ArrowMouseTest, VisitsItsThreeTargetsInOrderThenSwitchesTheArrowOff) {
    ChainScene<ArrowMouse> s(4);
    // EndIndex is the value of currentTargetIndex at which the chain closes. With four targets it
    // is 3, so indices 0, 1 and 2 get visited.
    EXPECT_EQ(s.chain->EndIndex(), 3) << "a fourth target is never used";
    // Standing at the third target while the first is still due must change nothing.
    s.GoTo(2);
    EXPECT_EQ(s.chain->currentTargetIndex, 0) << "only the current target counts";
    EXPECT_EQ(s.chain->GetTransform().LocalScale(), Vector3::One) << "the mouse chain never hides on the way";
    s.GoTo(0);
    EXPECT_EQ(s.chain->currentTargetIndex, 1);
    s.GoFar();
    // Turning is gradual, so the arrow gets 31 steps (0.62 s) counting the one in GoFar before its
    // direction is checked.
    for (int i = 0; i < 30; ++i) s.scene.Step(kDt);
    EXPECT_LT(FacingError(s.chain->GetTransform(), s.targets[1]->GetTransform().Position()), 0.5f) << "turned to the next one";
    s.GoTo(1);
    EXPECT_TRUE(s.marker->ActiveSelf());
    // This arrival raises the index from 2 to 3, the end index, and the same step closes the
    // chain, scales the arrow to zero and switches the marker off.
    s.GoTo(2);
    EXPECT_EQ(s.chain->currentTargetIndex, 3);
    EXPECT_TRUE(s.chain->isClosed);
    EXPECT_EQ(s.chain->GetTransform().LocalScale(), Vector3::Zero);
    EXPECT_FALSE(s.marker->ActiveSelf());
}

TEST(ArrowMouseTest, TurnsAtASteadyRate) {
    ChainScene<ArrowMouse> s(3);
    s.chain->rotationSpeed = 18;  // 90 degrees a second
    s.chain->GetTransform().SetPosition({0, 0, -10});
    s.chain->GetTransform().SetRotation(engine::Quaternion::Euler(0, 90, 0));  // facing +x, target ahead on +z
    s.scene.Step(kDt);
    // One step of 0.02 s turns 1.8 degrees, leaving 88.2 of the initial 90. A turn that snapped or
    // eased would miss the narrow tolerance.
    EXPECT_NEAR(FacingError(s.chain->GetTransform(), s.targets[0]->GetTransform().Position()), 90 - 90 * kDt, 0.05f);
}

// With fewer than three targets the list length sets the end, so the second arrival already closes
// the chain.
TEST(ArrowMouseTest, AShortChainEndsAfterItsLastTarget) {
    ChainScene<ArrowMouse> s(2);
    s.GoTo(0);
    s.GoTo(1);
    EXPECT_TRUE(s.chain->isClosed);
    EXPECT_FALSE(s.marker->ActiveSelf());
}

TEST(ArrowKeyTest, HidesAtATargetItCannotAffordAndMovesOnOnceItCan) {
    ChainScene<ArrowKey> s(3);
    s.chain->moneyManager = s.money;
    s.chain->price = 120;
    s.money->moneyAmount = 100;
    // Unlike the mouse chain, this one ends at index 2 even with three targets, so it closes after
    // the second arrival.
    EXPECT_EQ(s.chain->EndIndex(), 2);
    // 100 is short of the price of 120, so the arrival hides the arrow but leaves the index where
    // it was.
    s.GoTo(0);
    EXPECT_EQ(s.chain->GetTransform().LocalScale(), Vector3::Zero);
    EXPECT_EQ(s.chain->currentTargetIndex, 0);
    s.GoFar();
    EXPECT_EQ(s.chain->GetTransform().LocalScale(), Vector3::One) << "visible again, same target";
    EXPECT_EQ(s.chain->currentTargetIndex, 0);
    s.GoTo(0);
    // Exactly the price is enough. The arrow has not moved since the last step, so a waiting chain
    // advances as soon as the balance allows, with no need to leave and return.
    s.money->moneyAmount = 120;
    s.scene.Step(kDt);
    EXPECT_EQ(s.chain->currentTargetIndex, 1);
    s.money->moneyAmount = 0;  // the next step asks for the price again
    s.GoTo(1);
    EXPECT_EQ(s.chain->currentTargetIndex, 1);
    // Paying for the second target takes the index to 2, the end index, which closes the chain.
    s.money->moneyAmount = 500;
    s.scene.Step(kDt);
    EXPECT_TRUE(s.chain->isClosed);
    EXPECT_FALSE(s.marker->ActiveSelf());
}

TEST(ArrowChainTest, NoTargetsIsReportedOnce) {
    engine::LogCapture log;
    // The fixture already runs a step in its constructor, so the log capture has to exist before
    // it. Together with the loop that makes 11 steps for one warning.
    ChainScene<ArrowMouse> s(0);
    for (int i = 0; i < 10; ++i) s.scene.Step(kDt);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("Hedef objeler atanmadı veya dizi boş!"));
    // An empty chain does not count as a finished one: the marker is left alone.
    EXPECT_TRUE(s.marker->ActiveSelf());
}

TEST(ArrowManagerTest, KeepsTheArrowOffWhileItsFlagExists) {
    engine::Scene scene;
    GameObject* arrow = nullptr;
    MouseBool* flag = nullptr;
    scene.Load([&](engine::Scene& s) {
        arrow = &s.CreateObject("Arrow");
        // The flag's value is never set, since only the existence of the component matters to the
        // manager.
        flag = &s.CreateObject("Flag").AddComponent<MouseBool>();
        auto& manager = s.CreateObject("Manager").AddComponent<ArrowManager>();
        manager.mbBool = flag;
        manager.Arrow = arrow;
    });
    scene.Step(kDt);
    EXPECT_FALSE(arrow->ActiveSelf()) << "whatever the flag says";
    // From here on the flag pointer must not be used. The step that follows lets the manager run
    // without its flag before the arrow is switched on by hand.
    scene.Destroy(flag->GetGameObject());
    scene.Step(kDt);
    arrow->SetActive(true);
    scene.Step(kDt);
    EXPECT_TRUE(arrow->ActiveSelf());
}

// Guide ------------------------------------------------------------------------------------------

struct GuideScene {
    engine::Scene scene;
    Guide* guide = nullptr;
    GameObject* pointer = nullptr;
    std::vector<GameObject*> targets, indicators;

    // Builds one target and one indicator per position, paired by index in the guide's two lists.
    explicit GuideScene(const std::vector<Vector3>& at) {
        scene.Load([&](engine::Scene& s) {
            pointer = &s.CreateObject("Pointer");
            guide = &At(s, "Guide", {0, 0, 0}).AddComponent<Guide>();
            guide->arrow = pointer;
            for (std::size_t i = 0; i < at.size(); ++i) {
                targets.push_back(&At(s, "T" + std::to_string(i), at[i]));
                // Targets and indicators start inactive, so one that is active later was switched
                // on by the guide.
                targets.back()->SetActive(false);
                indicators.push_back(&s.CreateObject("I" + std::to_string(i)));
                indicators.back()->SetActive(false);
                guide->targets.push_back(targets.back());
                guide->targetIndicators.push_back(indicators.back());
            }
        });
        scene.Step(kDt);
    }
    // The guide's own position stands in for the player's: distances are measured from it.
    void MoveTo(Vector3 p) {
        guide->GetTransform().SetPosition(p);
        scene.Step(kDt);
    }
};

TEST(GuideTest, PointerOnlyFromFarAndTargetsTakenInOrder) {
    // The third target lies between the first two. From 9.5 it is only 1.5 away against 10.5 for
    // the second, yet the second comes next: list order decides, not nearness.
    GuideScene g({{0, 0, 10}, {0, 0, 20}, {0, 0, 11}});
    EXPECT_TRUE(g.targets[0]->ActiveSelf());
    EXPECT_TRUE(g.indicators[0]->ActiveSelf());
    EXPECT_FALSE(g.targets[1]->ActiveSelf());
    EXPECT_TRUE(g.pointer->ActiveSelf());
    g.MoveTo({0, 0, 7});  // 3 away
    EXPECT_FALSE(g.pointer->ActiveSelf());
    EXPECT_EQ(g.guide->currentTargetIndex, 0);
    // Half a unit from the first target counts as reached, while the 3 units before did not.
    g.MoveTo({0, 0, 9.5f});
    EXPECT_EQ(g.guide->currentTargetIndex, 1);
    EXPECT_FALSE(g.indicators[0]->ActiveSelf());
    EXPECT_TRUE(g.targets[1]->ActiveSelf());
    EXPECT_TRUE(g.indicators[1]->ActiveSelf());
    // Reaching a target and judging the pointer against the next one are checked in separate
    // steps, so the guide gets another step in the same place.
    g.scene.Step(kDt);
    EXPECT_TRUE(g.pointer->ActiveSelf()) << "the next target is 10.5 away";
    // 0.8 short of the second target is close enough to advance. The third is then 8.2 behind, far
    // enough for the pointer to return.
    g.MoveTo({0, 0, 19.2f});
    EXPECT_EQ(g.guide->currentTargetIndex, 2);
    g.scene.Step(kDt);
    EXPECT_TRUE(g.pointer->ActiveSelf()) << "8.2 away";
    g.MoveTo({0, 0, 11});
    EXPECT_TRUE(g.guide->Finished());
    for (GameObject* o : g.targets) EXPECT_FALSE(o->ActiveSelf());
    for (GameObject* o : g.indicators) EXPECT_FALSE(o->ActiveSelf());
    EXPECT_FALSE(g.pointer->ActiveSelf());
    // 39 units from the last target would bring the pointer back if the guide were still running.
    g.MoveTo({0, 0, 50});
    EXPECT_FALSE(g.pointer->ActiveSelf()) << "a finished guide rests";
}

TEST(GuideTest, StopsAdvancingOnItsEighthTarget) {
    std::vector<Vector3> at;
    for (int i = 0; i < 9; ++i) at.push_back({float(i) * 10 + 10, 0, 0});
    GuideScene g(at);
    // Each move lands exactly on the current target, so seven moves take the index from 0 to 7.
    for (int i = 0; i < 7; ++i) g.MoveTo(at[std::size_t(i)]);
    EXPECT_EQ(g.guide->currentTargetIndex, 7);
    // Arriving at the eighth target leaves the index at 7 and its indicator on, so the ninth
    // position never becomes current.
    g.MoveTo(at[7]);
    EXPECT_EQ(g.guide->currentTargetIndex, 7);
    EXPECT_TRUE(g.indicators[7]->ActiveSelf());
}

// Money-driven switches and hints ----------------------------------------------------------------

TEST(GuideTutorialTest, SwitchesOnPastEachAmountOnce) {
    engine::Scene scene;
    GuideTutorial* tutorial = nullptr;
    MoneyManager* money = nullptr;
    std::vector<GameObject*> objects;
    scene.Load([&](engine::Scene& s) {
        money = &HeldMoney(s, 100);
        tutorial = &s.CreateObject("Tutorial").AddComponent<GuideTutorial>();
        tutorial->moneyManager = money;
        tutorial->price = 100;
        tutorial->price1 = 50;
        tutorial->price2 = 200;
        tutorial->price3 = 300;
        // Pointers to members let one loop fill five fields. Their order here is the order of the
        // flags that on() returns.
        for (auto field : {&GuideTutorial::targetObject, &GuideTutorial::targetObject2, &GuideTutorial::arrowUpgrade,
                           &GuideTutorial::UpgradeArrow, &GuideTutorial::HrArrow}) {
            objects.push_back(&s.CreateObject("O"));
            objects.back()->SetActive(false);
            tutorial->*field = objects.back();
        }
    });
    // Snapshot of which objects are active, compared as a whole so that an unexpected switch shows
    // up too.
    const auto on = [&] {
        std::vector<bool> v;
        for (GameObject* o : objects) v.push_back(o->ActiveSelf());
        return v;
    };
    scene.Step(kDt);
    EXPECT_EQ(on(), (std::vector<bool>{false, true, false, false, false})) << "100 is not past 100";
    // 250 passes both 100 and 200 in one step, so three more objects come on together. The one
    // waiting for 300 stays off.
    money->moneyAmount = 250;
    scene.Step(kDt);
    EXPECT_EQ(on(), (std::vector<bool>{true, true, true, true, false}));
    // Switched off by hand while the balance stays above its amount. It must stay off, which shows
    // that the switch is remembered as used.
    objects[0]->SetActive(false);
    money->moneyAmount = 301;
    scene.Step(kDt);
    EXPECT_EQ(on(), (std::vector<bool>{false, true, true, true, true})) << "each switch once per run";
}

TEST(TextUpdaterTest, AHintShowsOnlyWhenTheBalanceLandsOnItsAmount) {
    engine::Scene scene;
    TextUpdater* updater = nullptr;
    MoneyManager* money = nullptr;
    engine::Text* text = nullptr;
    scene.Load([&](engine::Scene& s) {
        money = &HeldMoney(s, 0);
        text = &s.CreateObject("Hint").AddComponent<engine::Text>();
        // Differs from every hint, so an unchanged text means no hint was shown.
        text->SetText("Collect the mice!");
        updater = &s.CreateObject("Updater").AddComponent<TextUpdater>();
        updater->moneyManager = money;
        updater->textToUpdate = text;
        updater->priceValues = {50, 120, 300, 450};
    });
    // Sets the balance, runs one step and returns the text that results, so each call is one
    // landing on an amount.
    const auto at = [&](std::int32_t balance) {
        money->moneyAmount = balance;
        scene.Step(kDt);
        return text->GetText();
    };
    EXPECT_EQ(at(40), "Collect the mice!");
    EXPECT_EQ(at(60), "Collect the mice!") << "stepped over 50";
    EXPECT_EQ(at(120), "Create a Spawner!");
    EXPECT_EQ(at(300), "Create a Shelf!");
    EXPECT_EQ(at(50), "Create a Shelf!") << "the first hint, late";
    // Overwrites the hint so that a second showing at 300 would be visible. The 450 entry has not
    // fired yet and still works afterwards.
    text->SetText("x");
    EXPECT_EQ(at(300), "x") << "once per run";
    EXPECT_EQ(at(450), "Create a Spawner!");
}

TEST(TextUpdaterTest, MissingPartsAreReportedOnce) {
    engine::LogCapture log;
    engine::Scene scene;
    // Neither the money manager nor the text is set, and both gaps share one message that appears
    // once in five steps.
    scene.Load([&](engine::Scene& s) { s.CreateObject("Updater").AddComponent<TextUpdater>(); });
    for (int i = 0; i < 5; ++i) scene.Step(kDt);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("MoneyManager veya textToUpdate atanmamış."));
}

// One-time arrival switches ----------------------------------------------------------------------

struct ArrivalScene {
    engine::Scene scene;
    BoxDetect* two = nullptr;
    BoxDetectOne* one = nullptr;
    GameObject *arrowA = nullptr, *arrowB = nullptr, *arrowC = nullptr;
    GameObject *player = nullptr, *client = nullptr;

    // Two trigger boxes stand 20 apart, and both walkers wait at z = -30, away from either. The
    // first box swaps arrow A for arrow B, the second only switches C off.
    ArrivalScene() {
        scene.Load([&](engine::Scene& s) {
            arrowA = &s.CreateObject("A");
            arrowB = &s.CreateObject("B");
            // B starts off because arriving at the first box is what switches it on.
            arrowB->SetActive(false);
            arrowC = &s.CreateObject("C");
            GameObject& box = At(s, "Box", {0, 0, 0});
            box.AddComponent<engine::BoxCollider>().isTrigger = true;
            two = &box.AddComponent<BoxDetect>();
            two->Arrow = arrowA;
            two->Arrow2 = arrowB;
            two->playerPrefsKey = "ShelfBoxReached";
            GameObject& far = At(s, "FarBox", {20, 0, 0});
            far.AddComponent<engine::BoxCollider>().isTrigger = true;
            one = &far.AddComponent<BoxDetectOne>();
            one->Arrow = arrowC;
            one->playerPrefsKey = "RegisterReached";
            // Both walkers are built alike except for name and tag, so a different reaction to
            // them must come from the tag.
            for (auto [name, tag] : {std::pair{"Walker", "Player"}, std::pair{"Shopper", "Client"}}) {
                GameObject& w = At(s, name, {0, 0, -30});
                w.SetTag(tag);
                w.AddComponent<engine::SphereCollider>().isTrigger = true;
                (std::string(tag) == "Player" ? player : client) = &w;
            }
        });
        scene.Step(kDt);
    }
    // The walker is placed directly at its goal. Two steps leave room for the overlap to be
    // detected and then acted on.
    void Walk(GameObject& w, Vector3 to) {
        w.GetTransform().SetPosition(to);
        scene.Step(kDt);
        scene.Step(kDt);
    }
};

TEST(BoxDetectTest, ThePlayerSwitchesTheArrowsOnceAndTheNextStartShowsItAtOnce) {
    // Set up before the first scene and kept through the second, so both work with the same
    // temporary store.
    testing_support::TempStore store;
    {
        ArrivalScene s;
        s.Walk(*s.client, {0, 0, 0});
        EXPECT_TRUE(s.arrowA->ActiveSelf()) << "a shopper does not count";
        // The shopper leaves first, so the player's arrival is the only overlap when the arrows
        // switch.
        s.Walk(*s.client, {0, 0, -30});
        s.Walk(*s.player, {0, 0, 0});
        EXPECT_FALSE(s.arrowA->ActiveSelf());
        EXPECT_TRUE(s.arrowB->ActiveSelf());
        EXPECT_TRUE(s.arrowC->ActiveSelf()) << "the other switch has its own key";
        EXPECT_FALSE(store.Store().HasKey("RegisterReached"));
        // B is turned off by hand, then the player leaves and enters again. A repeated switch
        // would turn it back on.
        s.arrowB->SetActive(false);
        s.Walk(*s.player, {0, 0, -30});
        s.Walk(*s.player, {0, 0, 0});
        EXPECT_FALSE(s.arrowB->ActiveSelf()) << "only the first arrival switches";
    }
    store.Reopen();
    EXPECT_EQ(store.Store().GetInt("ShelfBoxReached"), 1);
    // Stands for the next start of the game. The stored key alone, with nobody walking, must put A
    // and B in their final state within the constructor's single step.
    ArrivalScene again;
    EXPECT_TRUE(again.two->hasBeenTriggered);
    EXPECT_FALSE(again.arrowA->ActiveSelf());
    EXPECT_TRUE(again.arrowB->ActiveSelf());
    EXPECT_TRUE(again.arrowC->ActiveSelf());
    // The second box stands at x = 20. Its key was not stored in the first run, so it still reacts
    // to its first arrival.
    again.Walk(*again.player, {20, 0, 0});
    EXPECT_FALSE(again.arrowC->ActiveSelf());
    store.Reopen();
    EXPECT_EQ(store.Store().GetInt("RegisterReached"), 1);
}

// Floor line -------------------------------------------------------------------------------------

TEST(LineRendererControllerTest, RunsFromTheCharacterToTheTargetEveryFrame) {
    engine::Scene scene;
    GameObject *character = nullptr, *target = nullptr;
    engine::LineRenderer* line = nullptr;
    scene.Load([&](engine::Scene& s) {
        character = &At(s, "Player", {1, 0, 2});
        target = &At(s, "Shelf", {5, 0, 9});
        GameObject& o = s.CreateObject("Line");
        // The controller is given only the two transforms, so the line it draws is the one on its
        // own object.
        line = &o.AddComponent<engine::LineRenderer>();
        auto& c = o.AddComponent<LineRendererController>();
        c.character = &character->GetTransform();
        c.target = &target->GetTransform();
    });
    scene.Step(kDt);
    // Point 0 is the character's end of the line and point 1 the target's.
    EXPECT_EQ(line->GetPosition(0), (Vector3{1, 0, 2}));
    EXPECT_EQ(line->GetPosition(1), (Vector3{5, 0, 9}));
    character->GetTransform().SetPosition({3, 0, 3});
    scene.Step(kDt);
    EXPECT_EQ(line->WorldPosition(0), (Vector3{3, 0, 3}));
}

// Off-screen indicator ---------------------------------------------------------------------------

struct OnScreenCase {
    const char* name;
    // x and y are pixels from the bottom left corner and z is the depth, negative behind the
    // camera.
    Vector3 screen;
    bool onScreen;
};

struct OnScreenTest : ::testing::TestWithParam<OnScreenCase> {};

TEST_P(OnScreenTest, BorderOnTheLeftAndBottomOnlyAndNothingBehindTheCamera) {
    const OnScreenCase& c = GetParam();
    // With a border of 10, x = 5 is out, but x = 795 is in because the right side is compared with
    // the full width of 800. A negative depth is out even at the centre of the screen.
    EXPECT_EQ(WayPointArrow::OnScreen(c.screen, 800, 600, 10), c.onScreen);
}

INSTANTIATE_TEST_SUITE_P(
    Points, OnScreenTest,
    ::testing::Values(OnScreenCase{"Centre", {400, 300, 5}, true}, OnScreenCase{"FiveFromLeft", {5, 300, 5}, false},
                      OnScreenCase{"FiveFromRight", {795, 300, 5}, true}, OnScreenCase{"FiveFromBottom", {400, 5, 5}, false},
                      OnScreenCase{"FiveFromTop", {400, 595, 5}, true}, OnScreenCase{"PastRight", {801, 300, 5}, false},
                      OnScreenCase{"MirroredFromBehind", {400, 300, -5}, false}),
    [](const ::testing::TestParamInfo<OnScreenCase>& info) { return std::string(info.param.name); });

// A camera at the origin looking along +z on an 800 x 600 screen, the player ahead of it.
struct IndicatorScene {
    engine::Scene scene;
    WayPointArrow* way = nullptr;
    GameObject *indicator = nullptr, *target = nullptr, *player = nullptr;

    explicit IndicatorScene(Vector3 targetAt) {
        // Set before loading, so the first step already projects onto 800 x 600.
        scene.Service<engine::Screen>().SetSize(800, 600);
        scene.Load([&](engine::Scene& s) {
            GameObject& cam = At(s, "Main Camera", {0, 0, 0});
            cam.SetTag("MainCamera");
            cam.AddComponent<engine::Camera>();
            // Straight ahead of the camera, so the player projects to the centre (400, 300), where
            // the line to the target starts.
            player = &At(s, "Player", {0, 0, 10});
            target = &At(s, "Target", targetAt);
            indicator = &At(s, "Indicator", {0, 0, 10});
            indicator->SetActive(false);
            way = &s.CreateObject("Way").AddComponent<WayPointArrow>();  // no mainCam: the main camera
            way->TargetTrans = &target->GetTransform();
            way->PlayerTrans = &player->GetTransform();
            way->WayPointIndicator = indicator;
            // 100 radians a second allows 2 radians, about 115 degrees, per step. A half turn
            // therefore needs two steps.
            way->Speed = 100;
        });
        scene.Step(kDt);
    }
};

struct EdgeCase {
    const char* name;
    Vector3 target;
    float x, y;      // expected edge point, pixels
    // Counted from the screen's right, positive upwards: 180 is left, 45 is up and right, -90 is
    // down.
    float angle;     // degrees
};

struct EdgeTest : ::testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeTest, IndicatorOnTheBorderOnTheTargetsSide) {
    const EdgeCase& c = GetParam();
    IndicatorScene s(c.target);
    // Together with the constructor's step this allows 4 radians. The target straight behind needs
    // the full half turn of 3.14, which one step could not finish.
    s.scene.Step(kDt);  // the 3D indicator turns at most Speed radians a second
    EXPECT_FALSE(s.way->targetOnScreen);
    EXPECT_TRUE(s.indicator->ActiveSelf());
    // For FarRightAndUp the line leaves the centre at 45 degrees. It has 290 pixels of room
    // upwards (590 - 300) but 390 to the right, so it meets the top first, at x = 400 + 290 = 690.
    EXPECT_NEAR(s.way->edgePosition.x, c.x, 0.5f);
    EXPECT_NEAR(s.way->edgePosition.y, c.y, 0.5f);
    EXPECT_NEAR(s.way->edgeAngle, c.angle, 0.5f);
    // The 3D indicator turns about the vertical only, towards the target from the player.
    const engine::Transform& t = s.indicator->GetTransform();
    EXPECT_NEAR(Vector3::Angle(t.Up(), Vector3::Up), 0, 0.01f);
    Vector3 flat = c.target - s.player->GetTransform().Position();
    // Height is dropped because the indicator does not tilt. A target 60 to the side and 60 up
    // would otherwise show a 45 degree error.
    flat.y = 0;
    EXPECT_NEAR(Vector3::Angle(t.Forward(), flat), 0, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, EdgeTest,
    ::testing::Values(EdgeCase{"FarLeft", {-60, 0, 10}, 10, 300, 180},
                      EdgeCase{"FarRightAndUp", {60, 60, 10}, 690, 590, 45},  // leaves through the top
                      // Mirrored through the centre it would project left of centre, inside the
                      // screen, and read as in view; the pointer belongs on the right.
                      EdgeCase{"BehindToTheRight", {3, 0, -5}, 790, 300, 0},
                      EdgeCase{"StraightBehindBelow", {0, -2, -5}, 400, 10, -90}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST(WayPointArrowTest, IndicatorOffWhileTheTargetIsInView) {
    IndicatorScene s({2, 0, 20});
    EXPECT_TRUE(s.way->targetOnScreen);
    EXPECT_FALSE(s.indicator->ActiveSelf());
    // Some 76 degrees to the left of the view direction, so the target leaves the screen and the
    // indicator has to come on.
    s.target->GetTransform().SetPosition({-80, 0, 20});
    s.scene.Step(kDt);
    EXPECT_TRUE(s.indicator->ActiveSelf());
}

// Once the indicator has settled on its target it stays put, but whatever moves next, it
// faces the target from the player again and the border point follows.
TEST(WayPointArrowTest, ASettledIndicatorTurnsAgainForWhateverMoved) {
    // One change to make to a settled scene. The name is what identifies the row when a check
    // fails.
    struct Row {
        const char* name;
        std::function<void(IndicatorScene&)> change;
    };
    const std::vector<Row> rows = {
        {"nothing", [](IndicatorScene&) {}},
        {"the target moves", [](IndicatorScene& s) { s.target->GetTransform().SetPosition({-60, 0, 60}); }},
        {"the player moves", [](IndicatorScene& s) { s.player->GetTransform().SetPosition({-20, 0, -30}); }},
        {"something else turns the indicator",
         [](IndicatorScene& s) { s.indicator->GetTransform().SetRotation(engine::Quaternion::Euler(0, 135, 0)); }},
        {"the camera turns",
         [](IndicatorScene& s) { engine::Camera::Main(s.scene)->GetTransform().SetRotation(engine::Quaternion::Euler(8, 20, 0)); }},
        {"the screen turns upright", [](IndicatorScene& s) { s.scene.Service<engine::Screen>().SetSize(600, 800); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh scene for each row, so changes do not add up from one row to the next.
        IndicatorScene s({-60, 0, 10});
        // With the constructor's step this makes four steps, more than enough for the first turn
        // to finish, so the change meets an indicator at rest.
        for (int i = 0; i < 3; ++i) s.scene.Step(kDt);
        row.change(s);
        // Two steps allow 4 radians, so even a half turn caused by the change can be completed
        // before the check.
        s.scene.Step(kDt);
        s.scene.Step(kDt);
        Vector3 flat = s.target->GetTransform().Position() - s.player->GetTransform().Position();
        flat.y = 0;
        EXPECT_NEAR(Vector3::Angle(s.indicator->GetTransform().Forward(), flat), 0, 0.5f);
        // And the pointer on the border is where this frame's projections put it.
        const engine::Camera& camera = *engine::Camera::Main(s.scene);
        // Read from the camera after the change, so the upright row is computed with 600 x 800.
        const float width = float(camera.PixelWidth()), height = float(camera.PixelHeight());
        const Vector3 from = camera.WorldToScreenPoint(s.player->GetTransform().Position());
        const Vector3 to = camera.WorldToScreenPoint(s.target->GetTransform().Position());
        // The border point has a meaning only for a target out of view, so every change must keep
        // it there. A failure here ends the whole test, including the remaining rows.
        ASSERT_FALSE(WayPointArrow::OnScreen(to, width, height, s.way->ScreenBorder));
        engine::Vector2 direction;
        // The expected point comes from the same function but with the current projections, so a
        // component that kept an old point after a change fails. The fixed pixel values are
        // checked in EdgeTest.
        const engine::Vector2 edge = WayPointArrow::EdgePoint(from, to, width, height, s.way->ScreenBorder, direction);
        EXPECT_FALSE(s.way->targetOnScreen);
        EXPECT_NEAR(s.way->edgePosition.x, edge.x, 1e-3f);
        EXPECT_NEAR(s.way->edgePosition.y, edge.y, 1e-3f);
    }
}

TEST(WayPointArrowTest, NoTargetIsAnError) {
    engine::LogCapture log;
    engine::Scene scene;
    // Neither a target nor a camera exists here, and the step must still run through and log the
    // error.
    scene.Load([&](engine::Scene& s) { s.CreateObject("Way").AddComponent<WayPointArrow>(); });
    scene.Step(kDt);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Target reference is empty"));
}

}  // namespace
