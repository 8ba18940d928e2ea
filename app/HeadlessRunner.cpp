/*
 * Plays the store without a window for a set span of simulated time and prints a stamped line for
 * each thing that happens, then one summary line. News arrives in two ways: handlers subscribed on
 * the scene's objects count or print events while a frame runs, and snapshots of levels, staff,
 * cleaner spot and truck are compared with the previous ones after it. The order matters: open the
 * session, subscribe, run the first frame to bring the save back, take the baselines, loop, close,
 * and only then fill in the result.
 */
#include "app/HeadlessRunner.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

#include "app/GameSession.h"
#include "content/Store.h"
#include "engine/core/Scene.h"
#include "game/checkout/Cashier.h"
#include "game/cleaning/TrashCleanup.h"
#include "game/deliveries/ProductManager.h"
#include "game/deliveries/WaypointSystem.h"
#include "game/expansion/CleanerActivation.h"
#include "game/expansion/ZoneActivation.h"
#include "game/guidance/PlayerCamDetect.h"
#include "game/money/MoneyManager.h"
#include "game/shell/SplashManager.h"
#include "game/upgrades/HrManager.h"
#include "game/upgrades/UpgradeManager.h"

namespace app {
namespace {

// Indexed like the array UpgradeLevels returns, so the two must keep the same order.
constexpr const char* kUpgradeNames[] = {"Capacity", "Speed", "Income"};

// The three purchase lines' levels, in the panel's order.
std::array<int, 3> UpgradeLevels(const content::StoreScene& store) {
    // Without an upgrade manager the levels stay at zero: no upgrade line is printed, and Complete
    // does not wait for them.
    const Game::UpgradeManager* u = store.upgrades.Get();
    if (!u) return {0, 0, 0};
    return {u->buttonClickCount, u->buttonClickCount2, u->buttonClickCount3};
}

// Who of the staff is at work (by tier, in hiring order) and the staff upgrades' levels; read
// every frame, so nothing on the heap.
struct StaffState {
    // Sizes the fixed arrays; Staff leaves out members past the third, so they count neither as
    // hired nor towards completion.
    static constexpr std::size_t kMax = 3;
    std::array<std::string_view, kMax> tiers{};
    std::array<bool, kMax> on{};
    std::size_t members = 0;
    int capacity = 0, speed = 0;

