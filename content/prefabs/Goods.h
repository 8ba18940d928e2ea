#pragma once
// Goods: one template per product line, and the purchase box. Data: "products" and "goods".
#include <memory>

#include "content/DataReader.h"
#include "content/StoreData.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Template.h"

namespace content {

void ReadGoods(const DataReader& root, StoreData& d);

std::shared_ptr<const engine::Template> GoodsTemplate(const ProductData& product, const GoodsData& goods, const ModelsData& models = {});
std::shared_ptr<const engine::Template> BoxTemplate(const GoodsData& goods,
                                                    std::shared_ptr<const engine::AnimatorController> controller);

}  // namespace content
