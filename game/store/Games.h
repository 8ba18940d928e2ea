#pragma once
// The store controller: hands the shelves and the register to the client spawner, sends paid
// clients to the exit, adds shelves opened by zones to the clients' choice, restores hired
// staff and keeps the shared values and the walking speed saved.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/jobs/Job.h"
#include "game/customers/ClientSpawner.h"

namespace Game {

class Cashier;
class Client;
class GoodsHolder;
class MovementOptions;
class ZoneActivation;

class Games : public engine::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void UpdateClientSpawner();
    void OnSpawned(GoodsHolder* holder);
    void OnClientPaid(Client* client);
    engine::Job Load();
    engine::Job Save();

    // Scene-authored.
    engine::Ref<Cashier> _cashRegister;
    std::vector<engine::Ref<ZoneActivation>> _buyZones;
    // Shared with the client spawner, which sees shelves added later.
    std::shared_ptr<ClientSpawner::ShelfList> _shelves = std::make_shared<ClientSpawner::ShelfList>();
    engine::Ref<ClientSpawner> _clientSpawner;
    engine::Ref<MovementOptions> movementOptions;
    engine::Ref<engine::GameObject> Staff, StaffJr, StaffMid;

    int Staff1 = 0, Staff2 = 0, Staff3 = 0;
};

}  // namespace Game
