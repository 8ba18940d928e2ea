#pragma once
// Lets pooled clients into the store at an interval while fewer than a maximum shop, routes each
// (the fullest shelf, the register, the exit) and takes them back when they have walked out. It
// is itself the exit target.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "game/customers/Client.h"
#include "game/goods/ITarget.h"
#include "game/goods/ObjectPool.h"

namespace Game {

class ClientSpawner : public ObjectPool, public ITarget {
public:
    // The store's shelves, seen as client targets.
    using ShelfList = std::vector<engine::Ref<ITarget>>;

    const std::string& Icon() const override { return _icon; }
    std::span<const engine::Ref<ClientTargetPoint>> ClientTargetPoints() const override { return _disableClientPoints; }
    TargetRole Role() const override { return TargetRole::Exit; }

    // The list is shared: shelves the caller adds later are seen here too. Throws
    // ArgumentError("shelves") / ArgumentError("cashRegister") for missing ones.
    void Init(std::shared_ptr<ShelfList> shelves, ITarget* cashRegister);
    void StartGenerate() override;
    void Spawn(engine::GameObject& clientObject);
    Client::TargetQueue GenerateTargets(const ShelfList& shelves, ITarget* cashRegister);
    static ITarget* GetShelf(const ShelfList& shelves);
    void ExitShop(Client* client);
    void OnClientLeft(Client* client);

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool CanSpawn() const { return static_cast<int>(_clients.size()) < _maxClients; }
    int ActiveClients() const { return static_cast<int>(_clients.size()); }
    int ShelfCount() const { return static_cast<int>(_shelves->size()); }  // the shelves shoppers choose from

    // Scene-authored.
    std::vector<std::shared_ptr<const engine::Template>> _templates;
    engine::Ref<engine::Transform> _spawnPoint;
    int _maxClients = 0;
    float _secondsBetweenSpawn = 0;
    std::vector<engine::Ref<ClientTargetPoint>> _disableClientPoints;
    std::string _icon;

private:
    float _elapsedTime = 0;
    std::vector<engine::Ref<Client>> _clients;
    std::shared_ptr<ShelfList> _shelves = std::make_shared<ShelfList>();
    engine::Ref<ITarget> _cashRegister;
};

}  // namespace Game
