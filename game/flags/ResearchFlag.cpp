/*
 * Loads a stored flag at start, then sets and stores it when a volume with the right tag enters.
 */
#include "game/flags/ResearchFlag.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/store/ProgressStore.h"

namespace Game {

void ResearchFlag::Start() {
    IsResearched = engine::ProgressStore::Default().GetInt(key_, 0) == 1;
    if (logAtStart_) engine::Log::Info(std::string("IsResearched: ") + (IsResearched ? "True" : "False"));
}

void ResearchFlag::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(tag_)) return;
    // No check for an already set flag: each matching entry logs and writes again.
    IsResearched = true;
    engine::Log::Info(setMessage_);
    engine::ProgressStore& store = engine::ProgressStore::Default();
    store.SetInt(key_, 1);
    store.Flush();
}

}  // namespace Game
