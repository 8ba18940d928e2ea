// A fixed-seed headless run is reproducible: two separate storefloor processes with one seed and
// fresh saves print the same lines (the speed figure aside: --no-speed) and leave the same keys
// and values in their save files. Separate processes, so that nothing one run left in memory
// can make the second agree with it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/store/ProgressStore.h"

namespace {

struct RunOutcome {
    int status = -1;
    std::string out, err;
    std::vector<std::pair<std::string, std::string>> save;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

RunOutcome Storefloor(const std::string& dir, const std::string& args) {
    RunOutcome run;
    const std::string save = dir + "/progress.db", out = dir + "/out.txt", err = dir + "/err.txt";
    const std::string command = std::string("'") + STOREFLOOR_EXE + "' " + args + " --save '" + save + "' >'" + out + "' 2>'" + err + "'";
    run.status = std::system(command.c_str());
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    engine::ProgressStore store;
    if (store.Open(save) == engine::OpenStatus::Ok) run.save = store.Dump();
    return run;
}

std::string TempDir(const char* name) {
    std::string dir = ::testing::TempDir() + "storefloor-" + name + "-XXXXXX";
    return mkdtemp(dir.data()) ? dir : ::testing::TempDir();
}

std::string Lines(const std::vector<std::pair<std::string, std::string>>& values) {
    std::string text;
    for (const auto& [key, value] : values) text += key + " = " + value + "\n";
    return text;
}

TEST(Determinism, TwoProcessesWithOneSeedPrintTheSameLinesAndSaveTheSameValues) {
    const std::string args = "--headless --bot --minutes 5 --seed 7 --no-speed";
    const RunOutcome a = Storefloor(TempDir("run-a"), args);
    const RunOutcome b = Storefloor(TempDir("run-b"), args);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    // The run did something worth comparing: zones bought, shoppers served, values saved.
    ASSERT_NE(a.out.find(" zone opened: "), std::string::npos) << a.out;
    ASSERT_NE(a.out.find(" clients served: "), std::string::npos) << a.out;
    ASSERT_NE(a.out.find("summary: time=05:00 "), std::string::npos) << a.out;
    EXPECT_EQ(a.out.find("speed="), std::string::npos) << a.out;
    ASSERT_FALSE(a.save.empty());

    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.err, b.err);
    EXPECT_EQ(Lines(a.save), Lines(b.save));
}

}  // namespace