    int Hired() const {
        int n = 0;
        for (std::size_t i = 0; i < members; ++i) n += on[i] ? 1 : 0;
        return n;
    }
};

// Takes a snapshot to compare with an earlier one. Slots follow the order of store.staff, which
// lets ReportStaff match members by index alone.
StaffState Staff(const content::StoreScene& store) {
    StaffState s;
    for (const content::StaffMember& m : store.staff) {
        if (s.members == StaffState::kMax) break;
        s.tiers[s.members] = Game::CarrierTag(m.tier);
        // A missing member object counts as not at work but still takes a slot, so it adds to the
        // total.
        s.on[s.members++] = m.member && m.member->ActiveSelf();
    }
    if (const Game::HrManager* hr = store.hr.Get()) {
        s.capacity = hr->buttonClickCountHr;
        s.speed = hr->buttonClickCount2Hr;
    }
    return s;
}

// Lines for what changed from `was` to `now`, stamped `when()`; with `restored`, for what the
// save brought back.
template <class When>
void ReportStaff(std::ostream& out, const When& when, const StaffState& was, const StaffState& now, bool restored) {
    // The count runs on from the earlier snapshot: with one of three at work before and two
    // joining in the same frame, the lines end in 2/3 and 3/3.
    int hired = was.Hired();
    for (std::size_t i = 0; i < now.members; ++i)
        if (now.on[i] && !was.on[i])
            out << when() << (restored ? " staff already hired: " : " staff hired: ") << now.tiers[i] << " " << ++hired << "/" << now.members << "\n";
    // A level that jumps by more than one between snapshots gives a single line with the newest
    // level.
    const struct {
        const char* name;
        int was, now;
    } lines[] = {{"Capacity", was.capacity, now.capacity}, {"Speed", was.speed, now.speed}};
    for (const auto& l : lines)
        if (l.now > l.was)
            out << when() << (restored ? " staff upgrade already bought: " : " staff upgrade bought: ") << l.name << " " << l.now << "/4\n";
}

// Everything the store sells is bought.
bool Complete(const content::StoreScene& store, const std::array<int, 3>& levels, const StaffState& staff) {
    // A zone counts once what it opens is there, after its charge has run.
    for (const content::StoreZone& z : store.zones)
        if (!z.zone || !z.zone->isOpen || !z.zone->interactableObject || !z.zone->interactableObject->ActiveSelf()) return false;
    // Levels hold completion back only if the store has an upgrade manager.
    for (int level : levels)
        if (store.upgrades && level < Game::UpgradeManager::kMaxLevel) return false;
    if (staff.Hired() < int(staff.members)) return false;
    if (staff.members > 0 && (staff.capacity < Game::HrManager::kUpgradeLevels || staff.speed < Game::HrManager::kUpgradeLevels)) return false;
    // A store with no cleaner spot passes this last condition.
    return !store.cleanerSpot || store.cleanerSpot->isOpen;
}

// Minutes and seconds, with no hours: 3661 becomes 61:01. The small addition lifts a sum of frame
// times that lands just under a whole second, so 59.9999999 reads 01:00 and not 00:59.
std::string Clock(double seconds) {
    const long s = long(seconds + 1e-6);
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld", s / 60, s % 60);
    return text;
}

}  // namespace

RunResult RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err) {
    RunResult result;
    GameSession session;
    // No step callback is passed, since there is no loading screen to draw here.
    result.exitCode = session.Open({options.seed, options.save, options.data, options.bot, options.botOrders, options.playerAt}, err);
    if (result.exitCode != 0) return result;
    engine::Scene& scene = session.scene;
    content::StoreScene& built = session.store;

    long served = 0;
    auto* cashier = built.cashier.Get();
    const float frameTime = options.frameTime;
    // Reads the scene's clock at each call, so stamps show simulated time and do not depend on the
    // machine's speed.
    auto now = [&] { return Clock(scene.GetTime().TimeSinceStartPrecise()); };
    cashier->ClientPaid.Subscribe([&](Game::Client*) {
        ++served;
        if (served % 10 == 0) out << now() << " clients served: " << served << "\n";
    });
    for (const content::StoreZone& z : built.zones)
        if (auto* zone = z.zone.Get()) {
            // Copied into the handler, because this string ends with the loop's turn while the
            // handler is called in later frames.
            const std::string name = z.name;
            zone->Spawned.Subscribe([&out, &now, name](Game::GoodsHolder*) { out << now() << " zone opened: " << name << "\n"; });
        }
    // Each camera sequence as it starts to play, by its key.
    if (auto* cams = built.guidance.cams.Get())
        cams->GatePlayed.Subscribe([&out, &now](std::string_view key) { out << now() << " gate: " << key << "\n"; });

    // Taken before the first frame loads the save; comparing against it afterwards shows which
    // staff the save brought back.
    StaffState staff = Staff(built);
    if (auto* splash = built.splash.Get()) splash->Loaded.Subscribe([&] { out << now() << " GameLoaded\n"; });

    // Cleaning and deliveries: pieces cleaned, products that reached the stack.
    int trash = 0, delivered = 0;
    // The event is static, not tied to this session's scene, hence the scene check. The id is kept
    // for unsubscribing, because the handler refers to locals of this function.
    const auto trashId = Game::TrashCleanup::TrashRemoved.Subscribe([&](engine::GameObject* t) {
        if (t && &t->GetScene() == &scene) ++trash;
    });
    if (auto* orders = built.orders.Get())
        orders->ProductUnloaded.Subscribe([&](engine::GameObject*, bool taken) { delivered += taken ? 1 : 0; });
    // The spot and the truck raise no events of their own; a look after each frame.
    bool cleanerOpen = false, truckMoving = false;
    // Prints on the change, not the state: the cleaner line comes once, the truck line each time
    // it goes from standing to moving.
    auto watch = [&] {
        if (const auto* spot = built.cleanerSpot.Get(); spot && spot->isOpen && !cleanerOpen) {
            out << now() << " cleaner spot bought: the robot is on\n";
            cleanerOpen = true;
        }
        const auto* truck = built.truck.Get();
        const bool moving = truck && truck->isMoving;
        if (moving && !truckMoving && built.orders)
            out << now() << " truck sent: " << built.orders->selectedProducts.size() << " products ordered\n";
        truckMoving = moving;
    };

    // Zones, upgrades and the cleaner spot restored from the save come back silently at the first run; report them once.
    session.Frame(frameTime);
    for (const content::StoreZone& z : built.zones)
        if (z.zone && z.zone->isOpen) out << now() << " zone already open: " << z.name << "\n";
    std::array<int, 3> levels = UpgradeLevels(built);
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (levels[i] > 0) out << now() << " upgrade already bought: " << kUpgradeNames[i] << " " << levels[i] << "/4\n";
    if (built.cleanerSpot && built.cleanerSpot->isOpen) {
        out << now() << " cleaner spot already bought\n";
        // Keeps watch from announcing a restored spot as a new purchase.
        cleanerOpen = true;
    }
    if (built.orders && !built.orders->selectedProducts.empty())
        out << now() << " order waiting: " << built.orders->selectedProducts.size() << " products\n";
    const StaffState restored = Staff(built);
    ReportStaff(out, now, staff, restored, true);
    staff = restored;

    bool complete = Complete(built, levels, staff);
    // With everything already bought in the save, the loop's completion check is skipped and the
    // run goes its full length.
    if (complete) result.completedAt = scene.GetTime().TimeSinceStartPrecise();
    // Adding 0.5 rounds to the nearest frame. One minute at a float 1/60 s divides to about
    // 3599.9998, which would truncate to 3599 instead of 3600. The frame time must be above zero,
    // and framesPerMinute at least 1, as it is a divisor below.
    const long frames = long(options.minutes * 60.0 / frameTime + 0.5);
    const long framesPerMinute = long(60.0 / frameTime + 0.5);
    // Started after the first frame, so opening the store and loading the save stay out of the
    // speed figure.
    const auto wallStart = std::chrono::steady_clock::now();
    // Starts at 1 because the first frame has already run.
    for (long f = 1; f < frames; ++f) {
        session.Frame(frameTime);
        const std::array<int, 3> nowLevels = UpgradeLevels(built);
        for (std::size_t i = 0; i < levels.size(); ++i)
            if (nowLevels[i] > levels[i]) out << now() << " upgrade bought: " << kUpgradeNames[i] << " " << nowLevels[i] << "/4\n";
        levels = nowLevels;
        watch();
        const StaffState nowStaff = Staff(built);
        ReportStaff(out, now, staff, nowStaff, false);
        staff = nowStaff;
        // With 3600 frames to a minute, the first balance line comes at f = 3599, the 3600th
        // frame.
        if ((f + 1) % framesPerMinute == 0) out << now() << " balance: " << built.money->moneyAmount << "\n";
        // Checked after levels and staff are refreshed, so the last purchase completes the store
        // in its own frame. Once set, the flag stays set.
        if (!complete && Complete(built, levels, staff)) {
            complete = true;
            result.completedAt = scene.GetTime().TimeSinceStartPrecise();
            out << now() << " store complete: everything is bought\n";
            if (options.untilComplete) break;
        }
    }
    session.Close();
    // The handler must go before the counter and scene it refers to do.
    Game::TrashCleanup::TrashRemoved.Unsubscribe(trashId);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double simulated = scene.GetTime().TimeSinceStartPrecise();

    result.balance = built.money->moneyAmount;
    result.served = int(served);
    result.zones = int(built.zones.size());
    // Counts a zone as soon as it is open, while Complete also waits for what it opens to be
    // active, so all zones can show open beside complete=no.
    for (const auto& z : built.zones) result.zonesOpen += z.zone && z.zone->isOpen ? 1 : 0;
    for (int level : levels) result.upgrades += level;
    result.trashCleaned = trash;
    result.productsDelivered = delivered;
    result.staffHired = staff.Hired();
    result.staff = int(staff.members);
    result.complete = complete;
    // The reproducible fields first; speed, which is not, stays last.
    out << "summary: time=" << Clock(simulated) << " balance=" << result.balance << " served=" << served
        << " zones=" << result.zonesOpen << "/" << result.zones << " upgrades=" << result.upgrades << "/12"
        << " staff=" << result.staffHired << "/" << result.staff << " trash=" << trash << " orders=" << delivered
        << " complete=" << (complete ? "yes" : "no");
    if (options.printSpeed) {
        char speed[32];
        // Simulated seconds per wall second: 600 simulated in 2 real ones prints 300x.
        std::snprintf(speed, sizeof speed, "%.0f", wall > 0 ? simulated / wall : 0.0);
        out << " speed=" << speed << "x";
    }
    out << "\n";
    return result;
}

}  // namespace app
