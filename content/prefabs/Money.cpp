#include "content/prefabs/Money.h"

#include "content/prefabs/Models.h"

#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Visual.h"
#include "game/carriers/MoneyGenerator.h"
#include "game/goods/Item.h"
#include "game/goods/UILookAtCamera.h"
#include "game/money/MoneyAnimDeleted.h"
#include "game/money/MoneyAnimText.h"
#include "game/money/MoneyManager.h"
#include "game/money/MoneyObj.h"

namespace content {

using engine::GameObject;
using engine::Template;

void ReadMoney(const DataReader& root, StoreData& d) {
    const DataReader money = root.Child("money");
    d.money.startMoney = money.Int("startMoney", 0, 1000000000);
    d.money.color = money.Colour("color");
    d.money.flightDuration = money.Number("flightDuration", 0, 5);
    d.money.balanceFontSize = money.Int("balanceFontSize", 8, 200);
    d.money.floatingTextFontSize = money.Int("floatingTextFontSize", 8, 200);
}

Game::MoneyManager& BuildMoneyManager(engine::Scene& scene, const MoneyData& money, engine::Transform* canvas) {
    GameObject& o = scene.CreateObject("MoneyManager");
    auto& manager = o.AddComponent<Game::MoneyManager>();
    manager.startMoney = money.startMoney;
    if (canvas) {
        GameObject& label = scene.CreateObject("Balance", canvas);
        auto& rect = label.AddComponent<engine::UiRect>();
        rect.SetAnchors({0.5f, 1}, {0.5f, 1});
        rect.SetPivot({0.5f, 1});
        rect.SetSizeDelta({420, 110});
        rect.SetAnchoredPosition({0, -40});
        auto& text = label.AddComponent<engine::Text>("0");
        text.SetFontSize(money.balanceFontSize);
        manager.moneyText = &text;
    }
    return manager;
}

std::shared_ptr<const Template> MoneyTemplate(const MoneyData& money, const ModelsData&) {
    std::shared_ptr<const engine::VisualModel> bills = BillsModel({0.36f, 0.05f, 0.2f}, money.color);
    return std::make_shared<Template>("Money", [bills](GameObject& root) {
        root.SetTag("Money");
        root.AddComponent<Game::Money>();
        root.AddComponent<Game::MoneyObj>();
        auto& volume = root.AddComponent<engine::SphereCollider>();
        volume.isTrigger = true;
        volume.radius = 0.2f;
        root.AddComponent<engine::Visual>(bills);
    });
}

std::shared_ptr<const Template> FloatingText(const MoneyData& money, bool price) {
    const int fontSize = money.floatingTextFontSize;
    return std::make_shared<Template>(price ? "MoneyTextPrice" : "MoneyText", [price, fontSize](GameObject& root) {
        auto& text = root.AddComponent<engine::Text>();
        text.SetFontSize(float(fontSize));
        if (price)
            root.AddComponent<Game::MoneyAnimTextPrice>()._text = &text;
        else
            root.AddComponent<Game::MoneyAnimText>()._text = &text;
        root.AddComponent<Game::MoneyAnimDeleted>();
        root.AddComponent<Game::UILookAtCamera>();
    });
}

Game::MoneyGenerator& MoneyPool(engine::Scene& scene, const std::shared_ptr<const Template>& money, float flightDuration,
                                const std::string& name, engine::Transform& point, const PoolData& data) {
    GameObject& o = scene.CreateObject(name);
    auto& pool = o.AddComponent<Game::MoneyGenerator>();
    pool._container = &o;
    pool._capacityOfEveryTemplate = data.size;
    pool._template = money;
    pool._spawnPoint = &point;
    pool._mover._duration = flightDuration;
    pool._addedMoneyDuration = data.addedDuration;
    return pool;
}

}  // namespace content
