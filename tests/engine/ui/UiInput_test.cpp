/*
 * Sends pointer events into UiInput and checks which element gets them and which handlers run.
 * PointerDown, PointerMove and PointerUp only queue; scene.Step works through the queue in order,
 * and a click reaches onClick then. HitTest answers at once and needs no Step. The fixture's
 * buttons add their name to the shared clicks list, so a test reads both who was clicked and in
 * what order. What lies on top is decided by canvas order first, then by creation order and
 * nesting.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRect.h"
#include "UiTestSupport.h"

using namespace engine;

namespace {

// A 1000 x 1000 screen with one canvas; widgets are placed by their bottom-left corner.
class UiInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.Service<Screen>().SetSize(1000, 1000);
        canvas = &AddCanvas("Canvas", 0);
    }
    Canvas& AddCanvas(const std::string& name, int order) {
        Canvas& c = scene.CreateObject(name).AddComponent<Canvas>();
        c.SetSortingOrder(order);
        return c;
    }
    // Without a parent the element goes straight onto the fixture's canvas. Its scale stays 1
    // unless a test changes it, so rectangles and pointer positions can be read in the same
    // numbers.
    GameObject& AddElement(const std::string& name, const Rect& r, Transform* parent = nullptr) {
        GameObject& go = scene.CreateObject(name, parent ? parent : &canvas->GetTransform());
        UiRect& rect = go.AddComponent<UiRect>();
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        // Children are placed relative to their parent's corner.
        rect.SetAnchoredPosition({r.x, r.y});
        rect.SetSizeDelta(r.Size());
        return go;
    }
    Button& AddButton(const std::string& name, const Rect& r, Transform* parent = nullptr) {
        Button& b = AddElement(name, r, parent).AddComponent<Button>();
        // The name is captured by value because the handler runs later, when the caller's string
        // may be gone.
        b.onClick.Subscribe([this, name] { clicks.push_back(name); });
        return b;
    }
    // Press and release are handled within one Step, which is enough for a click.
    void Tap(Vector2 p, int pointer = 0) {
        input().PointerDown(pointer, p);
        input().PointerUp(pointer, p);
        scene.Step(0.02f);
    }
    UiInput& input() { return scene.Service<UiInput>(); }
    // An empty name stands for a miss, so that hits and misses can be compared in the same way.
    std::string HitName(Vector2 p) {
        GameObject* hit = input().HitTest(p);
        return hit ? hit->Name() : "";
    }

    Scene scene;
    Canvas* canvas = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(UiInputTest, ReleaseInsideClicksOnceTheFrameHandlesIt) {
    AddButton("Buy", {100, 100, 200, 80});
    input().PointerDown(0, {150, 120});
    input().PointerUp(0, {160, 130});
    EXPECT_TRUE(clicks.empty());  // queued until the frame handles input
    scene.Step(0.02f);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Buy"}));
    // The first Step emptied the queue, so another one must not click again.
    scene.Step(0.02f);
    EXPECT_EQ(clicks.size(), 1u);
}

struct PressCase {
    std::string name;
    std::vector<std::pair<char, Vector2>> events;  // 'd'own, 'm'ove, 'u'p
    bool clicks;
};

TEST_F(UiInputTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    AddButton("Buy", {100, 100, 200, 80});
    const Vector2 in{150, 150}, out{500, 500};
    // The border counts as inside on both ends: {300, 180} is exactly 100 + 200 and 100 + 80.
    // Leaving the button during a press does not cancel it; only where the release happens
    // matters.
    const std::vector<PressCase> cases = {
        {"press and release inside", {{'d', in}, {'u', in}}, true},
        {"on the border", {{'d', {100, 100}}, {'u', {300, 180}}}, true},
        {"released outside", {{'d', in}, {'u', out}}, false},
        {"pressed outside, released inside", {{'d', out}, {'u', in}}, false},
        {"dragged out and back", {{'d', in}, {'m', out}, {'m', in}, {'u', in}}, true},
        {"release without a press", {{'u', in}}, false},
    };
    // The clicks list and pointer 0 are shared by all cases, so the list is cleared first and the
    // pointer must be up again at the end.
    for (const auto& c : cases) {
        clicks.clear();
        for (const auto& [kind, p] : c.events) {
            if (kind == 'd') input().PointerDown(0, p);
            if (kind == 'm') input().PointerMove(0, p);
            if (kind == 'u') input().PointerUp(0, p);
        }
        scene.Step(0.02f);
        EXPECT_EQ(clicks.size(), c.clicks ? 1u : 0u) << c.name;
        EXPECT_FALSE(input().IsPointerDown(0)) << c.name;
    }
}

TEST_F(UiInputTest, TopmostElementTakesThePress) {
    GameObject& parent = AddButton("Parent", {0, 0, 400, 400}).GetGameObject();
    AddButton("Child", {50, 50, 100, 100}, &parent.GetTransform());
    AddButton("Early", {500, 500, 200, 200});
    AddButton("Late", {600, 600, 200, 200});
    Canvas& overlay = AddCanvas("Overlay", 5);
    GameObject& popup = scene.CreateObject("Popup", &overlay.GetTransform());
    UiRect& popupRect = popup.AddComponent<UiRect>();
    popupRect.SetAnchors({0, 0}, {0, 0});
    popupRect.SetPivot({0, 0});
    popupRect.SetAnchoredPosition({650, 0});
    popupRect.SetSizeDelta({100, 1000});
    popup.AddComponent<Button>();

    // The points are chosen where elements overlap: {620, 620} lies in both Early and Late, and
    // {680, 680} in Early, Late and the popup, which covers x from 650 to 750.
    const std::map<std::string, Vector2> expected = {
        {"Child", {75, 75}},      // a child draws over its parent
        {"Parent", {300, 300}},   // outside the child
        {"Early", {550, 550}},    // only Early there
        {"Late", {620, 620}},     // the later sibling draws over the earlier one
        {"Popup", {680, 680}},    // a higher sorting order draws over everything
        {"", {900, 100}},         // empty screen
    };
    for (const auto& [name, p] : expected) EXPECT_EQ(HitName(p), name) << name;
}

TEST_F(UiInputTest, LaterCanvasWinsAtEqualOrderAndLowerOrderLoses) {
    Canvas& second = AddCanvas("Second", 0);
    Canvas& under = AddCanvas("Under", -1);
    // Each canvas gets a button over its full area, so only the canvas order can decide. At equal
    // order the later canvas wins.
    for (Canvas* c : {canvas, &second, &under}) {
        GameObject& go = scene.CreateObject("In" + c->Name(), &c->GetTransform());
        UiRect& r = go.AddComponent<UiRect>();
        r.SetAnchors({0, 0}, {1, 1});
        r.SetSizeDelta({0, 0});
        go.AddComponent<Button>();
    }
    EXPECT_EQ(HitName({500, 500}), "InSecond");
    // Deactivating the object and disabling just the Canvas component both take its elements out
    // of the hit test, which uncovers the next canvas.
    second.GetGameObject().SetActive(false);
    EXPECT_EQ(HitName({500, 500}), "InCanvas");
    canvas->SetEnabled(false);
    EXPECT_EQ(HitName({500, 500}), "InUnder");
}

TEST_F(UiInputTest, OpenPanelBlocksButtonsBelowAndHiddenPanelsTakeNothing) {
    AddButton("Upgrade", {100, 100, 200, 200});
    GameObject& panel = AddElement("Panel", {0, 0, 1000, 1000});
    // The image has no click handler but still takes the press, because it is a raycast target by
    // default. The panel was created after Upgrade and so lies over it.
    panel.AddComponent<Image>("panel-background");
    AddButton("Close", {800, 800, 100, 100}, &panel.GetTransform());

    Tap({150, 150});
    EXPECT_TRUE(clicks.empty());  // the background took it
    Tap({850, 850});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Close"}));

    panel.SetActive(false);
    clicks.clear();
    // Close goes away together with its parent, so this tap hits nothing.
    Tap({850, 850});
    Tap({150, 150});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Upgrade"}));
}

TEST_F(UiInputTest, WhatBlocksAndWhatLetsThrough) {
    struct Case {
        std::string name;
        std::function<void(GameObject& cover)> setup;
        bool reachesBelow;
    };
    const std::vector<Case> cases = {
        {"raycast-target image", [](GameObject& g) { g.AddComponent<Image>(); }, false},
        {"image that is no raycast target", [](GameObject& g) { g.AddComponent<Image>().SetRaycastTarget(false); }, true},
        {"disabled image", [](GameObject& g) { g.AddComponent<Image>().SetEnabled(false); }, true},
        {"non-interactable button", [](GameObject& g) { g.AddComponent<Button>().SetInteractable(false); }, false},
        {"no graphic and no handler", [](GameObject&) {}, true},
    };
    // Each case gets its own scene, or the covers of earlier cases would pile up over the button
    // below.
    for (const auto& c : cases) {
        Scene local;
        local.Service<Screen>().SetSize(1000, 1000);
        GameObject& root = local.CreateObject("Canvas");
        root.AddComponent<Canvas>();
        // The return type must be spelled out: a lambda without it would return the object by
        // value instead of a reference.
        auto place = [&](const std::string& name) -> GameObject& {
            GameObject& go = local.CreateObject(name, &root.GetTransform());
            UiRect& r = go.AddComponent<UiRect>();
            r.SetAnchors({0, 0}, {1, 1});
            r.SetSizeDelta({0, 0});
            return go;
        };
        int below = 0;
        place("Below").AddComponent<Button>().onClick.Subscribe([&] { ++below; });
        // Created after Below and of the same size, so the cover is the first thing the press
        // meets. A button that is not interactable still blocks, while a bare UiRect does not.
        c.setup(place("Cover"));
        local.Service<UiInput>().PointerDown(0, {500, 500});
        local.Service<UiInput>().PointerUp(0, {500, 500});
        local.Step(0.02f);
        EXPECT_EQ(below, c.reachesBelow ? 1 : 0) << c.name;
    }
}

TEST_F(UiInputTest, PressOnAnImageGoesToTheButtonAboveIt) {
    GameObject& button = AddButton("Hire", {100, 100, 300, 100}).GetGameObject();
    // The icon covers 110 to 160 in both axes and so takes the hit at {130, 130}. Having no
    // handler of its own, it passes the press up to its parent.
    AddElement("Icon", {10, 10, 50, 50}, &button.GetTransform()).AddComponent<Image>("icon");
    Tap({130, 130});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Hire"}));
}

TEST_F(UiInputTest, ButtonHiddenWhilePressedDoesNotClick) {
    Button& b = AddButton("Order", {0, 0, 100, 100});
    input().PointerDown(0, {50, 50});
    // This Step makes sure the press has been handled before the button is hidden; the release
    // then falls on the same spot but finds the button inactive.
    scene.Step(0.02f);
    b.GetGameObject().SetActive(false);
    input().PointerUp(0, {50, 50});
    scene.Step(0.02f);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiInputTest, EachPointerClicksOnItsOwn) {
    AddButton("Left", {0, 0, 100, 100});
    AddButton("Right", {900, 0, 100, 100});
    input().PointerDown(0, {50, 50});
    input().PointerDown(1, {950, 50});
    input().PointerUp(1, {950, 50});
    input().PointerDown(2, {950, 50});
    input().PointerUp(2, {50, 50});  // pressed Right, released on Left: nothing
    input().PointerUp(0, {50, 50});
    scene.Step(0.02f);
    // Clicks come in the order of the releases, not of the presses: pointer 1 lets go while
    // pointer 0 is still down.
    EXPECT_EQ(clicks, (std::vector<std::string>{"Right", "Left"}));
}

TEST_F(UiInputTest, ToggleFlipsOnTap) {
    Toggle& sound = AddElement("Sound", {0, 0, 100, 100}).AddComponent<Toggle>(true);
    std::vector<bool> heard;
    sound.onValueChanged.Subscribe([&](bool on) { heard.push_back(on); });
    Tap({50, 50});
    Tap({50, 50});
    // The toggle starts on, so the first tap reports false. Handlers receive the new value.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(UiInputTest, CanvasScaleMapsLayoutUnitsToPixels) {
    canvas->SetScaleFactor(2);
    AddButton("Small", {100, 100, 50, 50});  // pixels 200..300
    // {120, 120} would be inside if the units were taken for pixels, so it has to miss.
    EXPECT_EQ(HitName({120, 120}), "");
    EXPECT_EQ(HitName({250, 250}), "Small");
}

TEST_F(UiInputTest, ThrowingHandlerIsLoggedAndLaterInputStillHandled) {
    Button& bad = AddButton("Bad", {0, 0, 100, 100});
    // Subscribed after the recording handler from AddButton, which is why "Bad" is in the list
    // although this one throws.
    bad.onClick.Subscribe([] { throw std::runtime_error("boom"); });
    AddButton("Good", {200, 0, 100, 100});
    LogCapture log;
    input().PointerDown(0, {50, 50});
    input().PointerUp(0, {50, 50});
    input().PointerDown(0, {250, 50});
    input().PointerUp(0, {250, 50});
    // The exception must not leave the Step, and the second tap, queued behind it in the same
    // frame, must still be handled.
    scene.Step(0.02f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Bad", "Good"}));
}

TEST_F(UiInputTest, NegativePointerIdIsRefused) {
    // The refusal comes from the call itself, not from the next Step.
    ui_test::ExpectArgumentError([&] { input().PointerDown(-1, {0, 0}); }, "pointerId");
}

}  // namespace
