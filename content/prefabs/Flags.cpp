/*
 * Reads the sizes and visit counts of the progress flags, then attaches the flag components to the
 * places built earlier. Shelf mirrors share one object, the register and the mouse station get
 * trigger objects of their own, and the two stands carry their counters directly. A place left
 * null is skipped, and its reference in the result stays empty.
 */
#include "content/prefabs/Flags.h"

#include "content/ProductLines.h"
#include "content/prefabs/Pieces.h"
#include "game/expansion/SaveDataManager.h"
#include "game/flags/ResearchFlag.h"
#include "game/flags/ShelfMirror.h"
#include "game/flags/TriggerCounter.h"

namespace content {

using engine::GameObject;

void ReadFlags(const DataReader& root, StoreData& d) {
    const DataReader r = root.Child("flags");
    FlagsData& f = d.flags;
    f.registerVolume = r.Vec3("registerVolume", 0, 20);
    f.stationVolume = r.Vec3("stationVolume", 0, 20);
    // Walks pointers rather than copies, so that comparing addresses tells which key to name in
    // the error. A zero on one axis is enough to fail.
    for (const auto* v : {&f.registerVolume, &f.stationVolume})
        if (v->x <= 0 || v->y <= 0 || v->z <= 0) r.Fail(v == &f.registerVolume ? "registerVolume" : "stationVolume", "needs a positive size");
    f.registerVisits = r.Int("registerVisits", 1, 100);
    f.standVisits = r.Int("standVisits", 1, 100);
    f.hrStandVisits = r.Int("hrStandVisits", 1, 100);
}

StoreFlags BuildFlags(engine::Scene& scene, const FlagsData& data, const FlagPlaces& places) {
    StoreFlags out;
    GameObject& mirrors = scene.CreateObject("ProgressFlags");
    for (const auto& [type, shelf] : places.shelves) LineOf(type).addMirror(mirrors).shelf = shelf;
    out.mirrors = &mirrors;

    if (places.register_) {
        // Where shoppers pay and the player works the till.
        GameObject& o = scene.CreateObject("RegisterFlags");
        // The offset is in the register's local space, so it turns with the register: unrotated at
        // (4, 0, 2), the volume stands at (4, 0, 0.75). Only the point is carried over, not the
        // rotation.
        o.GetTransform().SetPosition(places.register_->TransformPoint({0, 0, -1.25f}));
        TriggerBox(o, {0, 1, 0}, data.registerVolume);
        out.cashier = &o.AddComponent<Game::CashierBool>();
        auto& visits = o.AddComponent<Game::ColliderCashierBool>();
        visits.requiredCollisions = data.registerVisits;
        out.registerVisits = &visits;
    }
    if (places.mouseStation) {
        GameObject& o = scene.CreateObject("MouseGuide");
        o.GetTransform().SetPosition(places.mouseStation->Position());
        TriggerBox(o, {0, 1, 0}, data.stationVolume);
        out.mouseGuide = &o.AddComponent<Game::MouseGuideBool>();
    }
    if (places.upgradeStand) {
        // The counter joins the stand's own object, and unlike at the register no volume is added
        // here.
        auto& visits = places.upgradeStand->AddComponent<Game::ColliderBool>();
        visits.requiredCollisions = data.standVisits;
        out.standVisits = &visits;
    }
    if (places.hrStand) {
        auto& visits = places.hrStand->AddComponent<Game::ColliderHrBool>();
        visits.requiredCollisions = data.hrStandVisits;
        out.hrStandVisits = &visits;
    }

    GameObject& saver = scene.CreateObject("ObjectStates");
    auto& states = saver.AddComponent<Game::SaveDataManager>();
    for (GameObject* o : places.switched) states.objectsToTrack.emplace_back(o);
    out.objectStates = &states;
    return out;
}

}  // namespace content
