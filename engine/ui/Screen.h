#pragma once
// The screen of one scene: size in pixels and pixel density. The window writes it when the
// surface changes; cameras and canvases read it.
//
//   scene.Service<engine::Screen>().SetSize(1080, 1920);
#include "engine/core/Scene.h"

namespace engine {

class Screen final : public SceneService {
public:
    explicit Screen(Scene& /*scene*/) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    float Dpi() const { return dpi_; }
    float Aspect() const { return float(width_) / float(height_); }

    // Both at least one pixel: ArgumentError("width") / ("height") otherwise.
    void SetSize(int width, int height);
    // Positive: ArgumentError("dpi") otherwise.
    void SetDpi(float dpi);

private:
    // A portrait phone until the window says otherwise.
    int width_ = 1080;
    int height_ = 1920;
    float dpi_ = 160;
};

}  // namespace engine
