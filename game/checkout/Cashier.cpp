/*
 * Runs the checkout as a chain of jobs started from trigger callbacks. A client reaches FormBox
 * through ServeAtPayment; its goods move into a box while their prices are summed, PackingBox
 * closes the box and hands it over, and MoveMoney stacks the money, raises ClientPaid and moves
 * the queue up. Serve runs beside that chain and empties the same _monies stack from the back
 * while a player stands here. _packedFor keeps a second chain from starting for the same client,
 * and _isCashier holds the packing back while nobody works the register.
 */
#include "game/checkout/Cashier.h"

#include "engine/core/Errors.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/carriers/Player.h"
#include "game/customers/Client.h"
#include "game/goods/Box.h"
#include "game/goods/Inventory.h"
#include "game/goods/Item.h"

namespace Game {

void Cashier::OnTriggerEnter(engine::Collider& other) {
    if (Player* player = other.GetComponent<Player>()) {
        _isCashier = true;
        _serveJob = StartJob(Serve(engine::Ref<Player>(player)));
        Entered.Raise();
    }
    if (Client* client = other.GetComponent<Client>()) ServeAtPayment(*client);
}

void Cashier::ServeAtPayment(Client& client) {
    // Only a client at the payment point is packed for; the rest of the queue waits.
    const bool headingHere = client.СurrentTarget.Get() == static_cast<ITarget*>(this);
    Client* atPaymentPoint = _paymentPoint ? _paymentPoint->Model() : nullptr;
    if (_packedFor.Get() != atPaymentPoint) _packedFor = {};  // that client has moved on
    if (!headingHere || atPaymentPoint != &client || _packedFor.Get() == &client) return;
    // Marked before the job starts, so stay calls arriving while the packing runs find this client
    // already taken.
    _packedFor = engine::Ref<Client>(&client);
    StartJob(FormBox(engine::Ref<Client>(&client)));
}

void Cashier::OnTriggerStay(engine::Collider& other) {
    if (other.CompareTag("Player")) {
        _isCashier = true;
        return;
    }
    // A client already inside the volume when the queue moves it up to the payment point
    // (the queue's next point touches the volume) never enters again: it would wait forever.
    // Checked against the one client at the payment point: the counter's coins stay too.
    Client* waiting = _paymentPoint ? _paymentPoint->Model() : nullptr;
    if (waiting && _packedFor.Get() != waiting && &other.GetGameObject() == &waiting->GetGameObject()) ServeAtPayment(*waiting);
}

void Cashier::OnTriggerExit(engine::Collider& other) {
    // Clearing the flag pauses FormBox rather than ending it: the job keeps polling and goes on
    // with the same box and price once someone is back. Only a Player component also stops the
    // collecting.
    if (other.CompareTag("Player")) _isCashier = false;
    if (other.GetComponent<Player>()) {
        _isCashier = false;
        StopJob(_serveJob);
        Exited.Raise();
    }
}

void Cashier::UpdateClientsPoints() {
    // Front to back, so each client moves into the point the one before it has just left.
    for (std::size_t i = 1; i < _clientWaitPoints.size(); ++i) {
        ClientTargetPoint* point = _clientWaitPoints[i].Get();
        if (!point) continue;
        if (Client* client = point->Model()) client->UpdateCashierTargetPoint();
    }
}

engine::Vector3 Cashier::GetMoneyPosition() const {
    const engine::Transform* startPoint = _moneyPositionOptions.StartItemPoint();
    const engine::Vector3 start = startPoint ? startPoint->Position() : GetTransform().Position();
    // An empty and a full stack both yield the start slot: with 2 rows, 3 columns and 4 layers the
    // capacity is 24, so the 25th item goes to the start again.
    if (_monies.empty() || IsFull()) return start;
    const Money* top = _monies.back().Get();
    const engine::Vector3 topPosition = top ? top->TargetPosition() : start;
    return _moneyPositionOptions.NextSlot(MoneyCount(), topPosition, start);
}

Box* Cashier::InstantiateBox() {
    if (!_boxTemplate) {
        ReportMissing("_boxTemplate");
        return nullptr;
    }
    const engine::Vector3 position = _boxPoint ? _boxPoint->Position() : GetTransform().Position();
    engine::GameObject& copy = _boxTemplate->Instantiate(GetScene(), position, engine::Quaternion::Identity);
    return copy.GetComponent<Box>();
}

void Cashier::Pay(Client& client, int price) { StartJob(MoveMoney(price, engine::Ref<Client>(&client))); }

bool Cashier::TryAddGoods(Goods* goods) {
    if (!goods) throw engine::ArgumentError("goods");
    SetGoodsPosition(*goods);
    return true;
}

bool Cashier::IsFull() const {
    const int capacity =
        _moneyPositionOptions.RowNumber() * _moneyPositionOptions.ColumnNumber() * _moneyPositionOptions.LayersNumber();
    return MoneyCount() >= capacity;
}

void Cashier::SetGoodsPosition(Goods& goods) {
    goods.GetTransform().SetParent(_boxPoint.Get(), true);
    Move(goods, _boxPoint ? _boxPoint->Position() : GetTransform().Position());
}

void Cashier::Move(Goods& goods, const engine::Vector3& targetPosition) { _mover.MoveInGlobalPosition(&goods, targetPosition); }

engine::Job Cashier::FormBox(engine::Ref<Client> client) {
    if (!client) co_return;
    engine::Ref<Inventory> inventory = client->Inventory();
    engine::Ref<Box> box = InstantiateBox();
    int price = 0;
    while (inventory && inventory->ItemsCount() > 0) {
        if (!client) co_return;
        if (_isCashier && client->IsReachedTarget) {
            if (!box) box = InstantiateBox();
            if (box && box->IsBoxSpawn) {
                Goods* goods = inventory->GetGoods();
                box->TryAddGoods(goods);
                price += goods->Price();
                co_await engine::WaitForSeconds{_mover.DelayBetweenGoodsMove()};
            }
        }
        co_await engine::NextFrame{};
    }
    // The price is the sum over the packed goods, so goods at 3 and 4 give 7. A client whose
    // inventory is empty from the outset skips the loop and arrives here with 0.
    StartJob(PackingBox(box, client, price));
}

engine::Job Cashier::PackingBox(engine::Ref<Box> box, engine::Ref<Client> client, int price) {
    if (!box) co_return;
    box->Pack();
    while (box && !box->IsBoxClose) co_await engine::NextFrame{};
    // Both references are tested again because the wait spans frames; a client that is gone gets
    // no box and pays nothing.
    if (!box || !client) co_return;
    if (Inventory* inventory = client->Inventory()) inventory->SetBox(box.Get());
    StartJob(MoveMoney(price, client));
}

engine::Job Cashier::MoveMoney(int price, engine::Ref<Client> client) {
    if (engine::GameObject* audio = CashAudio.Get()) audio->SetActive(true);
    // Each round asks the client for one money item, so a price of 7 means seven requests; a round
    // that yields none still counts and still waits.
    for (int i = 0; i < price; ++i) {
        if (!client) co_return;
        engine::Transform* stack = _moneyPositionOptions.StartItemPoint();
        // Taken afresh each round, before the new item is added, because Serve may be removing
        // items from the same stack meanwhile.
        const engine::Vector3 position = GetMoneyPosition();
        Money* money = client->RemoveMoney(stack ? *stack : GetTransform(), position, false);
        if (money) {
            money->SetTargetPosition(position);
            _monies.emplace_back(money);
        }
        co_await engine::WaitForSeconds{_mover.DelayBetweenGoodsMove()};
    }
    if (!client) co_return;
    if (_packedFor.Get() == client.Get()) _packedFor = {};
    ClientPaid.Raise(client.Get());
    UpdateClientsPoints();
    co_await engine::WaitForSeconds{1.0f};
    if (engine::GameObject* audio = CashAudio.Get()) audio->SetActive(false);
}

engine::Job Cashier::Serve(engine::Ref<Player> player) {
    while (player) {
        if (!_monies.empty()) {
            engine::Ref<Money> money = _monies.back();
            // Popped before the hand-over and the wait, so MoveMoney sees the current height of
            // the stack when it places its next item.
            _monies.pop_back();
            if (Money* item = money.Get()) {
                player->AddMoney(item);
                co_await engine::WaitForSeconds{_mover.DelayBetweenGoodsMove()};
            }
        }
        // Without this wait an empty counter would make the loop spin without ever giving control
        // back.
        co_await engine::NextFrame{};
    }
}

}  // namespace Game
