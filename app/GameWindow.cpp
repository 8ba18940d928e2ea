#include "app/GameWindow.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "app/Bot.h"
#include "app/GameSession.h"
#include "app/Screenshot.h"
#include "app/SoundDevice.h"
#include "app/SoundMixer.h"
#include "content/ProductLines.h"
#include "content/Store.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/ui/AudioOutput.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiInput.h"

namespace app {
namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kMousePointer = 0;
// Touches get ids from here up, clear of the mouse and of the bot's finger.
constexpr int kFirstTouchPointer = 16;

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// SDL and its GL context, released in the right order on every path out.
struct SdlSession {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~SdlSession() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

void NoDisplay(std::ostream& err, const std::string& why) {
    err << "storefloor: cannot open a window (" << why << ").\n"
        << "  Run without a window instead: storefloor --headless --bot\n";
}

void* GlProc(const char* name) { return SDL_GL_GetProcAddress(name); }

}  // namespace

int RunWindow(const WindowOptions& options, std::ostream& out, std::ostream& err) {
    if (!HasDisplay()) {
        NoDisplay(err, "no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
        return 2;
    }
    SdlSession sdl;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // a touch is a touch, not also a mouse press
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        NoDisplay(err, std::string("SDL video: ") + SDL_GetError());
        return 2;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    sdl.window = SDL_CreateWindow("Storefloor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!sdl.window) {
        NoDisplay(err, std::string("window: ") + SDL_GetError());
        return 2;
    }
    sdl.context = SDL_GL_CreateContext(sdl.window);
    if (!sdl.context) {
        NoDisplay(err, std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
        return 2;
    }
    const bool capture = !options.screenshot.empty();
    SDL_GL_SetSwapInterval(options.vsync && !capture ? 1 : 0);

    engine::Renderer renderer;
    std::string problem;
    if (!renderer.Init(&GlProc, kFontPath, problem)) {
        NoDisplay(err, "renderer: " + problem);
        return 2;
    }
    GameSession session;
    if (const int code = session.Open({options.seed, options.save, options.data}, err); code != 0) return code;
    engine::Scene& scene = session.scene;
    content::StoreScene& built = session.store;
    engine::ProgressStore& store = session.progress;
    renderer.SetSpriteColor("bubble", {1, 1, 1, 0.92f});
    renderer.SetSpriteColor("icon_register", {0.3f, 0.75f, 0.35f, 1});
    renderer.SetSpriteColor("icon_exit", {0.85f, 0.3f, 0.3f, 1});
    for (const auto& p : session.data.products) renderer.SetSpriteColor(std::string(content::LineOf(p.type).icon), p.color);

    auto& screen = scene.Service<engine::Screen>();
    int drawWidth = 0, drawHeight = 0;
    auto resized = [&] {
        SDL_GL_GetDrawableSize(sdl.window, &drawWidth, &drawHeight);
        if (drawWidth > 0 && drawHeight > 0) screen.SetSize(drawWidth, drawHeight);
        float dpi = 0;
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(sdl.window), &dpi, nullptr, nullptr) == 0 && dpi > 0) screen.SetDpi(dpi);
    };
    resized();

    Bot bot(scene, built);
    auto& input = scene.Service<engine::UiInput>();

    // Sound follows the scene's playing sources; a capture stays silent.
    SoundMixer mixer;
    SoundDevice speaker(mixer);
    if (!capture) speaker.Open(err);
    auto& sounds = scene.Service<engine::AudioOutput>();
    WindowProbe probe{scene, built, 0, sdl.window};

    // The wall clock without the paused stretches, so waits do not run out while paused. A
    // capture runs on the frame time alone, like a headless run.
    double pausedSeconds = 0;
    const auto start = Clock::now();
    auto wall = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    if (!capture) scene.SetRealClock([&] { return wall() - pausedSeconds; });

    double renderMs = 0;
    scene.SetRenderHook([&] {
        const auto t0 = Clock::now();
        renderer.Render(scene, drawWidth, drawHeight);
        renderMs += Millis(Clock::now() - t0);
    });

    // Window coordinates (y down) to drawable pixels (y up), for high-DPI screens.
    auto toScreen = [&](int x, int y) {
        int w = 1, h = 1;
        SDL_GetWindowSize(sdl.window, &w, &h);
        const float sx = float(drawWidth) / float(w), sy = float(drawHeight) / float(h);
        return engine::Vector2{float(x) * sx, float(drawHeight) - float(y) * sy};
    };
    auto touchId = [](SDL_FingerID finger) { return kFirstTouchPointer + int(finger & 0x3fff); };

    bool running = true, paused = false, mouseDown = false;
    long frame = 0;
    double logicTotal = 0, renderTotal = 0, lastCheckpoint = 0;
    auto last = Clock::now();
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: running = false; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized();
                    if (!capture && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) paused = true;
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) paused = false;
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_ESCAPE) running = false;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                        input.PointerDown(kMousePointer, toScreen(e.button.x, e.button.y));
                        mouseDown = true;
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (mouseDown && e.motion.which != SDL_TOUCH_MOUSEID) input.PointerMove(kMousePointer, toScreen(e.motion.x, e.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (mouseDown && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                        input.PointerUp(kMousePointer, toScreen(e.button.x, e.button.y));
                        mouseDown = false;
                    }
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    const engine::Vector2 at{e.tfinger.x * float(drawWidth), (1.0f - e.tfinger.y) * float(drawHeight)};
                    const int id = touchId(e.tfinger.fingerId);
                    if (e.type == SDL_FINGERDOWN) input.PointerDown(id, at);
                    if (e.type == SDL_FINGERMOTION) input.PointerMove(id, at);
                    if (e.type == SDL_FINGERUP) input.PointerUp(id, at);
                    break;
                }
                default: break;
            }
        }
        if (!running) break;
        if (paused) {
            // Let go of everything held, then wait for the focus to come back.
            if (mouseDown) input.PointerUp(kMousePointer, {0, 0});
            mouseDown = false;
            if (auto* stick = built.joystick.Get()) stick->SetKeyboardAxes(0, 0);
            const auto t0 = Clock::now();
            SDL_WaitEventTimeout(nullptr, 100);
            pausedSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
            last = Clock::now();
            continue;
        }

        if (auto* stick = built.joystick.Get()) {
            const Uint8* keys = SDL_GetKeyboardState(nullptr);
            const float x = float((keys[SDL_SCANCODE_D] || keys[SDL_SCANCODE_RIGHT]) - (keys[SDL_SCANCODE_A] || keys[SDL_SCANCODE_LEFT]));
            const float y = float((keys[SDL_SCANCODE_W] || keys[SDL_SCANCODE_UP]) - (keys[SDL_SCANCODE_S] || keys[SDL_SCANCODE_DOWN]));
            stick->SetKeyboardAxes(x, y);
        }

        const auto now = Clock::now();
        const float dt = capture ? 1.0f / 60.0f : float(std::chrono::duration<double>(now - last).count());
        last = now;
        if (options.bot) bot.Think();
        renderMs = 0;
        const auto t0 = Clock::now();
        scene.Step(dt);
        const double stepMs = Millis(Clock::now() - t0);
        const double drawMs = renderMs;  // the render hook ran inside the step
        ++frame;
        if (speaker.IsOpen()) mixer.Update(sounds);
        if (options.onFrame) {
            probe.frame = frame;
            options.onFrame(probe);
        }

        if (capture && frame >= options.frames) {
            std::vector<std::uint8_t> pixels;
            if (!renderer.ReadPixels(drawWidth, drawHeight, pixels) || !WritePng(options.screenshot, drawWidth, drawHeight, pixels)) {
                err << "storefloor: cannot write the screenshot " << options.screenshot << "\n";
                session.Close();
                return 1;
            }
            running = false;
        }
        const auto s0 = Clock::now();
        SDL_GL_SwapWindow(sdl.window);
        logicTotal += stepMs - drawMs;
        renderTotal += drawMs + Millis(Clock::now() - s0);

        if (scene.GetTime().TimeSinceStartPrecise() - lastCheckpoint >= 30) {
            store.Checkpoint();
            lastCheckpoint = scene.GetTime().TimeSinceStartPrecise();
        }
    }
    session.Close();

    if (frame > 0) {
        char line[160];
        std::snprintf(line, sizeof line, "frames: %ld at %dx%d, logic %.2f ms, rendering %.2f ms per frame (%.0f frames a second)", frame, drawWidth,
                      drawHeight, logicTotal / double(frame), renderTotal / double(frame), 1000.0 * double(frame) / (logicTotal + renderTotal));
        out << line << "\n";
    }
    if (capture) out << "screenshot: " << options.screenshot << "\n";
    return 0;
}

}  // namespace app
