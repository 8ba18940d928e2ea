#pragma once
// The need bubble above a client: the shelf's icon with "received/wanted" on the way to and at
// the shelf, then the icon of the next target (the register, then the exit).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Game {

class Client;
class ITarget;

class ClientView : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    // Throws InvalidOperationError (after disabling itself) when an icon or the text is missing.
    void Validate();
    void OnNeededGoodsChanged(const std::string& icon, int neddedNumber, int counter);
    void OnGoodsTaken(ITarget* target);
    static void EnableBackground(engine::Image* background);
    static void DisableBackground(engine::Image* background);

    // Scene-authored on the client template.
    engine::Ref<Client> _client;
    engine::Ref<engine::Image> _shelfIcon;
    engine::Ref<engine::Text> _numberText;
    engine::Ref<engine::Image> _goodsTakenIcon;
    engine::Ref<engine::Image> _shelfBackground;
    engine::Ref<engine::Image> _goodsTakenBackground;

private:
    bool subscribed_ = false;
};

}  // namespace Game
