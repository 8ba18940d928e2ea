#pragma once
// A player model that plays the store the way a person does: it only moves the on-screen
// joystick (a finger pressed and dragged), steering along paths from the navigation mesh. It
// fills its stack at a station, stocks the matching shelf, works the register while shoppers
// pay, walks into a zone once the balance covers its price, and walks onto the upgrade and staff
// stands to buy what it can afford with taps on the panels' buttons (a hire before the player's
// upgrades, the staff upgrades after them). It cleans the trash it passes, buys the cleaner
// robot, orders products at the order stand (tapping the panel's buttons where they are on the
// screen) and collects them from the unloading area once the truck has come.
#include <string>
#include <vector>

#include "content/Store.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/core/Scene.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace app {

class Bot {
public:
    Bot(engine::Scene& scene, const content::StoreScene& store, bool orders = true);

    // Call once before each frame: decides, then moves the finger.
    void Think();
    const std::string& Goal() const { return goalName_; }

private:
    enum class Aim { None, Zone, Register, Shelf, Station, Upgrade, Staff, Trash, CleanerSpot, Order, Unload };

    void Choose();
    int NextZone() const;  // the zone to buy next, -1 when all are open
    bool GoalDone() const;
    void SetGoal(Aim aim, std::string name, const engine::Vector3& target, int index = -1);

    // Cleaning and deliveries.
    bool NoticeTrash();
    bool ChooseCleanerSpot();
    bool ChooseUnload();
    bool ChooseOrder();
    bool CleaningOrDeliveryDone(bool& done) const;
    // While the order panel shows the bot taps instead of steering; true while it does.
    bool WorkOrderPanel();
    // A panel opened by walking over its stand, which the bot has no use for, covers the
    // joystick: close it. True while one shows.
    bool ClosePanelInTheWay();
    void SteerTo(const engine::Vector3& target);
    int ShelfRoom(Game::ItemType type) const;  // free slots on the open shelves of a type
    void Release();

    // Upgrades: a line the balance covers that is not maxed; the stand's panel showing; the
    // player standing on the stand; one tap on a button, where a finger would land on it.
    bool WantsUpgrade() const;
    bool UpgradePanelOpen() const;
    bool OnStand(float reach) const;  // within `reach` of the goal's stand's centre, along x and z
    void ShopInPanel();
    void Tap(const engine::Button& button);

    // Staff: a hire the balance covers; a staff upgrade it covers (wanted only once the player's
    // upgrades are bought or out of reach); the staff panel showing; the taps on it.
    bool WantsHire() const;
    bool WantsStaffUpgrade() const;
    bool StaffPanelOpen() const;
    void ShopInStaffPanel();
    const engine::GameObject* GoalStand() const;

    engine::Scene& scene_;
    const content::StoreScene& store_;
    bool orders_ = true;  // whether it places orders at the order stand
    Aim goal_ = Aim::None;
    std::string goalName_;
    int goalIndex_ = -1;
    engine::Vector3 target_{};
    std::vector<engine::Vector3> path_;
    std::size_t corner_ = 0;
    double pathTime_ = -1;
    double goalSince_ = 0;
    bool fingerDown_ = false;
    bool stepOff_ = false;  // leaving the stand to walk onto it again
    engine::Vector2 fingerOrigin_{};

    engine::Ref<engine::GameObject> trash_;  // the piece being cleaned
    int toOrder_ = 0;                         // taps still to give at the panel
    int orderButton_ = -1;                    // the product's button on the panel
    bool orderSent_ = false;
    double lastOrder_ = -1e9;
};

}  // namespace app
