#pragma once
// Per-scene service that lays out every enabled LayoutBox at the Render stage, so what is drawn
// and what the next frame's input hits is the current layout.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {

class LayoutBox;

class UiLayout final : public SceneService {
public:
    explicit UiLayout(Scene& scene);

    void Add(LayoutBox& box);
    void Remove(LayoutBox& box);
    void RebuildAll();
    void OnStage(FrameStage stage) override;

private:
    std::vector<Ref<LayoutBox>> boxes_;
};

}  // namespace engine
