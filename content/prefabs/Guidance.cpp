#include "content/prefabs/Guidance.h"

#include <algorithm>
#include <memory>

#include "content/ProductLines.h"
#include "content/prefabs/Panel.h"
#include "content/prefabs/Pieces.h"
#include "engine/anim/Tweens.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Visual.h"
#include "game/flags/ResearchFlag.h"
#include "game/flags/ShelfMirror.h"
#include "game/flags/TriggerCounter.h"
#include "game/guidance/BoxDetect.h"
#include "game/guidance/LineRendererController.h"
#include "game/guidance/PlayerCamDetect.h"
#include "game/guidance/TextUpdater.h"
#include "game/guidance/WayPointArrow.h"
#include "game/money/MoneyManager.h"
#include "game/shell/LoadingProgress.h"
#include "game/shell/SplashManager.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using P = Game::PlayerCamDetect;

namespace {

constexpr const char* kTextFields[] = {"Text", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8"};
constexpr engine::Ref<GameObject> P::*kTextMembers[] = {&P::Text,  &P::Text2, &P::Text3, &P::Text4,
                                                        &P::Text5, &P::Text6, &P::Text7, &P::Text8};
// Lifts the line's ends off the floor's top so it never flickers into it.
constexpr float kLineLift = 0.08f;

const P::Gate* GateOf(const std::string& key) {
    for (const P::Gate& g : P::Gates())
        if (key == g.key) return &g;
    return nullptr;
}

// A place name is known when the data builds what it names.
bool KnownPlace(const std::string& place, const StoreData& d) {
    if (place == "register") return true;
    if (place == "upgradeStand") return d.upgrades.standPlaced;
    if (place == "hrStand") return d.hr.standPlaced && !d.staff.members.empty();
    const auto colon = place.find(':');
    if (colon == std::string::npos) return false;
    const std::string kind = place.substr(0, colon), name = place.substr(colon + 1);
    if (kind == "zone") return d.Zone(name) != nullptr;
    auto typeNamed = [&](Game::ItemType t) { return name == Game::ItemTypeName(t); };
    if (kind == "station") return std::any_of(d.stations.begin(), d.stations.end(), [&](const auto& s) { return typeNamed(s.type); });
    if (kind == "shelf") return std::any_of(d.shelves.begin(), d.shelves.end(), [&](const auto& s) { return typeNamed(s.type); });
    return false;
}

GameObject& Overlay(engine::Scene& scene) {
    GameObject& o = scene.CreateObject("GuidanceOverlay");
    auto& canvas = o.AddComponent<engine::Canvas>();
    // Over the balance and the joystick, under the panels and the loading screen.
    canvas.SetSortingOrder(5);
    canvas.SetReferenceResolution({1080, 1920});
    canvas.SetMatchWidthOrHeight(0.5f);
    auto& rect = o.AddComponent<engine::UiRect>();
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    return o;
}

// The guide at one spot: arrow, floor line, edge pointer and the arrival volume that ends it.
GameObject& Guide(engine::Scene& scene, const GuidanceData& g, const std::string& name, const Vector3& spot,
                  engine::Transform& feet, engine::Transform& player, StoreGuidance& out) {
    GameObject& root = scene.CreateObject(name);
    root.GetTransform().SetPosition(spot);
    GameObject& ground = Child(scene, "Ground", root, {0, kLineLift, 0});

    // The arrow points down at the spot and bobs; the bob is its own child so the tween moves
    // only the model.
    GameObject& bob = Child(scene, "Arrow", root, {0, g.arrowHeight, 0});
    const float s = g.arrowSize;
    bob.AddComponent<engine::Visual>(engine::VisualShape::Cylinder, Vector3{0.24f, 0.8f, 0.24f} * s, g.arrowColor, Vector3{0, 0.95f, 0} * s);
    GameObject& head = Child(scene, "Head", bob, {0, 0.3f * s, 0});
    head.GetTransform().SetLocalRotation(engine::Quaternion::Euler(180, 0, 0));
    head.AddComponent<engine::Visual>(engine::VisualShape::Cone, Vector3{0.62f, 0.6f, 0.62f} * s, g.arrowColor).castsShadow = false;
    engine::Tweens::LocalMove(bob.GetTransform(), {0, g.arrowHeight + g.bobHeight, 0}, g.bobSeconds)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);

    GameObject& line = Child(scene, "Line", root);
    auto& renderer = line.AddComponent<engine::LineRenderer>();
    renderer.SetWidth(g.lineWidth);
    renderer.SetColor(g.lineColor);
    auto& controller = line.AddComponent<Game::LineRendererController>();
    controller.character = &feet;
    controller.target = &ground.GetTransform();

    auto& edge = root.AddComponent<Game::WayPointArrow>();
    edge.TargetTrans = &ground.GetTransform();
    edge.PlayerTrans = &player;
    edge.WayPointIndicator = &Child(scene, "EdgeIndicator", root);
    edge.ScreenBorder = g.edgeMargin;
    out.edges.emplace_back(&edge);

    GameObject& arrival = Child(scene, "Arrival", root);
    TriggerBox(arrival, {0, g.arrivalVolume.y * 0.5f, 0}, g.arrivalVolume);
    auto& once = arrival.AddComponent<Game::BoxDetectOne>();
    once.Arrow = &root;
    once.playerPrefsKey = "HasActivatedObject" + name;
    return root;
}

// A flag for what this store does not have: it exists, so the sequences that read it simply
// never open, without a warning every run.
template <class Counter>
Counter& Dormant(GameObject& holder) {
    return holder.AddComponent<Counter>();
}

}  // namespace

