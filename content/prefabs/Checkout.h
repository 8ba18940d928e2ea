#pragma once
// The cash register: the counter, its queue, the box point and the money laid out on it.
// Data: "register".
#include "content/DataReader.h"
#include "content/StoreData.h"
#include "content/prefabs/Kit.h"
#include "engine/core/Scene.h"

namespace Game {
class Cashier;
}

namespace content {

void ReadCheckout(const DataReader& root, StoreData& d);
Game::Cashier& BuildRegister(engine::Scene& scene, const Kit& kit, const RegisterData& data);
// The cashier behind the counter, off until its zone is bought.
engine::GameObject& BuildRegisterCashier(engine::Scene& scene, Game::Cashier& cashier, const RegisterData& data,
                                         const ModelsData& models);

}  // namespace content
