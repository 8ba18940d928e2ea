/*
 * Reads the joystick on each physics tick and either reports standing or takes a step. A step
 * turns the walking sound on, shifts the root, turns the model and raises Moved last, so listeners
 * run after the step. Both events pass through one helper that looks up the player's inventory for
 * the empty flag.
 */
#include "game/player/PlayerMover.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/goods/Inventory.h"

namespace Game {

namespace {
// The stick counts as released below this squared length (a length of 1e-5).
constexpr float kZeroSqrLength = 1e-10f;
}  // namespace

void PlayerMover::Awake() {
    if (!_player) _player = GetComponent<Player>();
}

void PlayerMover::FixedUpdate() {
    const engine::Joystick* joystick = _joystick.Get();
    if (!joystick) return ReportMissing("_joystick");
    const engine::Vector2 direction = joystick->Direction();
    // Leaving here also keeps a near-zero direction away from the model, which therefore holds its
    // last facing while the player stands.
    if (direction.SqrMagnitude() < kZeroSqrLength) {
        Raise(Stoped);
        SetWalkAudio(false);
        return;
    }
    Move();
}

void PlayerMover::Move() {
    const engine::Joystick* joystick = _joystick.Get();
    if (!joystick) return ReportMissing("_joystick");
    const float v = joystick->Vertical();
    const float h = joystick->Horizontal();
    SetWalkAudio(true);
    // Not normalised: half deflection walks at half speed.
    const engine::Vector3 d = engine::Vector3::Forward * v + engine::Vector3::Right * h;
    if (const MovementOptions* options = _options.Get()) {
        engine::Transform& root = GetTransform();
        // At a MoveSpeed of 5, half deflection and a 0.02 s tick this is 0.05 units.
        const engine::Vector3 localOffset = d * static_cast<float>(options->MoveSpeed()) * GetTime().FixedDeltaTime();
        root.Translate(root.TransformDirection(localOffset));
    } else {
        ReportMissing("_options");
    }
    if (ModelRotation* model = _model.Get())
        model->Rotate(d);
    else
        ReportMissing("_model");
    Raise(Moved);
}

void PlayerMover::SetWalkAudio(bool active) {
    if (engine::GameObject* audio = walkAudio.Get())
        audio->SetActive(active);
    else
        ReportMissing("walkAudio");
}

void PlayerMover::Raise(engine::Event<bool>& event) {
    // Checked first, so a player reference that no listener needs is not reported as missing.
    if (!event.HasSubscribers()) return;
    const Player* player = _player.Get();
    if (!player) return ReportMissing("_player");
    const Game::Inventory* inventory = player->Inventory();
    // Reported on the player, since the empty field is its own.
    if (!inventory) return player->ReportMissing("_inventory");
    event.Raise(inventory->IsEmpty());
}

}  // namespace Game
