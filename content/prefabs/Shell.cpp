/*
 * Builds what surrounds the game itself: the loading screen, the settings panel with its sound
 * switch, and the objects that control them. Panels and labels come from the shared panel builder,
 * while the colours and texts come from ShellData, which ReadShell must fill first.
 * BuildLoadingScreen stands alone and is driven by the progress object it is given. BuildShell
 * needs the player's upgrade panel to be built beforehand, because it links that panel and its
 * close button to the same manager that opens and closes the settings.
 */
#include "content/prefabs/Shell.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/shell/Audio.h"
#include "game/shell/ClickBinding.h"
#include "game/shell/ControllerUI.h"
#include "game/shell/SplashManager.h"
#include "game/shell/SwitchToggle.h"
#include "game/shell/UIManager.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

void ReadShell(const DataReader& root, StoreData& d) {
    const DataReader r = root.Child("shell");
    ShellData& s = d.shell;
    s.title = r.String("title");
    s.loadingFillSpeed = r.Number("loadingFillSpeed", 1, 10000);
    s.loadingBackground = r.Colour("loadingBackground");
    s.loadingBar = r.Colour("loadingBar");
    s.settingsButton = r.Colour("settingsButton");
    s.switchOn = r.Colour("switchOn");
    s.switchOff = r.Colour("switchOff");
}

namespace {

// Fills its parent: the anchors span it and the size adds nothing.
GameObject& Stretched(engine::Scene& scene, const std::string& name, engine::Transform* parent) {
    GameObject& o = scene.CreateObject(name, parent);
    auto& rect = o.AddComponent<engine::UiRect>();
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    return o;
}

// The sound switch at the right end of a row: a pill that turns green with its knob sliding over.
engine::Toggle& SoundSwitch(engine::Scene& scene, engine::Transform& row, const ShellData& s) {
    GameObject& pill = RoundedBox(scene, "SoundSwitch", row, {1, 0.5f}, {-40, 0}, {180, 90}, s.switchOff, 45);
    // Authored on, knob resting on the off side: the switch slides it over when it wakes.
    auto& toggle = pill.AddComponent<engine::Toggle>(true);
    // The knob's centre at -45 leaves 9 to the pill's left end (90 - 45 - 36), the same 9 as above
    // and below it. Changing either size means working out this offset again.
    GameObject& knob = RoundedBox(scene, "Knob", pill.GetTransform(), {0.5f, 0.5f}, {-45, 0}, {72, 72}, Color::White, 36);
    // Lets a press on the knob reach the toggle on the pill below it.
    knob.GetComponent<engine::Image>()->SetRaycastTarget(false);
    auto& look = pill.AddComponent<Game::SwitchToggle>();
    look.uiHandleRectTransform = knob.GetComponent<engine::UiRect>();
    look.backgroundActiveColor = s.switchOn;
    look.handleActiveColor = Color::White;
    return toggle;
}

}  // namespace

