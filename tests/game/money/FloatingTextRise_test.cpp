#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/money/FloatingTextRise.h"
#include "game/money/MoneyAnimText.h"
#include "game/tuning/VariableClass.h"

// A pickup's label over the player's head reads "+$15" every frame though the text component
// rewrites "$15 " each tick, rises without falling back, and has faded out by the end of its life.
TEST(FloatingTextRise, ShowsAGainRisingAndFading) {
    engine::Scene scene;
    engine::GameObject& o = scene.CreateObject("MoneyText");
    o.GetTransform().SetPosition({2, 0, 3});
    auto& text = o.AddComponent<engine::Text>();
    o.AddComponent<Game::MoneyAnimText>()._text = &text;
    auto& rise = o.AddComponent<Game::FloatingTextRise>();
    rise._text = &text;
    rise._startHeight = 2;
    rise._rise = 1.5f;
    rise._lifetime = 3;
    float lastY = 0;
    for (int frame = 0; frame < 180; ++frame) {
        scene.Step(1.0f / 60.0f);
        EXPECT_EQ(text.GetText(), "+" + Game::FloatingMoneyText(Game::VariableClass::MoneyValue)) << frame;
        const float y = o.GetTransform().Position().y;
        EXPECT_GE(y, lastY) << frame;
        lastY = y;
    }
    EXPECT_GE(lastY, 2.0f);
    EXPECT_NEAR(lastY, 3.5f, 0.02f);
    EXPECT_FLOAT_EQ(o.GetTransform().Position().x, 2);
    EXPECT_LT(text.GetColor().a, 0.05f);
}
