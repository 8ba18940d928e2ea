#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/LayoutBox.h"

namespace engine {

UiLayout::UiLayout(Scene& scene) { scene.AddStageHandler(FrameStage::Render, *this); }

void UiLayout::Add(LayoutBox& box) { boxes_.emplace_back(&box); }

void UiLayout::Remove(LayoutBox& box) {
    std::erase_if(boxes_, [&](const Ref<LayoutBox>& r) { return r.Get() == &box || !r; });
}

void UiLayout::RebuildAll() {
    // By index with a copy of each ref: a rebuild never adds boxes, but stays safe if one did.
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        LayoutBox* box = boxes_[i].Get();
        if (!box) continue;
        try {
            box->Rebuild();
        } catch (const std::exception& e) {
            Log::Error(box->Name() + ".LayoutBox: " + e.what());
        }
    }
}

void UiLayout::OnStage(FrameStage stage) {
    if (stage == FrameStage::Render) RebuildAll();
}

}  // namespace engine