void ReadGuidance(const DataReader& root, StoreData& d) {
    const DataReader r = root.Child("guidance");
    GuidanceData& g = d.guidance;
    g.spots.clear();
    for (const DataReader& s : r.Items("spots", 1, 32)) {
        GuideSpotData spot{s.String("gate"), s.String("place")};
        if (!GateOf(spot.gate)) s.Fail("gate", "no camera sequence has the key \"" + spot.gate + "\"");
        if (!KnownPlace(spot.place, d))
            s.Fail("place", "\"" + spot.place + "\" is none of this store's stations, shelves, zones, \"register\", \"upgradeStand\" or \"hrStand\"");
        for (const GuideSpotData& other : g.spots)
            if (other.gate == spot.gate) s.Fail("gate", "\"" + spot.gate + "\" is listed twice");
        g.spots.push_back(spot);
    }
    const DataReader texts = r.Child("texts");
    for (std::size_t i = 0; i < std::size(kTextFields); ++i) {
        g.texts[i] = texts.Sentence(kTextFields[i]);
    }
    g.cameraOffset = r.Vec3("cameraOffset", -kMaxCoordinate, kMaxCoordinate);
    if (g.cameraOffset.y <= 0) r.Fail("cameraOffset", "must look down from above the spot");
    g.cameraFieldOfView = r.Number("cameraFieldOfView", 10, 120);
    g.panelColor = r.Colour("panelColor");
    g.textFontSize = r.Number("textFontSize", 20, 200);
    g.arrowColor = r.Colour("arrowColor");
    g.arrowSize = r.Number("arrowSize", 0.1f, 10);
    g.arrowHeight = r.Number("arrowHeight", 0.5f, 10);
    g.bobHeight = r.Number("bobHeight", 0, 3);
    g.bobSeconds = r.Number("bobSeconds", 0.05f, 10);
    g.lineColor = r.Colour("lineColor");
    g.lineWidth = r.Number("lineWidth", 0.01f, 2);
    g.edgeMargin = r.Number("edgeMargin", 0, 400);
    g.arrivalVolume = r.Vec3("arrivalVolume", 0, 30);
    if (g.arrivalVolume.x <= 0 || g.arrivalVolume.y <= 0 || g.arrivalVolume.z <= 0) r.Fail("arrivalVolume", "needs a positive size");
    g.hint = r.Sentence("hint");
    g.hintFontSize = r.Number("hintFontSize", 8, 200);
    g.hintPrices = r.IntList("hintPrices", 4, 4, 0, 1000000000);
}

