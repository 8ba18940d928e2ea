/*
 * Start launches a job that waits out kLifetime and then destroys the whole object.
 */
#include "game/money/MoneyAnimDeleted.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace Game {

void MoneyAnimDeleted::Start() { StartJob(Delete()); }

engine::Job MoneyAnimDeleted::Delete() {
    co_await engine::WaitForSeconds{kLifetime};
    GetScene().Destroy(GetGameObject());
}

}  // namespace Game
