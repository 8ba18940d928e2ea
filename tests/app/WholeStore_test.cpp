// The shipped store played to the end by the bot, headless: every purchase made, with the pace
// the store is tuned for, and a restart at any point continuing where it stopped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "support/TempStore.h"

namespace {

constexpr double kBoundMinutes = 180;  // the bot completes the store within three simulated hours
constexpr std::uint64_t kSeed = 7;

struct Purchase {
    double at;  // simulated seconds
    std::string what;
};

struct Played {
    app::RunResult result;
    std::string out, err;
    std::vector<Purchase> purchases;
    std::vector<std::string> restored;  // what the save brought back, as the lines say it
};

// The staff upgrades before the player's, whose words they contain.
const char* const kBought[] = {" zone opened: ", " staff upgrade bought: ", " upgrade bought: ", " cleaner spot bought", " staff hired: "};
const char* const kAlready[] = {" zone already open: ", " staff upgrade already bought: ", " upgrade already bought: ",
                                " cleaner spot already bought", " staff already hired: "};

// The first of `keys` in the line, and what follows from it.
bool Take(const std::string& line, const char* const (&keys)[5], std::vector<std::string>& into) {
    for (const char* k : keys)
        if (const auto at = line.find(k); at != std::string::npos) {
            into.push_back(line.substr(at + 1));
            return true;
        }
    return false;
}

double Seconds(const std::string& line) {
    const auto colon = line.find(':');
    return std::atof(line.substr(0, colon).c_str()) * 60 + std::atof(line.substr(colon + 1, 2).c_str());
}

Played Play(const std::string& save, double minutes, bool untilComplete) {
    app::RunOptions options;
    options.bot = true;
    options.minutes = minutes;
    options.seed = kSeed;
    options.save = save;
    options.printSpeed = false;
    options.untilComplete = untilComplete;
    engine::LogCapture quiet;
    std::ostringstream out, err;
    Played run;
    run.result = app::RunHeadless(options, out, err);
    run.out = out.str();
    run.err = err.str();
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> bought;
        if (Take(line, kBought, bought)) run.purchases.push_back({Seconds(line), bought.front()});
        Take(line, kAlready, run.restored);
    }
    return run;
}

std::string Fresh(const char* name) {
    std::string dir = ::testing::TempDir() + "storefloor-whole-XXXXXX";
    if (!mkdtemp(dir.data())) return ::testing::TempDir() + name;
    return dir + "/" + name;
}

// The line a restart prints for a purchase made before it: the zones, the hires and the
// cleaner spot one by one (upgrades come back as the level reached, not level by level).
std::string AsRestored(const std::string& bought) {
    const struct {
        std::string from, to;
    } kTo[] = {{"zone opened: ", "zone already open: "},
               {"staff hired: ", "staff already hired: "},
               {"cleaner spot bought: the robot is on", "cleaner spot already bought"}};
    for (const auto& t : kTo)
        if (bought.rfind(t.from, 0) == 0) return t.to + bought.substr(t.from.size());
    return {};
}

TEST(WholeStore, TheBotBuysEverythingWithinThreeHoursAtAPaceWithNoLongLull) {
    const Played run = Play(Fresh("progress.db"), kBoundMinutes, true);
    ASSERT_EQ(run.result.exitCode, 0) << run.err;
    ASSERT_TRUE(run.result.complete) << run.out;
    EXPECT_NE(run.out.find(" complete=yes"), std::string::npos);
    EXPECT_LT(run.result.completedAt, kBoundMinutes * 60);
    EXPECT_EQ(run.result.zonesOpen, run.result.zones);
    ASSERT_FALSE(run.purchases.empty());
    EXPECT_LT(run.purchases.front().at, 60) << "the first purchase within the first minute: " << run.purchases.front().what;
    // The bot buys as soon as it can afford, so a lull between two purchases bounds the time
    // with nothing new in reach.
    for (std::size_t i = 1; i < run.purchases.size(); ++i)
        EXPECT_LE(run.purchases[i].at - run.purchases[i - 1].at, 6 * 60) << "before " << run.purchases[i].what;
    EXPECT_GT(run.result.productsDelivered, 0) << "it orders now and then";
}

// Stopped after the phone line and after the last hire, then continued on the save: what was
// bought is back as it was, nothing is bought twice, and the store is still completed in time.
TEST(WholeStore, ARestartAfterAnyStepContinuesAndBuysNothingTwice) {
    const Played whole = Play(Fresh("progress.db"), kBoundMinutes, true);
    ASSERT_TRUE(whole.result.complete) << whole.out;
    std::vector<double> stops;
    for (const Purchase& p : whole.purchases)
        if (p.what == "zone opened: PhoneStation" || p.what.rfind("staff hired: StaffMid", 0) == 0) stops.push_back(p.at + 1);
    ASSERT_EQ(stops.size(), 2u) << whole.out;

    const std::string save = Fresh("progress.db");
    std::vector<std::string> bought;  // every purchase so far, across the runs
    double played = 0, last = 0;
    for (std::size_t leg = 0; leg <= stops.size(); ++leg) {
        const bool final = leg == stops.size();
        const double minutes = final ? kBoundMinutes - played / 60 : (stops[leg] - last) / 60;
        const Played run = Play(save, minutes, final);
        ASSERT_EQ(run.result.exitCode, 0) << run.err;
        // Everything bought before is back, said as restored, and not bought again.
        for (const std::string& b : bought) {
            if (const std::string restored = AsRestored(b); !restored.empty()) {
                bool found = false;
                for (const std::string& r : run.restored) found = found || r == restored;
                EXPECT_TRUE(found) << "leg " << leg << ": " << b << " not back\n" << run.out;
            }
            for (const Purchase& p : run.purchases) EXPECT_NE(p.what, b) << "leg " << leg << " bought it again";
        }
        for (const Purchase& p : run.purchases) bought.push_back(p.what);
        played += run.result.completedAt >= 0 ? run.result.completedAt : minutes * 60;
        last = final ? last : stops[leg];
        if (final) {
            EXPECT_TRUE(run.result.complete) << run.out;
            EXPECT_LT(played, kBoundMinutes * 60);
        }
    }
    // Upgrade levels climb one at a time across the legs: each level bought once.
    std::map<std::string, int> levels;
    for (const std::string& b : bought)
        if (b.rfind("upgrade bought: ", 0) == 0 || b.rfind("staff upgrade bought: ", 0) == 0) ++levels[b];
    for (const auto& [line, times] : levels) EXPECT_EQ(times, 1) << line;
}

}  // namespace
