/*
 * Drives a Joystick through the scene's UiInput service and checks the direction it reports. A
 * pointer event waits in a queue until the scene steps, so Press, Drag and Release pair one event
 * with one Step and a test can read the stick straight after. Key axes and switching the stick off
 * act at once, without a Step. Points are in pixels while the radius is in canvas units, so an
 * expected deflection is the drag divided by 200.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRect.h"
#include "UiTestSupport.h"

using namespace engine;
using ui_test::ExpectNear;

namespace {

// 1000 x 1000 pixels, canvas scale 2: the stick's radius of 100 units is 200 pixels. The stick's
// zone is the left half of the screen; a button sits in its top corner.
class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.Service<Screen>().SetSize(1000, 1000);
        GameObject& root = scene.CreateObject("Canvas");
        root.AddComponent<Canvas>().SetScaleFactor(2);
        GameObject& zone = scene.CreateObject("Zone", &root.GetTransform());
        UiRect& zoneRect = zone.AddComponent<UiRect>();
        zoneRect.SetAnchors({0, 0}, {0.5f, 1});
        zoneRect.SetSizeDelta({0, 0});
        stick = &zone.AddComponent<Joystick>();
        stick->SetMaxRadius(100);
        // Created after the zone, so as the later sibling it lies over the stick and gets the
        // presses in its corner.
        GameObject& buttonObject = scene.CreateObject("Menu", &root.GetTransform());
        UiRect& buttonRect = buttonObject.AddComponent<UiRect>();
        buttonRect.SetAnchors({0, 1}, {0, 1});
        buttonRect.SetPivot({0, 1});
        buttonRect.SetSizeDelta({50, 50});  // pixels 0..100 from the top-left corner
        buttonObject.AddComponent<Button>().onClick.Subscribe([this] { ++menuClicks; });
    }
    UiInput& input() { return scene.Service<UiInput>(); }
    void Press(Vector2 p, int id = 0) {
        input().PointerDown(id, p);
        scene.Step(0.02f);
    }
    void Drag(Vector2 p, int id = 0) {
        input().PointerMove(id, p);
        scene.Step(0.02f);
    }
    void Release(Vector2 p, int id = 0) {
        input().PointerUp(id, p);
        scene.Step(0.02f);
    }

    Scene scene;
    Joystick* stick = nullptr;
    int menuClicks = 0;
};

struct DeflectionCase {
    std::string name;
    float deadZone;
    JoystickAxes axes;
    Vector2 dragPixels;  // from the press point
    Vector2 expected;
};

TEST_F(JoystickTest, DeflectionFollowsTheDrag) {
    // Deflection is the drag over 200 pixels, cut to length 1: {-300, 400} is 500 long and becomes
    // {-0.6, 0.8}. A dead zone of 0.2 covers 40 pixels, its edge included. Beyond it the plain
    // value counts: 60 pixels give 0.3, not (0.3 - 0.2) / 0.8 = 0.125.
    const std::vector<DeflectionCase> cases = {
        {"not moved yet", 0, JoystickAxes::Both, {0, 0}, {0, 0}},
        {"half deflection right", 0, JoystickAxes::Both, {100, 0}, {0.5f, 0}},
        {"full deflection down", 0, JoystickAxes::Both, {0, -200}, {0, -1}},
        {"past the radius is clamped", 0, JoystickAxes::Both, {400, 0}, {1, 0}},
        {"diagonal past the radius keeps its direction", 0, JoystickAxes::Both, {-300, 400}, {-0.6f, 0.8f}},
        {"diagonal inside", 0, JoystickAxes::Both, {60, 80}, {0.3f, 0.4f}},
        {"below the dead zone", 0.2f, JoystickAxes::Both, {30, 0}, {0, 0}},
        {"at the dead zone", 0.2f, JoystickAxes::Both, {0, 40}, {0, 0}},
        {"above the dead zone is not rescaled", 0.2f, JoystickAxes::Both, {60, 0}, {0.3f, 0}},
        {"horizontal only", 0, JoystickAxes::Horizontal, {100, 100}, {0.5f, 0}},
        {"vertical only", 0, JoystickAxes::Vertical, {100, 100}, {0, 0.5f}},
    };
    // A drag of 400 to the right ends at x = 650, outside the zone, and still steers: only the
    // press has to be inside.
    const Vector2 pressAt{250, 400};
    for (const auto& c : cases) {
        stick->SetDeadZone(c.deadZone);
        stick->SetAxes(c.axes);
        Press(pressAt);
        ASSERT_TRUE(stick->IsHeld()) << c.name;
        ExpectNear(stick->Center(), pressAt, 1e-4f, c.name);
        Drag(pressAt + c.dragPixels);
        ExpectNear(stick->Direction(), c.expected, 1e-5f, c.name);
        EXPECT_FLOAT_EQ(stick->Horizontal(), stick->Direction().x) << c.name;
        EXPECT_FLOAT_EQ(stick->Vertical(), stick->Direction().y) << c.name;
        EXPECT_LE(stick->Direction().Magnitude(), 1 + 1e-6f) << c.name;
        Release(pressAt + c.dragPixels);
        EXPECT_FALSE(stick->IsHeld()) << c.name;
        ExpectNear(stick->Direction(), {0, 0}, 0, c.name + " after release");
    }
}

TEST_F(JoystickTest, HandleShowsWhereTheStickPoints) {
    Press({300, 300});
    Drag({300, 700});  // far past the radius
    // The handle stops 200 pixels from the centre, at 300 + 200 = 500, although the finger is at
    // 700.
    ExpectNear(stick->HandlePosition(), {300, 500}, 1e-3f);
}

TEST_F(JoystickTest, OnlyPressesInItsZoneAndNotOnButtonsTakeIt) {
    Press({750, 500});  // right half: outside the zone
    EXPECT_FALSE(stick->IsHeld());
    Release({750, 500});
    Press({50, 950}, 1);  // on the menu button
    EXPECT_FALSE(stick->IsHeld());
    Release({50, 950}, 1);
    EXPECT_EQ(menuClicks, 1);
}

TEST_F(JoystickTest, SecondFingerDoesNotTakeTheStickOver) {
    Press({200, 200}, 0);
    // Pointer 1 lands in the zone too, but the stick stays bound to the pointer that took it, so
    // neither the move nor the release of pointer 1 changes anything.
    Press({400, 400}, 1);
    ExpectNear(stick->Center(), {200, 200}, 0);
    Drag({400, 600}, 1);
    ExpectNear(stick->Direction(), {0, 0}, 0);
    Release({400, 600}, 1);
    EXPECT_TRUE(stick->IsHeld());
    Drag({300, 200}, 0);
    ExpectNear(stick->Direction(), {0.5f, 0}, 1e-5f);
}

TEST_F(JoystickTest, KeyboardSteersWhileNoPointerHolds) {
    stick->SetKeyboardAxes(1, 1);
    const float diagonal = std::sqrt(0.5f);
    // Keys are cut to length 1 like a drag: {1, 1} becomes about {0.707, 0.707}, and -3 below
    // becomes -1.
    ExpectNear(stick->Direction(), {diagonal, diagonal}, 1e-5f);  // never faster than one axis
    stick->SetKeyboardAxes(-3, 0);
    ExpectNear(stick->Direction(), {-1, 0}, 0);
    Press({200, 200});
    Drag({200, 300});
    ExpectNear(stick->Direction(), {0, 0.5f}, 1e-5f);  // the pointer wins
    Release({200, 300});
    // Key axes stay stored while a pointer steers and apply again on release, until they are set
    // to zero.
    ExpectNear(stick->Direction(), {-1, 0}, 0);
    stick->SetKeyboardAxes(0, 0);
    ExpectNear(stick->Direction(), {0, 0}, 0);
}

TEST_F(JoystickTest, HiddenStickLetsGo) {
    Press({200, 200});
    Drag({400, 200});
    stick->GetGameObject().SetActive(false);
    // Hiding drops the hold without waiting for a Step. Pointer 0 was not released, yet showing
    // the stick again does not give the hold back.
    EXPECT_FALSE(stick->IsHeld());
    ExpectNear(stick->Direction(), {0, 0}, 0);
    stick->GetGameObject().SetActive(true);
    Drag({400, 400});  // the old press no longer steers
    ExpectNear(stick->Direction(), {0, 0}, 0);
}

// Play is held still by switching the stick off: neither a held press nor the keys steer then.
TEST_F(JoystickTest, DisabledStickSteersNothingKeysIncluded) {
    stick->SetKeyboardAxes(1, 0);
    Press({200, 200});
    Drag({300, 200});
    // The stored key value survives this and the hold does not, which is why the direction is {1,
    // 0} afterwards and not the drag's {0.5, 0}.
    stick->SetEnabled(false);
    ExpectNear(stick->Direction(), {0, 0}, 0);
    EXPECT_FALSE(stick->IsHeld());
    stick->SetEnabled(true);
    ExpectNear(stick->Direction(), {1, 0}, 0);  // the keys count again; the press was let go
}

TEST_F(JoystickTest, RejectsBadSettings) {
    // The dead zone is a share of the radius, so -0.1 and 1.5 make no sense.
    ui_test::ExpectArgumentError([&] { stick->SetDeadZone(-0.1f); }, "deadZone");
    ui_test::ExpectArgumentError([&] { stick->SetDeadZone(1.5f); }, "deadZone");
    ui_test::ExpectArgumentError([&] { stick->SetMaxRadius(0); }, "radius");
}

}  // namespace
