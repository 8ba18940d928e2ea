/*
 * Sends clients through the store and collects them again. Init keeps the shelves and the register
 * and readies the pool; Update then lets a client in when the pause is over, the store has room
 * and the pool yields an object. Spawn gives it a route whose last target is this spawner.
 * ExitShop strikes the client from _clients and sends it on, and its ClientLeft event ends in
 * OnClientLeft, which takes it back.
 */
#include "game/customers/ClientSpawner.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace Game {

void ClientSpawner::Init(std::shared_ptr<ShelfList> shelves, ITarget* cashRegister) {
    if (!shelves) throw engine::ArgumentError("shelves");
    if (!cashRegister) throw engine::ArgumentError("cashRegister");
    _shelves = std::move(shelves);
    _cashRegister = cashRegister;
    StartGenerate();
}

void ClientSpawner::StartGenerate() {
    for (const auto& clientTemplate : _templates)
        if (clientTemplate) ObjectPool::Init(*clientTemplate);
    Shuffle();
}

void ClientSpawner::Update() {
    // Clamped each frame because ClientArrivals can rewrite both values at run time.
    _maxClients = std::max(0, _maxClients);
    _secondsBetweenSpawn = std::max(0.0f, _secondsBetweenSpawn);
    _elapsedTime += GetTime().DeltaTime();
    engine::GameObject* clientObject = nullptr;
    // The time keeps growing while the store is full, so with a pause of 4 and 9 seconds gone a
    // client enters in the first frame with room. TryGetObject comes last, so no object is
    // requested before the other two conditions hold.
    if (_elapsedTime > _secondsBetweenSpawn && CanSpawn() && TryGetObject(clientObject)) {
        Spawn(*clientObject);
        _elapsedTime = 0;
    }
}

void ClientSpawner::Spawn(engine::GameObject& clientObject) {
    Client* client = clientObject.GetComponent<Client>();
    if (!client) throw engine::ArgumentError("clientObject");
    // Activation precedes Init because ClientMover subscribes in OnEnable to TargetInited, which
    // Init raises.
    clientObject.SetActive(true);
    if (engine::Transform* spawnPoint = _spawnPoint.Get()) clientObject.GetTransform().SetPosition(spawnPoint->Position());
    // A box left from an earlier visit.
    if (engine::Transform* boxPoint = clientObject.GetTransform().Find("BoxPoint")) {
        for (engine::Transform* child : boxPoint->Children()) GetScene().Destroy(child->GetGameObject());
    }
    const Client::TargetQueue targets = GenerateTargets(*_shelves, _cashRegister.Get());
    client->Init(&targets);
    _clients.emplace_back(client);
    // Paired with the Unsubscribe in OnClientLeft, so a reused client does not call the handler
    // twice.
    client->ClientLeft.Subscribe(this, &ClientSpawner::OnClientLeft);
}

Client::TargetQueue ClientSpawner::GenerateTargets(const ShelfList& shelves, ITarget* cashRegister) {
    Client::TargetQueue targets;
    targets.emplace_back(GetShelf(shelves));
    targets.emplace_back(cashRegister);
    targets.emplace_back(static_cast<ITarget*>(this));
    return targets;
}

ITarget* ClientSpawner::GetShelf(const ShelfList& shelves) {
    ITarget* fullest = nullptr;
    for (const auto& ref : shelves) {
        ITarget* shelf = ref.Get();
        if (!shelf) continue;  // destroyed with its store part
        // Only a strictly larger count replaces the candidate: the earlier shelf wins a tie.
        if (!fullest || shelf->GoodsCount() > fullest->GoodsCount()) fullest = shelf;
    }
    if (!fullest) throw engine::ArgumentError("shelves");
    return fullest;
}

void ClientSpawner::ExitShop(Client* client) {
    if (!client) throw engine::ArgumentError("client");
    // The place is free as soon as the client heads for the exit, so another may enter while this
    // one is still walking out.
    std::erase_if(_clients, [client](const engine::Ref<Client>& c) { return c.Get() == client; });
    client->SetNextTarget();
}

void ClientSpawner::OnClientLeft(Client* client) {
    // The first occupied exit point, not necessarily the one this client held.
    for (const auto& ref : _disableClientPoints) {
        ClientTargetPoint* point = ref.Get();
        if (point && !point->IsEmpty()) {
            point->Clear();
            break;
        }
    }
    client->ClientLeft.Unsubscribe(this, &ClientSpawner::OnClientLeft);
    DisableObject(client->GetGameObject());
}

void ClientSpawner::OnDisable() {
    for (const auto& ref : _clients)
        if (Client* client = ref.Get()) client->ClientLeft.Unsubscribe(this, &ClientSpawner::OnClientLeft);
}

void ClientSpawner::OnDestroy() {
    // Clients walking out are no longer listed but still hold the handler.
    for (const auto& ref : _pool)
        if (engine::GameObject* o = ref.Get())
            if (Client* client = o->GetComponent<Client>()) client->ClientLeft.Unsubscribe(this, &ClientSpawner::OnClientLeft);
}

}  // namespace Game
