#include "content/prefabs/Money.h"

#include "content/prefabs/Models.h"

#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Visual.h"
#include "game/carriers/MoneyGenerator.h"
#include "game/goods/Item.h"
#include "game/goods/UILookAtCamera.h"
#include "game/money/FloatingTextRise.h"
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
    if (money.Has("panelColor")) d.money.panelColor = money.Colour("panelColor");
    d.money.floatingTextRise = money.Number("floatingTextRise", 0, 20, d.money.floatingTextRise);
}

Game::MoneyManager& BuildMoneyManager(engine::Scene& scene, const MoneyData& money, engine::Transform* canvas) {
    GameObject& o = scene.CreateObject("MoneyManager");
    auto& manager = o.AddComponent<Game::MoneyManager>();
    manager.startMoney = money.startMoney;
    if (canvas) {
        // A rounded panel at the top centre: the money icon, then the balance.
        const float height = float(money.balanceFontSize) * 1.6f;
        GameObject& panel = scene.CreateObject("BalancePanel", canvas);
        auto& panelRect = panel.AddComponent<engine::UiRect>();
        panelRect.SetAnchors({0.5f, 1}, {0.5f, 1});
        panelRect.SetPivot({0.5f, 1});
        panelRect.SetSizeDelta({height * 3.4f, height});
        panelRect.SetAnchoredPosition({0, -40});
        auto& back = panel.AddComponent<engine::Image>();
        back.SetColor(money.panelColor);
        back.SetCornerRadius(height * 0.5f);
        back.SetRaycastTarget(false);  // presses go on to the joystick below
        GameObject& icon = scene.CreateObject("MoneyIcon", &panel.GetTransform());
        auto& iconRect = icon.AddComponent<engine::UiRect>();
        iconRect.SetAnchors({0, 0.5f}, {0, 0.5f});
        iconRect.SetPivot({0, 0.5f});
        iconRect.SetSizeDelta({height * 0.8f, height * 0.8f});
        iconRect.SetAnchoredPosition({height * 0.3f, 0});
        icon.AddComponent<engine::Image>("icon_money").SetRaycastTarget(false);
        GameObject& label = scene.CreateObject("Balance", &panel.GetTransform());
        auto& rect = label.AddComponent<engine::UiRect>();
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({-height * 1.2f, 0});
        rect.SetAnchoredPosition({height * 0.45f, 0});
        auto& text = label.AddComponent<engine::Text>("0");
        text.SetFontSize(money.balanceFontSize);
        text.SetAlignment(engine::TextAlignment::MiddleCenter);
        text.SetRaycastTarget(false);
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
    const float rise = money.floatingTextRise;
    return std::make_shared<Template>(price ? "MoneyTextPrice" : "MoneyText", [price, fontSize, rise](GameObject& root) {
        auto& text = root.AddComponent<engine::Text>();
        text.SetFontSize(float(fontSize));
        text.SetColor({0.62f, 1, 0.48f, 1});
        if (price)
            root.AddComponent<Game::MoneyAnimTextPrice>()._text = &text;
        else
            root.AddComponent<Game::MoneyAnimText>()._text = &text;
        root.AddComponent<Game::MoneyAnimDeleted>();
        auto& rising = root.AddComponent<Game::FloatingTextRise>();
        rising._text = &text;
        rising._rise = rise;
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
