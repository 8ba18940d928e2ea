/*
 * Reads the product list and the shared goods settings, and turns them into templates. ReadGoods
 * fills d.products and d.goods; GoodsTemplate and BoxTemplate then take that data and return a
 * template whose callback adds the components to the root it is given. Models are made once,
 * outside the callbacks, and what the callbacks need is captured by value, so a template does not
 * refer back to the StoreData it was made from.
 */
#include "content/prefabs/Goods.h"

#include <set>
#include <string>

#include "content/ProductLines.h"
#include "content/prefabs/Pieces.h"
#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/ui/Visual.h"
#include "game/goods/Box.h"
#include "game/goods/HingePose.h"
#include "game/goods/ItemAnimations.h"

namespace content {

using engine::GameObject;
using engine::Vector3;

void ReadGoods(const DataReader& root, StoreData& d) {
    std::set<Game::ItemType> seen;
    // At least one product, and no more than there are product lines.
    for (const auto& p : root.Items("products", 1, ProductLines().size())) {
        ProductData pd;
        pd.type = TypeOf(p, "type");
        // insert gives false in second for a type already in the set. Types must be unique because
        // MakeKit keys its templates by type, so a second entry would replace the first.
        if (!seen.insert(pd.type).second) p.Fail("type", "listed twice");
        pd.price = p.Int("price", 1, 100000);
        pd.color = p.Colour("color");
        // Without "size" the product keeps the default from ProductData.
        if (p.Has("size")) pd.size = p.Vec3("size", 0.01f, 3);
        d.products.push_back(pd);
    }
    const DataReader goods = root.Child("goods");
    d.goods.carriedScale = goods.Number("carriedScale", 0.1f, 5);
    d.goods.boxColor = goods.Colour("boxColor");
    d.goods.boxToClientDuration = goods.Number("boxToClientDuration", 0, 5);
    d.goods.boxScaleDuration = goods.Number("boxScaleDuration", 0, 5);
}

std::shared_ptr<const engine::Template> GoodsTemplate(const ProductData& product, const GoodsData& look, const ModelsData& models) {
    // One model for all the line's goods, shared by every copy.
    std::shared_ptr<const engine::VisualModel> model = LineOf(product.type).model(product.size, product.color, models);
    const float carried = look.carriedScale;
    return std::make_shared<engine::Template>(std::string(Game::ItemTypeName(product.type)), [product, model, carried](GameObject& root) {
        auto& goods = root.AddComponent<Game::Goods>();
        goods._price = product.price;
        goods.ItemType = product.type;
        auto& anim = root.AddComponent<Game::ItemAnimations>();
        anim._targetInventoryScale = {carried, carried, carried};
        anim._targetShelfScale = {1, 1, 1};
        anim._targetShelfRotation = {0, 0, 0};
        root.AddComponent<engine::Visual>(model);
    });
}

std::shared_ptr<const engine::Template> BoxTemplate(const GoodsData& look, std::shared_ptr<const engine::AnimatorController> controller) {
    std::shared_ptr<const engine::VisualModel> boxModel = BoxModel({0.62f, 0.42f, 0.62f}, look.boxColor);
    return std::make_shared<engine::Template>("Box", [controller, look, boxModel](GameObject& root) {
        engine::Scene& scene = root.GetScene();
        GameObject& holder = Child(scene, "GoodsHolder", root, {0, 0.05f, 0});
        // Centres the grid on the holder: -0.14 plus one step of 0.28 is 0.14, so two rows and two
        // columns lie evenly about the middle. Three layers of 0.14 make 0.42, the height of the
        // box model.
        GameObject& start = Child(scene, "Start", holder, {-0.14f, 0, -0.14f});
        auto& box = root.AddComponent<Game::Box>();
        box._goodsHolder = &holder.GetTransform();
        box._options._rowNumber = 2;
        box._options._columnNumber = 2;
        box._options._layersNumber = 3;
        box._options._rowStepX = 0.28f;
        box._options._columnStep = {0, 0, 0.28f};
        box._options._layerStepY = 0.14f;
        box._options._startItemPoint = &start.GetTransform();
        box._moveToClientDuration = look.boxToClientDuration;
        auto& animator = root.AddComponent<engine::Animator>(controller);
        // The callback goes through a Ref and does nothing when Get() returns null, instead of
        // keeping a bare pointer.
        engine::Ref<Game::Box> boxRef(&box);
        // The end of the closing animation closes the box.
        animator.OnStateEnd("Closing", [boxRef] {
            if (Game::Box* b = boxRef.Get()) b->Close();
        });
        auto& anims = root.AddComponent<Game::BoxAnimations>();
        anims._targetScale = {1, 1, 1};
        anims._targetClientRotation = {0, 0, 0};
        anims._durationScalingAmimation = look.boxScaleDuration;
        // A cardboard box whose flaps fold shut over the clip that closes it.
        auto& visual = root.AddComponent<engine::Visual>(boxModel);
        auto& flaps = root.AddComponent<Game::HingePose>();
        flaps._animator = &animator;
        flaps._visual = &visual;
        flaps._hinges = {{"FlapL", {0, 0, 1}, 1}, {"FlapR", {0, 0, 1}, -1}};
        // These names must match the states BoxAnimator declares in Kit.cpp, as must "Closing" in
        // OnStateEnd above.
        flaps._states = {{"Open", -115, false}, {"Closing", 0, true}, {"Closed", 0, false}};
    });
}

}  // namespace content
