/*
 * Defines the listed GL function pointers as null and fills them through the caller's loader.
 */
#include "engine/render/GlApi.h"

namespace engine::gl {

#define STOREFLOOR_GL_DEFINE(type, name, symbol) type name = nullptr;
STOREFLOOR_GL_FUNCTIONS(STOREFLOOR_GL_DEFINE)
#undef STOREFLOOR_GL_DEFINE

bool Load(ProcLoader loader, std::string& missing) {
#define STOREFLOOR_GL_LOAD(type, name, symbol)              \
    name = reinterpret_cast<type>(loader(#symbol));         \
    if (!name) {                                            \
        missing = #symbol;                                  \
        return false;                                       \
    }
    // Stops at the first name not found; pointers before it stay set, later ones are not touched.
    STOREFLOOR_GL_FUNCTIONS(STOREFLOOR_GL_LOAD)
#undef STOREFLOOR_GL_LOAD
    return true;
}

}  // namespace engine::gl
