/*
 * Reads the shoppers' data and builds what brings them into the store. ReadCustomers checks the
 * numbers against each other and against the products, shelves, register and floor, so those parts
 * of StoreData must be filled before it runs. BuildClientSpawner sets up the spawner and gives it
 * one ClientTemplate per look, the exit points, and growth steps if the data has them. A
 * template's build function runs for each shopper made and wires that copy's inventory, agent,
 * money pool, animation and need bubble together.
 */
#include "content/prefabs/Customers.h"

#include <algorithm>
#include <set>
#include <string>

#include "content/prefabs/Models.h"
#include "content/prefabs/Money.h"
#include "content/prefabs/Pieces.h"
#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Visual.h"
#include "game/carriers/MoneyGenerator.h"
#include "game/customers/Client.h"
#include "game/customers/ClientMover.h"
#include "game/customers/ClientArrivals.h"
#include "game/customers/ClientSpawner.h"
#include "game/customers/ClientView.h"
#include "game/goods/UILookAtCamera.h"
#include "game/player/CharacterPose.h"
#include "game/player/MoverAnimations.h"

namespace content {

using engine::GameObject;
using engine::Vector3;

void ReadCustomers(const DataReader& root, StoreData& d) {
    const DataReader cl = root.Child("clients");
    ClientsData& c = d.clients;
    c.spawnPoint = ReadPlace(cl, "spawnPoint", d.floor);
    c.exitPoints = cl.Vec3List("exitPoints", 1, 64, -kMaxCoordinate, kMaxCoordinate);
    for (std::size_t i = 0; i < c.exitPoints.size(); ++i)
        CheckOnFloor(cl, ("exitPoints[" + std::to_string(i) + "]").c_str(), c.exitPoints[i], d.floor);
    c.maxClients = cl.Int("maxClients", 0, 64);
    c.secondsBetweenSpawn = cl.Number("secondsBetweenSpawn", 0, 600);
    c.poolPerLook = cl.Int("poolPerLook", 1, 50);
    c.maxNumberOfOneGoods = cl.Int("maxNumberOfOneGoods", 1, 50);
    c.speed = cl.Number("speed", 0.1f, 20, 3.5f);
    c.rotationDuration = cl.Number("rotationDuration", 0, 5, 0.2f);
    c.acceleration = cl.Number("acceleration", 0.1f, 200);
    c.angularSpeed = cl.Number("angularSpeed", 1, 3600);
    c.stoppingDistance = cl.Number("stoppingDistance", 0, 2);
    c.stackStep = cl.Number("stackStep", 0.01f, 2);
    const DataReader pool = cl.Child("moneyPool");
    c.moneyPool = {pool.Int("size", 1, 100), pool.Number("addedDuration", 0, 5)};
    // A shopper pays one money item per unit of price, out of its own pool, and the items stay
    // on the counter until collected: a pool smaller than the dearest basket runs dry half way
    // through a payment, and that shopper never leaves the till.
    int dearest = 0;
    for (const ProductData& p : d.products) dearest = std::max(dearest, p.price);
    // With a dearest price of 12 and 5 of one goods the basket is 60, so a pool of 59 is refused
    // and 60 passes. The size itself may be 100 at most, so if price and count multiply to more
    // than that, one of them has to come down; no pool size will do.
    if (const long basket = long(dearest) * c.maxNumberOfOneGoods; c.moneyPool.size < basket)
        pool.Fail("size", "a shopper may pay " + std::to_string(basket) + " money items (maxNumberOfOneGoods " +
                              std::to_string(c.maxNumberOfOneGoods) + " of the dearest product at " + std::to_string(dearest) +
                              "): the pool needs at least as many");
    std::set<std::string> names;
    for (const auto& l : cl.Items("looks", 1, 16)) {
        ClientLook look{l.String("name"), l.Colour("color")};
        // The name is the look's pool: two of one name would share it.
        if (!names.insert(look.name).second) l.Fail("name", "\"" + look.name + "\" is used twice");
        c.looks.push_back(std::move(look));
    }
    if (cl.Has("growth"))
        for (const auto& g : cl.Items("growth", 0, 64)) {
            // A step's limit may not exceed the overall maxClients, so the checks below, made
            // against maxClients, hold for the growth steps as well.
            ClientsData::Growth step{g.Int("shelves", 0, int(2 * kMaxLinePlaces)), g.Int("maxClients", 0, c.maxClients),
                                     g.Number("secondsBetweenSpawn", 0, 600)};
            // The counts must rise strictly: 2, 4, 6 passes, while 2, 4, 4 fails at the third
            // step, since two steps would then claim the same shelf count.
            if (!c.growth.empty() && step.shelves <= c.growth.back().shelves)
                g.Fail("shelves", "steps must come in rising shelf counts");
            c.growth.push_back(step);
        }
    // One exit for each shopper that may be in the store: a limit of 8 with 7 points is refused.
    if (int(c.exitPoints.size()) < c.maxClients)
        cl.Fail("exitPoints", "needs at least maxClients (" + std::to_string(c.maxClients) + ") points");
    // Every shopper in the store may wait at one shelf or in the queue at once, each on a point
    // of its own; a shopper finding none would walk uncounted.
    std::string few;
    // Shortages are gathered instead of failing at the first, so one message names them all. With
    // maxClients 6 and 4 queue points the text gains ", register.queuePoints has 4"; the leading
    // comma joins it to the sentence passed to Fail.
    if (d.register_.queuePoints < c.maxClients) few += ", register.queuePoints has " + std::to_string(d.register_.queuePoints);
    for (std::size_t i = 0; i < d.shelves.size(); ++i)
        if (d.shelves[i].waitPoints < c.maxClients)
            few += ", shelves[" + std::to_string(i) + "].waitPoints has " + std::to_string(d.shelves[i].waitPoints);
    if (!few.empty())
        cl.Fail("maxClients", std::to_string(c.maxClients) + " shoppers at once need as many points wherever they wait" + few);
}

std::shared_ptr<const engine::Template> ClientTemplate(const Kit& kit, const MoneyData& money, const ClientLook& look,
                                                       const ClientsData& clients) {
    // Templates outlive the build, so they keep their own references to the shared pieces.
    auto moneyTemplate = kit.moneyTemplate;
    auto characterAnimator = kit.characterAnimator;
    const float flight = money.flightDuration;
    // Each copy of the look wears the next outfit: hair, skin and trousers vary, the shirt is the look's.
    auto outfits = std::make_shared<std::vector<std::shared_ptr<const engine::VisualModel>>>();
    // The models are built once here and shared by the copies of the look; building them in the
    // function below would repeat the work for each shopper.
    for (const OutfitData& o : kit.models.outfits) outfits->push_back(PersonModel({look.color, o, PersonRole::Shopper}, kit.models));
    // The counter sits behind a shared pointer because the build function cannot change a plain
    // captured value, and copies of it must go on with the same count. It starts from the name's
    // hash so that looks need not begin with the same outfit: a start of 7 with 3 outfits gives
    // index 1, then 2, then 0.
    auto next = std::make_shared<std::size_t>(std::hash<std::string>{}(look.name));
    return std::make_shared<engine::Template>(look.name, [moneyTemplate, flight, characterAnimator, look, clients, outfits, next](GameObject& root) {
        engine::Scene& scene = root.GetScene();
        root.SetTag("Client");
        auto& volume = root.AddComponent<engine::SphereCollider>();
        volume.isTrigger = true;
        volume.center = {0, 0.8f, 0};
        volume.radius = 0.45f;
        // The modulo needs at least one outfit in the models; with none it would divide by zero.
        auto& figure = root.AddComponent<engine::Visual>((*outfits)[(*next)++ % outfits->size()]);
        root.AddComponent<engine::UprightOnScreen>();

        GameObject& holder = Child(scene, "ItemsHolder", root, {0, 0.55f, 0.3f});
        GameObject& boxPoint = Child(scene, "BoxPoint", root, {0, 1.0f, 0.5f});
        GameObject& moneyPoint = Child(scene, "MoneyPoint", root, {0, 1.1f, 0.2f});
        auto& inventory = root.AddComponent<Game::Inventory>();
        // The holder, box point and money point are children of the shopper, so they follow it as
        // it walks and turns; their z offsets of 0.3, 0.5 and 0.2 put them in front of the body.
        inventory._itemsHolder = &holder.GetTransform();
        inventory._boxPoint = &boxPoint.GetTransform();
        inventory._step = clients.stackStep;

        auto& agent = root.AddComponent<engine::NavMeshAgent>();
        agent.SetSpeed(clients.speed);
        agent.SetRadius(0.35f);
        agent.SetAcceleration(clients.acceleration);
        agent.SetAngularSpeed(clients.angularSpeed);
        agent.SetStoppingDistance(clients.stoppingDistance);

        auto& client = root.AddComponent<Game::Client>();
        client._inventory = &inventory;
        client._maxNumberOfOneGoods = clients.maxNumberOfOneGoods;
        // Called inside the build function, so each copy asks for its pool with its own money
        // point.
        client._moneyGenerator = &MoneyPool(scene, moneyTemplate, flight, root.Name() + " Money", moneyPoint.GetTransform(), clients.moneyPool);
        auto& mover = root.AddComponent<Game::ClientMover>();
        mover._rotationDuration = clients.rotationDuration;
        auto& animator = root.AddComponent<engine::Animator>(characterAnimator);
        root.AddComponent<Game::MoverAnimations>()._animator = &animator;
        auto& pose = root.AddComponent<Game::CharacterPose>();
        pose._animator = &animator;
        pose._visual = &figure;

        // The need bubble: the shelf part (icon and count) or the next target's icon.
        GameObject& bubble = Child(scene, "Bubble", root, {0, 2.3f, 0});
        // One component turns the whole bubble, as both parts hang below it; the shelf icon at
        // -0.25 and the count at 0.3 keep their places beside each other.
        bubble.AddComponent<Game::UILookAtCamera>();
        GameObject& shelfPart = Child(scene, "ShelfBackground", bubble);
        auto& shelfBackground = shelfPart.AddComponent<engine::Image>("bubble");
        GameObject& shelfIcon = Child(scene, "ShelfIcon", shelfPart, {-0.25f, 0, 0});
        GameObject& count = Child(scene, "Count", shelfPart, {0.3f, 0, 0});
        GameObject& takenPart = Child(scene, "GoodsTakenBackground", bubble);
        auto& takenBackground = takenPart.AddComponent<engine::Image>("bubble");
        GameObject& takenIcon = Child(scene, "GoodsTakenIcon", takenPart);
        auto& view = root.AddComponent<Game::ClientView>();
        view._client = &client;
        view._shelfIcon = &shelfIcon.AddComponent<engine::Image>();
        view._numberText = &count.AddComponent<engine::Text>();
        view._goodsTakenIcon = &takenIcon.AddComponent<engine::Image>();
        view._shelfBackground = &shelfBackground;
        view._goodsTakenBackground = &takenBackground;
    });
}

Game::ClientSpawner& BuildClientSpawner(engine::Scene& scene, const Kit& kit, const MoneyData& money, const ClientsData& clients) {
    GameObject& o = scene.CreateObject("ClientSpawner");
    o.GetTransform().SetPosition(clients.spawnPoint);
    // A separate object at the root of the scene, so the container does not take on the spawner's
    // position.
    GameObject& pool = scene.CreateObject("Clients");
    // No offset, so the spawn point lies where the spawner stands, at the data's spawnPoint.
    GameObject& spawn = Child(scene, "SpawnPoint", o);
    auto& spawner = o.AddComponent<Game::ClientSpawner>();
    spawner._container = &pool;
    spawner._capacityOfEveryTemplate = clients.poolPerLook;
    // The capacity above is set per template: 3 looks with poolPerLook 4 make room for 12
    // shoppers.
    for (const auto& look : clients.looks) spawner._templates.push_back(ClientTemplate(kit, money, look, clients));
    spawner._spawnPoint = &spawn.GetTransform();
    spawner._maxClients = clients.maxClients;
    spawner._secondsBetweenSpawn = clients.secondsBetweenSpawn;
    // Without growth steps no ClientArrivals is added, and the spawner is left with the limits set
    // above.
    if (!clients.growth.empty()) {
        auto& arrivals = o.AddComponent<Game::ClientArrivals>();
        arrivals.spawner = &spawner;
        for (const ClientsData::Growth& g : clients.growth) arrivals.steps.push_back({g.shelves, g.maxClients, g.secondsBetweenSpawn});
    }
    int i = 0;
    for (const Vector3& p : clients.exitPoints) {
        GameObject& point = scene.CreateObject("ExitPoint " + std::to_string(i++));
        point.GetTransform().SetPosition(p);
        // Half a turn about the vertical axis, so the point faces -z.
        point.GetTransform().SetRotation(engine::Quaternion::Euler(0, 180, 0));
        spawner._disableClientPoints.emplace_back(&point.AddComponent<Game::ClientTargetPoint>());
    }
    spawner._icon = "icon_exit";
    return spawner;
}

}  // namespace content
