/*
 * Checks the world's overlap queries for a point, a sphere and a box against four fixed volumes,
 * and the layer masks that filter them. The fixture builds the volumes and runs one step; a query
 * then fills the shared found list, and Names turns that into object names to compare. The table
 * cases vary mask, trigger flag and box turn, while the tests after them cover when a move, a
 * scale change or a new volume becomes visible to a query. Results are compared in order, so the
 * creation order in SetUp is part of what is expected.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

class Queries : public testing::Test {
protected:
    // Along x the shelf fills -1 to 1, the zone -2 to 2, Trash 4.5 to 5.5 and Far 19.5 to 20.5;
    // the table relies on the empty stretch between 2 and 4.5. The closing step makes the world
    // take in these positions before a test moves anything.
    void SetUp() override {
        Box("Shelf", {0, 0, 0}, {2, 2, 2}, 3, false);
        Box("Zone", {0, 0, 0}, {4, 1, 4}, 5, true);
        Sphere("Trash", {5, 0, 0}, 0.5f, 8);
        Sphere("Far", {20, 0, 0}, 0.5f, 8);
        scene.Step(0.02f);
    }
    GameObject& Box(const std::string& name, Vector3 at, Vector3 size, int layer, bool trigger) {
        GameObject& o = scene.CreateObject(name);
        o.SetLayer(layer);
        o.GetTransform().SetPosition(at);
        auto& c = o.AddComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }
    GameObject& Sphere(const std::string& name, Vector3 at, float radius, int layer) {
        GameObject& o = scene.CreateObject(name);
        o.SetLayer(layer);
        o.GetTransform().SetPosition(at);
        o.AddComponent<SphereCollider>().radius = radius;
        return o;
    }
    static std::vector<std::string> Names(const std::vector<Collider*>& found) {
        std::vector<std::string> names;
        for (Collider* c : found) names.push_back(c->Name());
        return names;
    }
    PhysicsWorld& World() { return scene.Service<PhysicsWorld>(); }

    Scene scene;
    // Passed to one query after another with exact contents expected, so a query has to replace
    // what the last one left.
    std::vector<Collider*> found;
};

using NameList = std::vector<std::string>;

struct QueryCase {
    std::string name;
    enum Kind { Point, Sphere, Box } kind;
    Vector3 at;
    Vector3 size;  // sphere: x is the radius; box: half extents
    // Degrees about y, read for box cases alone.
    float yaw;
    LayerMask mask;
    bool triggers;
    NameList expected;
};

class QueryTable : public Queries, public testing::WithParamInterface<QueryCase> {};

TEST_P(QueryTable, FindsWhatItShould) {
    const QueryCase& c = GetParam();
    std::size_t n = 0;
    switch (c.kind) {
        case QueryCase::Point: n = World().OverlapPoint(c.at, c.mask, found, c.triggers); break;
        case QueryCase::Sphere: n = World().OverlapSphere(c.at, c.size.x, c.mask, found, c.triggers); break;
        case QueryCase::Box: n = World().OverlapBox(c.at, c.size, Quaternion::Euler(0, c.yaw, 0), c.mask, found, c.triggers); break;
    }
    EXPECT_EQ(Names(found), c.expected);
    EXPECT_EQ(n, c.expected.size());
}

const LayerMask kAll = LayerMask::Everything();
// SphereInTheGap reaches from 2.2 to 4.2, between the zone's end at 2 and Trash at 4.5. BoxAlongX
// spans 2.4 to 4.6 and so meets Trash; turned by 90 degrees it covers 3.3 to 3.7 and finds
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueryTable,
    testing::Values(QueryCase{"PointInShelfAndZone", QueryCase::Point, {0, 0, 0}, {}, 0, kAll, true, {"Shelf", "Zone"}},
                    QueryCase{"PointWithoutTriggers", QueryCase::Point, {0, 0, 0}, {}, 0, kAll, false, {"Shelf"}},
                    QueryCase{"PointZoneLayerOnly", QueryCase::Point, {0, 0, 0}, {}, 0, LayerMask::Layer(5), true, {"Zone"}},
                    QueryCase{"PointOutsideShelfInsideZone", QueryCase::Point, {1.5f, 0, 0}, {}, 0, kAll, true, {"Zone"}},
                    QueryCase{"PointNothingMask", QueryCase::Point, {0, 0, 0}, {}, 0, LayerMask::Nothing(), true, {}},
                    QueryCase{"SphereTrashLayer", QueryCase::Sphere, {5, 0, 0}, {1, 0, 0}, 0, LayerMask::Layer(8), true, {"Trash"}},
                    QueryCase{"SphereInTheGap", QueryCase::Sphere, {3.2f, 0, 0}, {1, 0, 0}, 0, kAll, true, {}},
                    QueryCase{"SphereWideOneLayer", QueryCase::Sphere, {0, 0, 0}, {30, 0, 0}, 0, LayerMask::Layer(8), true, {"Trash", "Far"}},
                    QueryCase{"SphereWideTwoLayersNoTriggers", QueryCase::Sphere, {0, 0, 0}, {30, 0, 0}, 0, LayerMask::Of({3, 8}), false,
                              {"Shelf", "Trash", "Far"}},
                    QueryCase{"BoxAlongX", QueryCase::Box, {3.5f, 0, 0}, {1.1f, 0.2f, 0.2f}, 0, kAll, true, {"Trash"}},
                    QueryCase{"BoxTurnedAcross", QueryCase::Box, {3.5f, 0, 0}, {1.1f, 0.2f, 0.2f}, 90, kAll, true, {}},
                    QueryCase{"BoxExcludingLayer", QueryCase::Box, {0, 0, 0}, {6, 1, 1}, 0, ~LayerMask::Layer(3), true, {"Zone", "Trash"}}),
    [](const testing::TestParamInfo<QueryCase>& info) { return info.param.name; });

TEST_F(Queries, InactiveObjectsAreNotFound) {
    scene.Find("Trash")->SetActive(false);
    World().OverlapSphere({5, 0, 0}, 1, kAll, found);
    EXPECT_EQ(Names(found), NameList{});
}

TEST_F(Queries, ScaleGrowsTheVolume) {
    GameObject& big = Sphere("Big", {-10, 0, 0}, 0.5f, 1);
    big.GetTransform().SetLocalScale({2, 2, 2});
    // The world radius is 0.5 * 2 = 1, so this point, 0.9 from the centre, is inside; unscaled it
    // would lie outside.
    World().OverlapPoint({-10.9f, 0, 0}, kAll, found);
    EXPECT_EQ(Names(found), NameList{"Big"});
}

TEST_F(Queries, SeeTheLastStepUntilSynced) {
    GameObject& trash = *scene.Find("Trash");
    trash.GetTransform().SetPosition({40, 0, 0});
    // No step has run since the move, so the query still answers from the old place at x = 5.
    World().OverlapSphere({5, 0, 0}, 1, kAll, found);
    EXPECT_EQ(Names(found), NameList{"Trash"});
    World().SyncTransforms();
    World().OverlapSphere({5, 0, 0}, 1, kAll, found);
    EXPECT_EQ(Names(found), NameList{});
    scene.Step(0.02f);
    World().OverlapSphere({40, 0, 0}, 1, kAll, found);
    EXPECT_EQ(Names(found), NameList{"Trash"});
}

TEST_F(Queries, NewVolumesAreFoundBeforeTheNextStep) {
    Sphere("Dropped", {-5, 0, 0}, 0.5f, 8);
    World().OverlapSphere({-5, 0, 0}, 0.1f, kAll, found);
    EXPECT_EQ(Names(found), NameList{"Dropped"});
}

TEST_F(Queries, NegativeSizesAreRefused) {
    try {
        World().OverlapSphere({}, -1, kAll, found);
        FAIL();
    } catch (const ArgumentError& e) {
        EXPECT_EQ(e.ArgumentName(), "radius");
    }
    try {
        // One negative component is enough to be refused, even with the other two valid.
        World().OverlapBox({}, {1, -1, 1}, Quaternion::Identity, kAll, found);
        FAIL();
    } catch (const ArgumentError& e) {
        EXPECT_EQ(e.ArgumentName(), "halfExtents");
    }
}

TEST(LayerMaskTest, LayersOutsideTheRangeMatchNothing) {
    // Layers run from 0 to 31; a number outside that must give false even for the mask with
    // everything set.
    EXPECT_FALSE(LayerMask::Everything().Contains(32));
    EXPECT_FALSE(LayerMask::Everything().Contains(-1));
    EXPECT_TRUE(LayerMask::Of({0, 31}).Contains(31));
    EXPECT_FALSE(LayerMask::Of({0, 31}).Contains(30));
}

}  // namespace
