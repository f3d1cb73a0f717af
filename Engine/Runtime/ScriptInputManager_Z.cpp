/*
 * Supplies a frame step that ignores the elapsed time and changes nothing.
 */
#include "Engine/Runtime/ScriptInputManager_Z.h"

void ScriptInputManager_Z::Update(f32) {}
