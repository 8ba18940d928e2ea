#include "app/Bot.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRect.h"
#include "game/checkout/Cashier.h"
#include "game/carriers/Player.h"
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
constexpr int kTapFinger = 8;
constexpr float kArrive = 0.35f;
// A goal that takes longer than this is dropped and chosen again (a person would look round).
constexpr double kGiveUpSeconds = 40;

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

Vector3 InFront(const engine::Transform& t, float distance) { return Flat(t.TransformPoint({0, 0, -distance})); }

}  // namespace

Bot::Bot(engine::Scene& scene, const content::StoreScene& store) : scene_(scene), store_(store) {}

bool Bot::GoalDone() const {
    const Game::Player* player = store_.player.Get();
    if (!player) return true;
    const Game::Inventory* stack = player->Inventory();
    switch (goal_) {
        case Aim::None: return true;
        case Aim::Zone: {
            const auto* zone = store_.zones[std::size_t(goalIndex_)].zone.Get();
            return !zone || zone->isOpen;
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
    }
    return true;
}

void Bot::Choose() {
    const Game::Player* player = store_.player.Get();
    const Game::MoneyManager* money = store_.money.Get();
    const Game::Cashier* cashier = store_.cashier.Get();
    const Game::Inventory* stack = player->Inventory();
    goal_ = Aim::None;
    goalIndex_ = -1;

    // A zone the balance covers, in the order the store lists them.
    for (std::size_t i = 0; i < store_.zones.size(); ++i) {
        const auto* zone = store_.zones[i].zone.Get();
        if (zone && !zone->isOpen && money && money->moneyAmount >= zone->areaPrice && stack->ItemsCount() == 0) {
            goal_ = Aim::Zone;
            goalIndex_ = int(i);
            goalName_ = "zone " + store_.zones[i].name;
            const engine::GameObject* marker = zone->DeactiveObject.Get();
            target_ = Flat(marker ? marker->GetTransform().Position() : zone->GetTransform().Position());
            return;
        }
    }
    // A worker the balance covers, at the staff stand: it stocks shelves from then on.
    if (WantsHire()) {
        goal_ = Aim::Staff;
        goalName_ = "staff";
        target_ = Flat(store_.hrStand->GetTransform().Position());
        return;
    }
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
    // Nothing to touch while the loading screen shows.
    if (const Game::SplashManager* splash = store_.splash.Get(); splash && !splash->GameLoaded) return Release();
    const double now = scene_.GetTime().TimeSinceStartPrecise();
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
    const int have = money->moneyAmount;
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
        if (line.count < kMax && money->moneyAmount >= line.price && button && button->Interactable()) return Tap(*button);
    }
    if (const engine::Button* close = store_.upgradePanel.close.Get()) Tap(*close);
}

bool Bot::WantsHire() const {
    const Game::HrManager* hr = store_.hr.Get();
    const Game::MoneyManager* money = store_.money.Get();
    if (!hr || !money || !store_.hrStand || !store_.hrStand->ActiveInHierarchy()) return false;
    bool memberOff = false;
    for (const auto& m : hr->staffObjects) memberOff = memberOff || (m && !m->ActiveSelf());
    return memberOff && hr->buttonClickCount3Hr < Game::HrManager::kHires && money->moneyAmount >= hr->buttonPriceEmplooyeHr;
}

bool Bot::WantsStaffUpgrade() const {
    const Game::HrManager* hr = store_.hr.Get();
    const Game::MoneyManager* money = store_.money.Get();
    if (!hr || !money || !store_.hrStand || !store_.hrStand->ActiveInHierarchy() || WantsUpgrade()) return false;
    // Upgrades of nobody are money thrown away.
    if (hr->buttonClickCount3Hr == 0) return false;
    constexpr int kMax = Game::HrManager::kUpgradeLevels;
    const int have = money->moneyAmount;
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
        if (line.wanted && money->moneyAmount >= line.price && button && button->Interactable()) return Tap(*button);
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
