// storefloor: the game, in a window; without one (--headless) it runs the store on the same
// frame loop at a fixed frame time. --bot lets the bot play in either.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/HeadlessRunner.h"
#ifdef STOREFLOOR_WINDOW
#include "app/GameWindow.h"
#endif
#include "engine/core/LargePages.h"
#include "engine/core/Log.h"

namespace {

// The caller picks the stream: standard output when help was asked for, standard error after an
// unknown option.
void Usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: storefloor [--headless] [--bot] [--minutes M] [--seed S] [--save FILE] [--data FILE]\n"
                 "                  [--screenshot FILE --frames N [--capture-loading] [--start-at upgrade|staff]] [--size WxH] [--no-vsync]\n"
                 "  --headless    run without a window, at a fixed frame time of 1/60 s, as fast as possible\n"
                 "  --bot         the bot plays, through the on-screen joystick\n"
                 "  --bot-no-orders  headless: the bot places no orders (every coin it spends then shows in the save)\n"
                 "  --minutes M   headless: simulated minutes to run (default 10)\n"
                 "  --until-complete  headless: stop once everything is bought (or after M minutes)\n"
                 "  --seed S      random seed (default 1)\n"
                 "  --save FILE   the progress store to use (default: the per-user location)\n"
                 "  --data FILE   the store's layout and tuning data (default: the shipped file)\n"
                 "  --log FILE    write the whole developer log to FILE\n"
                 "  --screenshot FILE  window: render N frames at 1/60 s (--frames, default 120), write a PNG, exit\n"
                 "  --capture-loading  with --screenshot: capture the loading screen half way through the start\n"
                 "  --start-at upgrade  window: the player starts on the upgrade stand\n"
                 "  --look-at X,Z window: the camera looks at this floor point instead of following the player\n"
                 "  --start-at staff    window: the player starts at the staff's middle point, among the workers\n"
                 "  --size WxH    window size (default 1280x720)\n"
                 "  --no-vsync    window: do not wait for the display between frames\n"
                 "  --player-at X,Z  start the player there (to set up a screenshot)\n");
}

// Accepts the text only when strtod consumed all of it: "1e3" gives 1000, "5x" stops at the x and
// fails, and an empty text fails because nothing was read. NaN fails the comparisons and infinity
// the upper bound. That bound also keeps the callers' casts to long and to a 64-bit seed in range.
// `out` is written even on failure, so use it only after true.
bool Number(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out >= 0 && out < 1e9;
}

}  // namespace

