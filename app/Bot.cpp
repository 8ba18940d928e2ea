#include "app/Bot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Transform.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Button.h"
#include "game/checkout/Cashier.h"
#include "game/carriers/Player.h"
#include "game/cleaning/TrashCleanup.h"
#include "game/deliveries/ProductManager.h"
#include "game/deliveries/WaypointSystem.h"
#include "game/expansion/CleanerActivation.h"
#include "game/expansion/ZoneActivation.h"
#include "game/money/MoneyManager.h"
#include "game/production/ProductSpawner.h"
#include "game/shelving/Garbage.h"
#include "game/shelving/Shelf.h"
#include "game/shell/SplashManager.h"
#include "game/upgrades/HrManager.h"
#include "game/upgrades/UpgradeManager.h"

namespace app {

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr int kFinger = 7;
constexpr int kTapFinger = 8;  // the panel's buttons, apart from the joystick finger
constexpr float kArrive = 0.35f;
// A goal that takes longer than this is dropped and chosen again (a person would look round).
constexpr double kGiveUpSeconds = 40;
// Trash this close to the player is cleaned on the way.
constexpr float kTrashReach = 2.5f;
// An order is three products (fewer when the stack holds fewer), placed only while the next store
// part is out of reach, with this cushion left, and not more often than this.
constexpr int kOrderSize = 3;
constexpr int kOrderCushion = 100;
constexpr double kOrderEverySeconds = 240;
// Half the spot's square and the player's reach; a goal index that means "step out first".
constexpr float kSpotReach = 1.6f;
constexpr int kStepOut = 1;

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

Vector3 InFront(const engine::Transform& t, float distance) { return Flat(t.TransformPoint({0, 0, -distance})); }

}  // namespace

Bot::Bot(engine::Scene& scene, const content::StoreScene& store, bool orders) : scene_(scene), store_(store), orders_(orders) {}

bool Bot::GoalDone() const {
    const Game::Player* player = store_.player.Get();
    if (!player) return true;
    const Game::Inventory* stack = player->Inventory();
    switch (goal_) {
        case Aim::None: return true;
        case Aim::Zone: {
            // With the balance spent meanwhile (a purchase still being charged), choose again.
            const auto* zone = store_.zones[std::size_t(goalIndex_)].zone.Get();
            const Game::MoneyManager* money = store_.money.Get();
            return !zone || zone->isOpen || !money || money->Spendable() < zone->areaPrice;
        }
        case Aim::Register: {
            const Game::Cashier* cashier = store_.cashier.Get();
            if (!cashier) return true;
            bool queue = false;
            for (const auto& p : cashier->ClientTargetPoints())
                if (p && !p->IsEmpty()) queue = true;
            return !queue && cashier->MoneyCount() == 0;
        }
        case Aim::Shelf: {
            const Game::Shelf* shelf = store_.shelves[std::size_t(goalIndex_)].shelf.Get();
            return !shelf || stack->ItemsCount() == 0 || shelf->IsFull();
        }
        case Aim::Station: {
            // No more than the shelves have room for: a bigger stack than that only feeds the bin.
            const Game::ProductSpawner* station = store_.stations[std::size_t(goalIndex_)].Get();
            const int room = station ? ShelfRoom(station->_selectedItemType) : 0;
            const int count = stack->ItemsCount();
            return count > 0 && (stack->IsFull() || count >= stack->Capacity() || count >= room);
        }
        case Aim::Upgrade: return !WantsUpgrade() && !UpgradePanelOpen();
        case Aim::Staff: return !WantsHire() && !WantsStaffUpgrade() && !StaffPanelOpen();
        default: break;
    }
    bool done = true;
    CleaningOrDeliveryDone(done);
    return done;
}

bool Bot::CleaningOrDeliveryDone(bool& done) const {
    const Game::Inventory* stack = store_.player->Inventory();
    const Game::ProductManager* orders = store_.orders.Get();
    switch (goal_) {
        case Aim::Trash: {
            const engine::GameObject* t = trash_.Get();
            done = !t || t->IsDestroyQueued() || !t->ActiveInHierarchy();
            return true;
        }
        // The spot sells only at the moment of entry: with the money gone meanwhile, or once
        // stepped back out, choose again.
        case Aim::CleanerSpot: {
            const Game::CleanerActivation* spot = store_.cleanerSpot.Get();
            const Game::MoneyManager* money = store_.money.Get();
            done = !spot || spot->isOpen || !money || money->Spendable() < spot->areaPrice ||
                   (goalIndex_ == kStepOut && Vector3::Distance(Flat(store_.player->GetTransform().Position()), target_) < kArrive);
            return true;
        }
        case Aim::Order: done = !orders || orderSent_; return true;
        // One run brings as many as are still pending at most: with some in hand and the run
        // over, stock them and come back for the rest.
        case Aim::Unload:
            done = !orders || orders->selectedProducts.empty() || stack->IsFull() || (stack->ItemsCount() > 0 && !orders->IsUnloading());
            return true;
        default: return false;
    }
}

