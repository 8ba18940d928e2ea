#include "content/prefabs/Checkout.h"

#include <string>

#include "content/prefabs/Models.h"
#include "content/prefabs/Pieces.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Visual.h"
#include "engine/ui/AudioSource.h"
#include "game/checkout/Cashier.h"

namespace content {

using engine::GameObject;
using engine::Quaternion;

void ReadCheckout(const DataReader& root, StoreData& d) {
    const DataReader reg = root.Child("register");
    RegisterData& r = d.register_;
    r.position = ReadPlace(reg, "position", d.floor);
    r.rotationY = reg.Number("rotationY", -360, 360, 0);
    r.queuePoints = reg.Int("queuePoints", 1, 32);
    r.queueSpacing = reg.Number("queueSpacing", 0.6f, 5, 1.2f);
    r.color = reg.Colour("color");
    r.moneyRows = reg.Int("moneyRows", 1, 10);
    r.moneyColumns = reg.Int("moneyColumns", 1, 10);
    r.moneyLayers = reg.Int("moneyLayers", 1, 100);
    if (!reg.Has("cashier")) return;
    const DataReader c = reg.Child("cashier");
    r.cashierZone = ZoneRef(c, d);
    if (r.cashierZone.empty()) c.Fail("zone", "the cashier is hired through a zone: name one");
    r.cashierSpot = ReadPlace(c, "spot", d.floor);
    r.cashierColor = c.Colour("color");
}

GameObject& BuildRegisterCashier(engine::Scene& scene, Game::Cashier& cashier, const RegisterData& data, const ModelsData& models) {
    // The register is worked by whoever of the "Player" tag stands in its volume, and pays out
    // only to a Player carrier. So the cashier carries the tag and no carrier: packing goes on
    // while the player is away, and the takings stay on the counter for the player. It stands
    // clear of the player's spot and of the money, so it never picks a coin up itself.
    GameObject& o = scene.CreateObject("RegisterCashier");
    o.SetTag("Player");
    o.GetTransform().SetParent(&cashier.GetTransform());
    o.GetTransform().SetLocalPosition({0.85f, 0, -1.35f});
    auto& volume = o.AddComponent<engine::SphereCollider>();
    volume.isTrigger = true;
    volume.center = {0, 0.8f, 0};
    volume.radius = 0.3f;
    // A person in the staff's apron and cap, in the cashier's shirt, facing the counter.
    GameObject& model = Child(scene, "Model", o);
    const PersonLook look{data.cashierColor, models.outfits.front(), PersonRole::Staff, models.apron};
    model.AddComponent<engine::Visual>(PersonModel(look, models));
    model.AddComponent<engine::UprightOnScreen>();
    return o;
}

Game::Cashier& BuildRegister(engine::Scene& scene, const Kit& kit, const RegisterData& data) {
    GameObject& o = scene.CreateObject("CashRegister");
    o.GetTransform().SetPosition(data.position);
    o.GetTransform().SetRotation(Quaternion::Euler(0, data.rotationY, 0));
    // Holds the cashier's spot behind the counter and the payment point in front, and no other
    // queue point.
    TriggerBox(o, {0, 1, 0}, {2.6f, 2, 3.6f});
    GameObject& counter = Solid(scene, "Counter", &o, {0, 0.5f, 0}, {2.2f, 1.0f, 0.8f}, data.color);
    ShowModel(counter, RegisterModel({2.2f, 1.0f, 0.8f}, data.color, kit.models), 1.0f);
    GameObject& boxPoint = Child(scene, "BoxPoint", o, {0.6f, 1.02f, 0});
    GameObject& moneyStart = Child(scene, "MoneyStart", o, {-0.85f, 1.02f, -0.15f});
    GameObject& audio = Child(scene, "CashAudio", o);
    audio.AddComponent<engine::AudioSource>("till");
    audio.SetActive(false);

    auto& cashier = o.AddComponent<Game::Cashier>();
    cashier._icon = "icon_register";
    for (int i = 0; i < data.queuePoints; ++i) {
        GameObject& point = Child(scene, "QueuePoint " + std::to_string(i), o, {0, 0, 1.2f + data.queueSpacing * float(i)});
        point.GetTransform().SetLocalRotation(Quaternion::Euler(0, 180, 0));  // facing the counter
        cashier._clientWaitPoints.emplace_back(&point.AddComponent<Game::ClientTargetPoint>());
    }
    cashier._paymentPoint = cashier._clientWaitPoints.front();
    cashier._boxTemplate = kit.boxTemplate;
    cashier._boxPoint = &boxPoint.GetTransform();
    cashier.CashAudio = &audio;
    auto& layout = cashier._moneyPositionOptions;
    layout._rowNumber = data.moneyRows;
    layout._columnNumber = data.moneyColumns;
    layout._layersNumber = data.moneyLayers;
    layout._rowStepX = 0.4f;
    layout._columnStep = {0, 0, 0.22f};
    layout._layerStepY = 0.05f;
    layout._startItemPoint = &moneyStart.GetTransform();
    return cashier;
}

}  // namespace content
