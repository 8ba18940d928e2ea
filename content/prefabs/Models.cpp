#include "content/prefabs/Models.h"

#include <algorithm>
#include <cmath>

#include "content/DataReader.h"

namespace content {

std::vector<OutfitData> DefaultOutfits() {
    return {OutfitData{},
            OutfitData{{0.78f, 0.56f, 0.4f, 1}, {0.1f, 0.08f, 0.07f, 1}, {0.35f, 0.3f, 0.25f, 1}, 1},
            OutfitData{{0.55f, 0.38f, 0.26f, 1}, {0.95f, 0.8f, 0.45f, 1}, {0.15f, 0.15f, 0.18f, 1}, 2},
            OutfitData{{0.99f, 0.86f, 0.74f, 1}, {0.75f, 0.3f, 0.12f, 1}, {0.4f, 0.45f, 0.6f, 1}, 1}};
}

using engine::Color;
using engine::Vector3;
using engine::VisualModel;
using engine::VisualShape;
using Model = std::shared_ptr<const VisualModel>;

namespace {

Color Shade(Color c, float f) { return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a}; }

}  // namespace

void ReadModels(const DataReader& root, StoreData& d) {
    if (!root.Has("models")) return;  // the shipped colours
    const DataReader r = root.Child("models");
    ModelsData& m = d.models;
    if (r.Has("outfits")) {
        m.outfits.clear();
        for (const auto& o : r.Items("outfits", 1, 32))
            m.outfits.push_back({o.Colour("skin"), o.Colour("hair"), o.Colour("trousers"), o.Int("hairStyle", 0, 2, 0)});
    }
    m.shoes = r.Colour("shoes", m.shoes);
    m.playerVest = r.Colour("playerVest", m.playerVest);
    m.apron = r.Colour("apron", m.apron);
    m.plastic = r.Colour("plastic", m.plastic);
    m.screen = r.Colour("screen", m.screen);
    m.metal = r.Colour("metal", m.metal);
    m.cardboard = r.Colour("cardboard", m.cardboard);
    m.tileA = r.Colour("tileA", m.tileA);
    m.tileB = r.Colour("tileB", m.tileB);
    m.glass = r.Colour("glass", m.glass);
    m.tileSize = r.Number("tileSize", 0.25f, 10, m.tileSize);
}

