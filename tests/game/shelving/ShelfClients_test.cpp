// Clients served by a shelf: a client with its stack and bubble walks into the shelf's volume
// (moved by its transform) and receives the goods on its list.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ShelvingRig.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/checkout/Cashier.h"
#include "game/customers/Client.h"
#include "game/customers/ClientSpawner.h"
#include "game/customers/ClientView.h"
#include "game/shelving/Shelf.h"

using namespace Game;
using namespace shelving_test;
using engine::GameObject;
using engine::Vector3;

namespace {

// Seeds the shared generator so that the next Range(1, max + 1) gives `wanted`.
void SeedForWanted(int wanted, int max) {
    // Tries seeds 1, 2, 3 and so on with a private generator until the first draw matches, then
    // gives that seed to the shared one. The wanted number has to lie in 1..max, or the loop never
    // ends. Any other draw from the shared generator before the client makes its own would use up
    // the prepared value, so the tests call this shortly before Init.
    for (std::uint64_t seed = 1;; ++seed) {
        engine::Random probe(seed);
        if (probe.Range(1, max + 1) == wanted) {
            engine::DefaultRandom().Seed(seed);
            return;
        }
    }
}

// Handles to one client and the parts of its bubble. The objects belong to the rig's scene, so a
// Shopper must not be used after its rig is gone.
struct Shopper {
    Client* client = nullptr;
    ClientView* view = nullptr;
    engine::Text* text = nullptr;
    engine::Image* shelfIcon = nullptr;
    engine::Image* goodsTakenIcon = nullptr;
    engine::Image* shelfBackground = nullptr;
    engine::Image* goodsTakenBackground = nullptr;
    Vector3 outside{}, inside{};

    // What the bubble shows right now.
    std::string Bubble() const {
        // Visibility is read from the two backgrounds, not from the icons. If both were active the
        // texts would run together, as in "mouse 2/3register", so an exact comparison also catches
        // a bubble that shows both states at once.
        std::string s;
        if (shelfBackground->GetGameObject().ActiveSelf()) s += shelfIcon->Sprite() + " " + text->GetText();
        if (goodsTakenBackground->GetGameObject().ActiveSelf()) s += goodsTakenIcon->Sprite();
        return s;
    }
};

// Adds the two targets that follow a shelf on a route, the register and the exit. They are made in
// the constructor so that Route can refer to them in every test. Their icons are plain words,
// which makes the bubble readable as text.
struct ClientShelfRig : Rig {
    Cashier* cashier = nullptr;
    ClientSpawner* exit = nullptr;

    ClientShelfRig() {
        GameObject& register_ = scene.CreateObject("Register");
        cashier = &register_.AddComponent<Cashier>();
        cashier->_icon = "register";
        GameObject& exitObject = scene.CreateObject("Exit");
        exit = &exitObject.AddComponent<ClientSpawner>();
        exit->_icon = "exit";
    }

    // The icon string also names the object and the goods template. Slots lie 0.4 apart along x
    // and 1 up: slot 2 is at (0.8, 1, 0). Tests should not stock more goods than there are slots,
    // because a shelf counts the surplus without placing it.
    Shelf& MakeShelf(const std::string& icon, ItemType type, Vector3 at, int slots = 6) {
        GameObject& o = scene.CreateObject("Shelf" + icon);
        o.GetTransform().SetPosition(at);
        auto& volume = o.AddComponent<engine::BoxCollider>();
        volume.isTrigger = true;
        volume.size = {3, 2, 3};
        GameObject& h = scene.CreateObject("holder", &o.GetTransform());
        Shelf& s = o.AddComponent<Shelf>();
        s._holder = &h.GetTransform();
        s._requiredItemType = type;
        s._prefab = GoodsTemplate(icon, type);
        s._icon = icon;
        for (int i = 0; i < slots; ++i) s._options._predefinedItemPositions.push_back({0.4f * float(i), 1, 0});
        return s;
    }