Game::SplashManager& BuildLoadingScreen(engine::Scene& scene, const StoreData& d, std::shared_ptr<const Game::LoadingProgress> progress) {
    const ShellData& s = d.shell;
    GameObject& screen = scene.CreateObject("LoadingScreen");
    auto& canvas = screen.AddComponent<engine::Canvas>();
    canvas.SetReferenceResolution({1080, 1920});
    canvas.SetMatchWidthOrHeight(0.5f);
    // Draws over canvases with a lower order, so the screen covers the game while it loads.
    canvas.SetSortingOrder(100);
    screen.AddComponent<engine::UiRect>();
    // The background takes every press: nothing behind it is playable yet.
    screen.AddComponent<engine::Image>().SetColor(s.loadingBackground);
    engine::Transform& t = screen.GetTransform();

    GameObject& badge = RoundedBox(scene, "Badge", t, {0.5f, 0.5f}, {0, 260}, {240, 240}, s.loadingBar, 60);
    Label(scene, "Star", badge.GetTransform(), "\u2605", 150, Color::White);
    GameObject& title = RoundedBox(scene, "Title", t, {0.5f, 0.5f}, {0, 60}, {900, 140}, Color::Clear, 0);
    Label(scene, "Text", title.GetTransform(), s.title, 104, Color::White);

    GameObject& track = RoundedBox(scene, "Track", t, {0.5f, 0.5f}, {0, -120}, {720, 64}, {1, 1, 1, 0.18f}, 32);
    // The fill spans the whole track and its length is shown by the fill amount alone, so progress
    // never resizes the rect.
    GameObject& fill = Stretched(scene, "Fill", &track.GetTransform());
    auto& bar = fill.AddComponent<engine::Image>();
    bar.SetColor(s.loadingBar);
    bar.SetCornerRadius(32);
    bar.SetType(engine::ImageType::Filled);
    bar.SetFillAmount(0);
    engine::Text& percent = Label(scene, "Percent", track.GetTransform(), "0%", 40, Color::White);
    GameObject& word = RoundedBox(scene, "Narrator", t, {0.5f, 0.5f}, {-110, -220}, {0, 80}, Color::Clear, 0);
    // Moving the pivot to the left edge makes x = -110 the place where the word begins: the box
    // runs from -110 to 290. With the centre as pivot it would run from -310 to 90. The text is
    // left-aligned, so it does not shift when its length changes.
    word.GetComponent<engine::UiRect>()->SetPivot({0, 0.5f});
    word.GetComponent<engine::UiRect>()->SetSizeDelta({400, 80});
    engine::Text& narrator = Label(scene, "Text", word.GetTransform(), "Loading", 54, Color::White, engine::TextAlignment::MiddleLeft);

    // Beside the screen, so that they keep running once it is switched off.
    GameObject& o = scene.CreateObject("Splash");
    auto& splash = o.AddComponent<Game::SplashManager>();
    splash.FillingBar = &bar;
    splash.Value = &percent;
    splash.Narratore = &narrator;
    // The parameter is empty after this move; use `splash.progress` from here on.
    splash.progress = std::move(progress);
    splash.fillSpeed = s.loadingFillSpeed;
    auto& controller = o.AddComponent<Game::ControllerUI>();
    controller.manager = &splash;
    controller.ScreenSplash = &screen;
    return splash;
}

// The references returned in `out` stay useful after the call: the caller can reach the button,
// the switch, the manager and the panel's parts through them.
BuiltShell BuildShell(engine::Scene& scene, engine::Transform& hud, engine::Transform& panels, const StoreData& d,
                      const BuiltPanel& playerUpgrades) {
    BuiltShell out;
    const ShellData& s = d.shell;
    GameObject& gear = RoundedBox(scene, "SettingsButton", hud, {1, 1}, {-36, -36}, {130, 130}, s.settingsButton, 65);
    out.settingsButton = &gear.AddComponent<engine::Button>();
    Label(scene, "Gear", gear.GetTransform(), "\u2699", 92, Color::White);

    // The two `false` values leave out the bar and the buy button, so the row's `bar`, `button`
    // and `price` stay empty and its right end is free for the switch.
    out.settings = BuildPanel(scene, panels, d.panels, {"SettingsPanel", "Settings", {{"\u266A", {0.55f, 0.4f, 0.85f, 1}, "Sound", false, false}}});
    // Index 0 is valid because the page above lists exactly one row. The switch goes in before the
    // panel is hidden, as part of its row.
    out.sound = &SoundSwitch(scene, out.settings.rows[0].root->GetTransform(), s);
    // Hidden until the button opens it; the switch's look wakes then, from the stored setting.
    out.settings.root->SetActive(false);

    GameObject& o = scene.CreateObject("UIManager");
    auto& ui = o.AddComponent<Game::UIManager>();
    ui.settingsPanel = out.settings.root;
    // The manager gets the button's whole object here, whereas the click is bound to its Button
    // component below.
    ui.settingsButton = &gear;
    ui.playerUpgradePanel = playerUpgrades.root;
    out.ui = &ui;
    // One reference serves the bindings below, so they all act on the same manager.
    const engine::Ref<Game::UIManager> manager(&ui);
    Game::BindClick(*out.settingsButton, manager, &Game::UIManager::OpenSettingsPanel);
    Game::BindClick(*out.settings.close, manager, &Game::UIManager::CloseSettingsPanel);
    // The upgrade panel may come without a close button, for instance as a default BuiltPanel;
    // then there is nothing to bind.
    if (playerUpgrades.close) Game::BindClick(*playerUpgrades.close, manager, &Game::UIManager::ClosePlayerUpgradePanel);

    // What the sound setting switches; the setting mutes the audio output as well. The setting
    // itself stays on the switcher's object, which is never switched off.
    GameObject& sounds = scene.CreateObject("Sounds");
    auto& audio = o.AddComponent<Game::Audio>();
    // The same toggle that SoundSwitch made, so the setting and the visible switch share one
    // state.
    audio.sesToggleDugme = out.sound;
    audio.obje = &sounds;
    out.audio = &audio;
    return out;
}

}  // namespace content