Model PersonModel(const PersonLook& look, const ModelsData& m) {
    auto p = std::make_shared<VisualModel>();
    const OutfitData& o = look.outfit;
    const Color shirt = look.shirt, skin = o.skin;
    const float hip = 0.78f;
    for (float side : {-1.0f, 1.0f}) {
        const int leg = p->AddJoint(side < 0 ? "LegL" : "LegR", {0.11f * side, hip, 0});
        p->Add(VisualShape::Capsule, {0.17f, 0.74f, 0.17f}, {0, -0.37f, 0}, o.trousers, leg);
        p->Add(VisualShape::RoundedBox, {0.17f, 0.1f, 0.27f}, {0, -0.73f, 0.04f}, m.shoes, leg);
    }
    const int body = p->AddJoint("Body", {0, hip, 0});
    p->Add(VisualShape::RoundedBox, {0.4f, 0.16f, 0.25f}, {0, 0.02f, 0}, o.trousers, body);
    p->Add(VisualShape::RoundedBox, {0.46f, 0.56f, 0.28f}, {0, 0.32f, 0}, shirt, body);
    if (look.role == PersonRole::Staff) {
        p->Add(VisualShape::Box, {0.38f, 0.5f, 0.04f}, {0, 0.24f, 0.14f}, m.apron, body);
        p->Add(VisualShape::Box, {0.06f, 0.02f, 0.02f}, {0, 0.38f, 0.165f}, Shade(m.apron, 1.4f), body);
    }
    if (look.role == PersonRole::Player) {
        // A bright vest with a dark zip: the one figure to follow.
        p->Add(VisualShape::RoundedBox, {0.48f, 0.4f, 0.3f}, {0, 0.36f, 0}, m.playerVest, body);
        p->Add(VisualShape::Box, {0.04f, 0.4f, 0.02f}, {0, 0.36f, 0.152f}, Shade(m.playerVest, 0.5f), body);
    }
    const int head = p->AddJoint("Head", {0, 0.6f, 0}, body);
    p->Add(VisualShape::Cylinder, {0.13f, 0.1f, 0.13f}, {0, 0.03f, 0}, Shade(skin, 0.9f), head);
    p->Add(VisualShape::Sphere, {0.32f, 0.34f, 0.32f}, {0, 0.22f, 0.01f}, skin, head);
    for (float side : {-1.0f, 1.0f}) p->Add(VisualShape::Box, {0.045f, 0.06f, 0.03f}, {0.07f * side, 0.24f, 0.16f}, {0.1f, 0.1f, 0.12f, 1}, head);
    if (look.role == PersonRole::Staff) {
        p->Add(VisualShape::Cylinder, {0.34f, 0.1f, 0.34f}, {0, 0.35f, 0}, look.cap, head);
        p->Add(VisualShape::Box, {0.26f, 0.03f, 0.16f}, {0, 0.31f, 0.2f}, Shade(look.cap, 0.8f), head);
    } else {
        p->Add(VisualShape::Sphere, {0.35f, 0.24f, 0.35f}, {0, 0.31f, -0.02f}, o.hair, head);
        if (o.hairStyle == 1) p->Add(VisualShape::Sphere, {0.15f, 0.22f, 0.15f}, {0, 0.2f, -0.17f}, o.hair, head);
        if (o.hairStyle == 2) p->Add(VisualShape::RoundedBox, {0.3f, 0.12f, 0.3f}, {0, 0.4f, -0.01f}, o.hair, head);
    }
    for (float side : {-1.0f, 1.0f}) {
        const int arm = p->AddJoint(side < 0 ? "ArmL" : "ArmR", {0.29f * side, 0.54f, 0}, body);
        p->Add(VisualShape::Capsule, {0.13f, 0.34f, 0.13f}, {0, -0.14f, 0}, shirt, arm);
        p->Add(VisualShape::Capsule, {0.11f, 0.3f, 0.11f}, {0, -0.38f, 0}, skin, arm);
        p->Add(VisualShape::Sphere, {0.12f, 0.12f, 0.12f}, {0, -0.55f, 0}, skin, arm);
    }
    return p;
}

Model MouseModel(Vector3 s, Color c, const ModelsData& m) {
    auto p = std::make_shared<VisualModel>();
    p->Add(VisualShape::RoundedBox, {s.x, s.y * 0.35f, s.z}, {0, s.y * 0.175f, 0}, Shade(c, 0.85f));
    p->Add(VisualShape::Sphere, {s.x * 0.96f, s.y * 1.3f, s.z * 0.98f}, {0, s.y * 0.35f, 0}, c);
    p->Add(VisualShape::Box, {s.x * 0.04f, s.y * 0.2f, s.z * 0.4f}, {0, s.y * 0.9f, s.z * 0.2f}, m.plastic);
    p->Add(VisualShape::Cylinder, {s.y * 0.28f, s.x * 0.1f, s.y * 0.28f}, {0, s.y * 0.92f, s.z * 0.18f}, m.plastic, -1, {0, 0, 90});
    return p;
}

Model KeyboardModel(Vector3 s, Color c, const ModelsData& m) {
    auto p = std::make_shared<VisualModel>();
    p->Add(VisualShape::RoundedBox, {s.x, s.y * 0.55f, s.z}, {0, s.y * 0.275f, 0}, c);
    p->Add(VisualShape::Box, {s.x * 0.92f, s.y * 0.1f, s.z * 0.84f}, {0, s.y * 0.58f, 0}, m.plastic);
    // Three rows of keys and a space bar.
    const int perRow = 9;
    const float keyW = s.x * 0.88f / float(perRow), keyD = s.z * 0.2f;
    const Color key{0.94f, 0.94f, 0.96f, 1};
    for (int row = 0; row < 3; ++row)
        for (int k = 0; k < perRow; ++k)
            p->Add(VisualShape::Box, {keyW * 0.8f, s.y * 0.35f, keyD * 0.8f},
                   {(float(k) - (perRow - 1) * 0.5f) * keyW, s.y * 0.72f, s.z * (0.28f - 0.2f * float(row))}, key);
    p->Add(VisualShape::Box, {s.x * 0.45f, s.y * 0.35f, keyD * 0.8f}, {0, s.y * 0.72f, -s.z * 0.32f}, key);
    return p;
}

