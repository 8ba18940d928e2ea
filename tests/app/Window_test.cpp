// The window with real SDL events, under Xvfb: a drag on the screen steers the player the way
// the finger went, and a click reaches a button's handler. Run through xvfb-run by ctest.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/TwoLineStore.h"
#include "app/GameWindow.h"
#include "content/Store.h"
#include "content/StoreData.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "game/carriers/Player.h"
#include "game/money/MoneyManager.h"

namespace {

std::string TempDir() {
    std::string dir = ::testing::TempDir() + "storefloor-window-XXXXXX";
    return mkdtemp(dir.data()) ? dir : ::testing::TempDir();
}

void PushMouse(Uint32 type, SDL_Window* window, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = SDL_GetWindowID(window);
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.windowID = SDL_GetWindowID(window);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

app::WindowOptions Options(const std::string& dir, long frames) {
    app::WindowOptions options;
    options.save = dir + "/progress.db";
    options.screenshot = dir + "/last.png";
    options.frames = frames;
    options.data = storefloor_test::TwoLineStorePath();
    return options;
}

}  // namespace

TEST(Window, ADragSteersThePlayerTheWayTheFingerWent) {
    struct Case {
        const char* what;
        int dx, dy;        // window pixels, y down
        float wantX, wantZ;  // the direction the player must go
    };
    for (const Case& c : {Case{"right", 150, 0, 1, 0}, Case{"up the screen", 0, -150, 0, 1}, Case{"left and down", -110, 110, -0.707f, -0.707f}}) {
        engine::LogCapture quiet;
        const std::string dir = TempDir();
        app::WindowOptions options = Options(dir, 70);
        engine::Vector3 start{}, end{};
        options.onFrame = [&](app::WindowProbe& p) {
            int w = 0, h = 0;
            SDL_GetWindowSize(p.window, &w, &h);
            const int cx = w / 2, cy = h * 3 / 4;
            if (p.frame == 5) {
                start = p.store.player->GetTransform().Position();
                PushMouse(SDL_MOUSEBUTTONDOWN, p.window, cx, cy);
            }
            if (p.frame > 5 && p.frame < 65) PushMouse(SDL_MOUSEMOTION, p.window, cx + c.dx, cy + c.dy);
            if (p.frame == 65) {
                end = p.store.player->GetTransform().Position();
                PushMouse(SDL_MOUSEBUTTONUP, p.window, cx + c.dx, cy + c.dy);
            }
        };
        std::ostringstream out, err;
        ASSERT_EQ(app::RunWindow(options, out, err), 0) << err.str();
        engine::Vector3 moved = end - start;
        moved.y = 0;
        ASSERT_GT(moved.Magnitude(), 1.5f) << c.what;
        const engine::Vector3 dir3 = moved.Normalized();
        EXPECT_NEAR(dir3.x, c.wantX, 0.15f) << c.what;
        EXPECT_NEAR(dir3.z, c.wantZ, 0.15f) << c.what;
    }
}

TEST(Window, AClickReachesTheButtonUnderIt) {
    engine::LogCapture quiet;
    const std::string dir = TempDir();
    app::WindowOptions options = Options(dir, 20);
    int clicks = 0;
    options.onFrame = [&](app::WindowProbe& p) {
        int w = 0, h = 0;
        SDL_GetWindowSize(p.window, &w, &h);
        if (p.frame == 1) {
            // A button in the middle of the screen, over the joystick's area.
            engine::GameObject* canvas = p.scene.Find("Canvas");
            ASSERT_NE(canvas, nullptr);
            engine::GameObject& o = p.scene.CreateObject("TestButton", &canvas->GetTransform());
            auto& rect = o.AddComponent<engine::UiRect>();
            rect.SetSizeDelta({300, 200});
            o.AddComponent<engine::Image>("button");
            o.AddComponent<engine::Button>().onClick.Subscribe([&] { ++clicks; });
        }
        if (p.frame == 4) PushMouse(SDL_MOUSEBUTTONDOWN, p.window, w / 2, h / 2);
        if (p.frame == 6) PushMouse(SDL_MOUSEBUTTONUP, p.window, w / 2, h / 2);
        if (p.frame == 10) PushMouse(SDL_MOUSEBUTTONDOWN, p.window, 5, 5);  // off the button
        if (p.frame == 12) PushMouse(SDL_MOUSEBUTTONUP, p.window, 5, 5);
    };
    std::ostringstream out, err;
    ASSERT_EQ(app::RunWindow(options, out, err), 0) << err.str();
    EXPECT_EQ(clicks, 1);
}

// The upgrade stand: a drag walks the player onto it and the panel opens; a press and drag
// beside the panel moves nothing in the store; a click on the speed button takes its price from
// the balance and shows the next price.
TEST(Window, TheUpgradeStandOpensItsPanelAndItsButtonsTakeClicks) {
    engine::LogCapture quiet;
    const std::string dir = TempDir();
    {
        std::ifstream in(storefloor_test::TwoLineStorePath());
        nlohmann::json data = nlohmann::json::parse(in);
        data["money"]["startMoney"] = 600;  // enough for the first speed upgrade
        std::ofstream(dir + "/store.json") << data.dump();
    }
    app::WindowOptions options = Options(dir, 400);
    options.data = dir + "/store.json";

    enum class Stage { Walk, Beside, Buy, Done } stage = Stage::Walk;
    long since = 0;
    bool opened = false, stickHeldBeside = false;
    engine::Vector3 before{}, after{};
    int balanceBefore = 0, balanceAfter = 0;
    std::string labelBefore, labelAfter;
    options.onFrame = [&](app::WindowProbe& p) {
        int w = 0, h = 0;
        SDL_GetWindowSize(p.window, &w, &h);
        const int cx = w / 2, cy = h * 3 / 4;
        const bool panel = p.store.upgradePanel.root->ActiveInHierarchy();
        const long f = p.frame;
        switch (stage) {
            case Stage::Walk:
                // The stand lies to the right of the player's start: drag right until it opens.
                if (f == 5) PushMouse(SDL_MOUSEBUTTONDOWN, p.window, cx, cy);
                if (f > 5) PushMouse(SDL_MOUSEMOTION, p.window, cx + 150, cy);
                if (panel) {
                    opened = true;
                    PushMouse(SDL_MOUSEBUTTONUP, p.window, cx + 150, cy);
                    stage = Stage::Beside;
                    since = f;
                }
                break;
            case Stage::Beside:
                // The dimmed screen left of the card: press, drag as if steering, let go.
                if (f == since + 5) {
                    before = p.store.player->GetTransform().Position();
                    PushMouse(SDL_MOUSEBUTTONDOWN, p.window, 30, h / 2);
                }
                if (f > since + 5 && f < since + 40) PushMouse(SDL_MOUSEMOTION, p.window, 30, h / 2 - 120);
                if (f > since + 6 && f < since + 40 && p.store.joystick->IsHeld()) stickHeldBeside = true;
                if (f == since + 40) {
                    PushMouse(SDL_MOUSEBUTTONUP, p.window, 30, h / 2 - 120);
                    after = p.store.player->GetTransform().Position();
                    balanceBefore = p.store.money->moneyAmount;
                    labelBefore = p.store.upgradePanel.rows[1].price->GetText();
                    stage = Stage::Buy;
                    since = f;
                }
                break;
            case Stage::Buy: {
                // The speed row's button, where it is drawn (screen pixels are y up, the window y down).
                const engine::Rect r = p.store.upgradePanel.rows[1].button->GetGameObject().GetComponent<engine::UiRect>()->ScreenRect();
                const int bx = int(r.Center().x), by = h - int(r.Center().y);
                if (f == since + 3) PushMouse(SDL_MOUSEBUTTONDOWN, p.window, bx, by);
                if (f == since + 5) PushMouse(SDL_MOUSEBUTTONUP, p.window, bx, by);
                if (f == since + 10) {
                    balanceAfter = p.store.money->moneyAmount;
                    labelAfter = p.store.upgradePanel.rows[1].price->GetText();
                    stage = Stage::Done;
                }
                break;
            }
            case Stage::Done: break;
        }
    };
    std::ostringstream out, err;
    ASSERT_EQ(app::RunWindow(options, out, err), 0) << err.str();
    ASSERT_TRUE(opened) << "walking onto the stand opens the panel";
    ASSERT_EQ(stage, Stage::Done);
    EXPECT_FALSE(stickHeldBeside) << "a press beside the panel must not reach the joystick";
    engine::Vector3 moved = after - before;
    moved.y = 0;
    EXPECT_LT(moved.Magnitude(), 0.05f) << "the player stays put while the panel shows";
    EXPECT_EQ(labelBefore, "$300");
    EXPECT_EQ(balanceAfter, balanceBefore - 300);
    EXPECT_EQ(labelAfter, "$450");
}

// The staff stand: a drag walks the player onto it and the staff panel opens; while it shows the
// joystick does not steer; a click on the hire button takes the hire's price, shows the next
// one, and the first member walks out.
TEST(Window, TheStaffStandOpensItsPanelAndAClickOnHireTakesThePrice) {
    engine::LogCapture quiet;
    const std::string dir = TempDir();
    int hirePrice = 0;
    {
        std::ifstream in(storefloor_test::TwoLineStorePath());
        nlohmann::json data = nlohmann::json::parse(in);
        data["money"]["startMoney"] = 400;  // enough for the first hire
        hirePrice = data["hr"]["hireStartPrice"];
        std::ofstream(dir + "/store.json") << data.dump();
    }
    // Long enough for the walk between the opening camera sequences, which rest the stick.
    app::WindowOptions options = Options(dir, 1000);
    options.data = dir + "/store.json";

    enum class Stage { Walk, Hold, Hire, Done } stage = Stage::Walk;
    long since = 0;
    bool opened = false, upgradeOpened = false, stickHeld = false;
    engine::Vector3 before{}, after{};
    int balanceBefore = 0, balanceAfter = 0;
    std::string labelBefore, labelAfter;
    bool memberBefore = true, memberAfter = false;
    options.onFrame = [&](app::WindowProbe& p) {
        int w = 0, h = 0;
        SDL_GetWindowSize(p.window, &w, &h);
        const int cx = w / 2, cy = h * 3 / 4;
        const bool panel = p.store.hrPanel.root->ActiveInHierarchy();
        upgradeOpened = upgradeOpened || p.store.upgradePanel.root->ActiveInHierarchy();
        const long f = p.frame;
        switch (stage) {
            case Stage::Walk: {
                // Drag the way the stand lies from the player (screen right is +x, up is +z).
                const engine::Vector3 d = p.store.hrStand->GetTransform().Position() - p.store.player->GetTransform().Position();
                const float length = std::hypot(d.x, d.z);
                const int tx = cx + int(150 * d.x / std::max(length, 0.01f)), ty = cy - int(150 * d.z / std::max(length, 0.01f));
                // A press while a camera sequence rests the stick is not taken: press again until it holds.
                if (f >= 5 && f % 30 == 5 && !p.store.joystick->IsHeld()) {
                    PushMouse(SDL_MOUSEBUTTONUP, p.window, cx, cy);
                    PushMouse(SDL_MOUSEBUTTONDOWN, p.window, cx, cy);
                }
                if (f > 5) PushMouse(SDL_MOUSEMOTION, p.window, tx, ty);
                if (panel) {
                    opened = true;
                    PushMouse(SDL_MOUSEBUTTONUP, p.window, tx, ty);
                    stage = Stage::Hold;
                    since = f;
                }
                break;
            }
            case Stage::Hold:
                // A drag on the dimmed screen beside the card steers nothing.
                if (f == since + 5) {
                    before = p.store.player->GetTransform().Position();
                    PushMouse(SDL_MOUSEBUTTONDOWN, p.window, 30, h / 2);
                }
                if (f > since + 5 && f < since + 40) PushMouse(SDL_MOUSEMOTION, p.window, 150, h / 2);
                if (f > since + 6 && f < since + 40 && p.store.joystick->IsHeld()) stickHeld = true;
                if (f == since + 40) {
                    PushMouse(SDL_MOUSEBUTTONUP, p.window, 150, h / 2);
                    after = p.store.player->GetTransform().Position();
                    balanceBefore = p.store.money->moneyAmount;
                    labelBefore = p.store.hrPanel.rows[2].price->GetText();
                    memberBefore = p.store.staff[0].member->ActiveSelf();
                    stage = Stage::Hire;
                    since = f;
                }
                break;
            case Stage::Hire: {
                const engine::Rect r = p.store.hrPanel.rows[2].button->GetGameObject().GetComponent<engine::UiRect>()->ScreenRect();
                const int bx = int(r.Center().x), by = h - int(r.Center().y);
                if (f == since + 3) PushMouse(SDL_MOUSEBUTTONDOWN, p.window, bx, by);
                if (f == since + 5) PushMouse(SDL_MOUSEBUTTONUP, p.window, bx, by);
                if (f == since + 10) {
                    balanceAfter = p.store.money->moneyAmount;
                    labelAfter = p.store.hrPanel.rows[2].price->GetText();
                    memberAfter = p.store.staff[0].member->ActiveSelf();
                    stage = Stage::Done;
                }
                break;
            }
            case Stage::Done: break;
        }
    };
    std::ostringstream out, err;
    ASSERT_EQ(app::RunWindow(options, out, err), 0) << err.str();
    ASSERT_TRUE(opened) << "walking onto the staff stand opens the staff panel";
    EXPECT_FALSE(upgradeOpened) << "the way there passes no other stand";
    ASSERT_EQ(stage, Stage::Done);
    EXPECT_FALSE(stickHeld) << "a press beside the panel must not reach the joystick";
    engine::Vector3 moved = after - before;
    moved.y = 0;
    EXPECT_LT(moved.Magnitude(), 0.05f) << "the player stays put while the panel shows";
    EXPECT_EQ(labelBefore, "$" + std::to_string(hirePrice));
    EXPECT_FALSE(memberBefore);
    EXPECT_EQ(balanceAfter, balanceBefore - hirePrice);
    EXPECT_EQ(labelAfter, "$" + std::to_string(hirePrice + 450));
    EXPECT_TRUE(memberAfter) << "the first member is hired";
}
