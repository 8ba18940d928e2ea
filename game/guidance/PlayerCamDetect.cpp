/*
 * Plays camera sequences from a table of gates, each row tying a store key to a shown-flag, a
 * condition and the objects to switch. Start loads the flags, Update launches a Cams job per
 * frame, and each job walks the table once, pausing inside any gate it plays. The jobs share the
 * flags, the panel and playing_, so a gate is claimed through its flag before the first pause. The
 * flag is set when a sequence begins, but the store is written only when it ends.
 */
#include "game/guidance/PlayerCamDetect.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/store/ProgressStore.h"

namespace Game {

using P = PlayerCamDetect;

// The table is built on the first call and shared by all instances: member pointers name the
// fields without binding to an object, and the captureless lambdas convert to the plain function
// pointers that condition holds. The keys are string literals, so the views handed to GatePlayed
// stay valid.
std::span<const P::Gate> P::Gates() {
    // Several gates keep a key, camera or text that is not the obvious one; the store and the
    // scene depend on these exact pairings.
    static const Gate kGates[] = {
        {"cam2Activated", &P::cam2Activated, [](P& d) { return d.Loaded(); }, 1.0f, false, &P::cam1, &P::Text4,
         &P::MouseSpawnerArrow, "cam1", "Text4", "MouseSpawnerArrow"},
        {"mbCamActivated", &P::mbCamActivated, [](P& d) { return d.Researched(d.mbGuideBool, "mbGuideBool"); }, 0.8f,
         false, &P::cam2, &P::Text3, &P::MouseArrow, "cam2", "Text3", "MouseArrow"},
        {"cam3Activated", &P::cam3Activated, [](P& d) { return d.BalanceIs(d.priceKey); }, 0, false, &P::cam3, &P::Text,
         &P::KeyboardS, "cam3", "Text", "KeyboardS"},
        {"cam17Activated", &P::cam17Activated, [](P& d) { return d.Researched(d.cashierBool, "cashierBool"); }, 1.0f,
         true, &P::cam17, &P::Text7, &P::CashierPoint, "cam17", "Text7", "CashierPoint"},
        {"cam4Activated", &P::cam4Activated,
         [](P& d) { return d.BalanceIs(d.priceKeyS) && d.Active(d.kbBool, "kbBool"); }, 0, false, &P::cam4, &P::Text2,
         &P::KeyboardSpawner, "cam4", "Text2", "KeyboardSpawner"},
        {"cam5Activated", &P::cam5Activated,
         [](P& d) { return d.BalanceIs(d.priceHead) && d.Active(d.kbBool, "kbBool"); }, 0, false, &P::cam5, &P::Text,
         &P::HeadS, "cam5", "Text", "HeadS"},
        {"cam6Activated", &P::cam6Activated,
         [](P& d) { return d.BalanceIs(d.priceHeadS) && d.Active(d.headBool, "headBool"); }, 0, false, &P::cam6,
         &P::Text2, &P::HeadSpawner, "cam6", "Text2", "HeadSpawner"},
        {"cam7Activated", &P::cam7Activated,
         [](P& d) { return d.BalanceIs(d.pricePhone) && d.Active(d.headBool, "headBool"); }, 0, false, &P::cam7,
         &P::Text, &P::PhoneS, "cam7", "Text", "PhoneS"},
        {"cam8Activated", &P::cam8Activated,
         [](P& d) { return d.BalanceIs(d.pricePhoneS) && d.Active(d.phoneBool, "phoneBool"); }, 0, false, &P::cam8,
         &P::Text2, &P::PhoneSpawner, "cam8", "Text2", "PhoneSpawner"},
        {"cam9Activated", &P::cam9Activated,
         [](P& d) { return d.BalanceIs(d.priceLap) && d.Active(d.phoneBool, "phoneBool"); }, 0, false, &P::cam9,
         &P::Text, &P::LaptopS, "cam9", "Text", "LaptopS"},
        {"cam10Activated", &P::cam10Activated,
         [](P& d) { return d.BalanceIs(d.priceLapS) && d.Active(d.lapBool, "lapBool"); }, 0, false, &P::cam10,
         &P::Text2, &P::LaptopSpawner, "cam10", "Text2", "LaptopSpawner"},
        {"cam11Activated", &P::cam11Activated,
         [](P& d) { return d.BalanceIs(d.priceTv) && d.Active(d.lapBool, "lapBool"); }, 0, false, &P::cam11, &P::Text,
         &P::TvS, "cam11", "Text", "TvS"},
        {"cam12Activated", &P::cam12Activated,
         [](P& d) { return d.BalanceIs(d.priceTvS) && d.Active(d.tvBool, "tvBool"); }, 0, false, &P::cam12, &P::Text2,
         &P::TvSpawner, "cam12", "Text2", "TvSpawner"},
        {"cam13Activated", &P::cam13Activated,
         [](P& d) { return d.BalanceIs(d.priceWash) && d.Active(d.tvBool, "tvBool"); }, 0, false, &P::cam13, &P::Text,
         &P::WashS, "cam13", "Text", "WashS"},
        {"cam14Activated", &P::cam14Activated,
         [](P& d) { return d.BalanceIs(d.priceWashS) && d.Active(d.washBool, "washBool"); }, 0, false, &P::cam14,
         &P::Text2, &P::WashSpawner, "cam14", "Text2", "WashSpawner"},
        {"cam15Activated", &P::cam15Activated,
         [](P& d) { return d.BalanceIs(d.priceFrdige) && d.Active(d.washBool, "washBool"); }, 0, false, &P::cam15,
         &P::Text, &P::FridgeS, "cam15", "Text", "FridgeS"},
        {"cam16Activated", &P::cam16Activated,
         [](P& d) { return d.BalanceIs(d.priceFridgeS) && d.Active(d.fridgeBool, "fridgeBool"); }, 0, false, &P::cam16,
         &P::Text2, &P::FridgeSpawner, "cam16", "Text2", "FridgeSpawner"},
        {"cam18Activated", &P::cam18Activated, [](P& d) { return d.Researched(d.colliderBool, "colliderBool"); }, 0,
         false, &P::cam19, &P::Text5, &P::Hr, "cam19", "Text5", "Hr"},
        {"cam19Activated", &P::cam19Activated, [](P& d) { return d.Researched(d.colliderHrBool, "colliderHrBool"); }, 0,
         false, &P::cam18, &P::Text6, &P::Upgrade, "cam18", "Text6", "Upgrade"},
        {"cam20Activated", &P::cam20Activated,
         [](P& d) { return d.BalanceIs(d.priceCashier) && d.Active(d.kbSpawnerBool, "kbSpawnerBool"); }, 0, false,
         &P::cam21, &P::Text8, &P::CashierHire, "cam21", "Text8", "CashierHire"},
    };
    return kGates;
}

void P::Start() {
    const engine::ProgressStore& store = engine::ProgressStore::Default();
    // Overwrites whatever the scene set: a key that was never stored reads as 0 and leaves the
    // flag false.
    for (const Gate& g : Gates()) this->*g.shown = store.GetInt(g.key, 0) == 1;
}

void P::Update() { StartJob(Cams()); }

// Entering the volume only writes a log line; no gate depends on it.
void P::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("Player")) engine::Log::Info("OkhğeCam");
}

