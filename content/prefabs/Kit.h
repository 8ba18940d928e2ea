#pragma once
// The shared pieces of one store build: animator controllers and templates that several
// builders hand to their objects, and the balance that zones charge.
#include <map>
#include <memory>

#include "content/StoreData.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "game/goods/Enums.h"

namespace Game {
class MoneyManager;
}

namespace content {

struct Kit {
    std::shared_ptr<const engine::AnimatorController> characterAnimator;
    // Characters the game moves on its own play its states by name; it has no transitions.
    std::shared_ptr<const engine::AnimatorController> unitAnimator;
    std::shared_ptr<const engine::AnimatorController> boxAnimator;
    std::shared_ptr<const engine::AnimatorController> lidAnimator;
    std::shared_ptr<const engine::Template> moneyTemplate;
    std::shared_ptr<const engine::Template> boxTemplate;
    std::shared_ptr<const engine::Template> openEffect;
    std::shared_ptr<const engine::Template> confetti;
    std::map<Game::ItemType, std::shared_ptr<const engine::Template>> goods;
    engine::Ref<Game::MoneyManager> moneyManager;  // set by the money step
    ModelsData models;  // the shaped models' colours
    std::vector<ProductData> products;  // what the goods look like

    const std::shared_ptr<const engine::Template>& Goods(Game::ItemType type) const;
};

// The animator controllers and templates every store uses; goods templates from the products.
Kit MakeKit(const StoreData& data);

}  // namespace content
