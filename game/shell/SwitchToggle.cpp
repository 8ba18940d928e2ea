/*
 * Animates a toggle's handle and colours whenever its value changes. Awake records the authored
 * position and colours as the off look, then subscribes OnSwitch to the toggle. OnSwitch starts up
 * to three tweens, one each for the handle's position, the background colour and the handle
 * colour, and keeps their handles so the next switch can stop them.
 */
#include "game/shell/SwitchToggle.h"

#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace Game {

void SwitchToggle::Awake() {
    toggle = GetComponent<engine::Toggle>();
    engine::UiRect* handle = uiHandleRectTransform.Get();
    if (!handle) {
        ReportMissing("uiHandleRectTransform");
    } else {
        // Must be read before the first OnSwitch, which moves the handle; both end positions
        // derive from it. Off at (-20, 0) means on at (20, 0).
        handlePosition = handle->AnchoredPosition();
        if (engine::Transform* parent = handle->GetTransform().Parent()) backgroundImage = parent->GetGameObject().GetComponent<engine::Image>();
        handleImage = handle->GetComponent<engine::Image>();
    }
    if (const engine::Image* b = backgroundImage.Get()) backgroundDefaultColor = b->GetColor();
    if (const engine::Image* h = handleImage.Get()) handleDefaultColor = h->GetColor();
    engine::Toggle* t = toggle.Get();
    if (!t) return ReportMissing("toggle");
    t->onValueChanged.Subscribe(this, &SwitchToggle::OnSwitch);
    // A toggle that starts on slides over from the off look just recorded; one that starts off
    // already looks right.
    if (t->IsOn()) OnSwitch(true);
}

// The subscription lasts from Awake to here, so the look follows the toggle even while this
// component is disabled.
void SwitchToggle::OnDestroy() {
    if (engine::Toggle* t = toggle.Get()) t->onValueChanged.Unsubscribe(this, &SwitchToggle::OnSwitch);
}

void SwitchToggle::OnSwitch(bool on) {
    // A quick second press starts from where the first left off instead of fighting it.
    handleMove_.Kill();
    backgroundFade_.Kill();
    handleFade_.Kill();
    if (engine::UiRect* handle = uiHandleRectTransform.Get()) {
        // The tween calls these accessors after this function has returned, so they hold their own
        // copy of the reference.
        engine::Ref<engine::UiRect> h(handle);
        handleMove_ = engine::Tweens::To<engine::Vector2>(
                          *handle, [h] { return h->AnchoredPosition(); }, [h](engine::Vector2 p) { h->SetAnchoredPosition(p); },
                          on ? -handlePosition : handlePosition, kHandleSeconds)
                          .SetEase(engine::Ease::InOutBack);
    }
    if (engine::Image* b = backgroundImage.Get()) {
        engine::Ref<engine::Image> r(b);
        backgroundFade_ = engine::Tweens::To<engine::Color>(
            *b, [r] { return r->GetColor(); }, [r](engine::Color c) { r->SetColor(c); }, on ? backgroundActiveColor : backgroundDefaultColor,
            kBackgroundSeconds);
    }
    if (engine::Image* hi = handleImage.Get()) {
        engine::Ref<engine::Image> r(hi);
        handleFade_ = engine::Tweens::To<engine::Color>(
            *hi, [r] { return r->GetColor(); }, [r](engine::Color c) { r->SetColor(c); }, on ? handleActiveColor : handleDefaultColor,
            kHandleSeconds);
    }
}

}  // namespace Game
