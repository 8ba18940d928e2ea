#include "game/customers/ClientArrivals.h"

#include "game/customers/ClientSpawner.h"

namespace Game {

void ClientArrivals::Update() {
    ClientSpawner* s = spawner.Get();
    if (!s) return;
    const int shelves = s->ShelfCount();
    const Step* reached = nullptr;
    for (const Step& step : steps)
        if (shelves >= step.shelves) reached = &step;
    if (!reached) return;
    // Fewer allowed than are in the store: those stay until they leave; no new one comes.
    s->_maxClients = reached->maxClients;
    s->_secondsBetweenSpawn = reached->secondsBetweenSpawn;
}

}  // namespace Game
