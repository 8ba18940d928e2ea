#pragma once
// Cleaning: trash piles that appear at the store's trash points and fill a ring above them while
// someone stands in them, and the cleaner robot at its dock, switched on by its paid spot.
// Data: "cleaning" (after "expansion", whose marker look the spot shares).
#include "content/DataReader.h"
#include "content/StoreData.h"
#include "content/prefabs/Kit.h"
#include "engine/core/Scene.h"

namespace engine {
class Animator;
}

namespace Game {
class CleanerActivation;
class CleanerAI;
class TrashManager;
}  // namespace Game

namespace content {

struct BuiltCleaning {
    Game::TrashManager& trash;
    Game::CleanerAI& robot;  // off until its spot is bought
    Game::CleanerActivation& spot;
};

void ReadCleaning(const DataReader& root, StoreData& d);
// `playerAnimator` shows the player's cleaning pose.
BuiltCleaning BuildCleaning(engine::Scene& scene, const Kit& kit, const CleaningData& data, const ExpansionData& look,
                            engine::Animator* playerAnimator);

}  // namespace content
