// Many product stations, each feeding its own carrier: carriers walk in, are filled, walk out,
// drop their goods and come back. Cost is reported per carrier per frame, with and without the
// goods path (a station whose product type the carrier never takes makes nothing), so the
// share of making, growing and handing over products shows in one run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/Image.h"
#include "game/goods/Inventory.h"
#include "game/goods/Item.h"
#include "game/production/ProductSpawner.h"
#include "game/tuning/VariableClass.h"
#include "support/BenchMain.h"

using namespace Game;
using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesOutside = 10;

struct Lane {
    Spawner* station;
    Inventory* inventory;
    engine::Transform* carrier;
    engine::Transform* holder;
    Vector3 inside, outside;
    int frames = 0;  // in the current phase
    bool walkingIn = false;
};

class Floor {
public:
    Floor(int stations, bool feeding)
        : product_("Mouse", [this](GameObject& root) {
              root.AddComponent<Goods>().ItemType = ItemType::Mouse;
              ++made_;
          }) {
        VariableClass::ResetToInitialValues();
        const int perRow = 20;
        for (int i = 0; i < stations; ++i) {
            const Vector3 at{float(i % perRow) * 10, 0, float(i / perRow) * 10};
            Lane lane;
            // Carrier first, so its inventory picks the product before the station hears.
            GameObject& carrier = scene_.CreateObject("Player");
            carrier.SetTag("Player");
            GameObject& holder = scene_.CreateObject("holder", &carrier.GetTransform());
            holder.GetTransform().SetLocalPosition({0, 1, 0});
            Inventory& inv = carrier.AddComponent<Inventory>();
            inv._itemsHolder = &holder.GetTransform();
            inv._step = 0.4f;
            auto& volume = carrier.AddComponent<engine::SphereCollider>();
            volume.isTrigger = true;
            volume.radius = 0.3f;

            GameObject& stationObject = scene_.CreateObject("Station");
            stationObject.SetTag("Mouse");
            stationObject.GetTransform().SetPosition(at);
            auto& zone = stationObject.AddComponent<engine::BoxCollider>();
            zone.isTrigger = true;
            zone.size = {2, 2, 2};
            Spawner& s = stationObject.AddComponent<Spawner>();
            s.spawnPrefab = product_;
            s.spawnParent = &holder.GetTransform();
            s.ınventory = &inv;
            if (!feeding) s._selectedItemType = ItemType::Keyboard;
            s.indicatorImage = &stationObject.AddComponent<engine::Image>();

            lane.station = &s;
            lane.inventory = &inv;
            lane.carrier = &carrier.GetTransform();
            lane.holder = &holder.GetTransform();
            lane.inside = at;
            lane.outside = at + Vector3{4, 0, 0};
            lane.frames = i % kFramesOutside;  // staggered arrivals
            lane.carrier->SetPosition(lane.outside);
            lanes_.push_back(lane);
        }
        for (int i = 0; i < 120; ++i) Frame();  // past the first rounds
        made_ = 0;
    }

    long Made() const { return made_; }

    void Frame() {
        scene_.Step(kFrame);
        for (Lane& lane : lanes_) {
            if (lane.walkingIn) {
                // Served and done (full, or never fed): walk out.
                const bool done = lane.station->isInsideCollider && !lane.station->isSpawning;
                const bool stale = ++lane.frames > 120;  // a station that makes nothing stays busy
                if (done || stale) {
                    lane.carrier->SetPosition(lane.outside);
                    lane.walkingIn = false;
                    lane.frames = 0;
                }
            } else if (++lane.frames == 2) {
                // Out of the volume by now: hand the goods to "a shelf" and clear the stack.
                while (Goods* g = lane.inventory->GetGoods()) scene_.Destroy(g->GetGameObject());
                for (engine::Transform* child : lane.holder->Children()) scene_.Destroy(child->GetGameObject());
            } else if (lane.frames >= kFramesOutside) {
                lane.carrier->SetPosition(lane.inside);
                lane.walkingIn = true;
                lane.frames = 0;
            }
        }
    }

private:
    // The stations write the store every frame; keep it in memory.
    engine::ProgressStore store_;
    engine::ProgressStore::ScopedDefault scoped_{store_};
    engine::Template product_;
    engine::Scene scene_;
    std::vector<Lane> lanes_;
    long made_ = 0;
};

void Run(benchmark::State& state, bool feeding) {
    const int n = int(state.range(0));
    Floor floor(n, feeding);
    for (auto _ : state) floor.Frame();
    state.counters["items"] = double(n);  // time per carrier per frame
    // Shows the goods path is busy: about one product per carrier every 0.6 s of play.
    state.counters["products/frame"] = double(floor.Made()) / double(state.iterations());
}

void BM_StationsFeeding(benchmark::State& state) { Run(state, true); }
void BM_StationsNotFeeding(benchmark::State& state) { Run(state, false); }

BENCHMARK(BM_StationsFeeding)->Arg(200);
BENCHMARK(BM_StationsNotFeeding)->Arg(200);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsole(false);
    return bench_support::RunWithRatios(
        argc, argv,
        {
            {"BM_StationsFeeding/200", "", 600, "ns per carrier per frame, 200 stations feeding"},
            {"BM_StationsNotFeeding/200", "", 500, "ns per carrier per frame, 200 stations making nothing"},
            {"BM_StationsFeeding/200", "BM_StationsNotFeeding/200", 2.0, "feeding vs. making nothing"},
        });
}