Model HeadphoneModel(Vector3 s, Color c, const ModelsData& m) {
    auto p = std::make_shared<VisualModel>();
    // Standing: the band an arch over the two cups.
    p->Add(VisualShape::Ring, {s.x * 0.8f, s.z * 0.3f, s.y * 0.95f}, {0, s.y * 0.5f, 0}, c, -1, {90, 0, 0});
    for (float side : {-1.0f, 1.0f}) {
        p->Add(VisualShape::Cylinder, {s.y * 0.46f, s.x * 0.18f, s.z * 0.85f}, {side * s.x * 0.4f, s.y * 0.28f, 0}, Shade(c, 0.8f), -1, {0, 0, 90});
        p->Add(VisualShape::Cylinder, {s.y * 0.36f, s.x * 0.06f, s.z * 0.65f}, {side * s.x * 0.28f, s.y * 0.28f, 0}, m.plastic, -1, {0, 0, 90});
    }
    return p;
}

Model PhoneModel(Vector3 s, Color c, const ModelsData& m) {
    auto p = std::make_shared<VisualModel>();
    p->Add(VisualShape::RoundedBox, {s.x, s.y * 0.8f, s.z}, {0, s.y * 0.4f, 0}, c);
    p->Add(VisualShape::Box, {s.x * 0.84f, s.y * 0.2f, s.z * 0.86f}, {0, s.y * 0.85f, 0}, m.screen);
    p->Add(VisualShape::Box, {s.x * 0.3f, s.y * 0.22f, s.z * 0.03f}, {0, s.y * 0.86f, s.z * 0.45f}, m.plastic);
    return p;
}

Model LaptopModel(Vector3 s, Color c, const ModelsData& m) {
    auto p = std::make_shared<VisualModel>();
    const float base = s.y * 0.16f;
    p->Add(VisualShape::RoundedBox, {s.x, base, s.z}, {0, base * 0.5f, 0}, c);
    p->Add(VisualShape::Box, {s.x * 0.8f, base * 0.2f, s.z * 0.4f}, {0, base, s.z * 0.05f}, m.plastic);
    p->Add(VisualShape::Box, {s.x * 0.3f, base * 0.2f, s.z * 0.2f}, {0, base, s.z * 0.36f}, Shade(c, 0.85f));
    // The lid stands open at the back edge, leaning back a little.
    const int hinge = p->AddJoint("Lid", {0, base, -s.z * 0.46f});
    const float lid = s.y - base;
    p->Add(VisualShape::RoundedBox, {s.x, lid, base * 0.5f}, {0, lid * 0.5f, -base * 0.25f}, c, hinge, {-12, 0, 0});
    p->Add(VisualShape::Box, {s.x * 0.88f, lid * 0.82f, base * 0.1f}, {0, lid * 0.5f, base * 0.06f}, m.screen, hinge, {-12, 0, 0});
    return p;
}

Model TvModel(Vector3 s, Color c, const ModelsData& m) {
    auto p = std::make_shared<VisualModel>();
    p->Add(VisualShape::RoundedBox, {s.x * 0.45f, s.y * 0.05f, s.z * 0.9f}, {0, s.y * 0.025f, 0}, m.plastic);
    p->Add(VisualShape::Box, {s.x * 0.08f, s.y * 0.18f, s.z * 0.2f}, {0, s.y * 0.12f, 0}, m.plastic);
    p->Add(VisualShape::RoundedBox, {s.x, s.y * 0.78f, s.z * 0.3f}, {0, s.y * 0.61f, 0}, c);
    p->Add(VisualShape::Box, {s.x * 0.92f, s.y * 0.68f, s.z * 0.05f}, {0, s.y * 0.62f, s.z * 0.15f}, m.screen);
    p->Add(VisualShape::Box, {s.x * 0.3f, s.y * 0.2f, s.z * 0.02f}, {-s.x * 0.18f, s.y * 0.78f, s.z * 0.18f}, Shade(m.screen, 1.8f));
    return p;
}