void Bot::SetGoal(Aim aim, std::string name, const Vector3& target, int index) {
    goal_ = aim;
    goalName_ = std::move(name);
    target_ = target;
    goalIndex_ = index;
}

// Cleaning and deliveries --------------------------------------------------------------------------

bool Bot::NoticeTrash() {
    if (goal_ == Aim::Trash || goal_ == Aim::Order) return false;
    const Vector3 at = Flat(store_.player->GetTransform().Position());
    for (engine::GameObject* t : scene_.FindGameObjectsWithTag("Trash")) {
        if (t->IsDestroyQueued()) continue;
        // The robot is already at it.
        if (const auto* cleanup = t->GetComponent<Game::TrashCleanup>(); cleanup && cleanup->isCleaning) continue;
        const Vector3 p = Flat(t->GetTransform().Position());
        if (Vector3::Distance(at, p) > kTrashReach) continue;
        trash_ = t;
        SetGoal(Aim::Trash, "trash", p);
        return true;
    }
    return false;
}

bool Bot::ChooseCleanerSpot() {
    const Game::CleanerActivation* spot = store_.cleanerSpot.Get();
    const Game::MoneyManager* money = store_.money.Get();
    if (!spot || spot->isOpen || !money || money->Spendable() < spot->areaPrice || store_.player->Inventory()->ItemsCount() > 0) return false;
    const Vector3 at = Flat(spot->GetTransform().Position());
    const Vector3 player = Flat(store_.player->GetTransform().Position());
    // Standing in it already: out first, then in again.
    if (Vector3::Distance(player, at) < kSpotReach) {
        Vector3 away = player - at;
        away = away.Magnitude() > 0.05f ? away * (1.0f / away.Magnitude()) : Vector3{-1, 0, 0};
        SetGoal(Aim::CleanerSpot, "cleaner spot", at + away * (kSpotReach + 0.8f), kStepOut);
        return true;
    }
    SetGoal(Aim::CleanerSpot, "cleaner spot", at);
    return true;
}

bool Bot::ChooseUnload() {
    const Game::ProductManager* orders = store_.orders.Get();
    if (!orders || orders->selectedProducts.empty() || !orders->canSpawn || store_.player->Inventory()->ItemsCount() > 0) return false;
    SetGoal(Aim::Unload, "unloading area", Flat(orders->GetTransform().Position()));
    return true;
}

bool Bot::ChooseOrder() {
    if (!orders_) return false;
    const Game::ProductManager* orders = store_.orders.Get();
    const Game::MoneyManager* money = store_.money.Get();
    const Game::Inventory* stack = store_.player->Inventory();
    const double now = scene_.GetTime().TimeSinceStartPrecise();
    if (!orders || !money || !store_.orderStand || stack->ItemsCount() > 0 || !orders->selectedProducts.empty() ||
        orders->productCount > 0 || (store_.truck && store_.truck->isMoving) || now - lastOrder_ < kOrderEverySeconds)
        return false;
    // What is still to buy comes first: nothing is ordered while it is affordable, and an order
    // leaves a cushion.
    int reserve = 0;
    if (const int next = NextZone(); next >= 0) reserve = store_.zones[std::size_t(next)].zone->areaPrice;
    if (const auto* spot = store_.cleanerSpot.Get(); spot && !spot->isOpen && (reserve == 0 || spot->areaPrice < reserve)) reserve = spot->areaPrice;
    const int count = std::min(kOrderSize, int(stack->Capacity()));
    if (count <= 0 || (reserve > 0 && money->Spendable() >= reserve) ||
        money->Spendable() - kOrderCushion < count * Game::ProductManager::kProductPrice)
        return false;
    // The product whose open shelf holds the fewest goods.
    int best = -1, fewest = 1 << 30;
    for (std::size_t i = 0; i < store_.orderTypes.size() && i < orders->productButtons.size(); ++i) {
        const Game::ItemType type = store_.orderTypes[i];
        for (const auto& s : store_.shelves) {
            const Game::Shelf* shelf = s.shelf.Get();
            if (!shelf || !s.IsOpen() || shelf->_requiredItemType != type) continue;
            if (shelf->GoodsCount() < fewest) {
                fewest = shelf->GoodsCount();
                best = int(i);
            }
        }
    }
    if (best < 0) return false;
    toOrder_ = count;
    orderButton_ = best;
    orderSent_ = false;
    SetGoal(Aim::Order, "order stand", Flat(store_.orderStand->GetTransform().Position()));
    return true;
}

