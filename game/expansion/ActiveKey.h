#pragma once
// The progress-store key that records whether a bought spot's object is switched: the object's
// name and a suffix ("_active", or "_active2" for a zone's second object). Empty, with the
// missing field reported, when the scene left the object unset.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Game {

inline std::string ActiveKey(const engine::Component& owner, const engine::Ref<engine::GameObject>& object, const char* suffix,
                             const char* field) {
    if (const engine::GameObject* o = object.Get()) return o->Name() + suffix;
    owner.ReportMissing(field);
    return {};
}

}  // namespace Game
