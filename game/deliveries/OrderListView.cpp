/*
 * Turns the manager's order into one line of counted products. Refresh compares the order with the
 * one last shown and rewrites the text only on a difference.
 */
#include "game/deliveries/OrderListView.h"

#include <algorithm>
#include <utility>

#include "game/deliveries/ProductManager.h"

namespace Game {

std::string OrderListView::Describe(const std::vector<std::shared_ptr<const engine::Template>>& order) {
    std::vector<std::pair<const engine::Template*, int>> counts;
    for (const auto& product : order) {
        if (!product) continue;
        // A linear search keeps the products in order of first appearance: Mouse, Keyboard, Mouse
        // gives counts of 2 and 1 in that order.
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == product.get(); });
        if (it == counts.end())
            counts.emplace_back(product.get(), 1);
        else
            ++it->second;
    }
    std::string text;
    for (const auto& [product, count] : counts) text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + product->Name();
    return text;
}

void OrderListView::Refresh() {
    const ProductManager* manager = orders.Get();
    engine::Text* text = list.Get();
    if (!manager) return ReportMissing("orders");
    if (!text) return ReportMissing("list");
    const auto& order = manager->selectedProducts;
    // Without written_, an order that starts empty would equal the empty shown_ and emptyText
    // would not be written.
    const bool same = written_ && shown_.size() == order.size() &&
                      std::equal(shown_.begin(), shown_.end(), order.begin(), [](const engine::Template* a, const auto& b) { return a == b.get(); });
    if (same) return;
    shown_.clear();
    for (const auto& product : order) shown_.push_back(product.get());
    written_ = true;
    const std::string described = Describe(order);
    text->SetText(described.empty() ? emptyText : described);
}

}  // namespace Game