bool Bot::WorkOrderPanel() {
    const engine::GameObject* panel = store_.orderPanel.Get();
    Game::ProductManager* orders = store_.orders.Get();
    if (!panel || !orders || !panel->ActiveInHierarchy()) return false;
    Release();
    const engine::Button* close = orders->closeButton.Get();
    if (goal_ == Aim::Order && toOrder_ > 0 && orderButton_ >= 0) {
        if (const engine::Button* product = orders->productButtons[std::size_t(orderButton_)].Get(); product && product->IsInteractable()) {
            Tap(*product);
            --toOrder_;
            return true;
        }
        toOrder_ = 0;  // the money ran short: send what is ordered
    }
    // Closing sends the truck when something is ordered; a panel opened in passing just goes.
    if (close) Tap(*close);
    if (goal_ == Aim::Order) {
        orderSent_ = true;
        lastOrder_ = scene_.GetTime().TimeSinceStartPrecise();
    }
    return true;
}

bool Bot::ClosePanelInTheWay() {
    // The upgrade panel is worked by ShopInPanel; the settings panel is only ever in the way.
    const engine::GameObject* root = store_.settingsPanel.root.Get();
    const engine::Button* close = store_.settingsPanel.close.Get();
    if (!root || !close || !root->ActiveInHierarchy()) return false;
    Release();
    Tap(*close);
    return true;
}

int Bot::NextZone() const {
    // The cheapest part still closed; of two at one price the shelf, which a line opens with.
    int best = -1;
    auto key = [&](const Game::ZoneActivation& z) { return std::pair(z.areaPrice, z.GetComponent<Game::Shelf>() ? 0 : 1); };
    for (std::size_t i = 0; i < store_.zones.size(); ++i) {
        const Game::ZoneActivation* zone = store_.zones[i].zone.Get();
        if (!zone || zone->isOpen) continue;
        if (best < 0 || key(*zone) < key(*store_.zones[std::size_t(best)].zone)) best = int(i);
    }
    return best;
}

