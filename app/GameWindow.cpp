#include "app/GameWindow.h"

#include <SDL.h>

#include <chrono>
#include <string_view>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "app/GameSession.h"
#include "app/GuidanceDraw.h"
#include "app/Screenshot.h"
#include "app/SoundDevice.h"
#include "app/SoundMixer.h"
#include "app/SpriteLook.h"
#include "content/ProductLines.h"
#include "content/Store.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/AudioOutput.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiInput.h"
#include "game/carriers/Player.h"
#include "game/player/CameraFollow.h"
#include "game/player/CameraFraming.h"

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

// One window run, one method per concern: setup, events, keyboard input, the frame, the
// screenshot, presenting, and the closing report. Members go in reverse order: the sound device
// before the scene, the scene before the renderer, the GL context last.
class WindowRun {
public:
    WindowRun(const WindowOptions& options, std::ostream& out, std::ostream& err)
        : options_(options), out_(out), err_(err), capture_(!options.screenshot.empty()) {}

    int Run() {
        if (const int code = Setup(); code != 0) return code < 0 ? 0 : code;
        while (running_) {
            PollEvents();
            if (!running_) break;
            if (paused_) {
                WaitWhilePaused();
                continue;
            }
            KeyboardInput();
            Frame();
            if (!Screenshot()) {
                session_.Close();
                return 1;
            }
            Present();
        }
        session_.Close();
        Report();
        return 0;
    }

private:
    // SDL, the GL context, the renderer, the session and the sound; 0 or the exit code.
    int Setup() {
        if (!HasDisplay()) {
            NoDisplay(err_, "no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
            return 2;
        }
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // a touch is a touch, not also a mouse press
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            NoDisplay(err_, std::string("SDL video: ") + SDL_GetError());
            return 2;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        sdl_.window = SDL_CreateWindow("Storefloor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width, options_.height,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!sdl_.window) {
            NoDisplay(err_, std::string("window: ") + SDL_GetError());
            return 2;
        }
        sdl_.context = SDL_GL_CreateContext(sdl_.window);
        if (!sdl_.context) {
            NoDisplay(err_, std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
            return 2;
        }
        SDL_GL_SetSwapInterval(options_.vsync && !capture_ ? 1 : 0);

        std::string problem;
        PrepareIcons(renderer_);
        if (!renderer_.Init(&GlProc, kFontPath, problem)) {
            NoDisplay(err_, "renderer: " + problem);
            return 2;
        }
        // The screen's size first: the loading screen is drawn while the session opens.
        screen_ = &session_.scene.Service<engine::Screen>();
        Resized();
        const auto drawStep = [this](std::string_view step) { DrawLoadingStep(step); };
        if (const int code = session_.Open({options_.seed, options_.save, options_.data, options_.bot, true, options_.playerAt}, err_, drawStep); code != 0) return code;
        if (capture_ && options_.captureLoading) return loadingCaptured_ ? -1 : 1;
        engine::Scene& scene = session_.scene;
        if (options_.startAt == "upgrade") {
            if (const engine::GameObject* stand = session_.store.upgradeStand.Get())
                session_.store.player->GetTransform().SetPosition(stand->GetTransform().Position());
            else
                err_ << "storefloor: this store has no upgrade stand to start on\n";
        }
        if (options_.startAt == "staff") session_.store.player->GetTransform().SetPosition(session_.data.staff.wayMid);
        DressSprites(renderer_, session_.data);

        if (options_.lookAt) LookAt({options_.lookX, 0, options_.lookZ});
        input_ = &scene.Service<engine::UiInput>();

        // Sound follows the scene's playing sources; a capture stays silent.
        if (!capture_) speaker_.Open(err_);
        sounds_ = &scene.Service<engine::AudioOutput>();

        // The wall clock without the paused stretches, so waits do not run out while paused. A
        // capture runs on the frame time alone, like a headless run.
        start_ = Clock::now();
        if (!capture_) scene.SetRealClock([this] { return std::chrono::duration<double>(Clock::now() - start_).count() - pausedSeconds_; });
        renderer_.SetOverlayHook([this](engine::UiBatch& batch, const engine::Camera& view, int, int) {
            DrawEdgePointers(batch, session_.scene, view, session_.store, session_.data.guidance.arrowColor);
        });
        scene.SetRenderHook([this] {
            const auto t0 = Clock::now();
            renderer_.Render(session_.scene, drawWidth_, drawHeight_);
            renderMs_ += Millis(Clock::now() - t0);
        });
        last_ = Clock::now();
        return 0;
    }

    // Between the loading steps no frames run: draw the loading screen as it stands, and keep
    // the window answering. A loading capture is taken after the store's build.
    void DrawLoadingStep(std::string_view step) {
        SDL_PumpEvents();
        renderer_.Render(session_.scene, drawWidth_, drawHeight_);
        if (capture_ && options_.captureLoading && step == "store" && !loadingCaptured_) {
            std::vector<std::uint8_t> pixels;
            if (renderer_.ReadPixels(drawWidth_, drawHeight_, pixels) && WritePng(options_.screenshot, drawWidth_, drawHeight_, pixels))
                out_ << "screenshot: " << options_.screenshot << "\n";
            else
                err_ << "storefloor: cannot write the screenshot " << options_.screenshot << "\n";
            loadingCaptured_ = true;
        }
        SDL_GL_SwapWindow(sdl_.window);
    }

    // The camera stops following and stands at its offset from `point`, looking at it.
    void LookAt(const engine::Vector3& point) {
        std::vector<Game::CameraFollow*> cameras;
        session_.scene.FindObjectsOfType<Game::CameraFollow>(cameras);
        for (Game::CameraFollow* follow : cameras) {
            if (auto* framing = follow->GetComponent<Game::CameraFraming>()) framing->Apply();
            follow->SetEnabled(false);
            engine::Transform& t = follow->GetTransform();
            t.SetPosition(point + follow->_offsetPosition);
            t.LookAt(point + follow->_offsetRotation);
        }
    }

    void Resized() {
        SDL_GL_GetDrawableSize(sdl_.window, &drawWidth_, &drawHeight_);
        if (drawWidth_ > 0 && drawHeight_ > 0) screen_->SetSize(drawWidth_, drawHeight_);
        float dpi = 0;
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(sdl_.window), &dpi, nullptr, nullptr) == 0 && dpi > 0) screen_->SetDpi(dpi);
    }