Model WashingMachineModel(Vector3 s, Color c, const ModelsData& m) {
    auto p = std::make_shared<VisualModel>();
    p->Add(VisualShape::RoundedBox, {s.x, s.y * 0.96f, s.z * 0.96f}, {0, s.y * 0.48f, 0}, c);
    p->Add(VisualShape::Box, {s.x * 0.9f, s.y * 0.12f, s.z * 0.04f}, {0, s.y * 0.86f, s.z * 0.48f}, m.plastic);
    p->Add(VisualShape::Cylinder, {s.x * 0.1f, s.z * 0.04f, s.x * 0.1f}, {s.x * 0.3f, s.y * 0.86f, s.z * 0.5f}, m.metal, -1, {90, 0, 0});
    // The round door: a chrome ring round a dark glass.
    const float door = std::min(s.x, s.y) * 0.62f;
    p->Add(VisualShape::Ring, {door, s.z * 0.06f, door}, {0, s.y * 0.42f, s.z * 0.49f}, m.metal, -1, {90, 0, 0});
    p->Add(VisualShape::Cylinder, {door * 0.8f, s.z * 0.04f, door * 0.8f}, {0, s.y * 0.42f, s.z * 0.48f}, m.screen, -1, {90, 0, 0});
    return p;
}

Model FreezerModel(Vector3 s, Color c, const ModelsData& m) {
    auto p = std::make_shared<VisualModel>();
    // A chest freezer: a lid, a handle, a vent along the bottom.
    p->Add(VisualShape::RoundedBox, {s.x, s.y * 0.85f, s.z}, {0, s.y * 0.425f, 0}, c);
    p->Add(VisualShape::RoundedBox, {s.x * 1.02f, s.y * 0.15f, s.z * 1.02f}, {0, s.y * 0.92f, 0}, Shade(c, 0.88f));
    p->Add(VisualShape::Box, {s.x * 0.4f, s.y * 0.06f, s.z * 0.06f}, {0, s.y * 0.86f, s.z * 0.52f}, m.metal);
    p->Add(VisualShape::Box, {s.x * 0.7f, s.y * 0.08f, s.z * 0.02f}, {0, s.y * 0.12f, s.z * 0.5f}, m.plastic);
    p->Add(VisualShape::Box, {s.x * 0.25f, s.y * 0.08f, s.z * 0.02f}, {s.x * 0.3f, s.y * 0.7f, s.z * 0.5f}, {0.4f, 0.75f, 1, 1});
    return p;
}

namespace {

// Copies a model's parts into another at `at`, scaled by `scale` (no joints: a shown copy).
void Embed(VisualModel& into, const VisualModel& from, Vector3 at, float scale, float yaw = 0) {
    const engine::Quaternion turn = engine::Quaternion::Euler(0, yaw, 0);
    for (const engine::VisualPart& part : from.parts) {
        if (part.color.a <= 0) continue;
        auto& added = into.Add(part.shape, part.size * scale, at + turn * (part.offset * scale), part.color);
        added.rotation = turn * part.rotation;
    }
}

}  // namespace

Model Turned(const VisualModel& model, float yaw) {
    auto p = std::make_shared<VisualModel>();
    Embed(*p, model, {}, 1, yaw);
    return p;
}

void ShowModel(engine::GameObject& solid, Model model, float height) {
    auto* visual = solid.GetComponent<engine::Visual>();
    if (!visual) visual = &solid.AddComponent<engine::Visual>();
    visual->model = std::move(model);
    visual->size = {1, 1, 1};
    visual->color = {1, 1, 1, 1};
    visual->offset = {0, -height * 0.5f, 0};
}

