#pragma once
// The window's own drawing for the guides: the pointer at the screen's edge for each guide whose
// spot is out of view, pointing the way to it. Seen from the following camera only: during a
// camera sequence the spot is what the view shows.
#include "content/Store.h"
#include "engine/core/Scene.h"
#include "engine/math/Color.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Camera.h"

namespace app {

void DrawEdgePointers(engine::UiBatch& batch, const engine::Scene& scene, const engine::Camera& view,
                      const content::StoreScene& store, engine::Color color);

}  // namespace app