void Bot::Choose() {
    const Game::Player* player = store_.player.Get();
    const Game::MoneyManager* money = store_.money.Get();
    const Game::Cashier* cashier = store_.cashier.Get();
    const Game::Inventory* stack = player->Inventory();
    goal_ = Aim::None;
    goalIndex_ = -1;

    // The next store part, once the balance covers it.
    if (const int i = NextZone(); i >= 0 && money && money->Spendable() >= store_.zones[std::size_t(i)].zone->areaPrice &&
                                  stack->ItemsCount() == 0) {
        const auto* zone = store_.zones[std::size_t(i)].zone.Get();
        goal_ = Aim::Zone;
        goalIndex_ = i;
        goalName_ = "zone " + store_.zones[std::size_t(i)].name;
        const engine::GameObject* marker = zone->DeactiveObject.Get();
        target_ = Flat(marker ? marker->GetTransform().Position() : zone->GetTransform().Position());
        return;
    }
    // A worker the balance covers, at the staff stand: it stocks shelves from then on.
    if (WantsHire()) {
        goal_ = Aim::Staff;
        goalName_ = "staff";
        target_ = Flat(store_.hrStand->GetTransform().Position());
        return;
    }
    if (ChooseCleanerSpot() || ChooseUnload()) return;
    // An upgrade the balance covers, at the stand.
    if (WantsUpgrade()) {
        goal_ = Aim::Upgrade;
        goalName_ = "upgrades";
        target_ = Flat(store_.upgradeStand->GetTransform().Position());
        return;
    }
    if (WantsStaffUpgrade()) {
        goal_ = Aim::Staff;
        goalName_ = "staff";
        target_ = Flat(store_.hrStand->GetTransform().Position());
        return;
    }
    // Shoppers waiting at the till, or money on the counter.
    bool waiting = false;
    for (const auto& p : cashier->ClientTargetPoints())
        if (p && !p->IsEmpty()) waiting = true;
    if ((waiting || cashier->MoneyCount() > 0) && stack->ItemsCount() == 0) {
        goal_ = Aim::Register;
        goalName_ = "register";
        target_ = Flat(cashier->GetTransform().TransformPoint({0, 0, -1.25f}));
        return;
    }
    if (ChooseOrder()) return;
    // Goods in hand: the open shelf of that type with room.
    if (stack->ItemsCount() > 0) {
        for (std::size_t i = 0; i < store_.shelves.size(); ++i) {
            const Game::Shelf* shelf = store_.shelves[i].shelf.Get();
            if (!shelf || !store_.shelves[i].IsOpen() || !stack->CheckGoodsType(shelf->_requiredItemType) || shelf->IsFull()) continue;
            goal_ = Aim::Shelf;
            goalIndex_ = int(i);
            goalName_ = "shelf " + shelf->GetGameObject().Name();
            target_ = InFront(shelf->GetTransform(), 0.75f);
            return;
        }
        // Nowhere to put them: the bin.
        if (store_.garbage) {
            goal_ = Aim::Shelf;
            goalName_ = "garbage";
            goalIndex_ = -1;
            target_ = Flat(store_.garbage->GetTransform().Position());
            return;
        }
    }
    // Empty hands: the station whose shelf has the fewest goods.
    int best = -1;
    int fewest = 1 << 30;
    for (std::size_t i = 0; i < store_.stations.size(); ++i) {
        const Game::ProductSpawner* station = store_.stations[i].Get();
        if (!station || !station->GetGameObject().ActiveInHierarchy()) continue;
        for (const auto& s : store_.shelves) {
            const Game::Shelf* shelf = s.shelf.Get();
            if (!shelf || !s.IsOpen() || shelf->_requiredItemType != station->_selectedItemType || shelf->IsFull()) continue;
            if (shelf->GoodsCount() < fewest) {
                fewest = shelf->GoodsCount();
                best = int(i);
            }
        }
    }
    if (best >= 0) {
        goal_ = Aim::Station;
        goalIndex_ = best;
        const Game::ProductSpawner* station = store_.stations[std::size_t(best)].Get();
        goalName_ = "station " + station->GetGameObject().Name();
        target_ = Flat(station->GetTransform().Position());
        return;
    }
    // Every shelf full: wait at the register for the next shopper.
    goal_ = Aim::Register;
    goalName_ = "register";
    target_ = Flat(cashier->GetTransform().TransformPoint({0, 0, -1.25f}));
}

void Bot::Think() {
    const Game::Player* player = store_.player.Get();
    if (!player || !store_.cashier) return;
    // A camera sequence's overlay holds the stick: lift the finger, as a person would, and press
    // again once it is gone.
    if (const engine::GameObject* overlay = store_.guidance.panel.Get(); overlay && overlay->ActiveSelf()) return Release();
    // Nothing to touch while the loading screen shows.
    if (const Game::SplashManager* splash = store_.splash.Get(); splash && !splash->GameLoaded) return Release();
    if (WorkOrderPanel() || ClosePanelInTheWay()) return;
    const double now = scene_.GetTime().TimeSinceStartPrecise();
    if (NoticeTrash()) {
        goalSince_ = now;
        pathTime_ = -1;
    }
    const bool garbageGoal = goal_ == Aim::Shelf && goalIndex_ < 0;
    const bool done = garbageGoal ? player->Inventory()->ItemsCount() == 0 : GoalDone();
    if (done || now - goalSince_ > kGiveUpSeconds) {
        const Aim before = goal_;
        const Vector3 oldTarget = target_;
        Choose();
        if (goal_ != before || Vector3::Distance(oldTarget, target_) > 0.01f) {
            goalSince_ = now;
            pathTime_ = -1;
        }
    }
    if (UpgradePanelOpen()) return ShopInPanel();
    if (StaffPanelOpen()) return ShopInStaffPanel();
    if (goal_ == Aim::None) {
        Release();
        return;
    }
    // Standing on the stand with its panel closed: the panel opens on the way in, so step off
    // until clear of the stand's volume, then walk in again.
    const bool standGoal = goal_ == Aim::Upgrade || goal_ == Aim::Staff;
    if (standGoal && !stepOff_ && OnStand(0.9f)) {
        stepOff_ = true;
        pathTime_ = -1;
    }
    if (stepOff_ && (!standGoal || !OnStand(2.2f))) {
        stepOff_ = false;
        pathTime_ = -1;
    }
    // Off towards the middle of the store, where there is room.
    if (stepOff_) return SteerTo(target_ + Vector3{target_.x > 0 ? -3.0f : 3.0f, 0, 0});
    SteerTo(target_);
}

