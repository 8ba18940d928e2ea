#pragma once
// One-time camera sequences that show the player the next thing to buy or visit. Twenty gates
// are checked in a fixed order; a gate whose condition holds plays once: the view cuts to its
// camera with the panel and its text for 3 s, then its guide arrow comes on, and the gate is
// remembered in the progress store under its key.
//
// A new checking pass starts every frame and waits a second before it walks the gates, so a
// condition is in effect tested every frame, a second late. Passes run side by side: two gates
// due at once play overlapping sequences, and the first to finish its camera step hides the
// shared panel. Money gates open only while the balance equals the price exactly.
//
//   auto& cams = o.AddComponent<Game::PlayerCamDetect>();
//   cams.Panel = &panel;  cams.cam1 = &camObject;  cams.Text4 = &text;  cams.MouseSpawnerArrow = &arrow;
//   cams.splashManager = &splash;  cams.moneyManager = &money;  cams.kbBool = &keyboardMirror; ...
//   cams.GatePlayed.Subscribe([](std::string_view key) { ... });
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/jobs/Job.h"
#include "game/flags/ResearchFlag.h"
#include "game/flags/ShelfMirror.h"
#include "game/flags/TriggerCounter.h"
#include "game/money/MoneyManager.h"
#include "game/shell/SplashManager.h"

namespace Game {

class PlayerCamDetect : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    // One row of the gate table.
    struct Gate {
        const char* key;  // progress-store key, also the shown-flag's name
        bool PlayerCamDetect::*shown;
        bool (*condition)(PlayerCamDetect&);
        float preWait;    // seconds before the camera step; 0: none
        bool preShowsPanel;
        ObjectRef PlayerCamDetect::*camera;
        ObjectRef PlayerCamDetect::*text;
        ObjectRef PlayerCamDetect::*arrow;
        const char* cameraName;  // the fields' names, for reports of missing objects
        const char* textName;
        const char* arrowName;
    };
    // In the order they are checked.
    static std::span<const Gate> Gates();

    static constexpr float kPassDelay = 1;     // a pass waits this long before walking the gates
    static constexpr float kCameraTime = 3;    // camera, panel and text on
    static constexpr float kArrowTime = 3;     // text still on after the cut back

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The job that walks the gates once. One starts every frame.
    engine::Job Cams();

    // Raised with the gate's key at the moment a gate starts to play.
    engine::Event<std::string_view> GatePlayed;
    // Sequences under way (the window holds the player while one shows).
    int PlayingCount() const { return playing_; }

    // Scene-authored: explanation texts, the overlay panel and the camera objects. Activating a
    // camera object makes it the view (engine::Camera::Current); cam20 is placed but no gate uses it.
    ObjectRef Text, Text2, Text3, Text4, Text5, Text6, Text7, Text8;
    ObjectRef Panel;
    ObjectRef cam1, cam2, cam3, cam4, cam5, cam6, cam7, cam8, cam9, cam10, cam11, cam12, cam13, cam14, cam15, cam16,
        cam17, cam18, cam19, cam20, cam21;
    // Guide arrows switched on after the cut back.
    ObjectRef MouseArrow, MouseSpawnerArrow, KeyboardS, KeyboardSpawner, HeadS, HeadSpawner, PhoneS, PhoneSpawner,
        LaptopS, LaptopSpawner, TvS, TvSpawner, WashS, WashSpawner, FridgeS, FridgeSpawner, Hr, Upgrade, CashierPoint,
        CashierHire;

    engine::Ref<SplashManager> splashManager;
    engine::Ref<MoneyManager> moneyManager;

    // Progress flags read by the conditions (mbBool is held but not read).
    engine::Ref<MouseGuideBool> mbGuideBool;
    engine::Ref<MouseBool> mbBool;
    engine::Ref<KeyboardSpawnerBool> kbBool, kbSpawnerBool;
    engine::Ref<HeadSpawnerBool> headBool;
    engine::Ref<PhoneSpawnerBool> phoneBool;
    engine::Ref<LaptopSpawnerBool> lapBool;
    engine::Ref<TvSpawnerBool> tvBool;
    engine::Ref<WashSpawnerBool> washBool;
    engine::Ref<FridgeSpawnerBool> fridgeBool;
    engine::Ref<CashierBool> cashierBool;
    engine::Ref<ColliderBool> colliderBool;
    engine::Ref<ColliderHrBool> colliderHrBool;

    // Shown-flags, loaded from the store when the component first runs.
    bool cam2Activated = false, cam3Activated = false, cam4Activated = false, cam5Activated = false,
         cam6Activated = false, cam7Activated = false, cam8Activated = false, cam9Activated = false,
         cam10Activated = false, cam11Activated = false, cam12Activated = false, cam13Activated = false,
         cam14Activated = false, cam15Activated = false, cam16Activated = false, cam17Activated = false,
         cam18Activated = false, cam19Activated = false, cam20Activated = false, mbCamActivated = false;

    std::int32_t priceKey = 75, priceKeyS = 120, priceHead = 300, priceHeadS = 450, pricePhone = 600,
                 pricePhoneS = 735, priceLap = 1200, priceLapS = 1455, priceTv = 1650, priceTvS = 1650,
                 priceWash = 2250, priceWashS = 2670, priceFrdige = 4500, priceFridgeS = 4500, priceCashier = 120;

private:
    engine::Job Play(const Gate& gate);
    // Condition helpers; a missing reference reads as false and is reported once.
    bool Loaded();
    bool BalanceIs(std::int32_t price);
    template <class Flag>
    bool Active(const engine::Ref<Flag>& flag, const char* field);
    template <class Flag>
    bool Researched(const engine::Ref<Flag>& flag, const char* field);
    void SetActive(const ObjectRef& object, bool active, const char* field);

    int playing_ = 0;
};

}  // namespace Game