    // Shelved goods that have finished their flight.
    std::vector<Goods*> Stock(Shelf& shelf, ItemType type, int count) {
        std::vector<Goods*> goods;
        for (int i = 0; i < count; ++i) {
            // Goods go straight onto the shelf, with no carrier involved. The returned vector
            // keeps the order of shelving, so its last element is the most recently shelved goods.
            goods.push_back(&MakeGoods(type, shelf.GetTransform().Position()));
            shelf.TryAddGoods(goods.back());
        }
        Run(0.3f);
        return goods;
    }

    engine::Image* MakeImage(GameObject& parent, const char* name) {
        return &scene.CreateObject(name, &parent.GetTransform()).AddComponent<engine::Image>();
    }

    // Builds a client with its stack, trigger sphere and bubble, and parks it outside. Nothing
    // moves it by itself: a test sets the position to inside when the client is to enter, and sets
    // IsReachedTarget by hand. maxGoods is the upper end of the random number of goods wanted, so
    // 1 makes the number certain and needs no seeding.
    Shopper MakeClient(Vector3 inside, int maxGoods) {
        Shopper s;
        GameObject& o = scene.CreateObject("Client");
        o.SetTag("Client");
        GameObject& holder = scene.CreateObject("itemsHolder", &o.GetTransform());
        auto& inventory = o.AddComponent<Inventory>();
        inventory._itemsHolder = &holder.GetTransform();
        inventory._step = 0.3f;
        Client& client = o.AddComponent<Client>();
        client._inventory = &inventory;
        client._maxNumberOfOneGoods = maxGoods;
        auto& volume = o.AddComponent<engine::SphereCollider>();
        volume.isTrigger = true;
        volume.radius = 0.3f;

        GameObject& bubble = scene.CreateObject("Bubble", &o.GetTransform());
        s.shelfIcon = MakeImage(bubble, "shelfIcon");
        s.goodsTakenIcon = MakeImage(bubble, "goodsTakenIcon");
        s.shelfBackground = MakeImage(bubble, "shelfBackground");
        s.goodsTakenBackground = MakeImage(bubble, "goodsTakenBackground");
        s.text = &scene.CreateObject("number", &bubble.GetTransform()).AddComponent<engine::Text>();
        // Authored fields first, then enabled, as a template would be.
        bubble.SetActive(false);
        ClientView& view = bubble.AddComponent<ClientView>();
        view._client = &client;
        view._shelfIcon = s.shelfIcon;
        view._goodsTakenIcon = s.goodsTakenIcon;
        view._numberText = s.text;
        view._shelfBackground = s.shelfBackground;
        view._goodsTakenBackground = s.goodsTakenBackground;
        bubble.SetActive(true);

        s.client = &client;
        s.view = &view;
        s.inside = inside;
        // The shelf volume is 3 deep and the client's sphere has a radius of 0.3, so 30 along z is
        // well clear of it.
        s.outside = inside + Vector3{0, 0, 30};
        o.GetTransform().SetPosition(s.outside);
        return s;
    }

    // The exit stands behind the register so that moving on once too often is visible: the current
    // target would then be the exit instead of the register.
    Client::TargetQueue Route(Shelf& shelf) {
        return {engine::Ref<ITarget>(&shelf), engine::Ref<ITarget>(cashier), engine::Ref<ITarget>(exit)};
    }
};

}  // namespace

