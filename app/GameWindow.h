#pragma once
// The store in a window: SDL2 with an OpenGL 3.3 core context, the wall clock driving the same
// frame loop as the headless runner, mouse, touch and keys fed to the engine's input models.
#include <cstdint>
#include <functional>
#include <optional>
#include <iosfwd>
#include <string>

#include "engine/math/Vector3.h"

struct SDL_Window;

namespace content {
struct StoreScene;
}
namespace engine {
class Scene;
}

namespace app {

// What a test sees after each frame: the running scene and the window to send events to.
struct WindowProbe {
    engine::Scene& scene;
    const content::StoreScene& store;
    long frame;
    SDL_Window* window;
};

struct WindowOptions {
    bool bot = false;
    std::uint64_t seed = 1;
    std::string save;  // empty: the per-user default location
    std::string data;  // empty: the shipped store data
    int width = 1280;  // window size in screen coordinates
    int height = 720;
    bool vsync = true;
    // With a path: render `frames` frames at a fixed 1/60 s, write the last one as a PNG, exit.
    std::string screenshot;
    long frames = 120;
    std::optional<engine::Vector3> playerAt;  // see SessionOptions
    // With a screenshot: capture the loading screen as it stands after the store's build instead.
    bool captureLoading = false;
    // "upgrade": the player starts on the upgrade stand (to show its panel); "staff": at the
    // staff's middle point, with the stations and shelves they walk between in view.
    std::string startAt;
    // The camera looks at this floor point (x, z) from its usual offset instead of following
    // the player: frames a screenshot on what it is about.
    bool lookAt = false;
    float lookX = 0, lookZ = 0;
    // Called after every frame (tests drive the window through SDL events from here).
    std::function<void(WindowProbe&)> onFrame;
};

// Exit codes: 0 done, 2 no display or no usable GL context (the message says so), 3 save locked.
int RunWindow(const WindowOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