Model StationModel(Color machine, const VisualModel* product, Vector3 productSize, const ModelsData& m) {
    // The machine's footprint is its solid's: 1.8 x 1.4 x 0.8, centred at the origin's height 0.
    auto p = std::make_shared<VisualModel>();
    p->Add(VisualShape::RoundedBox, {1.8f, 1.1f, 0.8f}, {0, 0.55f, 0}, machine);
    p->Add(VisualShape::Box, {1.7f, 0.08f, 0.7f}, {0, 1.12f, 0}, Shade(machine, 0.7f));
    // A glass hopper full of the product on top, a belt out of the front, a light.
    p->Add(VisualShape::Box, {1.1f, 0.32f, 0.6f}, {0, 1.3f, 0}, {m.glass.r, m.glass.g, m.glass.b, 1});
    p->Add(VisualShape::Box, {1.0f, 0.05f, 0.5f}, {0, 1.16f, 0}, m.plastic);
    if (product) {
        const float scale = std::min(0.4f / std::max(productSize.x, productSize.z), 0.3f / std::max(productSize.y, 0.01f));
        for (int i = 0; i < 3; ++i) Embed(*p, *product, {-0.32f + 0.32f * float(i), 1.19f, 0}, std::min(scale, 1.0f), float(i * 25 - 25));
        // The same product, big, on the machine's front: what this station makes.
        const float sign = std::min(0.5f / std::max(productSize.x, productSize.y), 1.4f);
        Embed(*p, *product, {0, 0.35f, 0.41f + productSize.z * sign * 0.5f}, sign);
    }
    p->Add(VisualShape::Box, {0.9f, 0.35f, 0.04f}, {0, 0.75f, 0.41f}, m.plastic);
    p->Add(VisualShape::Sphere, {0.14f, 0.14f, 0.14f}, {0.72f, 1.2f, 0.3f}, {0.35f, 0.95f, 0.4f, 1});
    p->Add(VisualShape::Box, {0.8f, 0.12f, 0.5f}, {0, 0.5f, 0.62f}, m.plastic);
    for (int i = 0; i < 3; ++i)
        p->Add(VisualShape::Cylinder, {0.08f, 0.82f, 0.08f}, {0, 0.57f, 0.45f + 0.14f * float(i)}, m.metal, -1, {0, 0, 90});
    for (float side : {-1.0f, 1.0f}) p->Add(VisualShape::Box, {0.1f, 0.1f, 0.82f}, {0.85f * side, 0.05f, 0}, m.plastic);
    return p;
}

Model ShelfModel(Vector3 s, Color c, const std::vector<Vector3>& slots, const ModelsData& m) {
    auto p = std::make_shared<VisualModel>();
    const Color board = Shade(c, 1.1f), dark = Shade(c, 0.7f);
    p->Add(VisualShape::Box, {s.x, 0.12f, s.z}, {0, 0.06f, 0}, dark);                  // plinth
    p->Add(VisualShape::Box, {s.x - 0.2f, s.y - 0.1f, 0.08f}, {0, s.y * 0.5f, s.z * 0.5f - 0.04f}, dark);  // back
    for (float side : {-1.0f, 1.0f}) p->Add(VisualShape::Box, {0.1f, s.y, s.z}, {side * (s.x * 0.5f - 0.05f), s.y * 0.5f, 0}, c);
    for (float y : {0.42f, 0.8f}) p->Add(VisualShape::Box, {s.x - 0.2f, 0.05f, s.z - 0.1f}, {0, s.y * y, 0.02f}, board);
    p->Add(VisualShape::RoundedBox, {s.x, 0.1f, s.z}, {0, s.y - 0.05f, 0}, board);
    // A tray on the top for each slot, and a price strip along the front.
    for (const Vector3& slot : slots)
        p->Add(VisualShape::Box, {0.46f, 0.02f, 0.26f}, {slot.x, s.y + 0.005f, slot.z}, Shade(c, 1.3f));
    p->Add(VisualShape::Box, {s.x - 0.2f, 0.08f, 0.02f}, {0, s.y - 0.06f, -s.z * 0.5f - 0.01f}, m.metal);
    return p;
}

