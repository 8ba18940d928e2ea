/*
 * Reads the purchasable zones with their shared look, and builds each zone as a group of objects
 * wired to one ZoneActivation. The activation sits on the zone's own object or on one passed in,
 * while the marker, the sign and the effect point are separate scene objects placed from the same
 * spot. Before purchase the marker shows and both the sign and the opened object are off; the
 * activation holds references to all of them, so they are created and wired before the opened
 * object is switched off at the end. Burst makes the particle templates from the same data
 * section.
 */
#include "content/prefabs/Expansion.h"

#include "content/prefabs/Markings.h"
#include "content/prefabs/Pieces.h"
#include "engine/core/Transform.h"
#include "engine/ui/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Visual.h"
#include "game/expansion/ZoneActivation.h"
#include "game/expansion/ZoneProgressView.h"
#include "game/goods/UILookAtCamera.h"

namespace content {

using engine::GameObject;
using engine::Vector3;

namespace {

// A count of at least 1 keeps the emission rate worked out in Burst above zero.
BurstData ReadBurst(const DataReader& r) { return {r.Int("count", 1, 1000), r.Number("speed", 0, 50)}; }

}  // namespace

void ReadExpansion(const DataReader& root, StoreData& d) {
    // A zone stands in front of a shelf or a station.
    for (const auto& z : root.Items("zones", 0, 2 * kMaxLinePlaces)) {
        ZoneData zd;
        zd.name = z.String("name");
        // Looked up before this zone is added, so it can only match an earlier one. Names must
        // differ because the marker's name, built from the zone's, keys the saved state.
        if (d.Zone(zd.name)) z.Fail("name", "\"" + zd.name + "\" is used twice");
        // The upper bound of a billion still fits a 32-bit int.
        zd.price = z.Int("price", 0, 1000000000);
        d.zones.push_back(zd);
    }
    const DataReader look = root.Child("expansion");
    d.expansion.markerColor = look.Colour("markerColor");
    d.expansion.signColor = look.Colour("signColor");
    d.expansion.priceFontSize = look.Int("priceFontSize", 8, 200);
    d.expansion.openEffect = ReadBurst(look.Child("openEffect"));
    d.expansion.confetti = ReadBurst(look.Child("confetti"));
}

std::shared_ptr<const engine::Template> Burst(const std::string& name, const BurstData& burst) {
    // The burst is captured by value, since the template builds its objects after the caller's
    // data may be gone.
    return std::make_shared<engine::Template>(name, [burst](GameObject& root) {
        engine::ParticleSettings settings;
        settings.duration = 0.2f;
        settings.looping = false;
        // Spreads the whole count over the 0.2 second duration: 30 particles give a rate of 150 a
        // second. Each lives a full second, longer than the emission, so maxParticles has to hold
        // the entire count at once.
        settings.emissionRate = float(burst.count) / 0.2f;
        settings.startLifetime = 1.0f;
        settings.startSpeed = burst.speed;
        settings.maxParticles = burst.count;
        root.AddComponent<engine::ParticleEffect>(settings);
    });
}

Game::ZoneActivation& BuildZone(engine::Scene& scene, const Kit& kit, const ExpansionData& look, const ZoneData& zone,
                                const Vector3& at, GameObject& opens, GameObject* zoneObject, std::string_view icon) {
    // A passed-in object keeps its own position and gets no trigger here; `at` then places just
    // the marker, the effect point and the sign.
    GameObject& o = zoneObject ? *zoneObject : scene.CreateObject(zone.name + " Zone");
    if (!zoneObject) {
        o.GetTransform().SetPosition(at);
        TriggerBox(o, {0, 1, 0}, {2.2f, 2, 2.2f});
    }
    // The marker is what the zone switches off; its name keys the zone's opened state.
    GameObject& marker = scene.CreateObject(zone.name + " Marker");
    marker.GetTransform().SetPosition(at);
    // The painted square has the same 2.2 by 2.2 footprint as the trigger made above, so change
    // the two together.
    PaintFloorMark(scene, marker, {2.2f, 2.2f}, look.markerColor, 0.45f);
    // The badge: what the square unlocks in a ring that fills as it is paid, the price below.
    GameObject& badge = Child(scene, "Badge", marker, {0, 0.6f, 0});
    auto& ring = badge.AddComponent<engine::Image>("ring");
    ring.SetType(engine::ImageType::Filled);
    ring.SetFillMethod(engine::FillMethod::Radial360);
    ring.SetFillOrigin(engine::FillOrigin::RadialTop);
    ring.SetFillAmount(0);
    badge.AddComponent<Game::UILookAtCamera>();
    if (!icon.empty()) Child(scene, "Icon", badge).AddComponent<engine::Image>(std::string(icon));
    GameObject& label = Child(scene, "Price", badge);
    auto& price = label.AddComponent<engine::Text>();
    price.SetFontSize(float(look.priceFontSize));
    GameObject& sound = Child(scene, zone.name + " Sound", marker);
    sound.AddComponent<engine::AudioSource>("zone_open");
    sound.SetActive(false);
    GameObject& spawnPoint = scene.CreateObject(zone.name + " EffectPoint");
    spawnPoint.GetTransform().SetPosition(at + Vector3{0, 0.5f, 0});

    // A sign over what was bought, switched on with it.
    GameObject& decor = scene.CreateObject(zone.name + " Sign");
    decor.GetTransform().SetPosition(at + Vector3{0, 2.6f, 0});
    decor.AddComponent<engine::Visual>(engine::VisualShape::Box, Vector3{1.6f, 0.4f, 0.08f}, look.signColor);
    decor.SetActive(false);

    auto& activation = o.AddComponent<Game::ZoneActivation>();
    activation.moneyManager = kit.moneyManager;
    activation.priceText = &price;
    activation.areaPrice = zone.price;
    activation.interactableObject = &opens;
    activation.interactableObject2 = &decor;
    activation.DeactiveObject = &marker;
    activation.openEffectPrefab = kit.openEffect;
    activation.openEffectPrefabConfetti = kit.confetti;
    // The sound plays after the marker is switched off, so it hangs from the effect point.
    sound.GetTransform().SetParent(&spawnPoint.GetTransform());
    activation.Audio = &sound;
    activation.spawnPoint = &spawnPoint.GetTransform();
    auto& progress = badge.AddComponent<Game::ZoneProgressView>();
    progress._zone = &activation;
    progress._ring = &ring;
    // Has to equal areaPrice above, so that the ring measures its fill against the price actually
    // charged.
    progress._fullPrice = zone.price;
    // If `opens` were the object carrying the activation, this would switch off the zone itself.
    opens.SetActive(false);
    return activation;
}

}  // namespace content