// Reads the options from left to right, sets up the log, then hands over to the headless runner or
// the window, whose result becomes the exit code. A bad option or an unwritable log file ends the
// program with 2 before either one starts. When an option is repeated, the last value wins.
int main(int argc, char** argv) {
    engine::UseLargePages();
    app::RunOptions options;
    bool headless = false;
    std::string screenshot;
    long frames = 120;
    int width = 1280, height = 720;
    bool vsync = true;
    std::string logFile;
    bool captureLoading = false;
    std::string startAt;
    bool lookAt = false;
    float lookX = 0, lookZ = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Captures `i` by reference and moves it onto the value, so the loop's own ++i then goes
        // to the next option. Call it once per option, since a second call would take another
        // argument. When nothing follows, it ends the program with 2 and does not return.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "storefloor: %s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--bot") {
            options.bot = true;
        } else if (arg == "--bot-no-orders") {
            options.botOrders = false;
        } else if (arg == "--minutes" || arg == "--seed") {
            double v = 0;
            const char* text = value(arg.c_str());
            if (!Number(text, v)) {
                std::fprintf(stderr, "storefloor: %s needs a non-negative number, got \"%s\"\n", arg.c_str(), text);
                return 2;
            }
            // The seed is read as a double and loses its fraction, so 2.9 runs as seed 2. Whole
            // numbers below the limit of 1e9 are exact in a double.
            if (arg == "--minutes")
                options.minutes = v;
            else
                options.seed = std::uint64_t(v);
        } else if (arg == "--save") {
            options.save = value("--save");
        } else if (arg == "--data") {
            options.data = value("--data");
        } else if (arg == "--log") {
            logFile = value("--log");
        } else if (arg == "--screenshot") {
            screenshot = value("--screenshot");
        } else if (arg == "--frames") {
            double v = 0;
            const char* text = value("--frames");
            // Number lets 0 and fractions through; anything below 1 would become zero frames in
            // the cast to long.
            if (!Number(text, v) || v < 1) {
                std::fprintf(stderr, "storefloor: --frames needs a positive number, got \"%s\"\n", text);
                return 2;
            }
            frames = long(v);
        } else if (arg == "--size") {
            const char* text = value("--size");
            // Both numbers must be read and lie within 64 to 16384. sscanf may already have
            // overwritten the default width when the height fails, which does no harm because the
            // program ends here.
            if (std::sscanf(text, "%dx%d", &width, &height) != 2 || width < 64 || height < 64 || width > 16384 || height > 16384) {
                std::fprintf(stderr, "storefloor: --size needs WIDTHxHEIGHT, got \"%s\"\n", text);
                return 2;
            }
        } else if (arg == "--player-at") {
            const char* text = value("--player-at");
            float x = 0, z = 0;
            char rest = 0;
            // The trailing %c catches leftover text: "3,4" converts two items and passes, while
            // "3,4m" converts three and is refused. The range test is written as a negated "less
            // than" so that NaN, which sscanf can read, fails too; a plain ">= 1e4" would let it
            // through.
            if (std::sscanf(text, "%f,%f%c", &x, &z, &rest) != 2 || !(std::fabs(x) < 1e4f) || !(std::fabs(z) < 1e4f)) {
                std::fprintf(stderr, "storefloor: --player-at needs X,Z, got \"%s\"\n", text);
                return 2;
            }
            // The two numbers are floor coordinates, X and Z; the height is set to 0.
            options.playerAt = engine::Vector3{x, 0, z};
        } else if (arg == "--capture-loading") {
            captureLoading = true;
        } else if (arg == "--start-at") {
            startAt = value("--start-at");
            // Checked while parsing, so a misspelt place stops the program here and doesn't reach
            // the window.
            if (startAt != "upgrade" && startAt != "staff") {
                std::fprintf(stderr, "storefloor: --start-at knows only \"upgrade\" and \"staff\", got \"%s\"\n", startAt.c_str());
                return 2;
            }
        } else if (arg == "--look-at") {
            const char* text = value("--look-at");
            char end = 0;
            // The same checks as for --player-at: exactly two numbers, nothing after them, each
            // within 10,000 of zero.
            if (std::sscanf(text, "%f,%f%c", &lookX, &lookZ, &end) != 2 || !(std::fabs(lookX) < 1e4f) || !(std::fabs(lookZ) < 1e4f)) {
                std::fprintf(stderr, "storefloor: --look-at needs X,Z, got \"%s\"\n", text);
                return 2;
            }
            // A flag of its own, because 0,0 is a valid point to look at and can't stand for "not
            // given".
            lookAt = true;
        } else if (arg == "--no-vsync") {
            vsync = false;
        } else if (arg == "--until-complete") {
            options.untilComplete = true;
        } else if (arg == "--no-speed") {
            options.printSpeed = false;
        } else if (arg == "--help" || arg == "-h") {
            // Acts as soon as it is reached: options after it are not looked at, but a bad one
            // before it has already ended the program with 2.
            Usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "storefloor: unknown option \"%s\"\n", arg.c_str());
            Usage(stderr);
            return 2;
        }
    }
    // The developer log: warnings and errors on the console, every line in the file when asked.
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    // The file is set up before either runner starts, so a path that can't be written ends the
    // program before any play.
    if (!logFile.empty() && !engine::Log::SetFile(logFile)) {
        std::fprintf(stderr, "storefloor: cannot write the log file \"%s\"\n", logFile.c_str());
        return 2;
    }
    // Headless wins even in a build that has the window. The settings held outside `options`, such
    // as the size, vsync and screenshot, are checked above but play no part in this run.
    if (headless) return app::RunHeadless(options, std::cout, std::cerr).exitCode;
#ifdef STOREFLOOR_WINDOW
    // Copies over what the window uses. The minutes, the bot's orders, the stop on completion and
    // the speed line stay behind in `options`, so they affect headless runs only.
    app::WindowOptions window;
    window.bot = options.bot;
    window.seed = options.seed;
    window.save = options.save;
    window.data = options.data;
    window.width = width;
    window.height = height;
    window.vsync = vsync;
    window.screenshot = screenshot;
    window.frames = frames;
    window.playerAt = options.playerAt;
    window.captureLoading = captureLoading;
    window.startAt = startAt;
    window.lookAt = lookAt;
    window.lookX = lookX;
    window.lookZ = lookZ;
    return app::RunWindow(window, std::cout, std::cerr);
#else
    (void)screenshot;
    (void)frames;
    (void)vsync;
    (void)captureLoading;
    (void)lookAt;
    (void)lookX;
    (void)lookZ;
    // Reached only without --headless: the options were still parsed and checked, but there is
    // nothing to open, so the exit code is 2 as for a bad option.
    std::fprintf(stderr, "storefloor: this build has no window; run storefloor --headless --bot\n");
    return 2;
#endif
}
