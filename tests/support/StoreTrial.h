#pragma once
// What a start does with a data file, without a window or a save file: read and check it, and
// when it is accepted build its store in memory and run a few frames. Shared by the data
// reader's fuzz target and the test over the inputs it found.
#include <string>

#include "content/DataReader.h"
#include "content/Store.h"
#include "content/StoreData.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/Random.h"
#include "engine/store/ProgressStore.h"
#include "game/tuning/VariableClass.h"

namespace testing_support {

struct StoreTrial {
    std::string error;     // the reader's message; empty when the file was accepted
    std::string warnings;  // the reader's warnings, one a line
    bool built = false;
};

inline StoreTrial TryStoreData(const std::string& text, const std::string& file, int frames) {
    StoreTrial trial;
    content::StoreData data;
    try {
        data = content::ParseStoreData(text, file);
    } catch (const content::ContentError& e) {
        trial.error = e.what();
        return trial;
    }
    for (const std::string& w : data.warnings) trial.warnings += w + "\n";
    engine::LogCapture quiet;
    engine::ProgressStore progress;  // never opened: values live in memory
    engine::ProgressStore::ScopedDefault useProgress(progress);
    Game::VariableClass::ResetToInitialValues();
    engine::DefaultRandom().Seed(1);
    {
        engine::Scene scene;
        content::StoreScene store;
        content::BuildStore(scene, data, store);
        for (int i = 0; i < frames; ++i) scene.Step(1.0f / 60.0f);
    }
    Game::VariableClass::ResetToInitialValues();
    trial.built = true;
    return trial;
}

}  // namespace testing_support
