/*
 * Loading in Start precedes the saves in Update, which would otherwise overwrite stored values.
 */
#include "game/expansion/Save.h"

#include "game/tuning/VariableClass.h"

namespace Game {

void Save::Start() { VariableClass::LoadValues(); }

void Save::Update() { VariableClass::SaveValues(); }

}  // namespace Game