int Bot::ShelfRoom(Game::ItemType type) const {
    int room = 0;
    for (const content::StoreShelf& s : store_.shelves) {
        const Game::Shelf* shelf = s.shelf.Get();
        if (shelf && s.IsOpen() && shelf->_requiredItemType == type) room += int(shelf->_options._predefinedItemPositions.size()) - shelf->GoodsCount();
    }
    return room;
}

bool Bot::WantsUpgrade() const {
    const Game::UpgradeManager* u = store_.upgrades.Get();
    const Game::MoneyManager* money = store_.money.Get();
    if (!u || !money || !store_.upgradeStand || !store_.upgradeStand->ActiveInHierarchy()) return false;
    const int have = money->Spendable();
    constexpr int kMax = Game::UpgradeManager::kMaxLevel;
    return (u->buttonClickCount < kMax && have >= u->buttonPrice) || (u->buttonClickCount2 < kMax && have >= u->buttonPriceSpeed) ||
           (u->buttonClickCount3 < kMax && have >= u->buttonPriceMoney);
}

bool Bot::UpgradePanelOpen() const {
    const engine::GameObject* panel = store_.upgradePanel.root.Get();
    return panel && panel->ActiveInHierarchy();
}

const engine::GameObject* Bot::GoalStand() const {
    return goal_ == Aim::Staff ? store_.hrStand.Get() : store_.upgradeStand.Get();
}

bool Bot::OnStand(float reach) const {
    const engine::GameObject* stand = GoalStand();
    if (!stand || !store_.player) return false;
    const Vector3 d = Flat(store_.player->GetTransform().Position()) - Flat(stand->GetTransform().Position());
    return std::fabs(d.x) < reach && std::fabs(d.z) < reach;
}

void Bot::ShopInPanel() {
    // The finger that steered lets go first, as a hand would.
    Release();
    const Game::UpgradeManager* u = store_.upgrades.Get();
    const Game::MoneyManager* money = store_.money.Get();
    if (!u || !money) return;
    // Income first: it pays for the others sooner; then capacity, then speed.
    constexpr int kMax = Game::UpgradeManager::kMaxLevel;
    const struct {
        int count;
        int price;
        std::size_t row;
    } lines[] = {{u->buttonClickCount3, u->buttonPriceMoney, 2}, {u->buttonClickCount, u->buttonPrice, 0}, {u->buttonClickCount2, u->buttonPriceSpeed, 1}};
    for (const auto& line : lines) {
        const engine::Button* button = store_.upgradePanel.rows[line.row].button.Get();
        if (line.count < kMax && money->Spendable() >= line.price && button && button->Interactable()) return Tap(*button);
    }
    if (const engine::Button* close = store_.upgradePanel.close.Get()) Tap(*close);
}

bool Bot::WantsHire() const {
    const Game::HrManager* hr = store_.hr.Get();
    const Game::MoneyManager* money = store_.money.Get();
    if (!hr || !money || !store_.hrStand || !store_.hrStand->ActiveInHierarchy()) return false;
    bool memberOff = false;
    for (const auto& m : hr->staffObjects) memberOff = memberOff || (m && !m->ActiveSelf());
    return memberOff && hr->buttonClickCount3Hr < Game::HrManager::kHires && money->Spendable() >= hr->buttonPriceEmplooyeHr;
}

bool Bot::WantsStaffUpgrade() const {
    const Game::HrManager* hr = store_.hr.Get();
    const Game::MoneyManager* money = store_.money.Get();
    if (!hr || !money || !store_.hrStand || !store_.hrStand->ActiveInHierarchy() || WantsUpgrade()) return false;
    // Upgrades of nobody are money thrown away.
    if (hr->buttonClickCount3Hr == 0) return false;
    constexpr int kMax = Game::HrManager::kUpgradeLevels;
    const int have = money->Spendable();
    return (hr->buttonClickCountHr < kMax && have >= hr->buttonPriceHr) || (hr->buttonClickCount2Hr < kMax && have >= hr->buttonPriceSpeedHr);
}

