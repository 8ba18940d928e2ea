// Opens a save as the game does and prints what it loaded: the open status, then one line per
// key asked for. Used by scripts/overwrite_save.sh to tell a detected damage from a silent one.
#include <cstdio>
#include <iostream>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/ProgressStore.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: store_probe FILE [KEY...]\n";
        return 2;
    }
    engine::Log::SetConsole(false);
    engine::ProgressStore store;
    const engine::OpenStatus status = store.Open(argv[1]);
    std::cout << engine::ToString(status) << "\n";
    for (int i = 2; i < argc; ++i) {
        const std::string key = argv[i];
        std::cout << key << "=";
        // A type is the one whose two different defaults give one answer.
        if (!store.HasKey(key)) {
            std::cout << "absent";
        } else if (store.GetInt(key, 1) == store.GetInt(key, 2)) {
            std::cout << "int:" << store.GetInt(key);
        } else if (store.GetString(key, "a") == store.GetString(key, "b")) {
            std::cout << "string:" << store.GetString(key);
        } else {
            char text[64];
            std::snprintf(text, sizeof text, "%.9g", double(store.GetFloat(key)));
            std::cout << "float:" << text;
        }
        std::cout << "\n";
    }
    return 0;
}