engine::Job P::Cams() {
    // Conditions are read after this wait, not when the pass starts, so no gate is tested during
    // the first second.
    co_await engine::WaitForSeconds{kPassDelay};
    // A pass that plays a gate resumes at the next row only after the whole sequence, 6 s plus
    // preWait, while later passes go on around it. For example, at a balance of 120 with both
    // kbBool and kbSpawnerBool active, one pass claims cam4Activated and the following pass,
    // finding that flag set, claims cam20Activated while the first sequence is still running.
    for (const Gate& gate : Gates()) {
        // The condition is read as this pass reaches the gate; a playing sequence finishes even
        // if it stops holding.
        if (this->*gate.shown || !gate.condition(*this)) continue;
        // There is no pause between the test above and this line, so passes that interleave at
        // their waits cannot both claim the gate.
        this->*gate.shown = true;  // at once, so every other pass goes by
        ++playing_;
        // Scoped to one loop turn, so the count drops as each sequence ends and before the next
        // row is tested. It holds a reference into the component, so the job must not outlive it.
        struct Done {
            int& playing;
            ~Done() { --playing; }  // also when the pass is stopped mid-sequence
        } done{playing_};
        // Raised after the flag and the count are updated, so a subscriber that reads PlayingCount
        // already finds this sequence included.
        GatePlayed.Raise(gate.key);

        bool panelShown = false;
        // Only the cam17Activated row asks for this: its panel comes on 1 s before the camera, so
        // it covers 4 s instead of 3.
        if (gate.preShowsPanel) {
            SetActive(Panel, true, "Panel");
            panelShown = true;
        }
        if (gate.preWait > 0) co_await engine::WaitForSeconds{gate.preWait};
        if (!panelShown) SetActive(Panel, true, "Panel");
        SetActive(this->*gate.camera, true, gate.cameraName);
        SetActive(this->*gate.text, true, gate.textName);
        co_await engine::WaitForSeconds{kCameraTime};

        SetActive(this->*gate.camera, false, gate.cameraName);
        // The arrow is left on when the sequence ends; this component does not switch it off
        // again.
        SetActive(this->*gate.arrow, true, gate.arrowName);
        SetActive(Panel, false, "Panel");
        co_await engine::WaitForSeconds{kArrowTime};

        SetActive(this->*gate.text, false, gate.textName);
        engine::ProgressStore& store = engine::ProgressStore::Default();
        // Written only after the last wait, so a sequence stopped partway is not remembered and
        // its gate can play again in a later run.
        store.SetInt(gate.key, 1);
        store.Flush();
    }
}

bool P::Loaded() {
    if (const SplashManager* splash = splashManager.Get()) return splash->GameLoaded;
    ReportMissing("splashManager");
    return false;
}

// From 70, a gain of 5 opens a gate priced 75, while a gain of 10 steps over it; the gate then
// waits until the balance lands on 75 again.
bool P::BalanceIs(std::int32_t price) {
    if (const MoneyManager* money = moneyManager.Get()) return money->moneyAmount == price;
    ReportMissing("moneyManager");
    return false;
}

// The money gates call this after BalanceIs in an && chain, so a missing flag is reported only
// while the balance matches that gate's price.
template <class Flag>
bool P::Active(const engine::Ref<Flag>& flag, const char* field) {
    if (const Flag* f = flag.Get()) return f->IsActive;
    ReportMissing(field);
    return false;
}

// Reads IsResearched where Active reads IsActive; the gates using it have no price, so they open
// as soon as a pass finds the flag set.
template <class Flag>
bool P::Researched(const engine::Ref<Flag>& flag, const char* field) {
    if (const Flag* f = flag.Get()) return f->IsResearched;
    ReportMissing(field);
    return false;
}

// A missing object is reported and skipped, so the sequence keeps its timing and still gets
// stored.
void P::SetActive(const ObjectRef& object, bool active, const char* field) {
    if (engine::GameObject* o = object.Get())
        o->SetActive(active);
    else
        ReportMissing(field);
}


}  // namespace Game