    // Window coordinates (y down) to drawable pixels (y up), for high-DPI screens.
    engine::Vector2 ToScreen(int x, int y) const {
        int w = 1, h = 1;
        SDL_GetWindowSize(sdl_.window, &w, &h);
        const float sx = float(drawWidth_) / float(w), sy = float(drawHeight_) / float(h);
        return engine::Vector2{float(x) * sx, float(drawHeight_) - float(y) * sy};
    }
    static int TouchId(SDL_FingerID finger) { return kFirstTouchPointer + int(finger & 0x3fff); }

    // Quit, focus and size changes; the mouse and touches go to the engine's pointer input, which
    // handles them at the next frame's Input stage.
    void PollEvents() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: running_ = false; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Resized();
                    if (!capture_ && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) paused_ = true;
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) paused_ = false;
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_ESCAPE) running_ = false;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                        input_->PointerDown(kMousePointer, ToScreen(e.button.x, e.button.y));
                        mouseDown_ = true;
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID) input_->PointerMove(kMousePointer, ToScreen(e.motion.x, e.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (mouseDown_ && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                        input_->PointerUp(kMousePointer, ToScreen(e.button.x, e.button.y));
                        mouseDown_ = false;
                    }
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    const engine::Vector2 at{e.tfinger.x * float(drawWidth_), (1.0f - e.tfinger.y) * float(drawHeight_)};
                    const int id = TouchId(e.tfinger.fingerId);
                    if (e.type == SDL_FINGERDOWN) input_->PointerDown(id, at);
                    if (e.type == SDL_FINGERMOTION) input_->PointerMove(id, at);
                    if (e.type == SDL_FINGERUP) input_->PointerUp(id, at);
                    break;
                }
                default: break;
            }
        }
    }

    // Let go of everything held, then wait for the focus to come back.
    void WaitWhilePaused() {
        if (mouseDown_) input_->PointerUp(kMousePointer, {0, 0});
        mouseDown_ = false;
        if (auto* stick = session_.store.joystick.Get()) stick->SetKeyboardAxes(0, 0);
        const auto t0 = Clock::now();
        SDL_WaitEventTimeout(nullptr, 100);
        pausedSeconds_ += std::chrono::duration<double>(Clock::now() - t0).count();
        last_ = Clock::now();
    }

    // WASD and the arrow keys steer the joystick model as held keys, read once a frame.
    void KeyboardInput() {
        auto* stick = session_.store.joystick.Get();
        if (!stick) return;
        const Uint8* keys = SDL_GetKeyboardState(nullptr);
        const float x = float((keys[SDL_SCANCODE_D] || keys[SDL_SCANCODE_RIGHT]) - (keys[SDL_SCANCODE_A] || keys[SDL_SCANCODE_LEFT]));
        const float y = float((keys[SDL_SCANCODE_W] || keys[SDL_SCANCODE_UP]) - (keys[SDL_SCANCODE_S] || keys[SDL_SCANCODE_DOWN]));
        stick->SetKeyboardAxes(x, y);
    }

    // The session's frame on the wall clock (a capture: a fixed 1/60 s); the scene renders inside
    // it, through the render hook. Then the sound and the test's probe.
    void Frame() {
        const auto now = Clock::now();
        const float dt = capture_ ? 1.0f / 60.0f : float(std::chrono::duration<double>(now - last_).count());
        last_ = now;
        renderMs_ = 0;
        const auto t0 = Clock::now();
        session_.Frame(dt);
        const double stepMs = Millis(Clock::now() - t0);
        logicTotal_ += stepMs - renderMs_;
        renderTotal_ += renderMs_;
        ++frame_;
        if (speaker_.IsOpen()) mixer_.Update(*sounds_);
        if (options_.onFrame) {
            WindowProbe probe{session_.scene, session_.store, frame_, sdl_.window};
            options_.onFrame(probe);
        }
    }

    // A capture writes its last frame and ends the run; false when the file cannot be written.
    bool Screenshot() {
        if (!capture_ || frame_ < options_.frames) return true;
        std::vector<std::uint8_t> pixels;
        if (!renderer_.ReadPixels(drawWidth_, drawHeight_, pixels) || !WritePng(options_.screenshot, drawWidth_, drawHeight_, pixels)) {
            err_ << "storefloor: cannot write the screenshot " << options_.screenshot << "\n";
            return false;
        }
        running_ = false;
        return true;
    }

    void Present() {
        const auto s0 = Clock::now();
        SDL_GL_SwapWindow(sdl_.window);
        renderTotal_ += Millis(Clock::now() - s0);
    }

    void Report() {
        if (frame_ > 0) {
            char line[160];
            std::snprintf(line, sizeof line, "frames: %ld at %dx%d, logic %.2f ms, rendering %.2f ms per frame (%.0f frames a second)", frame_,
                          drawWidth_, drawHeight_, logicTotal_ / double(frame_), renderTotal_ / double(frame_),
                          1000.0 * double(frame_) / (logicTotal_ + renderTotal_));
            out_ << line << "\n";
        }
        if (capture_) out_ << "screenshot: " << options_.screenshot << "\n";
    }

    const WindowOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    const bool capture_;

    SdlSession sdl_;
    engine::Renderer renderer_;
    GameSession session_;
    SoundMixer mixer_;
    SoundDevice speaker_{mixer_};
    engine::Screen* screen_ = nullptr;
    engine::UiInput* input_ = nullptr;
    engine::AudioOutput* sounds_ = nullptr;

    bool running_ = true, paused_ = false, mouseDown_ = false, loadingCaptured_ = false;
    int drawWidth_ = 0, drawHeight_ = 0;
    long frame_ = 0;
    double pausedSeconds_ = 0, renderMs_ = 0, logicTotal_ = 0, renderTotal_ = 0;
    Clock::time_point start_, last_;
};

}  // namespace

int RunWindow(const WindowOptions& options, std::ostream& out, std::ostream& err) { return WindowRun(options, out, err).Run(); }

}  // namespace app
