/*
 * Checks the arithmetic that turns anchors, pivots and sizes into rectangles, from a single
 * element up to boxes that place their children. A UiRect is worked out from its parent's
 * rectangle, the chain ends at the Canvas, and the canvas divides the screen's pixels by its scale
 * factor to get layout units. LayoutBox then moves child rects, either on Rebuild or during a
 * scene Step. The y axis points up, so a column that starts at the top has falling y values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutBox.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiRect.h"
#include "UiTestSupport.h"

using namespace engine;

namespace {

// Compares the sides one by one so that a failure tells which is off; the tolerance absorbs float
// rounding from scaling.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& where = {}) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << where;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << where;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << where;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << where;
}

struct AnchorCase {
    std::string name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect parent;
    Rect expected;
};

TEST(UiRectTest, AnchorsPivotAndSizeGiveTheRect) {
    const Rect parent{0, 0, 1000, 500};
    // Size is the anchor span times the parent's size plus sizeDelta; the pivot is the point of
    // the box that sits at the anchor plus anchoredPosition. Top-right corner: x = 1000 - 10 - 100
    // = 890 and y = 500 - 20 - 50 = 430. Stretch with inset: width 1000 - 40 = 960, centred on
    // 500, so x = 20.
    const std::vector<AnchorCase> cases = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, parent, {450, 225, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, parent, {10, 20, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, parent, {890, 430, 100, 50}},
        {"pivot at bottom-right of a centred box", {.5f, .5f}, {.5f, .5f}, {1, 0}, {0, 0}, {100, 50}, parent, {400, 250, 100, 50}},
        {"full stretch", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, parent, {0, 0, 1000, 500}},
        {"stretch with inset", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -20}, parent, {20, 10, 960, 480}},
        // The pivot decides where the shrinking goes.
        {"stretch shrunk towards the pivot", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {-40, -20}, parent, {0, 0, 960, 480}},
        {"bottom bar", {0, 0}, {1, 0}, {.5f, 0}, {0, 5}, {0, 80}, parent, {0, 5, 1000, 80}},
        {"right half", {.5f, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, parent, {500, 0, 500, 500}},
        {"parent away from the origin", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {100, 200, 1000, 500}, {110, 220, 100, 50}},
    };
    Scene scene;
    // One element serves all cases, so the loop has to set every property each time or a case
    // would inherit values from the one before. RectIn gets the parent as an argument, so no
    // canvas is needed.
    UiRect& r = scene.CreateObject("Element").AddComponent<UiRect>();
    for (const auto& c : cases) {
        r.SetAnchors(c.anchorMin, c.anchorMax);
        r.SetPivot(c.pivot);
        r.SetAnchoredPosition(c.anchoredPosition);
        r.SetSizeDelta(c.sizeDelta);
        ExpectRect(r.RectIn(c.parent), c.expected, c.name);
    }
}

TEST(UiRectTest, NestedRectsFollowTheCanvasAndItsScale) {
    Scene scene;
    scene.Service<Screen>().SetSize(800, 600);
    GameObject& canvasObject = scene.CreateObject("Canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    canvas.SetScaleFactor(2);
    GameObject& panel = scene.CreateObject("Panel", &canvasObject.GetTransform());
    UiRect& panelRect = panel.AddComponent<UiRect>();
    panelRect.SetAnchors({0, 0}, {1, 1});
    panelRect.SetSizeDelta({-20, -20});
    GameObject& corner = scene.CreateObject("Corner", &panel.GetTransform());
    UiRect& cornerRect = corner.AddComponent<UiRect>();
    cornerRect.SetAnchors({1, 1}, {1, 1});
    cornerRect.SetPivot({1, 1});
    cornerRect.SetSizeDelta({30, 10});

    // The canvas is 800 x 600 pixels / 2. The panel is 20 units smaller and centred, so its
    // top-right corner is {390, 290}; the corner element hangs from there at {390 - 30, 290 - 10}
    // = {360, 280}, and ScreenRect doubles that.
    ExpectRect(canvas.CanvasRect(), {0, 0, 400, 300});
    ExpectRect(panelRect.CanvasRect(), {10, 10, 380, 280});
    ExpectRect(cornerRect.CanvasRect(), {360, 280, 30, 10});
    ExpectRect(cornerRect.ScreenRect(), {720, 560, 60, 20});
    EXPECT_EQ(cornerRect.GetCanvas(), &canvas);

    // The screen turning changes the layout without touching any element.
    scene.Service<Screen>().SetSize(600, 800);
    // Now the canvas is 300 x 400 and the panel's top-right corner {290, 390}, which gives {260,
    // 380} in units and {520, 760} in pixels.
    ExpectRect(cornerRect.ScreenRect(), {520, 760, 60, 20});
}

TEST(UiRectTest, WithoutACanvasTheParentIsTheScreenInPixels) {
    Scene scene;
    scene.Service<Screen>().SetSize(640, 480);
    UiRect& r = scene.CreateObject("Loose").AddComponent<UiRect>();
    r.SetAnchors({0, 0}, {1, 1});
    r.SetSizeDelta({0, 0});
    ExpectRect(r.ScreenRect(), {0, 0, 640, 480});
    EXPECT_FLOAT_EQ(r.ScaleFactor(), 1);
}

struct ScalerCase {
    std::string name;
    int width, height;
    Vector2 reference;
    float match;
    float expectedScale;
};

TEST(CanvasTest, ReferenceResolutionScalesWithTheScreen) {
    // The scale is the width ratio to the power 1 - match times the height ratio to the power
    // match. For 2000 x 500 the ratios are 2 and 0.5, so half way gives sqrt(2 * 0.5) = 1, where a
    // plain average would give 1.25.
    const std::vector<ScalerCase> cases = {
        {"exactly twice the reference", 1080, 1920, {540, 960}, 0.5f, 2},
        {"wider screen matched on width", 2000, 1000, {1000, 1000}, 0, 2},
        {"wider screen matched on height", 2000, 1000, {1000, 1000}, 1, 1},
        {"half way blends logarithmically", 2000, 1000, {1000, 1000}, 0.5f, std::sqrt(2.0f)},
        {"twice as wide, half as high", 2000, 500, {1000, 1000}, 0.5f, 1},
    };
    for (const auto& c : cases) {
        Scene scene;
        scene.Service<Screen>().SetSize(c.width, c.height);
        Canvas& canvas = scene.CreateObject("Canvas").AddComponent<Canvas>();
        canvas.SetReferenceResolution(c.reference);
        canvas.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas.ScaleFactor(), c.expectedScale, 1e-4f) << c.name;
        // Holds for any match value: the canvas always spans the full screen width once scaled
        // back to pixels.
        EXPECT_NEAR(canvas.CanvasRect().width * canvas.ScaleFactor(), float(c.width), 1e-2f) << c.name;
    }
}

TEST(CanvasTest, RejectsBadScales) {
    Scene scene;
    Canvas& canvas = scene.CreateObject("Canvas").AddComponent<Canvas>();
    ui_test::ExpectArgumentError([&] { canvas.SetScaleFactor(0); }, "scaleFactor");
    ui_test::ExpectArgumentError([&] { canvas.SetReferenceResolution({100, 0}); }, "referenceResolution");
    // Only {100, 0} is refused; a reference of {0, 0} is a valid way to switch the scaling off.
    // The factor is still 1 because the refused zero above was not stored.
    canvas.SetReferenceResolution({0, 0});  // back to the constant factor
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1);
}

// A canvas of 1000 x 1000 units with one box anchored at its bottom-left corner.
class LayoutBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.Service<Screen>().SetSize(1000, 1000);
        canvas = &scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject& boxObject = scene.CreateObject("Box", &canvas->GetTransform());
        boxRect = &boxObject.AddComponent<UiRect>();
        boxRect->SetAnchors({0, 0}, {0, 0});
        boxRect->SetPivot({0, 0});
        box = &boxObject.AddComponent<LayoutBox>();
    }
    // Children are laid out in the order of these calls. The pivot varies between tests to show
    // that the box places a child's rectangle, whatever its pivot.
    UiRect& AddChild(const std::string& name, Vector2 size, Vector2 pivot = {.5f, .5f}) {
        GameObject& child = scene.CreateObject(name, &box->GetTransform());
        UiRect& r = child.AddComponent<UiRect>();
        r.SetSizeDelta(size);
        r.SetPivot(pivot);
        return r;
    }

    Scene scene;
    GameObject* canvas = nullptr;
    UiRect* boxRect = nullptr;
    LayoutBox* box = nullptr;
};

TEST_F(LayoutBoxTest, ColumnStacksActiveChildrenFromTheTop) {
    boxRect->SetSizeDelta({300, 400});
    box->SetDirection(LayoutDirection::Vertical);
    box->SetPadding({10, 10, 20, 20});
    box->SetSpacing(5);
    UiRect& a = AddChild("A", {100, 50});
    UiRect& b = AddChild("B", {200, 30}, {0, 0});
    UiRect& hidden = AddChild("Hidden", {50, 50});
    hidden.GetGameObject().SetActive(false);
    UiRect& c = AddChild("C", {80, 40}, {1, 1});
    box->Rebuild();
    // A hangs below the top padding: 400 - 20 - 50 = 330. Each next one goes down by the spacing
    // and its own height: 330 - 5 - 30 = 295, then 295 - 5 - 40 = 250. The hidden child takes
    // neither room nor spacing.
    ExpectRect(a.CanvasRect(), {10, 330, 100, 50}, "A");
    ExpectRect(b.CanvasRect(), {10, 295, 200, 30}, "B");
    ExpectRect(c.CanvasRect(), {10, 250, 80, 40}, "C");
    // Widest child plus side padding, 200 + 20, by heights, two gaps and padding, 120 + 10 + 40.
    ui_test::ExpectNear(box->ContentSize(), {220, 170}, 1e-3f);
}

TEST_F(LayoutBoxTest, RowCentresChildrenAcrossTheLine) {
    boxRect->SetSizeDelta({400, 100});
    box->SetDirection(LayoutDirection::Horizontal);
    box->SetPadding({10, 0, 10, 10});
    box->SetSpacing(8);
    box->SetCrossAlign(LayoutAlign::Center);
    UiRect& a = AddChild("A", {50, 20});
    UiRect& b = AddChild("B", {60, 40}, {0, 1});
    box->Rebuild();
    // The padding leaves y from 10 to 90, so the centre line is 50: A is 20 high and starts at 40,
    // B is 40 high and starts at 30. B's x is 10 + 50 + 8 = 68.
    ExpectRect(a.CanvasRect(), {10, 40, 50, 20}, "A");
    ExpectRect(b.CanvasRect(), {68, 30, 60, 40}, "B");
    box->SetCrossAlign(LayoutAlign::End);
    box->Rebuild();
    ExpectRect(a.CanvasRect(), {10, 10, 50, 20}, "A at the bottom");
}

TEST_F(LayoutBoxTest, StretchedChildKeepsItsSize) {
    boxRect->SetSizeDelta({300, 400});
    UiRect& wide = AddChild("Wide", {-100, 30});
    wide.SetAnchors({0, 1}, {1, 1});
    box->Rebuild();
    // The width comes from the anchors, 300 - 100 = 200, and the box has to use that result, not
    // the negative sizeDelta.
    ExpectRect(wide.CanvasRect(), {0, 370, 200, 30});
}

TEST_F(LayoutBoxTest, LaysOutEveryFrameSoHiddenChildrenCloseTheGap) {
    boxRect->SetSizeDelta({300, 400});
    UiRect& a = AddChild("A", {100, 50});
    UiRect& b = AddChild("B", {100, 50});
    scene.Step(0.02f);
    // No Rebuild is called here; the Step does the layout. Two heights of 50 below 400 leave B at
    // 300.
    ExpectRect(b.CanvasRect(), {0, 300, 100, 50}, "below A");
    a.GetGameObject().SetActive(false);
    scene.Step(0.02f);
    ExpectRect(b.CanvasRect(), {0, 350, 100, 50}, "moved up");
    // A disabled box leaves its children where they are.
    box->SetEnabled(false);
    a.GetGameObject().SetActive(true);
    scene.Step(0.02f);
    ExpectRect(b.CanvasRect(), {0, 350, 100, 50}, "disabled box");
}

TEST(LayoutBoxErrorTest, NeedsAUiRect) {
    Scene scene;
    // Adding the box without a UiRect is allowed; the error comes when it has to lay out.
    LayoutBox& box = scene.CreateObject("Box").AddComponent<LayoutBox>();
    EXPECT_THROW(box.Rebuild(), InvalidOperationError);
}

}  // namespace
