#pragma once
// A shelf of one product type: carriers fill its predefined slots, clients standing at its wait
// points receive the goods on their list.
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/jobs/Job.h"
#include "game/goods/GoodsHolder.h"
#include "game/goods/IInteractionArea.h"
#include "game/goods/ITarget.h"
#include "game/goods/Inventory.h"
#include "game/goods/ItemHolderOptions.h"
#include "game/shelving/CarrierTransfer.h"

namespace Game {

class Client;

class Shelf : public GoodsHolder, public ITarget, public IInteractionArea {
public:
    const std::string& Icon() const override { return _icon; }
    std::span<const engine::Ref<ClientTargetPoint>> ClientTargetPoints() const override { return _clientWaitPoints; }
    TargetRole Role() const override { return TargetRole::Shelf; }
    bool IsEmpty() const { return _goods.empty(); }
    int GoodsCount() const override { return static_cast<int>(_goods.size()); }
    const engine::Template* Prefab() const override { return _prefab.get(); }

    bool TryAddGoods(Goods* goods) override;
    bool IsFull() const override;
    void SetGoodsPosition(Goods& goods) override;
    void Move(Goods& goods, const engine::Vector3& targetPosition) override;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Takes goods of the shelf's type from the top of a carrier's stack; the same job for
    // every carrier kind.
    engine::Job FillShelf(engine::Ref<CarryInventory> inventory);
    engine::Job SetClientInventory(engine::Ref<Client> client, int neddedNumber);

    // Scene-authored.
    ItemHolderOptions _options;  // only the predefined slots are used
    engine::Ref<engine::Transform> _holder;
    std::vector<engine::Ref<ClientTargetPoint>> _clientWaitPoints;
    std::shared_ptr<const engine::Template> _prefab;
    std::string _icon;
    ItemType _requiredItemType = ItemType::None;

private:
    // A client jostled out of the volume and back in while its job runs: a second job would
    // serve it twice and move it on twice, past the register and then off the end of its route.
    bool IsServing(const Client& client);

    std::vector<engine::Ref<Goods>> _goods;  // the back is the top
    std::vector<std::pair<engine::Ref<Client>, engine::JobHandle>> _clientJobs;  // running client jobs
    CarrierTransfer _fillShelfJobs;  // the job last started for each carrier kind
};

}  // namespace Game
