#pragma once
// The carrier components of the three staff tiers. Shelves, the garbage bin and the goods
// generator tell carriers apart by these components; each reaches its tier's carry stack. Their
// money operations are the player's; they open no panels. All behaviour is in the bases.
#include "game/carriers/MoneyCarrier.h"
#include "game/goods/Inventory.h"

namespace Game {

class Player1 : public MoneyCarrier {
public:
    Player1() : MoneyCarrier(CarrierKind::Staff) {}
    Game::Inventory1* Inventory1() const { return static_cast<Game::Inventory1*>(Stack()); }
};

class Player2 : public MoneyCarrier {
public:
    Player2() : MoneyCarrier(CarrierKind::StaffJr) {}
    Game::Inventory2* Inventory2() const { return static_cast<Game::Inventory2*>(Stack()); }
};

class Player3 : public MoneyCarrier {
public:
    Player3() : MoneyCarrier(CarrierKind::StaffMid) {}
    Game::Inventory3* Inventory3() const { return static_cast<Game::Inventory3*>(Stack()); }
};

}  // namespace Game