TEST(ShelfClients, ThreeMostRecentGoodsThenOnToTheRegisterWithoutDelay) {
    ClientShelfRig rig;
    Shelf& shelf = rig.MakeShelf("mouse", ItemType::Mouse, {0, 0, 0});
    std::vector<Goods*> stocked = rig.Stock(shelf, ItemType::Mouse, 5);
    Shopper s = rig.MakeClient({0, 0, 0}, 3);
    SeedForWanted(3, 3);
    std::vector<int> counters;
    std::vector<float> times;
    // Subscribed before Init so that a change raised inside it is recorded as well. The counter is
    // the number of goods already received; the third goods raises no change with 3, because the
    // client moves on at once.
    s.client->NeededGoodsChanged.Subscribe([&](const std::string&, int wanted, int counter) {
        EXPECT_EQ(wanted, 3);
        counters.push_back(counter);
        times.push_back(rig.scene.GetTime().TimeSinceStart());
    });
    const auto route = rig.Route(shelf);
    s.client->Init(&route);
    EXPECT_EQ(s.Bubble(), "mouse 0/3");
    s.client->IsReachedTarget = true;  // standing at its point

    // -1 means that the event has not happened yet.
    std::int64_t thirdFrame = -1, nextTargetFrame = -1;
    s.client->Inventory()->Filled.Subscribe([&](Vector3) { thirdFrame = rig.scene.GetTime().FrameCount(); });
    s.client->GoodsTaken.Subscribe([&](ITarget* t) {
        EXPECT_EQ(t, static_cast<ITarget*>(rig.cashier));
        nextTargetFrame = rig.scene.GetTime().FrameCount();
    });

    // Every bubble state shown, in order, sampled once a frame.
    std::vector<std::string> bubbles{s.Bubble()};
    s.client->GetGameObject().GetTransform().SetPosition(s.inside);
    rig.RunUntil(
        [&] {
            // Only a change is appended, so the list holds the sequence of states and not one
            // entry per frame. "mouse 3/3" is absent from the expected list because the bubble has
            // switched to the register by the time the frame is sampled.
            if (bubbles.back() != s.Bubble()) bubbles.push_back(s.Bubble());
            return nextTargetFrame >= 0;
        },
        3);
    // Extra time after the move, so that a fourth goods or a second change of target would show in
    // the checks below.
    rig.Run(0.5f);

    EXPECT_EQ(bubbles, (std::vector<std::string>{"mouse 0/3", "mouse 1/3", "mouse 2/3", "register"}));
    ASSERT_EQ(counters, (std::vector<int>{0, 1, 2}));
    // The shelf's delay between two hand-overs.
    EXPECT_GE(times[2] - times[1], rig.cashier->Mover().DelayBetweenGoodsMove());
    // Without this check two events that never happened would compare equal, -1 with -1.
    ASSERT_GE(thirdFrame, 0);
    EXPECT_EQ(nextTargetFrame, thirdFrame);
    EXPECT_EQ(s.client->СurrentTarget.Get(), static_cast<ITarget*>(rig.cashier));
    ASSERT_EQ(s.client->Inventory()->ItemsCount(), 3);
    // The most recently shelved first.
    EXPECT_EQ(s.client->Inventory()->GoodsAt(0), stocked[4]);
    // The shelf gives out its goods last in, first out, while the client's stack grows from index
    // 0: stocked[4], stocked[3] and stocked[2] end up at 0, 1 and 2, and 5 - 3 = 2 stay on the
    // shelf.
    EXPECT_EQ(s.client->Inventory()->GoodsAt(1), stocked[3]);
    EXPECT_EQ(s.client->Inventory()->GoodsAt(2), stocked[2]);
    EXPECT_EQ(shelf.GoodsCount(), 2);
}

TEST(ShelfClients, ClientHeadingForAnotherShelfPassesThrough) {
    ClientShelfRig rig;
    Shelf& mice = rig.MakeShelf("mouse", ItemType::Mouse, {0, 0, 0});
    // At x = 20 this volume is far from the client, which touches the mouse shelf only.
    Shelf& phones = rig.MakeShelf("phone", ItemType::Phone, {20, 0, 0});
    rig.Stock(mice, ItemType::Mouse, 3);
    Shopper s = rig.MakeClient({0, 0, 0}, 1);
    // Mice are on its list too, but the phones come first.
    const Client::TargetQueue route{engine::Ref<ITarget>(&phones), engine::Ref<ITarget>(&mice), engine::Ref<ITarget>(rig.cashier)};
    s.client->Init(&route);
    int wanted = 0;
    // Rules out the list as the reason for the refusal: the mice are wanted, they are just not the
    // current target.
    ASSERT_TRUE(s.client->CheckGoodsInList(mice.Prefab(), wanted));
    // Set so that waiting for its point cannot be what holds the client back; only the current
    // target is left as the cause.
    s.client->IsReachedTarget = true;

    s.client->GetGameObject().GetTransform().SetPosition(s.inside);
    rig.Run(1);
    EXPECT_EQ(mice.GoodsCount(), 3);
    EXPECT_EQ(s.client->Inventory()->ItemsCount(), 0);
    EXPECT_EQ(s.client->СurrentTarget.Get(), static_cast<ITarget*>(&phones));
    EXPECT_EQ(s.Bubble(), "phone 0/1");
}

