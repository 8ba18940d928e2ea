#pragma once
// A progress store in a fresh temporary file, standing in for the default store while it lives.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/store/ProgressStore.h"

namespace testing_support {

class TempStore {
public:
    TempStore() { OpenFresh(); }
    // An existing file (or a new one at `path`), kept when the store closes; empty: a fresh one.
    explicit TempStore(const std::string& path) {
        if (path.empty()) {
            OpenFresh();
            return;
        }
        path_ = path;
        store_.Open(path_);
    }
    ~TempStore() {
        store_.Close();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    engine::ProgressStore& Store() { return store_; }
    const std::string& Path() const { return path_; }
    // Close and open the same file again, as a restart of the game does. Closing flushes.
    void Reopen() {
        store_.Close();
        store_.Open(path_);
    }
    // Open the file as a killed game leaves it: what the flushes wrote, nothing more. The file
    // and its log are copied while the store is still open, `meanwhile` runs (ending a scene
    // whose components still write), and the copy is opened in the store's place.
    void ReopenAsKilled(const std::function<void()>& meanwhile = {}) {
        namespace fs = std::filesystem;
        const std::string copy = dir_ + "/killed-" + std::to_string(++kills_) + ".db";
        fs::copy_file(path_, copy);
        if (fs::exists(path_ + "-wal")) fs::copy_file(path_ + "-wal", copy + "-wal");
        if (meanwhile) meanwhile();
        path_ = copy;
        store_.Open(path_);  // closes the first file, which is no longer looked at
    }

private:
    void OpenFresh() {
        std::string pattern = ::testing::TempDir() + "storefloor-XXXXXX";
        std::string dir = mkdtemp(pattern.data()) ? pattern : ::testing::TempDir();
        dir_ = dir;
        path_ = dir + "/progress.db";
        store_.Open(path_);
    }

    std::string dir_, path_;
    int kills_ = 0;
    engine::ProgressStore store_;
    engine::ProgressStore::ScopedDefault scoped_{store_};
};

}  // namespace testing_support
