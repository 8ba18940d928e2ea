// The stamps and the watcher that let services keep what they derive from a pose.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

// Records the key of each call in order, so a test can check both that a change was heard and
// which key came with it. A transform holds a plain pointer to it, so it has to be taken off
// before it dies.
struct Heard final : TransformWatcher {
    std::vector<std::uint32_t> keys;
    void OnTransformChanged(std::uint32_t key) override { keys.push_back(key); }
};

}  // namespace

// Each row gets a scene of its own, with root over mid over leaf and other standing apart. The
// version is read, one change is made, and the version is read again. Versions are compared for
// being different, not for how far they moved, so one change may raise the stamp several times.
TEST(TransformVersion, WorldVersionMovesWithEveryChangeOfTheWorldPose) {
    struct Row {
        const char* name;
        std::function<void(Transform& root, Transform& mid, Transform& leaf, Transform& other)> change;
        // Whether leaf's version must differ afterwards. Writing back an equal value must not move
        // it. A new parent for mid must, even though SetParent without a second argument keeps the
        // world pose: the stamp may move when the pose ends up the same, but may not stand still
        // when it changes.
        bool moves;
    };
    // The lambdas take all four transforms so that rows can change something above leaf, leaf
    // itself or something unrelated. Under other with local values kept, for example, leaf goes to
    // other's (-3, 0, 0) plus its own (0, 0, 2), which is (-3, 0, 2).
    const std::vector<Row> rows = {
        {"nothing", [](Transform&, Transform&, Transform&, Transform&) {}, false},
        {"the same position again", [](Transform&, Transform&, Transform& leaf, Transform&) { leaf.SetLocalPosition(leaf.LocalPosition()); }, false},
        {"the same world rotation again", [](Transform& root, Transform&, Transform&, Transform&) { root.SetRotation(root.Rotation()); }, false},
        {"an unrelated object", [](Transform&, Transform&, Transform&, Transform& other) { other.SetPosition({1, 2, 3}); }, false},
        {"its own position", [](Transform&, Transform&, Transform& leaf, Transform&) { leaf.SetPosition({0, 1, 0}); }, true},
        {"its own scale", [](Transform&, Transform&, Transform& leaf, Transform&) { leaf.SetLocalScale({2, 2, 2}); }, true},
        {"the grandparent turns", [](Transform& root, Transform&, Transform&, Transform&) { root.SetLocalEulerAngles({0, 90, 0}); }, true},
        {"the parent is scaled", [](Transform&, Transform& mid, Transform&, Transform&) { mid.SetLocalScale({1, 3, 1}); }, true},
        {"a new parent, local values kept", [](Transform&, Transform&, Transform& leaf, Transform& other) { leaf.SetParent(&other, false); }, true},
        {"the parent gets a new parent", [](Transform&, Transform& mid, Transform&, Transform& other) { mid.SetParent(&other); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene;
        Transform& root = scene.CreateObject("root").GetTransform();
        root.SetPosition({5, 0, 0});
        root.SetLocalEulerAngles({0, 30, 0});
        Transform& mid = scene.CreateObject("mid", &root).GetTransform();
        mid.SetLocalPosition({1, 0, 0});
        Transform& leaf = scene.CreateObject("leaf", &mid).GetTransform();
        leaf.SetLocalPosition({0, 0, 2});
        Transform& other = scene.CreateObject("other").GetTransform();
        other.SetPosition({-3, 0, 0});

        Heard heard;
        // Set after the hierarchy is built, so that the setup calls above are not heard and an
        // empty key list means the row's change was silent.
        leaf.SetWatcher(&heard, 7);
        const std::uint64_t before = leaf.WorldVersion();
        row.change(root, mid, leaf, other);
        EXPECT_EQ(leaf.WorldVersion() != before, row.moves);
        // The watcher hears, with its key, the changes that move the world version (a new parent
        // may be heard more than once), and no other.
        EXPECT_EQ(!heard.keys.empty(), row.moves);
        for (std::uint32_t key : heard.keys) EXPECT_EQ(key, 7u);
        // Taking the watcher off also matters for lifetime: heard is declared after scene and so
        // is destroyed before it.
        leaf.SetWatcher(nullptr, 0);
        heard.keys.clear();
        // Both possible ancestors are moved, since some rows have put leaf, or mid with leaf below
        // it, under other. Whichever one leaf now hangs from, its world pose changes and the
        // removed watcher must stay silent.
        root.SetPosition({9, 9, 9});
        other.SetPosition({8, 8, 8});
        EXPECT_TRUE(heard.keys.empty());
    }
}

namespace {

// A world pose as separate parts. Scale is kept per axis and not as a matrix.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// Composed up the hierarchy from the local values, as nothing were kept.
Pose Composed(const Transform& t) {
    // A root's local values are its world values, which ends the recursion.
    if (!t.Parent()) return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    const Pose p = Composed(*t.Parent());
    // The local position is scaled by the parent, then turned, then moved. With mid's scale of
    // 1.5, leaf's (0, 0, 2) becomes (0, 0, 3) before mid's rotation is applied. Rounding depends
    // on the order of these operations, so regrouping them can break the exact comparisons in the
    // test below.
    return {p.position + p.rotation * Vector3::Scale(p.scale, t.LocalPosition()), p.rotation * t.LocalRotation(),
            Vector3::Scale(p.scale, t.LocalScale())};
}

}  // namespace

// The kept world pose is read before every change and must then equal, to the bit, the pose
// composed afresh: a change anywhere above is seen below, and nothing else is.
TEST(TransformPose, KeptWorldPoseFollowsEveryChange) {
    struct Row {
        const char* name;
        std::function<void(Scene& scene, Transform& root, Transform& mid, Transform& leaf, Transform& other)> change;
    };
    // The rows cover changes above leaf, on leaf and in who its ancestors are, because each of
    // these can make a pose that was kept earlier out of date.
    const std::vector<Row> rows = {
        {"nothing", [](Scene&, Transform&, Transform&, Transform&, Transform&) {}},
        {"the grandparent moves", [](Scene&, Transform& root, Transform&, Transform&, Transform&) { root.SetPosition({1, 2, 3}); }},
        {"the grandparent turns", [](Scene&, Transform& root, Transform&, Transform&, Transform&) { root.SetLocalEulerAngles({0, 75, 10}); }},
        {"the parent is scaled", [](Scene&, Transform&, Transform& mid, Transform&, Transform&) { mid.SetLocalScale({2, 0.5f, 3}); }},
        {"the leaf's world position is set", [](Scene&, Transform&, Transform&, Transform& leaf, Transform&) { leaf.SetPosition({4, 0, -4}); }},
        {"a new parent, local values kept", [](Scene&, Transform&, Transform&, Transform& leaf, Transform& other) { leaf.SetParent(&other, false); }},
        {"a new parent, world pose kept", [](Scene&, Transform&, Transform&, Transform& leaf, Transform& other) { leaf.SetParent(&other); }},
        {"the parent gets a new parent", [](Scene&, Transform&, Transform& mid, Transform&, Transform& other) { mid.SetParent(&other, false); }},
        {"the parent becomes a root", [](Scene&, Transform&, Transform& mid, Transform&, Transform&) { mid.SetParent(nullptr, false); }},
        {"the grandparent moves twice, read between",
         [](Scene&, Transform& root, Transform&, Transform& leaf, Transform&) {
             // The read between the moves makes leaf keep a pose again. The second move must then
             // put that one out of date too, and not take leaf as already marked from the first.
             root.SetPosition({1, 0, 0});
             (void)leaf.Position();
             root.SetPosition({2, 0, 0});
         }},
        {"a new child under the leaf, then the grandparent moves",
         [](Scene& scene, Transform& root, Transform&, Transform& leaf, Transform&) {
             // This child did not exist when the other poses were first read. It is read once here
             // so that it has a kept pose of its own for the turn of root to reach.
             Transform& child = scene.CreateObject("child", &leaf).GetTransform();
             child.SetLocalPosition({0, 1, 0});
             (void)child.Position();
             root.SetLocalEulerAngles({0, 10, 0});
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene;
        Transform& root = scene.CreateObject("root").GetTransform();
        root.SetPosition({5, 0, 0});
        root.SetLocalEulerAngles({0, 30, 0});
        Transform& mid = scene.CreateObject("mid", &root).GetTransform();
        mid.SetLocalPosition({1, 0, 0});
        mid.SetLocalScale({1.5f, 1.5f, 1.5f});
        Transform& leaf = scene.CreateObject("leaf", &mid).GetTransform();
        leaf.SetLocalPosition({0, 0, 2});
        leaf.SetLocalEulerAngles({0, 0, 45});
        Transform& other = scene.CreateObject("other").GetTransform();
        other.SetPosition({-3, 0, 0});
        other.SetLocalEulerAngles({0, -60, 0});
        // Without this read the checks below could be the first to work the poses out, and they
        // would pass even if a change never reached a kept pose.
        for (Transform* t : {&root, &mid, &leaf, &other}) (void)t->TransformPoint({1, 1, 1});  // kept from here
        row.change(scene, root, mid, leaf, other);
        std::vector<Transform*> all{&root, &mid, &leaf, &other};
        // One row adds a child under leaf. It is checked like the rest.
        if (leaf.ChildCount()) all.push_back(&leaf.GetChild(0));
        // Every transform is checked and not just the changed one, so a change that wrongly
        // disturbs an ancestor or an unrelated object shows up as well.
        for (Transform* t : all) {
            SCOPED_TRACE(t->GetGameObject().Name());
            const Pose p = Composed(*t);
            EXPECT_EQ(t->Position(), p.position);
            EXPECT_EQ(t->Rotation(), p.rotation);
            EXPECT_EQ(t->LossyScale(), p.scale);
            // Points go through the same scale, turn and move as a child's local position, so this
            // must agree with the position formula in Composed.
            EXPECT_EQ(t->TransformPoint({1, 2, 3}), p.position + p.rotation * Vector3::Scale(p.scale, {1, 2, 3}));
        }
    }
}