TEST(ShelfClients, ClientWaitsUntilItsPointIsReached) {
    ClientShelfRig rig;
    Shelf& shelf = rig.MakeShelf("mouse", ItemType::Mouse, {0, 0, 0});
    rig.Stock(shelf, ItemType::Mouse, 2);
    Shopper s = rig.MakeClient({0, 0, 0}, 1);
    const auto route = rig.Route(shelf);
    s.client->Init(&route);
    ASSERT_FALSE(s.client->IsReachedTarget);

    s.client->GetGameObject().GetTransform().SetPosition(s.inside);
    rig.Run(0.5f);
    // Walking through the volume: no goods yet, none popped from the shelf.
    EXPECT_EQ(s.client->Inventory()->ItemsCount(), 0);
    EXPECT_EQ(shelf.GoodsCount(), 2);

    // The client is already inside and does not enter again, so the job started by its entry has
    // to be still waiting and to notice the flag by itself.
    s.client->IsReachedTarget = true;
    rig.Run(0.2f);
    EXPECT_EQ(s.client->Inventory()->ItemsCount(), 1);
    EXPECT_EQ(shelf.GoodsCount(), 1);
    EXPECT_EQ(s.client->СurrentTarget.Get(), static_cast<ITarget*>(rig.cashier));
}

TEST(ShelfClients, ClientAtAnEmptyShelfTakesTheFirstGoodsAsSoonAsItHasLanded) {
    ClientShelfRig rig;
    Shelf& shelf = rig.MakeShelf("mouse", ItemType::Mouse, {0, 0, 0});
    // Client and player stand in opposite corners of the same volume, so both are in the shelf's
    // reach without sharing a spot.
    Shopper s = rig.MakeClient({0.5f, 0, 0.5f}, 1);
    const auto route = rig.Route(shelf);
    s.client->Init(&route);
    s.client->IsReachedTarget = true;
    s.client->GetGameObject().GetTransform().SetPosition(s.inside);
    // The client is served by the job that has been waiting since this entry; it does not leave
    // the volume before the goods comes.
    rig.Run(1);
    ASSERT_EQ(s.client->Inventory()->ItemsCount(), 0);

    CarrierRig player = rig.MakeCarrier(Kind::Player, {-0.5f, 0, -0.5f});
    rig.Run(kFrame);
    rig.Load(player, ItemType::Mouse, 1);
    Goods* goods = player.inventory->GoodsAt(0);
    rig.Run(0.3f);  // the goods has landed on the player's stack
    rig.Enter(player);

    std::int64_t landedFrame = -1, takenFrame = -1;
    rig.RunUntil(
        [&] {
            const auto frame = rig.scene.GetTime().FrameCount();
            // IsPlaced alone is not enough, as the goods had already landed on the player's stack;
            // the parent shows that this landing is on the shelf. The test for a negative value
            // keeps the first such frame.
            if (landedFrame < 0 && goods->GetTransform().Parent() == shelf._holder.Get() && goods->IsPlaced())
                landedFrame = frame;
            if (s.client->Inventory()->ItemsCount() == 1) takenFrame = frame;
            return takenFrame >= 0;
        },
        2);
    ASSERT_GE(landedFrame, 0) << "the goods has to land on the shelf first";
    // Popped while still flying, handed over in the first frame after its flight ended.
    EXPECT_EQ(takenFrame, landedFrame + 1);
    // The same object travels from the player over the shelf to the client; no copy is made on the
    // way.
    EXPECT_EQ(s.client->Inventory()->GoodsAt(0), goods);
    EXPECT_EQ(shelf.GoodsCount(), 0);
}

