#pragma once
// A small scene for the staff classes: the route nodes of all eight lines as plain objects, the
// seven line flags each watching a shelf object that a test switches on, and helpers for volumes
// that enter by a direct call.
#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/flags/ShelfMirror.h"
#include "game/shelving/Shelf.h"
#include "game/staff/StaffRoute.h"

namespace staff_testing {

constexpr float kDt = 0.02f;

struct RouteRig {
    engine::Scene scene;
    Game::StaffRouteNodes nodes;
    // Shelf objects the flags watch, by line, switched off (line closed) at first.
    std::array<engine::GameObject*, Game::kStaffLineCount> lineShelves{};

    // Builds inside the caller's scene.Load.
    void BuildNodes(engine::Scene& s) {
        auto node = [&](const char* name, float x, float z) -> engine::Transform* {
            engine::GameObject& o = s.CreateObject(name);
            o.GetTransform().SetPosition({x, 0, z});
            return &o.GetTransform();
        };
        Game::StaffRouteNodes& n = nodes;
        n.WayMid = node("WayMid", 0, 0);
        n.Mouse = node("Mouse", 1, 5);
        n.MouseSpawner = node("MouseSpawner", 1, -5);
        n.KeyBoard = node("KeyBoard", 2, 5);
        n.KeyBoardSpawner = node("KeyBoardSpawner", 2, -5);
        n.Head = node("Head", 3, 5);
        n.HeadSpawner = node("HeadSpawner", 3, -5);
        n.Phone = node("Phone", 4, 5);
        n.PhoneSpawner = node("PhoneSpawner", 4, -5);
        n.Laptop = node("Laptop", 5, 5);
        n.LaptopSpawner = node("LaptopSpawner", 5, -5);
        n.Tv = node("Tv", 6, 5);
        n.TvSpawner = node("TvSpawner", 6, -5);
        n.Wash = node("Wash", 7, 5);
        n.WashSpawner = node("WashSpawner", 7, -5);
        n.Fridge = node("Fridge", 8, 5);
        n.FridgeSpawner = node("FridgeSpawner", 8, -5);
        for (std::size_t i = 0; i < lineShelves.size(); ++i) {
            lineShelves[i] = &s.CreateObject("LineShelf " + std::to_string(i));
            lineShelves[i]->SetActive(false);
        }
        n.kbBool = Flag<Game::KeyboardSpawnerBool>(s, Game::StaffLine::Keyboard);
        n.headBool = Flag<Game::HeadSpawnerBool>(s, Game::StaffLine::Head);
        n.phoneBool = Flag<Game::PhoneSpawnerBool>(s, Game::StaffLine::Phone);
        n.laptopBool = Flag<Game::LaptopSpawnerBool>(s, Game::StaffLine::Laptop);
        n.tvBool = Flag<Game::TvSpawnerBool>(s, Game::StaffLine::Tv);
        n.washBool = Flag<Game::WashSpawnerBool>(s, Game::StaffLine::Wash);
        n.fridgeBool = Flag<Game::FridgeSpawnerBool>(s, Game::StaffLine::Fridge);
    }

    void Open(Game::StaffLine line) { lineShelves[std::size_t(line)]->SetActive(true); }

    // A volume far from everything, tagged `tag`, handed to OnTriggerEnter by the test.
    engine::Collider& Volume(const std::string& tag) {
        engine::GameObject& o = scene.CreateObject("Volume " + tag);
        o.SetTag(tag);
        o.GetTransform().SetPosition({100, 0, 100});
        return o.AddComponent<engine::SphereCollider>();
    }

    // A shelf tagged `tag` that is full exactly when `full` (a shelf without slots is full).
    Game::Shelf& MakeShelf(const std::string& tag, bool full) {
        engine::GameObject& o = scene.CreateObject("Shelf " + tag);
        o.SetTag(tag);
        o.GetTransform().SetPosition({-100, 0, -100});
        auto& shelf = o.AddComponent<Game::Shelf>();
        if (!full) shelf._options._predefinedItemPositions.push_back({0, 0, 0});
        return shelf;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step(kDt);
    }
    void Run(float seconds) { Step(int(seconds / kDt + 0.5f)); }

private:
    template <class F>
    engine::Ref<F> Flag(engine::Scene& s, Game::StaffLine line) {
        auto& flag = s.CreateObject("Flag").AddComponent<F>();
        flag.shelf = lineShelves[std::size_t(line)];
        return &flag;
    }
};

}  // namespace staff_testing
