// Scene objects, transforms, lookup, templates and weak references.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = 1e-4f) {
    if (Vector3::Distance(a, b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y
                                         << "," << b.z << ")";
}

struct IUsable {
    virtual ~IUsable() = default;
    virtual int Use() = 0;
};
struct Base : Component {};
struct Derived : Base, IUsable {
    int Use() override { return 7; }
};
struct Other : Component {};

}  // namespace

TEST(Transform, WorldPoseComposesThroughParents) {
    Scene scene;
    GameObject& parent = scene.CreateObject("parent");
    GameObject& child = scene.CreateObject("child", &parent.GetTransform());
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    parent.GetTransform().SetLocalScale({2, 2, 2});
    child.GetTransform().SetLocalPosition({0, 0, 1});

    EXPECT_TRUE(Near(child.GetTransform().Position(), {12, 0, 0}));
    EXPECT_TRUE(Near(child.GetTransform().Forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(child.GetTransform().LossyScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(child.GetTransform().InverseTransformPoint({12, 0, 0}), {0, 0, 0}));

    child.GetTransform().SetPosition({10, 0, 4});
    EXPECT_TRUE(Near(child.GetTransform().LocalPosition(), {-2, 0, 0}));
    EXPECT_TRUE(Near(child.GetTransform().EulerAngles(), {0, 90, 0}, 1e-3f));
}

TEST(Transform, ReparentKeepsWorldOrLocalPose) {
    struct Case {
        bool worldStays;
        Vector3 expectedWorld;
    };
    for (Case c : {Case{true, {1, 0, 0}}, Case{false, {6, 0, 0}}}) {
        Scene scene;
        GameObject& a = scene.CreateObject("a");
        GameObject& b = scene.CreateObject("b");
        b.GetTransform().SetPosition({5, 0, 0});
        a.GetTransform().SetPosition({1, 0, 0});
        a.GetTransform().SetParent(&b.GetTransform(), c.worldStays);
        EXPECT_TRUE(Near(a.GetTransform().Position(), c.expectedWorld)) << c.worldStays;
        EXPECT_EQ(a.GetTransform().Parent(), &b.GetTransform());
        EXPECT_EQ(b.GetTransform().ChildCount(), 1u);
    }
}

TEST(Transform, CycleIsRefusedWithTheArgumentName) {
    Scene scene;
    GameObject& a = scene.CreateObject("a");
    GameObject& b = scene.CreateObject("b", &a.GetTransform());
    try {
        a.GetTransform().SetParent(&b.GetTransform());
        FAIL() << "no error";
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "parent");
    }
    EXPECT_EQ(a.GetTransform().Parent(), nullptr);
}

TEST(Transform, FindsChildrenByNameAndPath) {
    Scene scene;
    GameObject& root = scene.CreateObject("root");
    GameObject& box = scene.CreateObject("Box", &root.GetTransform());
    GameObject& point = scene.CreateObject("BoxPoint", &box.GetTransform());
    EXPECT_EQ(root.GetTransform().Find("Box"), &box.GetTransform());
    EXPECT_EQ(root.GetTransform().Find("Box/BoxPoint"), &point.GetTransform());
    EXPECT_EQ(root.GetTransform().Find("BoxPoint"), nullptr);  // direct children only: a path names every level
    EXPECT_EQ(root.GetTransform().Find("nope"), nullptr);
}

TEST(Lookup, ComponentsByDerivedTypeAndInterface) {
    Scene scene;
    GameObject& o = scene.CreateObject("o");
    Derived& d = o.AddComponent<Derived>();
    EXPECT_EQ(o.GetComponent<Base>(), &d);
    ASSERT_NE(o.GetComponent<IUsable>(), nullptr);
    EXPECT_EQ(o.GetComponent<IUsable>()->Use(), 7);
    EXPECT_EQ(o.GetComponent<Other>(), nullptr);
    EXPECT_EQ(scene.FindObjectOfType<Derived>(), &d);
}

TEST(Lookup, TagsAndTypesOverActiveObjectsOnly) {
    Scene scene;
    GameObject& a = scene.CreateObject("a");
    GameObject& b = scene.CreateObject("b");
    GameObject& c = scene.CreateObject("c");
    a.SetTag("Player");
    b.SetTag("Player");
    c.SetTag("Client");
    b.AddComponent<Other>();
    b.SetActive(false);
    EXPECT_EQ(scene.FindGameObjectsWithTag("Player"), std::vector<GameObject*>{&a});
    EXPECT_EQ(scene.FindWithTag("Client"), &c);
    EXPECT_EQ(scene.FindObjectOfType<Other>(), nullptr);
    EXPECT_NE(scene.FindObjectOfType<Other>(true), nullptr);
}

// Tag lookups answer from the scene's per-tag lists; a walk over every object made, in creation
// order, must give the same answers whatever happened to the objects: retags, deactivated
// parents, destruction of whole trees, and enough of it that the scene compacts its list.
TEST(Lookup, TagsAnswerAsAWalkOverEveryObjectInCreationOrder) {
    const std::vector<std::string> tags = {std::string(GameObject::kUntagged), "Trash", "Player", "Shelf"};
    Scene scene;
    std::vector<Ref<GameObject>> made;  // creation order
    std::mt19937 random(7);
    auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
    auto liveOne = [&]() -> GameObject* {
        for (int tries = 0; tries < 8 && !made.empty(); ++tries)
            if (GameObject* o = made[pick(made.size())].Get()) return o;
        return nullptr;
    };
    auto check = [&](int step) {
        for (const std::string& tag : tags) {
            std::vector<GameObject*> walked;
            for (const auto& ref : made)
                if (GameObject* o = ref.Get(); o && o->ActiveInHierarchy() && o->Tag() == tag) walked.push_back(o);
            ASSERT_EQ(scene.FindGameObjectsWithTag(tag), walked) << "step " << step << ", tag " << tag;
            ASSERT_EQ(scene.FindWithTag(tag), walked.empty() ? nullptr : walked.front()) << "step " << step << ", tag " << tag;
        }
    };
    for (int step = 0; step < 3000; ++step) {
        GameObject* o = liveOne();
        switch (pick(o ? 6 : 1)) {
            case 0: {
                GameObject* parent = pick(3) == 0 ? liveOne() : nullptr;
                GameObject& fresh = scene.CreateObject("o", parent ? &parent->GetTransform() : nullptr);
                if (pick(2)) fresh.SetTag(tags[pick(tags.size())]);
                made.emplace_back(&fresh);
                break;
            }
            case 1:
            case 2: o->SetTag(tags[pick(tags.size())]); break;
            case 3: o->SetActive(!o->ActiveSelf()); break;
            case 4: scene.Destroy(*o); break;
            default: scene.Step(0.02f); break;
        }
        check(step);
        if (testing::Test::HasFatalFailure()) return;
    }
}

namespace {
// Looks its own tag up while being destroyed.
struct TagLookupOnDestroy : Component {
    std::vector<GameObject*>* seen = nullptr;
    void OnDestroy() override { GetScene().FindGameObjectsWithTag(GetGameObject().Tag(), *seen); }
};
}  // namespace

// An object's tag compares equal only to its own text, before and after a new tag: also against
// texts of the same length, and one whose hash byte is the same ("PlayaN" and "Player").
TEST(Lookup, CompareTagMatchesTheTagTextOnly) {
    Scene scene;
    GameObject& o = scene.CreateObject("o");
    struct Row {
        const char* tag;
        std::vector<const char*> same, other;
    };
    const std::vector<Row> rows = {
        {nullptr, {"Untagged"}, {"Player", "", "Untagge"}},
        {"Player", {"Player"}, {"PlayaN", "Client", "player", "Player ", "Untagged"}},
        {"PlayaN", {"PlayaN"}, {"Player"}},
        {"Client", {"Client"}, {"Player", "PlayaN"}},
    };
    for (const Row& row : rows) {
        if (row.tag) o.SetTag(row.tag);
        SCOPED_TRACE(o.Tag());
        for (const char* t : row.same) EXPECT_TRUE(o.CompareTag(t)) << t;
        for (const char* t : row.other) EXPECT_FALSE(o.CompareTag(t)) << t;
    }
}

TEST(Lookup, TagsSkipObjectsBeingDestroyed) {
    Scene scene;
    GameObject& parent = scene.CreateObject("parent");
    GameObject& child = scene.CreateObject("child", &parent.GetTransform());
    GameObject& other = scene.CreateObject("other");
    for (GameObject* o : {&parent, &child, &other}) o->SetTag("Trash");
    std::vector<GameObject*> seen;
    child.AddComponent<TagLookupOnDestroy>().seen = &seen;
    scene.Destroy(parent);
    EXPECT_EQ(scene.FindGameObjectsWithTag("Trash").size(), 3u);  // until the end of the frame
    scene.Step(0.02f);
    EXPECT_EQ(seen, std::vector<GameObject*>{&other});
    EXPECT_EQ(scene.FindGameObjectsWithTag("Trash"), std::vector<GameObject*>{&other});
}

TEST(Template, InstantiatesFreshTreesAtAPoseOrUnderAParent) {
    Scene scene;
    Template shelf("Shelf", [](GameObject& root) {
        root.SetTag("Shelf");
        GameObject& slot = root.GetScene().CreateObject("Slot", &root.GetTransform());
        slot.GetTransform().SetLocalPosition({0, 1, 0});
    });
    Template other("Shelf", [](GameObject&) {});
    EXPECT_NE(shelf.Id(), other.Id());  // identity is not the name

    GameObject& one = shelf.Instantiate(scene, {3, 0, 0}, Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(one.Name(), "Shelf");
    EXPECT_EQ(one.Tag(), "Shelf");
    EXPECT_TRUE(Near(one.GetTransform().Find("Slot")->Position(), {3, 1, 0}));

    GameObject& holder = scene.CreateObject("holder");
    holder.GetTransform().SetPosition({0, 0, 5});
    GameObject& two = shelf.Instantiate(scene, &holder.GetTransform());
    EXPECT_EQ(two.GetTransform().Parent(), &holder.GetTransform());
    EXPECT_TRUE(Near(two.GetTransform().Position(), {0, 0, 5}));
    EXPECT_NE(&one, &two);
}

TEST(Ref, ReadsEmptyOnceTheObjectIsGone) {
    Scene scene;
    GameObject& o = scene.CreateObject("o");
    Derived& d = o.AddComponent<Derived>();
    Ref<Derived> ref(&d);
    Ref<IUsable> iref(static_cast<IUsable*>(&d));
    Ref<GameObject> oref(&o);
    scene.Destroy(o);
    EXPECT_TRUE(ref);  // destruction waits for the end of the frame
    scene.Step(0.01f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(iref);
    EXPECT_FALSE(oref);
    // A new object in the same slot does not revive old references.
    GameObject& fresh = scene.CreateObject("fresh");
    fresh.AddComponent<Derived>();
    EXPECT_FALSE(ref);
    EXPECT_EQ(scene.ObjectCount(), 1u);
}

namespace {
// Counts, in one shared log, the asks ahead and the ticks of a crowd of walkers.
struct Asking : Component {
    explicit Asking(std::vector<std::string>& log, int id) : log_(log), id_(id) {}
    void PrefetchTick() const override { log_.push_back("ask " + std::to_string(id_)); }
    void Update() override { log_.push_back("tick " + std::to_string(id_)); }
    std::vector<std::string>& log_;
    int id_;
};
// Ticks, but has nothing to ask for.
struct Silent : Component {
    void Update() override {}
};
}  // namespace

// The frame ticks ask a component for what its tick will read before the tick, and only once a
// frame; a crowd's every member but the first few is asked, components of other types between
// them or not.
TEST(Ticks, AComponentIsAskedAheadOfItsTickOnceAFrame) {
    Scene scene;
    std::vector<std::string> log;
    constexpr int kWalkers = 40;
    for (int i = 0; i < kWalkers; ++i) {
        GameObject& o = scene.CreateObject("walker");
        o.AddComponent<Asking>(log, i);
        if (i % 3 == 0) o.AddComponent<Silent>();
    }
    scene.Step(0.01f);
    log.clear();
    scene.Step(0.01f);
    int asked = 0;
    for (int i = 0; i < kWalkers; ++i) {
        const auto ask = std::find(log.begin(), log.end(), "ask " + std::to_string(i));
        const auto tick = std::find(log.begin(), log.end(), "tick " + std::to_string(i));
        ASSERT_NE(tick, log.end()) << i;
        if (ask == log.end()) continue;
        ++asked;
        EXPECT_LT(ask, tick) << i;
        EXPECT_EQ(std::count(log.begin(), log.end(), *ask), 1) << i;
    }
    EXPECT_GE(asked, kWalkers - 8);
}

namespace {
std::vector<std::string> serviceLog;
struct Alpha : SceneService {
    explicit Alpha(Scene&) {}
    ~Alpha() override { serviceLog.push_back("~Alpha"); }
};
// Asks for another service while it is being made, as the physics world asks for the screen.
struct Beta : SceneService {
    explicit Beta(Scene& s) : alpha(s.Service<Alpha>()) {}
    ~Beta() override { serviceLog.push_back("~Beta"); }
    Alpha& alpha;
};
}  // namespace

// A service is one per type and scene, made on first use; FindService makes none. One made
// while another is being made is filed too, and a scene tears them down last made first, so that
// a service may use, to the end, those it was made with.
TEST(Services, OnePerTypeAndSceneMadeOnFirstUseTornDownLastMadeFirst) {
    serviceLog.clear();
    {
        Scene a, b;
        EXPECT_EQ(a.FindService<Beta>(), nullptr);
        Beta& beta = a.Service<Beta>();
        EXPECT_EQ(&a.Service<Beta>(), &beta);
        EXPECT_EQ(a.FindService<Beta>(), &beta);
        EXPECT_EQ(a.FindService<Alpha>(), &beta.alpha) << "made by Beta's constructor, and kept";
        EXPECT_NE(&b.Service<Beta>(), &beta) << "another scene, another one";
        EXPECT_NE(&b.Service<Alpha>(), &beta.alpha);
        serviceLog.clear();
    }
    EXPECT_EQ(serviceLog, (std::vector<std::string>{"~Beta", "~Alpha", "~Beta", "~Alpha"}));
}
