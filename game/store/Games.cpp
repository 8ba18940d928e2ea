/*
 * Ties the register, the buy zones and the client spawner together through one shared shelf list.
 * A payment sends its client to the exit, and a shelf announced by a zone joins the list before
 * the spawner is set up again. Start puts back what earlier runs bought: shelves of open zones,
 * then staff whose stored flag is 1. From then on Update derives the staff flags from who is
 * active, and FixedUpdate saves the tuning values and the walking speed.
 */
#include "game/store/Games.h"

#include <algorithm>

#include "engine/store/ProgressStore.h"
#include "game/checkout/Cashier.h"
#include "game/customers/Client.h"
#include "game/expansion/ZoneActivation.h"
#include "game/shelving/Shelf.h"
#include "game/tuning/MovementOptions.h"
#include "game/tuning/VariableClass.h"

namespace Game {
namespace {

// Reads a hiring flag, writing 0 on the first start; true when it says hired.
bool RestoreFlag(const char* key, int& flag) {
    engine::ProgressStore& store = engine::ProgressStore::Default();
    if (!store.HasKey(key)) {
        store.SetInt(key, 0);
        return false;
    }
    // A stored number other than 1 still reaches the caller's field but does not count as hired.
    flag = store.GetInt(key);
    return flag == 1;
}

// The hiring flags are saved every frame once hired.
const engine::ProgressStore::Key kStaffKeys[] = {engine::ProgressStore::Key("Staff1"), engine::ProgressStore::Key("Staff2"),
                                                 engine::ProgressStore::Key("Staff3")};

}  // namespace

void Games::Awake() { UpdateClientSpawner(); }

void Games::OnEnable() {
    if (Cashier* cashier = _cashRegister.Get()) cashier->ClientPaid.Subscribe(this, &Games::OnClientPaid);
    for (const auto& zone : _buyZones)
        if (ZoneActivation* z = zone.Get()) z->Spawned.Subscribe(this, &Games::OnSpawned);
}

// Mirrors OnEnable, so a disabled controller no longer reacts to payments or new shelves.
void Games::OnDisable() {
    if (Cashier* cashier = _cashRegister.Get()) cashier->ClientPaid.Unsubscribe(this, &Games::OnClientPaid);
    for (const auto& zone : _buyZones)
        if (ZoneActivation* z = zone.Get()) z->Spawned.Unsubscribe(this, &Games::OnSpawned);
}

void Games::Start() {
    StartJob(Load());
    // A shelf bought in an earlier run comes back open without announcing itself (the zones
    // have restored themselves by now): it joins the shoppers' choice here, or after a restart
    // shoppers would only ever visit the shelves open from the start.
    for (const auto& zone : _buyZones) {
        const ZoneActivation* z = zone.Get();
        // Null for an unset or closed zone, and for an open one whose object carries no Shelf.
        Shelf* shelf = z && z->isOpen ? z->GetComponent<Shelf>() : nullptr;
        if (!shelf) continue;
        // Compared as ITarget, the type the list holds; a shelf the scene already listed must not
        // get a second entry.
        const bool listed = std::any_of(_shelves->begin(), _shelves->end(), [&](const auto& s) { return s.Get() == static_cast<ITarget*>(shelf); });
        if (!listed) _shelves->emplace_back(shelf);
    }
    // Holds references, so restoring a flag through a tier writes the controller's own field.
    struct Tier {
        const char* key;
        int& flag;
        engine::Ref<engine::GameObject>& staff;
    };
    Tier tiers[] = {{"Staff1", Staff1, Staff}, {"Staff2", Staff2, StaffJr}, {"Staff3", Staff3, StaffMid}};
    // The flag is read first, so it is restored even when the staff reference is unset.
    for (Tier& t : tiers)
        if (RestoreFlag(t.key, t.flag) && t.staff) t.staff->SetActive(true);
}

void Games::Update() {
    engine::ProgressStore& store = engine::ProgressStore::Default();
    // Hiring elsewhere only switches the object on; this check turns that into a stored record.
    // Only 1 is written, so a member switched off later stays hired in the store.
    if (Staff && Staff->ActiveInHierarchy()) store.SetInt(kStaffKeys[0], 1);
    if (StaffJr && StaffJr->ActiveInHierarchy()) store.SetInt(kStaffKeys[1], 1);
    if (StaffMid && StaffMid->ActiveInHierarchy()) store.SetInt(kStaffKeys[2], 1);
}

void Games::FixedUpdate() { StartJob(Save()); }

// Runs at Awake and again after each announced shelf, passing the same list each time.
void Games::UpdateClientSpawner() {
    ClientSpawner* spawner = _clientSpawner.Get();
    if (!spawner) {
        ReportMissing("_clientSpawner");
        return;
    }
    spawner->Init(_shelves, _cashRegister.Get());
}

// A holder that is not a Shelf fails the cast and changes nothing.
void Games::OnSpawned(GoodsHolder* holder) {
    if (auto* shelf = dynamic_cast<Shelf*>(holder)) {
        _shelves->emplace_back(shelf);
        UpdateClientSpawner();
    }
}

void Games::OnClientPaid(Client* client) {
    if (ClientSpawner* spawner = _clientSpawner.Get()) spawner->ExitShop(client);
}

engine::Job Games::Load() {
    VariableClass::LoadValues();
    if (MovementOptions* options = movementOptions.Get()) options->LoadMoveSpeed();
    co_await engine::WaitForSeconds{1.0f};
}

// The writes come before the wait, which therefore delays only the end of the job.
engine::Job Games::Save() {
    VariableClass::SaveValues();
    if (MovementOptions* options = movementOptions.Get()) options->SaveMoveSpeed();
    co_await engine::WaitForSeconds{1.0f};
}

}  // namespace Game