Model RegisterModel(Vector3 s, Color wood, const ModelsData& m) {
    auto p = std::make_shared<VisualModel>();
    p->Add(VisualShape::RoundedBox, {s.x, s.y - 0.08f, s.z}, {0, (s.y - 0.08f) * 0.5f, 0}, wood);
    p->Add(VisualShape::Box, {s.x + 0.08f, 0.08f, s.z + 0.08f}, {0, s.y - 0.04f, 0}, Shade(wood, 1.35f));
    p->Add(VisualShape::Box, {s.x - 0.3f, 0.2f, 0.04f}, {0, 0.5f, s.z * 0.5f + 0.01f}, Shade(wood, 0.75f));
    // The till, facing the cashier behind (-z): a drawer, a keypad, a screen on a post.
    p->Add(VisualShape::RoundedBox, {0.5f, 0.16f, 0.4f}, {0.05f, s.y + 0.08f, -0.05f}, m.plastic);
    p->Add(VisualShape::Box, {0.3f, 0.03f, 0.2f}, {0.05f, s.y + 0.17f, -0.1f}, {0.85f, 0.86f, 0.88f, 1});
    p->Add(VisualShape::Box, {0.05f, 0.22f, 0.05f}, {0.05f, s.y + 0.27f, 0.08f}, m.plastic);
    p->Add(VisualShape::Box, {0.36f, 0.22f, 0.04f}, {0.05f, s.y + 0.42f, 0.08f}, m.plastic, -1, {-15, 0, 0});
    p->Add(VisualShape::Box, {0.3f, 0.16f, 0.01f}, {0.05f, s.y + 0.42f, 0.055f}, {0.3f, 0.85f, 0.5f, 1}, -1, {-15, 0, 0});
    return p;
}

Model BillsModel(Vector3 s, Color green) {
    auto p = std::make_shared<VisualModel>();
    p->Add(VisualShape::Box, s, {0, 0, 0}, green);
    p->Add(VisualShape::Box, {s.x * 0.96f, s.y * 0.4f, s.z * 0.92f}, {0, s.y * 0.55f, 0}, Shade(green, 1.25f));
    p->Add(VisualShape::Box, {s.x * 0.16f, s.y * 1.1f, s.z * 1.02f}, {0, 0.005f, 0}, {0.95f, 0.93f, 0.85f, 1});
    p->Add(VisualShape::Cylinder, {s.z * 0.5f, s.y * 1.2f, s.z * 0.5f}, {-s.x * 0.3f, 0.004f, 0}, Shade(green, 0.7f));
    return p;
}

Model BoxModel(Vector3 s, Color card) {
    auto p = std::make_shared<VisualModel>();
    const float wall = 0.03f;
    p->Add(VisualShape::Box, {s.x, wall, s.z}, {0, wall * 0.5f, 0}, Shade(card, 0.8f));
    for (float side : {-1.0f, 1.0f}) {
        p->Add(VisualShape::Box, {wall, s.y, s.z}, {side * (s.x - wall) * 0.5f, s.y * 0.5f, 0}, card);
        p->Add(VisualShape::Box, {s.x, s.y, wall}, {0, s.y * 0.5f, side * (s.z - wall) * 0.5f}, Shade(card, 0.92f));
    }
    for (float side : {-1.0f, 1.0f}) {
        const int flap = p->AddJoint(side < 0 ? "FlapL" : "FlapR", {side * s.x * 0.5f, s.y, 0});
        p->Add(VisualShape::Box, {s.x * 0.5f, wall, s.z}, {-side * s.x * 0.25f, wall * 0.5f, 0}, Shade(card, 1.06f), flap);
        p->Add(VisualShape::Box, {0.04f, wall * 1.2f, s.z * 0.9f}, {-side * (s.x * 0.5f - 0.02f), wall * 0.6f, 0}, {0.85f, 0.75f, 0.5f, 1}, flap);
    }
    return p;
}

