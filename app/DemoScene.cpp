/*
 * Runs a small self-contained scene in which a repeating timer creates objects at the spawner's
 * position and each one rides along +x until it destroys itself. Both sides count into one
 * DemoStats held by raw pointer, so the caller must keep it alive as long as the scene.
 */
#include "app/DemoScene.h"

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/jobs/Job.h"
#include "engine/math/Random.h"

namespace app {
namespace {

using namespace engine;

class Product : public Component {
public:
    DemoStats* stats = nullptr;
    float speed = 1.0f;

    void Start() override { StartJob(Ride()); }

private:
    // Position advances by speed times frame time, so the pace doesn't depend on frame rate: at
    // speed 2, a 0.05 s frame moves it 0.1.
    Job Ride() {
        Transform& t = GetTransform();
        while (t.Position().x < 10.0f) {
            t.Translate({speed * GetTime().DeltaTime(), 0, 0});
            co_await NextFrame{};
        }
        ++stats->collected;
        GetScene().Destroy(GetGameObject());
    }
};

class Spawner : public Component {
public:
    DemoStats* stats = nullptr;
    std::shared_ptr<Template> product;
    std::unique_ptr<Random> random;

    void Start() override {
        InvokeRepeating([this] { Spawn(); }, 0.5f, 0.25f);
    }

private:
    void Spawn() {
        GameObject& o = product->Instantiate(GetScene(), GetTransform().Position(), Quaternion::Identity);
        Product* p = o.GetComponent<Product>();
        // Set after Instantiate, which is soon enough because Ride reads stats only once the ride
        // ends.
        p->stats = stats;
        p->speed = random->Range(1.0f, 3.0f);
        ++stats->spawned;
    }
};

}  // namespace

void BuildDemoScene(Scene& scene, DemoStats& stats, unsigned seed) {
    auto product = std::make_shared<Template>("Product", [](GameObject& root) { root.AddComponent<Product>(); });
    scene.Load([&](Scene& s) {
        Spawner& spawner = s.CreateObject("Spawner").AddComponent<Spawner>();
        spawner.stats = &stats;
        // Sharing ownership keeps the template alive after this function returns.
        spawner.product = product;
        spawner.random = std::make_unique<Random>(seed);
    });
}

}  // namespace app
