#pragma once
// What the renderer draws for an object: a simple shape in the object's space, tinted. A model
// like the other presentation components: tests read it, the window draws it.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class VisualShape { Box, Cylinder, Capsule, Sphere, Cone };  // a cone's apex points up (+y)

class Visual : public Component {
public:
    Visual() = default;
    Visual(VisualShape shape, Vector3 size, Color color, Vector3 offset = {})
        : shape(shape), size(size), color(color), offset(offset) {}

    VisualShape shape = VisualShape::Box;
    Vector3 size{1, 1, 1};  // full extents, before the object's scale
    Color color{1, 1, 1, 1};
    Vector3 offset{};       // centre, in the object's space
    bool castsShadow = true;
};

}  // namespace engine