Model BinModel(Vector3 s, Color c, const ModelsData& m) {
    auto p = std::make_shared<VisualModel>();
    p->Add(VisualShape::Cylinder, {s.x * 0.9f, s.y * 0.9f, s.z * 0.9f}, {0, s.y * 0.45f, 0}, c);
    p->Add(VisualShape::Ring, {s.x * 0.96f, 0.06f, s.z * 0.96f}, {0, s.y * 0.88f, 0}, Shade(c, 1.3f));
    for (int i = 0; i < 3; ++i)
        p->Add(VisualShape::Box, {0.05f, s.y * 0.5f, 0.02f}, {(float(i) - 1) * 0.16f, s.y * 0.45f, s.z * 0.45f}, Shade(c, 0.7f));
    const int lid = p->AddJoint("Lid", {0, s.y * 0.92f, -s.z * 0.45f});
    p->Add(VisualShape::Cylinder, {s.x * 0.95f, 0.06f, s.z * 0.95f}, {0, 0.03f, s.z * 0.45f}, Shade(c, 1.15f), lid);
    p->Add(VisualShape::Box, {0.2f, 0.05f, 0.06f}, {0, 0.08f, s.z * 0.85f}, m.metal, lid);
    return p;
}

Model TiledFloorModel(Vector3 s, const ModelsData& m) {
    auto p = std::make_shared<VisualModel>();
    p->Add(VisualShape::Box, s, {0, -s.y * 0.5f, 0}, m.tileA);
    const int nx = std::max(1, int(std::floor(s.x / m.tileSize))), nz = std::max(1, int(std::floor(s.z / m.tileSize)));
    const float tx = s.x / float(nx), tz = s.z / float(nz);
    for (int i = 0; i < nx; ++i)
        for (int k = 0; k < nz; ++k) {
            if ((i + k) % 2) continue;
            p->Add(VisualShape::Box, {tx * 0.985f, 0.004f, tz * 0.985f}, {-s.x * 0.5f + tx * (float(i) + 0.5f), 0.002f, -s.z * 0.5f + tz * (float(k) + 0.5f)},
                   m.tileB);
        }
    return p;
}

Model WallModel(Vector3 s, Color c, bool windows, const ModelsData& m) {
    auto p = std::make_shared<VisualModel>();
    p->Add(VisualShape::Box, s, {}, c);
    p->Add(VisualShape::Box, {s.x + 0.02f, 0.25f, s.z + 0.02f}, {0, -s.y * 0.5f + 0.125f, 0}, Shade(c, 0.7f));  // skirting
    const bool alongX = s.x >= s.z;
    const float length = alongX ? s.x : s.z;
    if (!windows || length < 5 || s.y < 2.2f) return p;
    const int count = int(length / 3.2f);
    for (int i = 0; i < count; ++i) {
        const float along = (float(i) - float(count - 1) * 0.5f) * (length / float(count));
        const Vector3 at = alongX ? Vector3{along, 0.35f, 0} : Vector3{0, 0.35f, along};
        const float w = 1.8f, h = 1.2f, t = (alongX ? s.z : s.x) + 0.04f;
        const Vector3 frame = alongX ? Vector3{w + 0.16f, h + 0.16f, t} : Vector3{t, h + 0.16f, w + 0.16f};
        const Vector3 glass = alongX ? Vector3{w, h, t + 0.02f} : Vector3{t + 0.02f, h, w};
        const Vector3 bar = alongX ? Vector3{0.06f, h, t + 0.04f} : Vector3{t + 0.04f, h, 0.06f};
        p->Add(VisualShape::Box, frame, at, {0.98f, 0.98f, 1, 1});
        p->Add(VisualShape::Box, glass, at, m.glass);
        p->Add(VisualShape::Box, bar, at, {0.98f, 0.98f, 1, 1});
    }
    return p;
}

}  // namespace content
