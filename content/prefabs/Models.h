#pragma once
// The store's low-poly models, built in code from shaped parts: people on six joints (body,
// head, arms, legs) that Game::CharacterPose turns, one model per product line (the product-line
// table names it), and the fixtures: stations, shelves, the register, bills, the purchase box,
// the bin, the floor's tiles and the walls with their windows. Sizes are metres; colours come
// from the data file.
//
//   auto person = PersonModel(PersonLook{shirt, data.models.outfits[0], PersonRole::Shopper}, data.models);
//   o.AddComponent<engine::Visual>(person);
#include <memory>

#include "content/DataReader.h"
#include "content/StoreData.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Visual.h"

namespace content {

void ReadModels(const DataReader& root, StoreData& d);

enum class PersonRole { Shopper, Player, Staff };
struct PersonLook {
    engine::Color shirt;
    OutfitData outfit;
    PersonRole role = PersonRole::Shopper;
    engine::Color cap{};  // staff
};
// Origin at the feet, facing +z; joints "Body", "Head", "ArmL", "ArmR", "LegL", "LegR".
std::shared_ptr<const engine::VisualModel> PersonModel(const PersonLook& look, const ModelsData& m);

// A product of the line's own shape filling `size` (origin at the bottom centre, front +z).
using ProductModel = std::shared_ptr<const engine::VisualModel> (*)(engine::Vector3 size, engine::Color color, const ModelsData& m);
std::shared_ptr<const engine::VisualModel> MouseModel(engine::Vector3 size, engine::Color color, const ModelsData& m);
std::shared_ptr<const engine::VisualModel> KeyboardModel(engine::Vector3 size, engine::Color color, const ModelsData& m);
std::shared_ptr<const engine::VisualModel> HeadphoneModel(engine::Vector3 size, engine::Color color, const ModelsData& m);
std::shared_ptr<const engine::VisualModel> PhoneModel(engine::Vector3 size, engine::Color color, const ModelsData& m);
std::shared_ptr<const engine::VisualModel> LaptopModel(engine::Vector3 size, engine::Color color, const ModelsData& m);
std::shared_ptr<const engine::VisualModel> TvModel(engine::Vector3 size, engine::Color color, const ModelsData& m);
std::shared_ptr<const engine::VisualModel> WashingMachineModel(engine::Vector3 size, engine::Color color, const ModelsData& m);
std::shared_ptr<const engine::VisualModel> FreezerModel(engine::Vector3 size, engine::Color color, const ModelsData& m);

// Fixtures, origin on the floor at the object's position. The station's machine shows its
// product in a hopper; `product` may be null.
// A jointless model turned about the vertical by `yawDegrees`.
std::shared_ptr<const engine::VisualModel> Turned(const engine::VisualModel& model, float yawDegrees);
// The look of a solid box (Pieces.h Solid) swapped for `model`, whose origin is on the floor.
void ShowModel(engine::GameObject& solid, std::shared_ptr<const engine::VisualModel> model, float height);

std::shared_ptr<const engine::VisualModel> StationModel(engine::Color machine, const engine::VisualModel* product, engine::Vector3 productSize,
                                                        const ModelsData& m);
// The shelf unit over `size`, with a tray for each of `slots` at `slotPositions` (unit space).
std::shared_ptr<const engine::VisualModel> ShelfModel(engine::Vector3 size, engine::Color color, const std::vector<engine::Vector3>& slots,
                                                      const ModelsData& m);
std::shared_ptr<const engine::VisualModel> RegisterModel(engine::Vector3 size, engine::Color wood, const ModelsData& m);
std::shared_ptr<const engine::VisualModel> BillsModel(engine::Vector3 size, engine::Color green);
// Joints "FlapL", "FlapR" fold the top shut (a rotation of +-90 degrees about z).
std::shared_ptr<const engine::VisualModel> BoxModel(engine::Vector3 size, engine::Color cardboard);
std::shared_ptr<const engine::VisualModel> BinModel(engine::Vector3 size, engine::Color color, const ModelsData& m);
// A floor slab in two-coloured checks of the data's tile size, its top at the origin's height.
std::shared_ptr<const engine::VisualModel> TiledFloorModel(engine::Vector3 size, const ModelsData& m);
// A wall box with a row of windows along its long side when it is long and `windows` is set.
std::shared_ptr<const engine::VisualModel> WallModel(engine::Vector3 size, engine::Color color, bool windows, const ModelsData& m);

}  // namespace content