StoreGuidance BuildGuidance(engine::Scene& scene, const StoreData& d, const GuidePlaces& places) {
    const GuidanceData& g = d.guidance;
    StoreGuidance out;
    GameObject& holder = scene.CreateObject("CamSequences");
    auto& cams = holder.AddComponent<P>();
    out.cams = &cams;

    // The overlay: a clear full-screen panel that takes every press (the session holds the stick
    // while it shows), and the texts on their cards, which outlive the panel by a few seconds.
    GameObject& overlay = Overlay(scene);
    engine::Transform& canvas = overlay.GetTransform();
    GameObject& panel = RoundedBox(scene, "Panel", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0}, Color::Clear, 0);
    if (auto* rect = panel.GetComponent<engine::UiRect>()) {
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetSizeDelta({0, 0});
    }
    panel.SetActive(false);
    cams.Panel = &panel;
    out.panel = &panel;
    for (std::size_t i = 0; i < std::size(kTextFields); ++i) {
        // Each text on its own card; the lines' texts (Text to Text4) in the lower row, the rest
        // above them, so two sequences that play together (a station and the till) stay readable.
        const float row = i < 4 ? 0.0f : 270.0f;
        GameObject& text = RoundedBox(scene, kTextFields[i], canvas, {0.5f, 0.2f}, {0, row}, {1040, 230}, g.panelColor, 40);
        text.GetComponent<engine::Image>()->SetRaycastTarget(false);
        Label(scene, "Label", text.GetTransform(), g.texts[i], g.textFontSize, Color::White);
        text.SetActive(false);
        cams.*kTextMembers[i] = &text;
    }

    // Where the line starts: under the player, just off the floor.
    GameObject& feet = scene.CreateObject("GuideFeet", places.player);
    feet.GetTransform().SetLocalPosition({0, kLineLift, 0});

    const engine::ProgressStore& store = engine::ProgressStore::Default();
    for (const GuideSpotData& spot : g.spots) {
        const P::Gate& gate = *GateOf(spot.gate);
        const auto at = places.spots.find(spot.place);
        if (at == places.spots.end()) throw ContentError(d.file + ": guidance.spots: \"" + spot.place + "\" was not built");
        const Vector3 p = at->second;

        GameObject& camera = scene.CreateObject(gate.cameraName);
        camera.GetTransform().SetPosition(p + g.cameraOffset);
        camera.GetTransform().LookAt(p);
        auto& view = camera.AddComponent<engine::Camera>();
        view.SetFieldOfView(g.cameraFieldOfView);
        view.SetDepth(1);  // over the following camera while it is on
        camera.SetActive(false);
        cams.*gate.camera = &camera;

        GameObject& guide = Guide(scene, g, gate.arrowName, p, feet.GetTransform(), *places.player, out);
        // A sequence shown in an earlier run leaves its guide on until the player gets there.
        guide.SetActive(store.GetInt(gate.key, 0) == 1);
        cams.*gate.arrow = &guide;
        out.guides.emplace_back(&guide);
    }

    if (places.splash) {
        cams.splashManager = places.splash;
    } else {
        // No loading screen: the store counts as loaded from its first frames.
        GameObject& o = scene.CreateObject("Loaded");
        auto& splash = o.AddComponent<Game::SplashManager>();
        splash.progress = std::make_shared<Game::LoadingProgress>();
        splash.fillSpeed = 0;
        cams.splashManager = &splash;
    }
    cams.moneyManager = places.money;
    // A money sequence opens at the price of the zone it shows; one for a line this store does
    // not sell never opens (no balance is negative).
    struct PriceOf {
        std::int32_t P::*field;
        const char* zone;
    };
    static constexpr PriceOf kPrices[] = {
        {&P::priceKey, "shelf:Keyboard"},    {&P::priceKeyS, "station:Keyboard"},
        {&P::priceHead, "shelf:Headphone"},  {&P::priceHeadS, "station:Headphone"},
        {&P::pricePhone, "shelf:Phone"},     {&P::pricePhoneS, "station:Phone"},
        {&P::priceLap, "shelf:Laptop"},      {&P::priceLapS, "station:Laptop"},
        {&P::priceTv, "shelf:Tv"},           {&P::priceTvS, "station:Tv"},
        {&P::priceWash, "shelf:WashingMachine"}, {&P::priceWashS, "station:WashingMachine"},
        {&P::priceFrdige, "shelf:Freezer"},  {&P::priceFridgeS, "station:Freezer"},
    };
    for (const PriceOf& p : kPrices) {
        const auto it = places.prices.find(p.zone);
        cams.*p.field = it == places.prices.end() ? -1 : it->second;
    }

    // The flags each sequence reads; lines and places this store lacks get flags that stay false.
    GameObject& absent = scene.CreateObject("NotInThisStore");
    GameObject& noShelf = Child(scene, "NoShelf", absent);
    noShelf.SetActive(false);
    const StoreFlags* flags = places.flags;
    GameObject* mirrors = flags ? flags->mirrors.Get() : nullptr;
    auto mirror = [&]<class Mirror>(Game::ItemType type, engine::Ref<Mirror> P::*field) {
        Mirror* found = mirrors ? mirrors->GetComponent<Mirror>() : nullptr;
        if (!found) {
            found = static_cast<Mirror*>(&LineOf(type).addMirror(absent));
            found->shelf = &noShelf;
        }
        cams.*field = found;
    };
    mirror(Game::ItemType::Mouse, &P::mbBool);
    mirror(Game::ItemType::Keyboard, &P::kbBool);
    cams.kbSpawnerBool = cams.kbBool;
    mirror(Game::ItemType::Headphone, &P::headBool);
    mirror(Game::ItemType::Phone, &P::phoneBool);
    mirror(Game::ItemType::Laptop, &P::lapBool);
    mirror(Game::ItemType::Tv, &P::tvBool);
    mirror(Game::ItemType::WashingMachine, &P::washBool);
    mirror(Game::ItemType::Freezer, &P::fridgeBool);
    cams.mbGuideBool = flags && flags->mouseGuide ? flags->mouseGuide.Get() : &Dormant<Game::MouseGuideBool>(absent);
    cams.cashierBool = flags && flags->cashier ? flags->cashier.Get() : &Dormant<Game::CashierBool>(absent);
    cams.colliderBool = flags && flags->standVisits ? flags->standVisits.Get() : &Dormant<Game::ColliderBool>(absent);
    cams.colliderHrBool = flags && flags->hrStandVisits ? flags->hrStandVisits.Get() : &Dormant<Game::ColliderHrBool>(absent);

    if (places.hud) {
        GameObject& o = RoundedBox(scene, "Hint", *places.hud, {0.5f, 1}, {0, -190}, {1000, 80}, Color::Clear, 0);
        o.GetComponent<engine::Image>()->SetRaycastTarget(false);
        engine::Text& text = Label(scene, "Label", o.GetTransform(), g.hint, g.hintFontSize, Color::White);
        // On a dark pill: the first row of zones' prices lies under this line in a tall window.
        text.SetBackdrop({0.1f, 0.12f, 0.2f, 0.72f});
        auto& hint = o.AddComponent<Game::TextUpdater>();
        hint.textToUpdate = &text;
        hint.moneyManager = places.money;
        hint.priceValues.assign(g.hintPrices.begin(), g.hintPrices.end());
        out.hint = &hint;
    }
    return out;
}

}  // namespace content
