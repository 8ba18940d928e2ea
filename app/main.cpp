// storefloor: the game. Without a window (--headless) it runs the store on the same frame loop
// at a fixed frame time; --bot lets the bot play.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/HeadlessRunner.h"
#include "engine/core/Log.h"

namespace {

void Usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: storefloor --headless [--bot] [--minutes M] [--seed S] [--save FILE] [--data FILE]\n"
                 "  --headless    run without a window, at a fixed frame time of 1/60 s, as fast as possible\n"
                 "  --bot         the bot plays, through the on-screen joystick\n"
                 "  --minutes M   simulated minutes to run (default 10)\n"
                 "  --seed S      random seed (default 1)\n"
                 "  --save FILE   the progress store to use (default: the per-user location)\n"
                 "  --data FILE   the store's layout and tuning data (default: the shipped file)\n"
                 "  --log FILE    write the whole developer log to FILE\n");
}

bool Number(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out >= 0 && out < 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    app::RunOptions options;
    bool headless = false;
    std::string logFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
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
        } else if (arg == "--minutes" || arg == "--seed") {
            double v = 0;
            const char* text = value(arg.c_str());
            if (!Number(text, v)) {
                std::fprintf(stderr, "storefloor: %s needs a non-negative number, got \"%s\"\n", arg.c_str(), text);
                return 2;
            }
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
        } else if (arg == "--no-speed") {
            options.printSpeed = false;
        } else if (arg == "--help" || arg == "-h") {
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
    if (!logFile.empty() && !engine::Log::SetFile(logFile)) {
        std::fprintf(stderr, "storefloor: cannot write the log file \"%s\"\n", logFile.c_str());
        return 2;
    }
    if (!headless) {
        std::fprintf(stderr, "storefloor: this build has no window yet; running headless (pass --headless to say so)\n");
    }
    return app::RunHeadless(options, std::cout, std::cerr).exitCode;
}
