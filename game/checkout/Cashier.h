#pragma once
// The cash register: clients queue at its points; the one at the payment point has its goods
// packed into a box while someone works the register, pays in money items stacked on the
// counter, and the player standing there collects them.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/jobs/Job.h"
#include "game/goods/GoodsHolder.h"
#include "game/goods/IInteractionArea.h"
#include "game/goods/ITarget.h"
#include "game/goods/ItemHolderOptions.h"

namespace Game {

class Box;
class Client;
class Money;
class Player;

class Cashier : public GoodsHolder, public ITarget, public IInteractionArea {
public:
    engine::Event<Client*> ClientPaid;

    const std::string& Icon() const override { return _icon; }
    std::span<const engine::Ref<ClientTargetPoint>> ClientTargetPoints() const override { return _clientWaitPoints; }
    TargetRole Role() const override { return TargetRole::Register; }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void UpdateClientsPoints();
    engine::Vector3 GetMoneyPosition() const;
    Box* InstantiateBox();
    void Pay(Client& client, int price);

    bool TryAddGoods(Goods* goods) override;
    bool IsFull() const override;
    void SetGoodsPosition(Goods& goods) override;
    void Move(Goods& goods, const engine::Vector3& targetPosition) override;

    engine::Job FormBox(engine::Ref<Client> client);
    engine::Job PackingBox(engine::Ref<Box> box, engine::Ref<Client> client, int price);
    engine::Job MoveMoney(int price, engine::Ref<Client> client);
    engine::Job Serve(engine::Ref<Player> player);

    bool IsCashier() const { return _isCashier; }
    int MoneyCount() const { return static_cast<int>(_monies.size()); }

    // Scene-authored.
    ItemHolderOptions _moneyPositionOptions;
    std::string _icon;
    engine::Ref<ClientTargetPoint> _paymentPoint;  // the first of the wait points
    std::vector<engine::Ref<ClientTargetPoint>> _clientWaitPoints;
    std::shared_ptr<const engine::Template> _boxTemplate;
    engine::Ref<engine::Transform> _boxPoint;
    engine::Ref<engine::GameObject> CashAudio;

private:
    // Starts packing for a client who stands at the payment point heading here, once per client.
    void ServeAtPayment(Client& client);

    engine::JobHandle _serveJob;
    // The client whose box is packed or paid for; a second arrival of the same one (jostled out
    // of the volume and back) must not pack a second box.
    engine::Ref<Client> _packedFor;
    bool _isCashier = false;
    std::vector<engine::Ref<Money>> _monies;  // the back is the top
};

}  // namespace Game
