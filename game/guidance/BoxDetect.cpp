/*
 * Both components load a stored arrival at the start and apply it, or wait for the player to
 * enter, apply the switch and store it. The in-memory flag stops repeats within a run, and the
 * store carries the arrival into later ones.
 */
#include "game/guidance/BoxDetect.h"

#include "engine/physics/Collider.h"
#include "engine/store/ProgressStore.h"

namespace Game {

namespace {
void SwitchObject(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.Get()) o->SetActive(on);
}

// A stored key decides; without one the scene's value stands.
void Load(const std::string& key, bool& flag) {
    const engine::ProgressStore& store = engine::ProgressStore::Default();
    // An existing key overrides the scene's value both ways: a stored 1 gives true, while 0 or any
    // other number gives false even if the scene says true.
    if (store.HasKey(key)) flag = store.GetInt(key, 0) == 1;
}

void Remember(const std::string& key) {
    engine::ProgressStore& store = engine::ProgressStore::Default();
    store.SetInt(key, 1);
    store.Flush();
}
}  // namespace

void BoxDetect::Switch() {
    SwitchObject(Arrow, false);
    SwitchObject(Arrow2, true);
}

void BoxDetect::Start() {
    Load(playerPrefsKey, hasBeenTriggered);
    if (hasBeenTriggered) Switch();
}

void BoxDetect::OnTriggerEnter(engine::Collider& other) {
    // Other colliders are turned away before the flag is touched, so they do not use up the
    // one-time switch.
    if (!other.CompareTag("Player") || hasBeenTriggered) return;
    Switch();
    hasBeenTriggered = true;
    Remember(playerPrefsKey);
}

void BoxDetectOne::Start() {
    Load(playerPrefsKey, hasActivatedObject);
    if (hasActivatedObject) SwitchObject(Arrow, false);
}

void BoxDetectOne::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player") || hasActivatedObject) return;
    SwitchObject(Arrow, false);
    hasActivatedObject = true;
    Remember(playerPrefsKey);
}

}  // namespace Game
