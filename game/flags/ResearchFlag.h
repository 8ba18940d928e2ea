#pragma once
// Flags set once a volume of one tag walks in, kept in the progress store (1 = set) and read
// back at the next start. Only a stored 1 reads as set.
#include <string>

#include "engine/core/Component.h"

namespace Game {

class ResearchFlag : public engine::Component {
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    bool IsResearched = false;

    const char* Key() const { return key_; }

protected:
    ResearchFlag(const char* tag, const char* key, const char* setMessage, bool logAtStart)
        : tag_(tag), key_(key), setMessage_(setMessage), logAtStart_(logAtStart) {}

private:
    const char* tag_;
    const char* key_;
    const char* setMessage_;
    bool logAtStart_;
};

// A shopper has reached the cash register.
class CashierBool final : public ResearchFlag {
public:
    CashierBool() : ResearchFlag("Client", "CashierBoolIsResearched", "Cash True", true) {}
};

// The player has visited the mouse line.
class MouseGuideBool final : public ResearchFlag {
public:
    MouseGuideBool() : ResearchFlag("Player", "MouseBoolIsResearched", "Bool True", false) {}
};

}  // namespace Game
