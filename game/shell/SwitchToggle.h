#pragma once
// The animated look of an on/off toggle: the handle slides to the mirrored side of its anchor
// and the background and handle take their "on" colours. The look found at creation is "off",
// so the handle must rest on its off side when the scene starts.
#include "engine/anim/TweenHandle.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"

namespace Game {

class SwitchToggle : public engine::Component {
public:
    static constexpr float kHandleSeconds = 0.4f;
    static constexpr float kBackgroundSeconds = 0.6f;

    void Awake() override;
    void OnDestroy() override;

    void OnSwitch(bool on);

    // Scene-authored.
    engine::Ref<engine::UiRect> uiHandleRectTransform;
    engine::Color backgroundActiveColor{0.3f, 0.8f, 0.4f, 1};
    engine::Color handleActiveColor = engine::Color::White;

    // Found at creation.
    engine::Ref<engine::Image> backgroundImage;  // on the handle's parent
    engine::Ref<engine::Image> handleImage;
    engine::Color backgroundDefaultColor = engine::Color::White;
    engine::Color handleDefaultColor = engine::Color::White;
    engine::Ref<engine::Toggle> toggle;
    engine::Vector2 handlePosition{};  // the off position

private:
    engine::TweenHandle handleMove_, backgroundFade_, handleFade_;
};

}  // namespace Game