TEST(ShelfClients, WantingMoreThanTheCarryCapacityKeepsTheClientAtTheShelf) {
    ClientShelfRig rig;
    Shelf& shelf = rig.MakeShelf("mouse", ItemType::Mouse, {0, 0, 0});
    rig.Stock(shelf, ItemType::Mouse, 5);
    // The carry capacity limits clients as well, here to 2 of the 3 goods wanted.
    VariableClass::capacity = 2;
    Shopper s = rig.MakeClient({0, 0, 0}, 3);
    SeedForWanted(3, 3);
    const auto route = rig.Route(shelf);
    s.client->Init(&route);
    s.client->IsReachedTarget = true;
    s.client->GetGameObject().GetTransform().SetPosition(s.inside);
    rig.Run(2);
    EXPECT_EQ(s.client->Inventory()->ItemsCount(), 2);
    // Five stocked, two handed over and one already popped for the client: 5 - 2 - 1 = 2.
    EXPECT_EQ(shelf.GoodsCount(), 2);  // the third is held by the job
    EXPECT_EQ(s.client->СurrentTarget.Get(), static_cast<ITarget*>(&shelf));

    // Neither a new entry nor a new Init is needed: the waiting job sees the raised capacity,
    // hands over the goods it holds and lets the client move on.
    VariableClass::capacity = 3;  // an upgrade lets the held goods through
    rig.Run(0.2f);
    EXPECT_EQ(s.client->Inventory()->ItemsCount(), 3);
    EXPECT_EQ(s.client->СurrentTarget.Get(), static_cast<ITarget*>(rig.cashier));
}

// A waiting client jostled out of the volume and back in, once or more, before it stands at its
// point: it is served once, by one job. A second job would hand it goods past its count and move
// it on twice, past the register; a third would find its route empty ("Queue empty").
TEST(ShelfClients, ClientComingBackIntoTheVolumeIsServedOnce) {
    struct Case {
        int reentries;
        int wanted;
    };
    // The case without re-entries is the baseline. Wanting 2 adds the delay between two
    // hand-overs, during which a second job could slip in a goods of its own.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 1}, Case{1, 2}, Case{3, 2}}) {
        SCOPED_TRACE(testing::Message() << c.reentries << " re-entries, " << c.wanted << " wanted");
        // Declared before the rig, so it captures from the rig's construction to its destruction.
        // Each case gets a fresh one, which keeps errors from being counted twice.
        engine::LogCapture log;
        ClientShelfRig rig;
        Shelf& shelf = rig.MakeShelf("mouse", ItemType::Mouse, {0, 0, 0});
        // Six goods for at most two wanted leave the shelf stocked, so a surplus job would find
        // goods to hand over and could not go unnoticed for lack of them.
        rig.Stock(shelf, ItemType::Mouse, 6);
        Shopper s = rig.MakeClient({0, 0, 0}, 2);
        SeedForWanted(c.wanted, 2);
        const auto route = rig.Route(shelf);
        s.client->Init(&route);
        engine::Transform& t = s.client->GetGameObject().GetTransform();
        t.SetPosition(s.inside);
        rig.Run(0.1f);
        // Each round stays 0.1 s outside and 0.1 s inside, so that the scene steps through both
        // the exit and the new entry. Moving out and back without a step between would leave the
        // client where it was.
        for (int i = 0; i < c.reentries; ++i) {
            t.SetPosition(s.outside);
            rig.Run(0.1f);
            t.SetPosition(s.inside);
            rig.Run(0.1f);
        }
        // Set only after the last re-entry. Up to here no goods can be handed over, so jobs left
        // behind by earlier entries would all be waiting and would start together now.
        s.client->IsReachedTarget = true;  // now at its point
        rig.Run(2);

        EXPECT_EQ(s.client->Inventory()->ItemsCount(), c.wanted);
        EXPECT_EQ(shelf.GoodsCount(), 6 - c.wanted);
        EXPECT_EQ(s.client->СurrentTarget.Get(), static_cast<ITarget*>(rig.cashier));
        // A client moved on past the end of its route would log an error, which the counts above
        // might not reveal.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    }
}
