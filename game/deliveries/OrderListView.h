#pragma once
// The order panel's line of what is ordered and not yet unloaded: "2 Mouse, 1 Keyboard", in the
// order the products were first tapped. Written again only when the order changes.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/ui/Text.h"

namespace Game {

class ProductManager;

class OrderListView : public engine::Component {
public:
    void Start() override { Refresh(); }
    void Update() override { Refresh(); }

    static std::string Describe(const std::vector<std::shared_ptr<const engine::Template>>& order);

    // Scene-authored.
    engine::Ref<ProductManager> orders;
    engine::Ref<engine::Text> list;
    std::string emptyText = "Nothing ordered yet";

private:
    void Refresh();

    std::vector<const engine::Template*> shown_;
    bool written_ = false;
};

}  // namespace Game