bool Bot::StaffPanelOpen() const {
    const engine::GameObject* panel = store_.hrPanel.root.Get();
    return panel && panel->ActiveInHierarchy();
}

void Bot::ShopInStaffPanel() {
    Release();
    const Game::HrManager* hr = store_.hr.Get();
    const Game::MoneyManager* money = store_.money.Get();
    if (!hr || !money) return;
    // A hire first, then capacity (more goods a trip), then speed; the upgrades only for someone.
    const bool hire = WantsHire();
    const bool upgrades = hr->buttonClickCount3Hr > 0 && !WantsUpgrade();
    constexpr int kMax = Game::HrManager::kUpgradeLevels;
    const struct {
        bool wanted;
        int price;
        std::size_t row;
    } lines[] = {{hire, hr->buttonPriceEmplooyeHr, 2},
                 {upgrades && hr->buttonClickCountHr < kMax, hr->buttonPriceHr, 0},
                 {upgrades && hr->buttonClickCount2Hr < kMax, hr->buttonPriceSpeedHr, 1}};
    for (const auto& line : lines) {
        const engine::Button* button = store_.hrPanel.rows[line.row].button.Get();
        if (line.wanted && money->Spendable() >= line.price && button && button->Interactable()) return Tap(*button);
    }
    if (const engine::Button* close = store_.hrPanel.close.Get()) Tap(*close);
}

void Bot::Tap(const engine::Button& button) {
    const auto* rect = button.GetGameObject().GetComponent<engine::UiRect>();
    if (!rect) return;
    const Vector2 at = rect->ScreenRect().Center();
    auto& input = scene_.Service<engine::UiInput>();
    input.PointerDown(kTapFinger, at);
    input.PointerUp(kTapFinger, at);
}

void Bot::SteerTo(const Vector3& target) {
    const Vector3 at = Flat(store_.player->GetTransform().Position());
    if (Vector3::Distance(at, target) < kArrive) {
        Release();
        return;
    }
    const double now = scene_.GetTime().TimeSinceStartPrecise();
    // Look at the map again now and then: bodies and doors push the player off its line.
    if (pathTime_ < 0 || now - pathTime_ > 1.0 || corner_ >= path_.size()) {
        path_.clear();
        corner_ = 0;
        scene_.Service<engine::NavigationWorld>().CalculatePath(at, target, path_);
        if (path_.empty()) path_.push_back(target);
        pathTime_ = now;
    }
    while (corner_ + 1 < path_.size() && Vector3::Distance(at, Flat(path_[corner_])) < 0.3f) ++corner_;
    Vector3 aim = Flat(path_[corner_]);
    if (corner_ + 1 == path_.size()) aim = target;
    Vector3 d = aim - at;
    const float length = d.Magnitude();
    if (length < 1e-4f) {
        Release();
        return;
    }
    d = d * (1.0f / length);
    // Slow down for the last step so the player stops inside the spot.
    const float deflection = length < 0.8f ? 0.45f : 1.0f;

    auto& screen = scene_.Service<engine::Screen>();
    auto& input = scene_.Service<engine::UiInput>();
    // Full deflection is the stick's own radius in pixels, whatever the screen's shape.
    float radius = 110.0f * float(screen.Height()) / 1920.0f;
    if (const engine::Joystick* stick = store_.joystick.Get())
        if (const auto* rect = stick->GetGameObject().GetComponent<engine::UiRect>()) radius = stick->MaxRadius() * rect->ScaleFactor();
    if (!fingerDown_) {
        fingerOrigin_ = {float(screen.Width()) * 0.5f, float(screen.Height()) * 0.25f};
        input.PointerDown(kFinger, fingerOrigin_);
        fingerDown_ = true;
    }
    // Screen up is the store's +z, screen right its +x.
    input.PointerMove(kFinger, fingerOrigin_ + Vector2{d.x, d.z} * (radius * deflection));
}

void Bot::Release() {
    if (!fingerDown_) return;
    scene_.Service<engine::UiInput>().PointerUp(kFinger, fingerOrigin_);
    fingerDown_ = false;
}

}  // namespace app
